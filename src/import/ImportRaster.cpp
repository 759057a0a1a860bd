/*
 * Turns municipality shapes into a grid of numbers, and that grid with roads and rivers into the
 * bytes of the region's image. RasterizeMunicipalities fills the grid, GiveEveryMunicipalityAPixel
 * places those that won no pixel, and RegionRasterBytes colours the result. The last step reads
 * Subprefecture, so groups must be assigned before it. Grids are stored row by row in GDAL order,
 * with 0 for no municipality; the rows are reversed as the bytes are written.
 */
#include "import/ImportRaster.h"

#include "model/RegionRaster.h"
#include "import/ImportError.h"
#include "model/Region.h"

#include <gdal_alg.h>
#include <gdal_priv.h>

#include <algorithm>
#include <cmath>

namespace tembrook {

namespace {

// Pixel indices (GDAL order) of lines drawn through the grid, one pixel wide.
std::vector<std::uint8_t> BurnLines(const TSourceRegion& region, const std::vector<std::vector<QPointF>>& lines)
{
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(RasterSize) * RasterSize, 0);
    for (const auto& line : lines)
        for (std::size_t i = 1; i < line.size(); ++i) {
            const QPointF a = GridPixel(region, line[i - 1]), b = GridPixel(region, line[i]);
            // One step per pixel along the longer axis, rounded up, so samples lie at most a pixel
            // apart on either axis. From (2.5, 4) to (6, 5) it takes 4 steps and marks columns 2
            // to 6. The minimum of 1 avoids dividing by zero when both points coincide.
            const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())))));
            for (int s = 0; s <= steps; ++s) {
                const double t = static_cast<double>(s) / steps;
                // A bare cast would turn -0.3 into 0 and draw an outside point in the first
                // column; floor gives -1, which the range test drops.
                const int c = static_cast<int>(std::floor(a.x() + (b.x() - a.x()) * t));
                const int r = static_cast<int>(std::floor(a.y() + (b.y() - a.y()) * t));
                if (c >= 0 && r >= 0 && c < RasterSize && r < RasterSize) mask[static_cast<std::size_t>(r) * RasterSize + c] = 1;
            }
        }
    return mask;
}

} // namespace

QPointF GridPixel(const TSourceRegion& region, QPointF point)
{
    // Ignores the rotation terms gt[2] and gt[4], so the grid must be aligned with the axes. The
    // result keeps its fraction and may lie outside the grid: with origin 1000 and pixel size 50,
    // x = 1125 gives 2.5, the middle of column 2.
    const auto& gt = region.GeoTransform;
    return {(point.x() - gt[0]) / gt[1], (point.y() - gt[3]) / gt[5]};
}

std::vector<std::uint8_t> RasterizeMunicipalities(const TSourceRegion& region)
{
    GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
    if (!mem) throw TImportError(QStringLiteral("GDAL"), 0, QStringLiteral("MEM ドライバがありません"));
    std::unique_ptr<GDALDataset> grid(mem->Create("", RasterSize, RasterSize, 1, GDT_Byte, nullptr));
    double gt[6];
    std::copy(region.GeoTransform.begin(), region.GeoTransform.end(), gt);
    grid->SetGeoTransform(gt);
    grid->SetSpatialRef(region.Crs.get());
    std::vector<OGRGeometryH> shapes;
    std::vector<double> burn;
    for (const auto& m : region.Municipalities) {
        shapes.push_back(OGRGeometry::ToHandle(m.Shape.get()));
        // The band holds bytes, so a number must not exceed 255. Where shapes overlap, the later
        // one overwrites.
        burn.push_back(m.Number);
    }
    int band = 1;
    // Without ALL_TOUCHED a pixel belongs to the polygon covering its centre.
    if (GDALRasterizeGeometries(GDALDataset::ToHandle(grid.get()), 1, &band, static_cast<int>(shapes.size()), shapes.data(),
                                nullptr, nullptr, burn.data(), nullptr, nullptr, nullptr) != CE_None)
        throw TImportError(QStringLiteral("GDAL"), 0, QStringLiteral("市町村をラスタ化できません: %1").arg(QString::fromUtf8(CPLGetLastErrorMsg())));
    std::vector<std::uint8_t> numbers(static_cast<std::size_t>(RasterSize) * RasterSize);
    if (grid->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, RasterSize, RasterSize, numbers.data(), RasterSize, RasterSize, GDT_Byte, 0, 0) != CE_None)
        throw TImportError(QStringLiteral("GDAL"), 0, QStringLiteral("ラスタ化した格子を読めません"));
    return numbers;
}

std::vector<int> PixelCounts(const TSourceRegion& region, const std::vector<std::uint8_t>& numbers)
{
    std::vector<int> count(region.Municipalities.size(), 0);
    for (const std::uint8_t m : numbers)
        if (m && m <= count.size()) ++count[m - 1u];
    return count;
}

