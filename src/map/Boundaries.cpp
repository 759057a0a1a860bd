#include "map/Boundaries.h"

#include "map/CoverageTrace.h"

#include <map>

namespace tembrook {

namespace {

// Parts of a municipality (or bits of sea) smaller than this many pixels are
// stray pixels of the picture, not land or water a map should show.
constexpr int SmallestPart = 8;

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
    std::vector<std::int32_t> municipality(static_cast<std::size_t>(RasterSize) * RasterSize, 0);
    for (std::size_t k = 0; k < municipality.size(); ++k) {
        const int m = region.Bitmap[k].tbReserved;
        if (region.HasMunicipality(m)) municipality[k] = m;
    }
    CloseFeatureLines(region, municipality);
    AbsorbSmallParts(municipality, RasterSize, RasterSize, SmallestPart);
    TCoverage coverage(municipality, RasterSize, RasterSize);
    if (tolerance > 0) coverage.Simplify(tolerance);

    const auto subprefectureOf = [&region](int m) {
        return IsMunicipality(m) ? region.ShichosonData[static_cast<std::size_t>(m)].ShinkokyokuNo : 0;
    };
    TRegionBoundaries boundaries;
    for (auto& [number, polygons] : coverage.Polygons([](int m) { return m; }))
        boundaries.Municipalities.push_back({number, subprefectureOf(number), std::move(polygons)});
    for (auto& [number, polygons] : coverage.Polygons(subprefectureOf))
        boundaries.Subprefectures.push_back({number, number, std::move(polygons)});
    boundaries.Borders = coverage.Chains();
    return boundaries;
}

} // namespace tembrook
