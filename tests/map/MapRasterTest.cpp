#include "MapFixture.h"
#include "map/MapRaster.h"
#include "platform/Message.h"

namespace tembrook::test {
namespace {

class MapRasterTest : public TMapRegionFixture {};

QByteArray RasterBytes(int pixelCount)
{
    QByteArray bytes(70 + pixelCount * 4, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    return bytes;
}

TEST_F(MapRasterTest, LoadReadsPixelsInFileOrderAfterTheSeventyHeaderBytes)
{
    QByteArray bytes = RasterBytes(RasterSize * RasterSize);
    const int offset = 70 + (2 * RasterSize + 3) * 4; // column 3 of stored row 2
    bytes[offset] = 17;
    bytes[offset + 1] = 1;                          // blue
    bytes[offset + 2] = 2;                          // green
    bytes[offset + 3] = static_cast<char>(200);     // red
    WriteFile(Path("ZelmoraNo.bmp"), bytes);

    TMessageRecorder messages;
    LoadMapBitmap(*region, QStringLiteral("ZelmoraNo.bmp"));
    EXPECT_TRUE(messages.Messages().isEmpty());
    EXPECT_EQ(region->FHeader.bfType, 0x4D42);
    const TTrueColorBitmap& p = region->Pixel(3, 2);
    EXPECT_EQ(p.tbReserved, 17);
    EXPECT_EQ(p.tbBlue, 1);
    EXPECT_EQ(p.tbGreen, 2);
    EXPECT_EQ(p.tbRed, 200);
    EXPECT_EQ(region->Pixel(440, 840).tbReserved, 0) << "the whole raster is replaced";
}

TEST_F(MapRasterTest, ShortFileFillsWhatItHoldsAndKeepsTheRest)
{
    QByteArray bytes = RasterBytes(2);
    bytes[70] = 9;
    bytes[74] = 8;
    WriteFile(Path("ZelmoraNo.bmp"), bytes);
    LoadMapBitmap(*region, QStringLiteral("ZelmoraNo.bmp"));
    EXPECT_TRUE(region->LoadWarnings.isEmpty());
    EXPECT_EQ(region->Pixel(0, 0).tbReserved, 9);
    EXPECT_EQ(region->Pixel(1, 0).tbReserved, 8);
    EXPECT_EQ(region->Pixel(440, 840).tbReserved, 1) << "beyond the file's end the raster stays";
}

TEST_F(MapRasterTest, MissingFileIsReportedAndLeavesTheRaster)
{
    TMessageRecorder messages;
    LoadMapBitmap(*region, QStringLiteral("ZelmoraNo.bmp"));
    EXPECT_TRUE(messages.Messages().isEmpty());
    EXPECT_EQ(region->LoadWarnings, QStringList{QStringLiteral("地図のビットマップファイル \"ZelmoraNo.bmp\" が存在しません.")});
    EXPECT_EQ(region->Pixel(440, 840).tbReserved, 1);
}

TEST(CountCentersTest, SplitsTheClassesAndRoundsHalfToEven)
{
    auto region = std::make_unique<TRegion>();
    const auto set = [&](int i, int j, int m, int red) {
        TTrueColorBitmap& p = region->Bitmap[static_cast<std::size_t>(j) * RasterSize + i];
        p.tbReserved = static_cast<std::uint8_t>(m);
        p.tbRed = static_cast<std::uint8_t>(red);
    };
    set(100, 500, 1, 200);
    set(101, 500, 1, 200);
    set(102, 500, 1, 100);
    set(30, 500, 1, 255);    // left of the scanned window
    set(100, 1700, 1, 255);  // above it
    set(200, 500, 180, 255); // no such municipality
    for (int m = 2; m <= MunicipalityCount; ++m) set(300, 300 + m, m, 192);

    const QStringList warnings = CountCenters(*region);
    const TShichoson& s = region->ShichosonData[1];
    EXPECT_EQ(s.Total, 2);
    EXPECT_EQ(s.CenterX, 100);
    EXPECT_EQ(s.CenterY, 500);
    EXPECT_EQ(s.Total2, 1);
    EXPECT_EQ(s.CenterX2, 102);
    EXPECT_EQ(s.CenterY2, 500);
    EXPECT_EQ(region->ShichosonData[7].CenterY, 307) << "tbRed 192 is first class";
    EXPECT_TRUE(warnings.isEmpty());
}

TEST(CountCentersTest, EmptyRasterReportsEveryMunicipalityAndKeepsTheOrigin)
{
    auto region = std::make_unique<TRegion>();
    region->ShichosonData[5].CenterX = 77;
    TMessageRecorder messages;
    const QStringList warnings = CountCenters(*region);
    EXPECT_EQ(warnings.size(), MunicipalityCount);
    EXPECT_EQ(warnings.front(), QStringLiteral("Totalが0 -> Bitmapに問題あり"));
    EXPECT_TRUE(messages.Messages().isEmpty()) << "the caller shows the warnings, not the count";
    EXPECT_EQ(region->ShichosonData[5].CenterX, 0);
}

TEST(CountCentersTest, MunicipalityFillingTheWindowDoesNotOverflowTheSums)
{
    // Column sums of the whole scanned window exceed 2^31.
    auto region = std::make_unique<TRegion>();
    for (auto& p : region->Bitmap) {
        p.tbReserved = 1;
        p.tbRed = 255;
    }
    static_cast<void>(CountCenters(*region)); // every other municipality is empty
    const TShichoson& s = region->ShichosonData[1];
    EXPECT_EQ(s.Total, 1721 * 1481);
    EXPECT_EQ(s.CenterX, 900); // (40 + 1760) / 2
    EXPECT_EQ(s.CenterY, 900); // (160 + 1640) / 2
}

} // namespace
} // namespace tembrook::test