void GiveEveryMunicipalityAPixel(const TSourceRegion& region, std::vector<std::uint8_t>& numbers, const QString& file)
{
    const std::vector<int> count = PixelCounts(region, numbers);
    // Holds the number of the small municipality that took a pixel, 0 for none. A pixel of a
    // larger neighbour may thus be overwritten, while a second small claimant is refused.
    std::vector<int> givenTo(numbers.size(), 0);
    for (const auto& m : region.Municipalities) {
        if (count[static_cast<std::size_t>(m.Number - 1)] > 0) continue;
        OGRPoint inside;
        // The envelope's centre is a fallback; it may fall outside a crescent or a scatter of
        // islands, whereas PointOnSurface gives a point on the shape.
        QPointF point((m.Envelope.MinX + m.Envelope.MaxX) / 2, (m.Envelope.MinY + m.Envelope.MaxY) / 2);
        if (m.Shape->PointOnSurface(&inside) == OGRERR_NONE && !inside.IsEmpty()) point = {inside.getX(), inside.getY()};
        const QPointF pixel = GridPixel(region, point);
        // A point exactly on the right or bottom edge comes out as RasterSize and is pulled back
        // into the last column or row.
        const int c = std::clamp(static_cast<int>(std::floor(pixel.x())), 0, RasterSize - 1);
        const int r = std::clamp(static_cast<int>(std::floor(pixel.y())), 0, RasterSize - 1);
        const std::size_t k = static_cast<std::size_t>(r) * RasterSize + static_cast<std::size_t>(c);
        if (givenTo[k]) {
            const auto& other = region.Municipalities[static_cast<std::size_t>(givenTo[k] - 1)];
            throw TImportError(file, 0, QStringLiteral("市町村 %1 %2 (%3 ha) と %4 %5 は小さく, 画素 (一辺 %6 m) 一つに重なります. 地図に場所を作れません")
                                            .arg(m.Code, m.Name)
                                            .arg(m.Shape->get_Area() / 1e4, 0, 'f', 2)
                                            .arg(other.Code, other.Name)
                                            .arg(region.PixelMetres(), 0, 'f', 0));
        }
        givenTo[k] = m.Number;
        numbers[k] = static_cast<std::uint8_t>(m.Number);
    }
}

QByteArray RegionRasterBytes(const TSourceRegion& region, const std::vector<std::uint8_t>& numbers,
                             const std::vector<std::vector<QPointF>>& roads, const std::vector<std::vector<QPointF>>& rivers)
{
    const int n = RasterSize;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(n) * n * 4, 0); // GDAL row order for now
    // Byte 0 of a pixel is its municipality number, and blue, green and red follow. Painting
    // leaves byte 0 alone, so a line drawn over a municipality does not change whom the pixel
    // belongs to.
    auto set = [&](std::size_t k, TRgb c) { px[k * 4 + 1] = c.Blue; px[k * 4 + 2] = c.Green; px[k * 4 + 3] = c.Red; };
    auto subOf = [&](std::size_t k) { return numbers[k] ? region.Municipalities[numbers[k] - 1u].Subprefecture : 0; };
    const TRgb landColour{240, 226, 190}; // red above 192: the first pixel class
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        px[k * 4] = numbers[k];
        if (numbers[k]) set(k, landColour);
    }
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const std::size_t k = static_cast<std::size_t>(r) * n + c;
            if (!numbers[k]) continue;
            // Land next to the sea (or the grid's edge): the coast, on the land side.
            const bool coast = c == 0 || c == n - 1 || r == 0 || r == n - 1 || !numbers[k - 1] || !numbers[k + 1] || !numbers[k - n] || !numbers[k + n];
            // Coast takes precedence over a border. The edge tests above come first so that no
            // neighbour index leaves the grid.
            if (coast) { set(k, CoastColour); continue; }
            // Looks right and down alone, so the colour goes on the left or upper side of a
            // boundary and not on both. Municipalities of one subprefecture get no line between
            // them.
            const bool border = (c < n - 1 && numbers[k + 1] && subOf(k + 1) != subOf(k)) || (r < n - 1 && numbers[k + n] && subOf(k + n) != subOf(k));
            if (border) set(k, BorderColour);
        }
    const auto riverMask = BurnLines(region, rivers);
    const auto roadMask = BurnLines(region, roads);
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        // Lines go over coast and borders, and a road covers a river where they cross. Sea pixels
        // are painted too, with number 0 unchanged.
        if (riverMask[k]) set(k, RiverColour);
        if (roadMask[k]) set(k, RoadColour);
    }
    // A municipality whose every pixel is coast or a line would count no
    // first-class pixel and have no centre: its pixel nearest the middle of its
    // pixels is painted as land again.
    const std::size_t count = region.Municipalities.size();
    std::vector<double> sumC(count, 0), sumR(count, 0);
    std::vector<int> pixels(count, 0), firstClass(count, 0);
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        if (!numbers[k]) continue;
        const std::size_t m = numbers[k] - 1u;
        sumC[m] += static_cast<double>(k % n);
        sumR[m] += static_cast<double>(k / n);
        ++pixels[m];
        if (px[k * 4 + 3] >= 192) ++firstClass[m];
    }
    std::vector<std::size_t> nearest(count, numbers.size());
    std::vector<double> nearestSquare(count, 0);
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        if (!numbers[k] || firstClass[numbers[k] - 1u]) continue;
        const std::size_t m = numbers[k] - 1u;
        // pixels[m] is at least 1 here because k itself belongs to m. Columns 10, 11 and 13 in one
        // row average 11.33, so column 11 is chosen; on a tie the earlier pixel stays.
        const double dc = static_cast<double>(k % n) - sumC[m] / pixels[m], dr = static_cast<double>(k / n) - sumR[m] / pixels[m];
        if (nearest[m] == numbers.size() || dc * dc + dr * dr < nearestSquare[m]) { nearest[m] = k; nearestSquare[m] = dc * dc + dr * dr; }
    }
    for (std::size_t m = 0; m < count; ++m)
        if (nearest[m] < numbers.size()) set(nearest[m], landColour);

    QByteArray out = RasterFileHeaders();
    out.reserve(out.size() + static_cast<qsizetype>(px.size()));
    // The file stores the bottom row first.
    for (int r = n - 1; r >= 0; --r)
        out.append(reinterpret_cast<const char*>(px.data()) + static_cast<std::size_t>(r) * n * 4, n * 4);
    return out;
}

} // namespace tembrook
