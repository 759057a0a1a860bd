#include "map/MapRaster.h"

#include "platform/Round.h"

#include <array>
#include <cstdint>
#include <fstream>

namespace tembrook {

void LoadMapBitmap(TRegion& region, const QString& fileName)
{
    const auto path = region.Dir / fileName.toStdString();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        region.LoadWarnings << QStringLiteral("地図のビットマップファイル \"") + fileName + QStringLiteral("\" が存在しません.");
        return;
    }
    // Each part keeps what a short file could not fill.
    in.read(reinterpret_cast<char*>(&region.FHeader), sizeof(region.FHeader));
    if (!in) return;
    in.read(reinterpret_cast<char*>(&region.IHeader), sizeof(region.IHeader));
    if (!in) return;
    in.read(reinterpret_cast<char*>(region.Bitmap.data()), static_cast<std::streamsize>(TBitmap::Bytes));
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
            warnings << QStringLiteral("Totalが0 -> Bitmapに問題あり");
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
