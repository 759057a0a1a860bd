#include "map/MapRaster.h"

#include "platform/Round.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace tembrook {

namespace {
std::uint32_t U32(const QByteArray& b, int at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
    return v;
}
std::uint16_t U16(const QByteArray& b, int at)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}
} // namespace

QString CheckRasterHeader(const QByteArray& header, std::uintmax_t fileBytes)
{
    constexpr qsizetype pixelBytes = static_cast<qsizetype>(RasterSize) * RasterSize * 4;
    constexpr qsizetype wanted = RasterHeaderBytes + pixelBytes;
    const auto tooShort = [&] { return QStringLiteral("ファイルが短すぎます (%1 バイト, %2 バイト必要)").arg(fileBytes).arg(wanted); };
    if (header.size() < RasterHeaderBytes || fileBytes < static_cast<std::uintmax_t>(RasterHeaderBytes)) return tooShort();
    if (header[0] != 'B' || header[1] != 'M') return QStringLiteral("ビットマップファイルではありません (先頭が \"BM\" ではありません)");
    const std::uint32_t offBits = U32(header, 10), infoSize = U32(header, 14), compression = U32(header, 30);
    const auto width = static_cast<std::int32_t>(U32(header, 18)), height = static_cast<std::int32_t>(U32(header, 22));
    const std::uint16_t bitCount = U16(header, 28);
    if (infoSize != 56) return QStringLiteral("情報ヘッダが %1 バイトです (56 バイトのはずです)").arg(infoSize);
    if (width != RasterSize || height != RasterSize)
        return QStringLiteral("大きさが %1 x %2 ピクセルです (%3 x %3, 下の行から)").arg(width).arg(height).arg(RasterSize);
    if (bitCount != 32) return QStringLiteral("1 ピクセルが %1 ビットです (32 ビットのはずです)").arg(bitCount);
    // 0: plain pixels, 3: the same pixels with channel masks; anything else is packed differently.
    if (compression != 0 && compression != 3) return QStringLiteral("圧縮形式 %1 は読めません").arg(compression);
    if (offBits != RasterHeaderBytes)
        return QStringLiteral("ピクセルが %1 バイト目からです (%2 バイト目からのはずです)").arg(offBits).arg(RasterHeaderBytes);
    if (fileBytes < static_cast<std::uintmax_t>(wanted)) return tooShort();
    return {};
}

QString CheckRasterNumbers(const TTrueColorBitmap* pixels, int municipalities)
{
    return CheckRasterNumbers(pixels, static_cast<std::size_t>(RasterSize) * RasterSize, municipalities);
}

QString CheckRasterNumbers(const TTrueColorBitmap* pixels, std::size_t count, int municipalities)
{
    // The largest number first, in a loop without exits the compiler can vectorise;
    // the place of a bad number is looked for only when there is one.
    std::uint8_t largest = 0;
    for (std::size_t k = 0; k < count; ++k) largest = std::max(largest, pixels[k].tbReserved);
    // Without a single number the raster holds no municipality: every one would be reported missing.
    if (largest == 0) return QStringLiteral("どの画素にも市町村番号がありません (すべて 0)");
    if (largest <= municipalities) return {};
    for (std::size_t k = 0; k < count; ++k) {
        const int m = pixels[k].tbReserved;
        if (m > municipalities)
            return QStringLiteral("列 %1・行 %2 の市町村番号 %3 が市町村数 %4 を超えます")
                .arg(k % RasterSize)
                .arg(k / RasterSize)
                .arg(m)
                .arg(municipalities);
    }
    return {};
}

QString CheckRasterBytes(const QByteArray& bytes, int municipalities)
{
    const QString header = CheckRasterHeader(bytes.left(RasterHeaderBytes), static_cast<std::uintmax_t>(bytes.size()));
    if (!header.isEmpty()) return header;
    return CheckRasterNumbers(reinterpret_cast<const TTrueColorBitmap*>(bytes.constData() + RasterHeaderBytes), municipalities);
}

QString RasterMissingMessage(const QString& fileName)
{
    return QStringLiteral("地図のビットマップファイル \"") + fileName + QStringLiteral("\" が存在しません.");
}

