#pragma once
#include "harvest/PredictHarvest.h"
#include "harvest/Spreadsheet.h"
#include "model/Region.h"

#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tembrook::testing {

// A region in a temporary folder holding ShichosonData.csv (contents unused
// here, only its time) and municipality 1 with the given sub-compartments.
struct THarvestRegion {
    QTemporaryDir Temp;
    std::unique_ptr<TRegion> Region = std::make_unique<TRegion>();

    THarvestRegion()
    {
        Region->Dir = Temp.path().toStdString();
        std::ofstream(Region->File("ShichosonData.csv")) << "data\n";
        Region->ShichosonData[1].Name = QStringLiteral("試験町");
        Region->ShichosonData[1].Chiishisu = 17;
    }

    TShichoson& Town() { return Region->ShichosonData[1]; }
    void AddHan(int jushuCode, int rinrei, double menseki)
    {
        TShichoson& t = Town();
        t.HanData[++t.HanNum] = THan{menseki, jushuCode, rinrei};
    }
    std::filesystem::path DataFile() const { return Region->File("ShichosonData.csv"); }
    std::filesystem::path LogFile(int no = 1) const { return NumberedFile(Region->Dir, "Logs", "KNum", no, ".txt"); }
    void WriteLog(const std::string& text, int no = 1) const
    {
        std::filesystem::create_directories(LogFile(no).parent_path());
        std::ofstream(LogFile(no), std::ios::binary) << text;
    }
    // Moves a file's last-write time by the given offset from now.
    static void SetAge(const std::filesystem::path& path, std::chrono::seconds ago)
    {
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - ago);
    }
};

// Every automation call of the runs, in order, and the number of applications
// started. Output rows come from Row(book file name, age).
struct TFakeLog {
    std::vector<std::string> Calls;
    int Starts = 0;
    int Quits = 0;
    std::function<std::vector<double>(const std::string& book, double age)> Row =
        [](const std::string&, double) { return std::vector<double>(29, 0.0); };
    std::string FailOn; // a call whose text starts with this throws TSpreadsheetError
};

TSpreadsheetFactory FakeSpreadsheet(std::shared_ptr<TFakeLog> log);

} // namespace tembrook::testing
