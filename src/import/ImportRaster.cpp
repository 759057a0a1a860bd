#include "import/ImportRaster.h"

#include "demo/Raster.h" // the demo region's raster headers and feature colours
#include "import/ImportError.h"
#include "model/Region.h"

#include <gdal_alg.h>
#include <gdal_priv.h>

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
            const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())))));
            for (int s = 0; s <= steps; ++s) {
                const double t = static_cast<double>(s) / steps;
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
    const auto& gt = region.GeoTransform;
    return {(point.x() - gt[0]) / gt[1], (point.y() - gt[3]) / gt[5]};
}

std::vector<std::uint8_t> RasterizeMunicipalities(const TSourceRegion& region)
{
    GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
    if (!mem) throw TImportError(QStringLiteral("GDAL"), 0, QStringLiteral("the MEM driver is missing"));
    std::unique_ptr<GDALDataset> grid(mem->Create("", RasterSize, RasterSize, 1, GDT_Byte, nullptr));
    double gt[6];
    std::copy(region.GeoTransform.begin(), region.GeoTransform.end(), gt);
    grid->SetGeoTransform(gt);
    grid->SetSpatialRef(region.Crs.get());
    std::vector<OGRGeometryH> shapes;
    std::vector<double> burn;
    for (const auto& m : region.Municipalities) {
        shapes.push_back(OGRGeometry::ToHandle(m.Shape.get()));
        burn.push_back(m.Number);
    }
    int band = 1;
    // Without ALL_TOUCHED a pixel belongs to the polygon covering its centre.
    if (GDALRasterizeGeometries(GDALDataset::ToHandle(grid.get()), 1, &band, static_cast<int>(shapes.size()), shapes.data(),
                                nullptr, nullptr, burn.data(), nullptr, nullptr, nullptr) != CE_None)
        throw TImportError(QStringLiteral("GDAL"), 0, QStringLiteral("rasterizing the municipalities failed: %1").arg(QString::fromUtf8(CPLGetLastErrorMsg())));
    std::vector<std::uint8_t> numbers(static_cast<std::size_t>(RasterSize) * RasterSize);
    if (grid->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, RasterSize, RasterSize, numbers.data(), RasterSize, RasterSize, GDT_Byte, 0, 0) != CE_None)
        throw TImportError(QStringLiteral("GDAL"), 0, QStringLiteral("reading the rasterized grid failed"));
    return numbers;
}

QByteArray RegionRasterBytes(const TSourceRegion& region, const std::vector<std::uint8_t>& numbers,
                             const std::vector<std::vector<QPointF>>& roads, const std::vector<std::vector<QPointF>>& rivers)
{
    using namespace region; // the demo region's colours
    const int n = RasterSize;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(n) * n * 4, 0); // GDAL row order for now
    auto set = [&](std::size_t k, TRgb c) { px[k * 4 + 1] = c.Blue; px[k * 4 + 2] = c.Green; px[k * 4 + 3] = c.Red; };
    auto subOf = [&](std::size_t k) { return numbers[k] ? region.Municipalities[numbers[k] - 1u].Subprefecture : 0; };
    const TRgb land{240, 226, 190}; // red above 192: the first pixel class
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        px[k * 4] = numbers[k];
        if (numbers[k]) set(k, land);
    }
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const std::size_t k = static_cast<std::size_t>(r) * n + c;
            if (!numbers[k]) {
                const bool coast = (c > 0 && numbers[k - 1]) || (c < n - 1 && numbers[k + 1]) || (r > 0 && numbers[k - n]) || (r < n - 1 && numbers[k + n]);
                if (coast) set(k, CoastColour);
                continue;
            }
            const bool border = (c < n - 1 && numbers[k + 1] && subOf(k + 1) != subOf(k)) || (r < n - 1 && numbers[k + n] && subOf(k + n) != subOf(k));
            if (border) set(k, BorderColour);
        }
    const auto riverMask = BurnLines(region, rivers);
    const auto roadMask = BurnLines(region, roads);
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        if (riverMask[k]) set(k, RiverColour);
        if (roadMask[k]) set(k, RoadColour);
    }
    QByteArray out = RasterFileHeaders();
    out.reserve(out.size() + static_cast<qsizetype>(px.size()));
    // The file stores the bottom row first.
    for (int r = n - 1; r >= 0; --r)
        out.append(reinterpret_cast<const char*>(px.data()) + static_cast<std::size_t>(r) * n * 4, n * 4);
    return out;
}

} // namespace tembrook
