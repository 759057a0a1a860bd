#pragma once
// A tiny region on disk for the map tests: six square municipalities on an
// otherwise empty raster, a blue feature line, and distances from
// municipality 1 chosen at the class boundaries.
#include "business/BusinessLists.h"
#include "canvas/XYImage.h"
#include "model/Region.h"
#include "platform/StatusPanels.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <filesystem>
#include <memory>

namespace tembrook::test {

struct TBlock {
    int No;
    int Column; // first raster column
    int Row;    // first stored row
    double KmFrom1;
};

constexpr int BlockSize = 80;
// From municipality 1: 10 km (class 1), exactly 50 (class 2), 149.9 (class 3),
// exactly 150 (not painted), no road (not painted).
inline constexpr TBlock Blocks[] = {
    {1, 400, 800, 0.0},   {2, 600, 800, 50.0},  {3, 800, 800, 149.9},
    {4, 1000, 800, 150.0}, {5, 1200, 800, 999.0}, {6, 400, 1000, 10.0},
};
constexpr int FeatureRow = 600; // blue map feature from column 300 to 1400

inline int MapPixelX(double x, int size = 768) { return static_cast<int>(std::nearbyint(x * size / 1799.0)); }
inline int MapPixelY(double y, int size = 768) { return static_cast<int>(std::nearbyint(size - y * size / 1799.0)); }

inline void WriteFile(const std::filesystem::path& path, const QByteArray& bytes)
{
    QFile f(QString::fromStdString(path.string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class TMapRegionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        region = std::make_unique<TRegion>();
        region->Dir = dir.path().toStdString();
        WriteFile(region->File("ShichosonName.csv"), "names\r\n");
        for (int a = 1; a <= MunicipalityCount; ++a)
            for (int b = 1; b <= MunicipalityCount; ++b) region->Kukankyori[a][b] = (a == b) ? 0.0 : NoRoadDistance;
        for (const TBlock& b : Blocks) {
            region->ShichosonData[static_cast<std::size_t>(b.No)].Name = QStringLiteral("町%1").arg(b.No);
            region->Kukankyori[1][b.No] = b.KmFrom1;
            region->Kukankyori[b.No][1] = b.KmFrom1;
            for (int j = b.Row; j < b.Row + BlockSize; ++j)
                for (int i = b.Column; i < b.Column + BlockSize; ++i) {
                    TTrueColorBitmap& p = Pixel(i, j);
                    p.tbReserved = static_cast<std::uint8_t>(b.No);
                    p.tbRed = 250; // pale land: all three colour bytes, as land is
                    p.tbGreen = 235;
                    p.tbBlue = 215;
                }
        }
        for (int i = 300; i <= 1400; ++i) Pixel(i, FeatureRow).tbBlue = 255;
        // One sawmill in municipalities 2 and 6, one plywood mill in 3.
        AddBusiness(0, QStringLiteral("第二製材"), 2);
        AddBusiness(0, QStringLiteral("第六製材"), 6);
        AddBusiness(1, QStringLiteral("三合板"), 3);
    }

    TTrueColorBitmap& Pixel(int i, int j) { return region->Bitmap[static_cast<std::size_t>(j) * RasterSize + i]; }

    void AddBusiness(int kind, const QString& name, int no)
    {
        TKojoList& list = region->Kojo[static_cast<std::size_t>(kind)];
        ++list.Num;
        list.Spec[list.Num].Name = name;
        list.Spec[list.Num].ShichosonNo = no;
    }

    std::filesystem::path Path(const char* name) const { return region->File(name); }

    QTemporaryDir dir;
    std::unique_ptr<TRegion> region;
    TXYImage mapImg{768, 768};
    TXYImage tempImg{768, 768};
    TStatusPanels status;
    TBusinessLists lists;
};

} // namespace tembrook::test
