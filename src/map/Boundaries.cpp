#include "map/Boundaries.h"

#include "gdal/GdalModule.h"

#include <map>

namespace tembrook {

namespace {

// Roads, rivers and borders drawn on land carry no municipality number; left
// so they would trace as holes. Each such feature pixel takes the number of a
// numbered neighbour, growing inward from both sides until the line is closed
// (the widest feature line is a few pixels). The sea stays unnumbered.
void CloseFeatureLines(const TRegion& region, std::vector<std::int32_t>& numbers)
{
    constexpr int passes = 8;
    std::vector<std::int32_t> grown = numbers;
    for (int pass = 0; pass < passes; ++pass) {
        bool changed = false;
        for (int j = 0; j < RasterSize; ++j)
            for (int i = 0; i < RasterSize; ++i) {
                const std::size_t k = static_cast<std::size_t>(j) * RasterSize + static_cast<std::size_t>(i);
                if (numbers[k] != 0) continue;
                const TTrueColorBitmap& p = region.Bitmap[k];
                if (p.tbRed == 0 && p.tbGreen == 0 && p.tbBlue == 0) continue;  // not a feature
                std::int32_t n = 0;
                if (i > 0 && numbers[k - 1] != 0) n = numbers[k - 1];
                else if (i + 1 < RasterSize && numbers[k + 1] != 0) n = numbers[k + 1];
                else if (j > 0 && numbers[k - RasterSize] != 0) n = numbers[k - RasterSize];
                else if (j + 1 < RasterSize && numbers[k + RasterSize] != 0) n = numbers[k + RasterSize];
                if (n != 0) {
                    grown[k] = n;
                    changed = true;
                }
            }
        if (!changed) break;
        numbers = grown;
    }
}

} // namespace

TResult<TRegionBoundaries> TraceBoundaries(const TRegion& region, double tolerance)
{
    const auto gdal = LoadGdalModule();
    if (!gdal) return Failure(QStringLiteral("Boundaries: %1").arg(gdal.Error()));
    std::vector<std::int32_t> municipality(static_cast<std::size_t>(RasterSize) * RasterSize, 0);
    for (std::size_t k = 0; k < municipality.size(); ++k) {
        const int m = region.Bitmap[k].tbReserved;
        if (IsMunicipality(m)) municipality[k] = m;
    }
    CloseFeatureLines(region, municipality);
    std::vector<std::int32_t> subprefecture(municipality.size(), 0);
    for (std::size_t k = 0; k < municipality.size(); ++k)
        if (municipality[k] != 0)
            subprefecture[k] = region.ShichosonData[static_cast<std::size_t>(municipality[k])].ShinkokyokuNo;
    auto municipalities = gdal.Value()->TraceAreas(municipality, RasterSize, RasterSize, tolerance);
    if (!municipalities) return Failure(municipalities.Error());
    auto subprefectures = gdal.Value()->TraceAreas(subprefecture, RasterSize, RasterSize, tolerance);
    if (!subprefectures) return Failure(subprefectures.Error());

    TRegionBoundaries boundaries;
    for (auto& [number, polygons] : municipalities.Value())
        boundaries.Municipalities.push_back(
            {number, region.ShichosonData[static_cast<std::size_t>(number)].ShinkokyokuNo, std::move(polygons)});
    for (auto& [number, polygons] : subprefectures.Value())
        boundaries.Subprefectures.push_back({number, number, std::move(polygons)});
    return boundaries;
}

} // namespace tembrook