namespace {
// The raster's headers and pixels, or why the file cannot be the region's raster.
// The pixels go straight from the file into a fresh table: no second copy of 13 MB.
TResult<> ReadRaster(const std::filesystem::path& path, int municipalities, QByteArray& header, TBitmap& pixels)
{
    auto opened = TDataFileReader::Open(path);
    if (!opened) return Failure(opened.Error());
    TDataFileReader& file = opened.Value();
    header = QByteArray(RasterHeaderBytes, '\0');
    const auto got = file.Read(header.data(), static_cast<std::size_t>(header.size()));
    if (!got) return Failure(got.Error());
    header.truncate(static_cast<qsizetype>(got.Value()));
    if (const QString problem = CheckRasterHeader(header, file.Size()); !problem.isEmpty()) return Failure(problem);
    const auto read = file.Read(pixels.data(), TBitmap::Bytes);
    if (!read) return Failure(read.Error());
    if (read.Value() < TBitmap::Bytes) // shrank after it was opened
        return Failure(CheckRasterHeader(header, RasterHeaderBytes + read.Value()));
    if (const QString problem = CheckRasterNumbers(pixels.data(), municipalities); !problem.isEmpty()) return Failure(problem);
    return {};
}
} // namespace

TResult<> LoadMapBitmap(TRegion& region, const QString& fileName)
{
    const auto path = region.Dir / fileName.toStdString();
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    QByteArray header;
    TBitmap pixels;
    const auto read = exists ? ReadRaster(path, region.Municipalities, header, pixels) : TResult<>(Failure({}));
    if (!read) {
        // A damaged raster is no better than none: the map stays as it was, and the user learns why.
        const QString message = RasterMissingMessage(fileName) + (read.Error().isEmpty() ? QString() : u'\n' + read.Error());
        region.LoadWarnings << message;
        return Failure(message);
    }
    std::memcpy(&region.FHeader, header.constData(), sizeof(region.FHeader));
    std::memcpy(&region.IHeader, header.constData() + sizeof(region.FHeader), sizeof(region.IHeader));
    region.Bitmap.swap(pixels);
    return {};
}

QStringList CountCenters(TRegion& region)
{
    QStringList warnings;
    // 64-bit coordinate sums: a municipality covering much of the window sums
    // past 2^31 (1721 x 1481 pixels x columns up to 1760), where 32 bits wrap.
    struct TSums {
        std::int64_t X = 0, Y = 0, X2 = 0, Y2 = 0;
        std::int32_t Total = 0, Total2 = 0;
    };
    std::array<TSums, MunicipalityCount + 1> sums{};
    // Row-major visiting: the sums do not depend on the order, and it reads the raster sequentially.
    for (int j = ScanRowFirst; j <= ScanRowLast; ++j) {
        const TTrueColorBitmap* row = &region.Pixel(0, j);
        for (int i = ScanColumnFirst; i <= ScanColumnLast; ++i) {
            const TTrueColorBitmap& p = row[i];
            const int m = p.tbReserved;
            if (m == 0 || m > region.Municipalities) continue;
            TSums& s = sums[static_cast<std::size_t>(m)];
            if (p.tbRed >= FirstClassRed) {
                s.X += i;
                s.Y += j;
                ++s.Total;
            } else {
                s.X2 += i;
                s.Y2 += j;
                ++s.Total2;
            }
        }
    }
    for (int m = 1; m <= region.Municipalities; ++m) {
        const TSums& s = sums[static_cast<std::size_t>(m)];
        TShichoson& sh = region.ShichosonData[static_cast<std::size_t>(m)];
        sh.Total = s.Total;
        sh.Total2 = s.Total2;
        sh.CenterX2 = 0;
        sh.CenterY2 = 0;
        if (s.Total2 > 0) {
            sh.CenterX2 = RoundHalfEven(static_cast<double>(s.X2) / s.Total2);
            sh.CenterY2 = RoundHalfEven(static_cast<double>(s.Y2) / s.Total2);
        }
        if (s.Total == 0) {
            // Which municipality: without it the line helps nobody mend the raster.
            warnings << QStringLiteral("Totalが0 -> Bitmapに問題あり (市町村 %1%2)")
                            .arg(m)
                            .arg(sh.Name.isEmpty() ? QString() : QStringLiteral(" ") + sh.Name);
            sh.CenterX = 0;
            sh.CenterY = 0;
        } else {
            sh.CenterX = RoundHalfEven(static_cast<double>(s.X) / s.Total);
            sh.CenterY = RoundHalfEven(static_cast<double>(s.Y) / s.Total);
        }
    }
    return warnings;
}

} // namespace tembrook
