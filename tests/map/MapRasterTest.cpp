/*
 * Checks how a region's raster is read from a bitmap file and how its pixels then yield a centre
 * for each municipality. The load tests build a file in memory, alter some bytes, write it to the
 * region's folder and load it over the raster the fixture has painted. A pixel inside the
 * fixture's block 1 then tells whether the raster was replaced or kept. Problems come back as
 * texts for the caller, and a message recorder confirms that nothing was shown. The centre tests
 * need no file: they set pixels directly in a bare region.
 */
#include "MapFixture.h"
#include "map/MapRaster.h"
#include "platform/Message.h"

#include <functional>

namespace tembrook::test {
namespace {

class MapRasterTest : public TMapRegionFixture {};

// Writes the value lowest byte first, as bitmap headers store it, whatever the machine's own byte
// order: 0x7FFFFFFF becomes FF FF FF 7F. The array must already reach to at + 3.
void Put32(QByteArray& b, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A raster as a 32-bit bitmap file with the 56-byte info header would hold it.
QByteArray RasterBytes()
{
    // The zero fill leaves every pixel without a municipality number, which the loader refuses, so
    // a caller must number at least one pixel to get a file that loads.
    QByteArray bytes(RasterHeaderBytes + RasterSize * RasterSize * 4, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    Put32(bytes, 10, RasterHeaderBytes);
    Put32(bytes, 14, 56);
    Put32(bytes, 18, RasterSize);
    // A positive height means the bottom row is stored first.
    Put32(bytes, 22, RasterSize);
    // Planes and bits per pixel are 16-bit fields; their high bytes are already zero.
    bytes[26] = 1;
    bytes[28] = 32;
    // Compression 3 is BI_BITFIELDS, uncompressed pixels described by colour masks.
    Put32(bytes, 30, 3);
    return bytes;
}

TEST_F(MapRasterTest, LoadReadsPixelsInFileOrderAfterTheSeventyHeaderBytes)
{
    QByteArray bytes = RasterBytes();
    const int offset = 70 + (2 * RasterSize + 3) * 4; // column 3 of stored row 2
    // The municipality number takes the first byte of the four, before blue, green and red. Four
    // different values show up any swap.
    bytes[offset] = 17;
    bytes[offset + 1] = 1;                          // blue
    bytes[offset + 2] = 2;                          // green
    bytes[offset + 3] = static_cast<char>(200);     // red
    WriteFile(Path("ZelmoraNo.bmp"), bytes);

    TMessageRecorder messages;
    EXPECT_TRUE(LoadMapBitmap(*region, QStringLiteral("ZelmoraNo.bmp")));
    EXPECT_TRUE(messages.Messages().isEmpty());
    // The letters B (0x42) and M (0x4D) read as one number with the low byte first.
    EXPECT_EQ(region->FHeader.bfType, 0x4D42);
    const TTrueColorBitmap& p = region->Pixel(3, 2);
    EXPECT_EQ(p.tbReserved, 17);
    EXPECT_EQ(p.tbBlue, 1);
    EXPECT_EQ(p.tbGreen, 2);
    EXPECT_EQ(p.tbRed, 200);
    // This pixel lies in block 1, which the fixture numbered 1; the file has 0 there.
    EXPECT_EQ(region->Pixel(440, 840).tbReserved, 0) << "the whole raster is replaced";
}

// One way to spoil a file that would otherwise load. The name also becomes part of the test's
// name, so it must be unique and made of letters and digits only.
struct TDamagedRaster {
    const char* Name;
    std::function<void(QByteArray&)> Damage;
    const char* Reason; // part of the reason shown below the missing-file message
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const TDamagedRaster& c, std::ostream* os) { *os << c.Name; }

class DamagedRaster : public TMapRegionFixture, public ::testing::WithParamInterface<TDamagedRaster> {};

// A damaged raster is treated as a missing one: the message with the reason, and the map stays as it was.
TEST_P(DamagedRaster, IsReportedWithItsReasonAndLeavesTheRaster)
{
    QByteArray bytes = RasterBytes();
    // With one numbered pixel the file would load, so a refusal can only come from the damage
    // applied next.
    bytes[70] = 1;
    GetParam().Damage(bytes);
    WriteFile(Path("ZelmoraNo.bmp"), bytes);
    TMessageRecorder messages;
    const auto loaded = LoadMapBitmap(*region, QStringLiteral("ZelmoraNo.bmp"));
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(messages.Messages().isEmpty()) << "the caller shows the warnings";
    ASSERT_EQ(region->LoadWarnings.size(), 1);
    const QString message = region->LoadWarnings[0];
    EXPECT_TRUE(message.startsWith(QStringLiteral("地図のビットマップファイル \"ZelmoraNo.bmp\" が存在しません.\n")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().Reason))) << message.toStdString();
    EXPECT_EQ(loaded.Error(), message);
    // The first pixel is block 1's and keeps its 1. The second is 1 in most of the damaged files,
    // so its 0 shows that no pixels were copied before the refusal.
    EXPECT_EQ(region->Pixel(440, 840).tbReserved, 1) << "the raster stays as it was";
    EXPECT_EQ(region->Pixel(0, 0).tbReserved, 0);
}

// Most cases overwrite one header field: width at byte 18, height at 22, bits at 28, compression
// at 30, pixel offset at 10, info header size at 14. A negative height would mean the top row
// comes first. The last case stores 180, one more than the count, in a single byte; the expected
// message shows that it is read back unsigned and located by column and row.
INSTANTIATE_TEST_SUITE_P(
    Headers, DamagedRaster,
    ::testing::Values(
        TDamagedRaster{"NotBM", [](QByteArray& b) { b[0] = 'X'; b[1] = 'X'; }, "\"BM\""},
        TDamagedRaster{"HugeWidth", [](QByteArray& b) { Put32(b, 18, 0x7FFFFFFF); }, "大きさ"},
        TDamagedRaster{"ZeroHeight", [](QByteArray& b) { Put32(b, 22, 0); }, "大きさ"},
        TDamagedRaster{"TopRowFirst", [](QByteArray& b) { Put32(b, 22, static_cast<std::uint32_t>(-RasterSize)); }, "大きさ"},
        TDamagedRaster{"OneBitPerPixel", [](QByteArray& b) { b[28] = 1; }, "1 ビット"},
        TDamagedRaster{"SixtyFourBitsPerPixel", [](QByteArray& b) { b[28] = 64; }, "64 ビット"},
        TDamagedRaster{"Compression99", [](QByteArray& b) { Put32(b, 30, 99); }, "圧縮形式 99"},
        TDamagedRaster{"HugeOffset", [](QByteArray& b) { Put32(b, 10, 0xFFFFFF00u); }, "バイト目から"},
        TDamagedRaster{"FortyByteInfoHeader", [](QByteArray& b) { Put32(b, 14, 40); }, "情報ヘッダ"},
        TDamagedRaster{"Truncated", [](QByteArray& b) { b.chop(1); }, "短すぎます"},
        TDamagedRaster{"HeaderOnly", [](QByteArray& b) { b.truncate(70); }, "短すぎます"},
        TDamagedRaster{"Empty", [](QByteArray& b) { b.clear(); }, "短すぎます"},
        TDamagedRaster{"NoMunicipalityAtAll", [](QByteArray& b) { b[70] = 0; }, "どの画素にも市町村番号がありません"},
        TDamagedRaster{"MunicipalityBeyondTheCount",
                       [](QByteArray& b) { b[70 + (5 * RasterSize + 7) * 4] = static_cast<char>(MunicipalityCount + 1); },
                       "列 7・行 5 の市町村番号 180"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A declared region of fewer municipalities: a number between its count and the
// model's limit is as wrong as one beyond the limit.
TEST_F(MapRasterTest, MunicipalityBeyondADeclaredRegionsCountIsRefused)
{
    QByteArray bytes = RasterBytes();
    // The only numbered pixel of the file, at column 7 of row 5.
    bytes[70 + (5 * RasterSize + 7) * 4] = 5;
    WriteFile(Path("ZelmoraNo.bmp"), bytes);
    TMessageRecorder messages;
    region->Municipalities = 4;
    const auto loaded = LoadMapBitmap(*region, QStringLiteral("ZelmoraNo.bmp"));
    ASSERT_FALSE(loaded);
    EXPECT_TRUE(loaded.Error().contains(QStringLiteral("列 7・行 5 の市町村番号 5 が市町村数 4 を超えます"))) << loaded.Error().toStdString();
    // The same file loads once the count is 5, so the limit itself is still a valid number.
    region->Municipalities = 5;
    EXPECT_TRUE(LoadMapBitmap(*region, QStringLiteral("ZelmoraNo.bmp")));
}

TEST_F(MapRasterTest, MissingFileIsReportedAndLeavesTheRaster)
{
    TMessageRecorder messages;
    EXPECT_FALSE(LoadMapBitmap(*region, QStringLiteral("ZelmoraNo.bmp")));
    EXPECT_TRUE(messages.Messages().isEmpty());
    // The whole list is compared: exactly one warning, and no second line with a reason as a
    // damaged file gets.
    EXPECT_EQ(region->LoadWarnings, QStringList{QStringLiteral("地図のビットマップファイル \"ZelmoraNo.bmp\" が存在しません.")});
    EXPECT_EQ(region->Pixel(440, 840).tbReserved, 1);
}

TEST(CountCentersTest, SplitsTheClassesAndRoundsHalfToEven)
{
    auto region = std::make_unique<TRegion>();
    // The red value decides the class a pixel is counted in, so it is set along with the number.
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
    // One pixel for each remaining municipality, so that none is reported as empty; number 7 lands
    // on row 307.
    for (int m = 2; m <= MunicipalityCount; ++m) set(300, 300 + m, m, 192);

    const QStringList warnings = CountCenters(*region);
    const TShichoson& s = region->ShichosonData[1];
    // Only columns 100 and 101 count; with the two pixels outside the window the total would be 4.
    // Their mean of 100.5 rounds to the even 100.
    EXPECT_EQ(s.Total, 2);
    EXPECT_EQ(s.CenterX, 100);
    EXPECT_EQ(s.CenterY, 500);
    // The pixel with red 100 falls into the second class, which has its own total and centre.
    EXPECT_EQ(s.Total2, 1);
    EXPECT_EQ(s.CenterX2, 102);
    EXPECT_EQ(s.CenterY2, 500);
    EXPECT_EQ(region->ShichosonData[7].CenterY, 307) << "tbRed 192 is first class";
    EXPECT_TRUE(warnings.isEmpty());
}

TEST(CountCentersTest, EmptyRasterReportsEveryMunicipalityAndKeepsTheOrigin)
{
    auto region = std::make_unique<TRegion>();
    // A leftover value, to show that the count resets the centre to 0 even when there is nothing
    // to average.
    region->ShichosonData[5].CenterX = 77;
    region->ShichosonData[5].Name = QStringLiteral("北見沢町");
    TMessageRecorder messages;
    const QStringList warnings = CountCenters(*region);
    EXPECT_EQ(warnings.size(), MunicipalityCount);
    // Each line names the municipality that has no pixel.
    EXPECT_EQ(warnings.front(), QStringLiteral("Totalが0 -> Bitmapに問題あり (市町村 1)"));
    // Index 4 is municipality 5, the only one given a name; the others are listed by number alone.
    EXPECT_EQ(warnings[4], QStringLiteral("Totalが0 -> Bitmapに問題あり (市町村 5 北見沢町)"));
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
    // Columns 40 to 1760 and rows 160 to 1640, both ends included, make 2,548,801 pixels. At a
    // mean column of 900 their sum is about 2.29 billion, beyond a signed 32-bit integer.
    EXPECT_EQ(s.Total, 1721 * 1481);
    EXPECT_EQ(s.CenterX, 900); // (40 + 1760) / 2
    EXPECT_EQ(s.CenterY, 900); // (160 + 1640) / 2
}

} // namespace
} // namespace tembrook::test
