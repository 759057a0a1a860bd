#pragma once
// The small fixture region the batch tests run tembrook-batch on, as a process.
#include "BatchProcess.h"
#include "RegionFiles.h"
#include "model/SawingTable.h"

#include "model/Region.h"
#include "platform/FileWrite.h"
#include "platform/TextFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <cstdint>
#include <filesystem>

namespace tembrook {

// Municipality m owns a 40-pixel square of first-class pixels in a 14 x 13
// grid inside the scanned window, so every centre exists.
inline QByteArray FixtureRaster()
{
    constexpr int size = RasterSize;
    QByteArray bytes(70 + size * size * 4, '\0');
    auto put32 = [&](int at, std::uint32_t v) {
        for (int b = 0; b < 4; ++b) bytes[at + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<std::uint32_t>(bytes.size()));
    put32(10, 70);
    put32(14, 56);
    put32(18, size);
    put32(22, size);
    bytes[26] = 1;
    bytes[28] = 32;
    for (int m = 1; m <= MunicipalityCount; ++m) {
        const int column = 100 + ((m - 1) % 14) * 120, row = 200 + ((m - 1) / 14) * 110;
        for (int j = row; j < row + 40; ++j)
            for (int i = column; i < column + 40; ++i) {
                char* px = bytes.data() + 70 + (static_cast<qsizetype>(j) * size + i) * 4;
                px[0] = static_cast<char>(m); // municipality, blue, green, red
                px[1] = static_cast<char>(200);
                px[2] = static_cast<char>(230);
                px[3] = static_cast<char>(250);
            }
    }
    return bytes;
}

using testing::TRun;

class BatchTest : public ::testing::Test {
protected:
    void SetUp() override { WriteRegion(); }

    // Writes (again) every file of the fixture region.
    void WriteRegion()
    {
        dir = files.Write();
        for (const char* sub : {"Maps", "Logs", "Members"}) std::filesystem::create_directories(dir / sub);
        Write("Kidori.txt", EncodeCp932(region::KidoriText()));
        Write("ZelmoraNo.bmp", FixtureRaster());
    }

    void Write(const char* name, const QByteArray& bytes) const
    {
        ASSERT_TRUE(WriteFileAtomically(dir / name, bytes).Ok());
    }

    // Runs the command with --dir of the fixture added (unless noDir).
    TRun Run(QStringList args, bool addDir = true) const
    {
        if (addDir) args << "--dir" << QString::fromStdString(dir.string());
        return testing::RunProcess(TEMBROOK_BATCH, args);
    }

    QString Path(const char* name) const { return QString::fromStdString((dir / name).string()); }

    testing::TRegionFiles files;
    std::filesystem::path dir;
};

} // namespace tembrook
