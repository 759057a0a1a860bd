/*
 * Compares LibreOffice Calc, driven through the spreadsheet interface, with the built-in yield
 * model, and checks how failures of the office process surface. The fixture skips its tests where
 * Calc is absent and checks after each one that no child process is left. Tests that succeed
 * follow one path: create the application, open a book, fill the input cells, read the output row,
 * close the book, quit. The failing cases expect TSpreadsheetError with a telling message. Two
 * tests redirect the program folder through an environment variable, which is shared by the whole
 * process, so they unset it at the end.
 */
#include "HarvestFixture.h"

#include "harvest/BuiltinSpreadsheet.h"
#include "harvest/LibreOfficeSpreadsheet.h"
#include "harvest/YieldBook.h"
#include "platform/TextFile.h"

#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace tembrook;
using namespace tembrook::testing;

namespace {

const std::filesystem::path Books = TEMBROOK_WORKBOOK_DIR;

// Processes whose parent is this process, as (pid, command name).
std::vector<std::pair<int, std::string>> Children()
{
    // Walks /proc and reads the parent's pid from each stat file, so only direct children are
    // found, not grandchildren.
    std::vector<std::pair<int, std::string>> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // npos means the name is all digits, hence a pid; entries such as "meminfo" are passed
        // over.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        // A process may end between the listing and this read. The string then stays empty, and
        // the search for parentheses below skips it.
        std::getline(in, stat);
        // The line looks like "12 (name) S 7 ...". The name may itself hold spaces or parentheses,
        // so its end is the last ")" and not the first.
        const auto open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        // Skips ") " so that the state letter comes first and the parent's pid second.
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        int ppid = 0;
        rest >> state >> ppid;
        // A zombie has already ended and only waits to be reaped, so it does not count as running.
        if (ppid == getpid() && state != 'Z') found.emplace_back(std::stoi(name), stat.substr(open + 1, close - open - 1));
    }
    return found;
}

class LibreOffice : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here leaves out the test body, but TearDown still runs.
        if (!LibreOfficeInstalled()) GTEST_SKIP() << "LibreOffice Calc and python3-uno are not installed";
    }
    // The body's local variables are destroyed before this runs, so an application object has
    // already had its chance to end its process.
    void TearDown() override { EXPECT_TRUE(Children().empty()) << "a LibreOffice process outlived its application"; }
};

} // namespace

TEST_F(LibreOffice, GivesTheSameLogFileAsTheBuiltinBooks)
{
    THarvestRegion builtin, office;
    for (THarvestRegion* r : {&builtin, &office}) {
        // The codes reach all three species, and 99 belongs to no book. Ages run from 10 to 76 and
        // areas from 0.37 to 21.27, so rounding after each entry has fractions to work on.
        const int codes[] = {17, 23, 2, 25, 17, 99, 2, 23, 17, 25, 2, 17};
        for (int j = 0; j < 12; ++j) r->AddHan(codes[j], 10 + 6 * j, 0.37 + 1.9 * j);
        r->SetAge(r->DataFile(), std::chrono::hours(1));
    }
    THarvestSettings settings;
    settings.WorkbookDir = Books;
    TStatusPanels status;
    PredictHarvest(*builtin.Region, 1, status, settings);
    settings.Application = TSpreadsheet::LibreOffice;
    PredictHarvest(*office.Region, 1, status, settings);
    const auto expected = ReadFileBytes(builtin.LogFile());
    // Two missing files would compare equal as empty optionals, so the reference log must exist
    // first.
    ASSERT_TRUE(expected);
    EXPECT_EQ(ReadFileBytes(office.LogFile()), expected);
    // Rules out agreement on nothing but zeros.
    EXPECT_NE(builtin.Town().KeibetsuNum, TKeibetsuNum{});
}

TEST_F(LibreOffice, OutputRowsEqualTheModelForEveryBookAndSeveralAges)
{
    for (int kind = 0; kind < YieldBookCount; ++kind) {
        const TYieldBook& layout = YieldBook(kind);
        auto app = CreateLibreOfficeSpreadsheet(LibreOfficeBridgeFile(Books));
        const auto book = app->Open(Books / layout.FileName, true);
        app->SetVisible(false);
        for (int age : {10, 35, 80}) {
            // Rows 3 to 5 of column 7 take the same 17, 2500 and age that YieldRow gets below. The
            // output sheet has an age cell of its own, which must be set to match.
            const auto input = book->Worksheet(layout.InputSheet);
            input->SetCell(3, 7, 17);
            input->SetCell(4, 7, 2500);
            input->SetCell(5, 7, age);
            const auto output = book->Worksheet(layout.OutputSheet);
            output->SetCell(layout.AgeRow, 2, age);
            const auto row = output->Row(layout.OutputRow, 4, 32);
            const TYieldRow model = YieldRow(layout.Parameters, 17, 2500, age);
            // Columns 4 to 32 inclusive are 29 values, so column 10 is model[6].
            ASSERT_EQ(row.size(), 29u);
            // The tolerance grows with the value: about 1e-9 near zero, about 1e-6 for a count of
            // 1000.
            for (int i = 0; i < 29; ++i) EXPECT_NEAR(row[i], model[i], 1e-9 * (1 + model[i])) << kind << " " << age << " " << i;
            EXPECT_NEAR(output->Cell(layout.OutputRow, 10), model[6], 1e-9 * (1 + model[6]));
        }
        EXPECT_EQ(app->WorkbookCount(), 1);
        // The inputs were changed in a book opened read-only, so it is marked as saved before it
        // is closed.
        book->SetSaved(true);
        book->Close();
        EXPECT_EQ(app->WorkbookCount(), 0);
        app->Quit();
        EXPECT_THROW(app->WorkbookCount(), TSpreadsheetError);
    }
}

TEST_F(LibreOffice, InvalidInputsStopTheReadInsteadOfGivingZeros)
{
    // (input-sheet row or 0 for the output sheet's age cell, value)
    const std::pair<int, double> cases[] = {{3, 0}, {3, -5}, {4, 0}, {5, 0}, {0, 0}};
    auto app = CreateLibreOfficeSpreadsheet(LibreOfficeBridgeFile(Books));
    for (int kind = 0; kind < YieldBookCount; ++kind) {
        const TYieldBook& layout = YieldBook(kind);
        const auto book = app->Open(Books / layout.FileName, true);
        const auto input = book->Worksheet(layout.InputSheet);
        const auto output = book->Worksheet(layout.OutputSheet);
        for (const auto& [row, value] : cases) {
            // Each case starts from valid inputs again, so exactly one cell is wrong when the row
            // is read.
            for (int r : {3, 4, 5}) input->SetCell(r, 7, r == 3 ? 17 : r == 4 ? 2500 : 30);
            output->SetCell(layout.AgeRow, 2, 30);
            if (row == 0)
                output->SetCell(layout.AgeRow, 2, value);
            else
                input->SetCell(row, 7, value);
            EXPECT_THROW(output->Row(layout.OutputRow, 4, 32), TSpreadsheetError) << kind << " row " << row << " " << value;
        }
        // Valid inputs again give the model's row.
        input->SetCell(5, 7, 30);
        // The last case left 0 in this cell. The same open book must calculate again after five
        // refused reads.
        output->SetCell(layout.AgeRow, 2, 30);
        const auto row = output->Row(layout.OutputRow, 4, 32);
        const TYieldRow model = YieldRow(layout.Parameters, 17, 2500, 30);
        ASSERT_EQ(row.size(), 29u);
        for (int i = 0; i < 29; ++i) EXPECT_NEAR(row[i], model[i], 1e-9 * (1 + model[i])) << kind << " " << i;
        book->SetSaved(true);
        book->Close();
    }
    app->Quit();
}

TEST_F(LibreOffice, ReportsMissingBooksSheetsAndTextCells)
{
    auto app = CreateLibreOfficeSpreadsheet(LibreOfficeBridgeFile(Books));
    EXPECT_THROW(app->Open(Books / "NoSuchBook.xlsx", true), TSpreadsheetError);
    // The failed open above must leave the application usable. The sheet name tried next belongs
    // to the fir book, not to this one.
    const auto book = app->Open(Books / "YieldBookLarch.xlsx", true);
    EXPECT_THROW(book->Worksheet("1.収穫を予測する"), TSpreadsheetError);
    const auto output = book->Worksheet("主林木末口径別丸太");
    EXPECT_THROW(output->Cell(148, 1), TSpreadsheetError); // the row's label is text, not a number
    EXPECT_EQ(output->Cell(148, 4), 0.0);                  // class 0 exists and holds nothing
}

TEST_F(LibreOffice, ASofficeThatDiesIsReportedAndCleanedUp)
{
    auto app = CreateLibreOfficeSpreadsheet(LibreOfficeBridgeFile(Books));
    const auto book = app->Open(Books / "YieldBookFir.xlsx", true);
    for (const auto& [pid, name] : Children())
        if (name == "soffice.bin") kill(pid, SIGKILL);
    try {
        // The first call after the kill has to notice that its partner is gone.
        book->Worksheet("1.収穫を予測する")->SetCell(3, 7, 17);
        FAIL() << "no error after soffice died";
    } catch (const TSpreadsheetError& e) {
        EXPECT_NE(std::string(e.what()).find("stopped"), std::string::npos) << e.what();
    }
    // The application object is still alive here, so the dead process must have been reaped when
    // the error was reported, not by the destructor.
    EXPECT_TRUE(Children().empty());
}

// Uses no fixture, because it must also run on machines without LibreOffice.
TEST(LibreOfficeStart, MissingInstallationIsReported)
{
    qputenv("TEMBROOK_LIBREOFFICE_PROGRAM", "/nonexistent/libreoffice/program");
    EXPECT_FALSE(LibreOfficeInstalled());
    try {
        CreateLibreOfficeSpreadsheet(LibreOfficeBridgeFile(Books));
        ADD_FAILURE() << "no error";
    } catch (const TSpreadsheetError& e) {
        EXPECT_NE(std::string(e.what()).find("not installed"), std::string::npos) << e.what();
    }
    qunsetenv("TEMBROOK_LIBREOFFICE_PROGRAM");
}

TEST_F(LibreOffice, AnOfficeThatCannotStartIsReported)
{
    QTemporaryDir program;
    const std::filesystem::path fake = std::filesystem::path(program.path().toStdString()) / "soffice.bin";
    // The temporary stream closes at the end of this statement. Linux refuses to execute a file
    // that is still open for writing.
    std::ofstream(fake) << "#!/bin/sh\nexit 3\n";
    // Without the execute bit the script could not run at all, and its early exit would not be
    // what is tested.
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    qputenv("TEMBROOK_LIBREOFFICE_PROGRAM", program.path().toUtf8());
    try {
        CreateLibreOfficeSpreadsheet(LibreOfficeBridgeFile(Books));
        ADD_FAILURE() << "no error";
    } catch (const TSpreadsheetError& e) {
        EXPECT_NE(std::string(e.what()).find("stopped"), std::string::npos) << e.what();
    }
    qunsetenv("TEMBROOK_LIBREOFFICE_PROGRAM");
}
