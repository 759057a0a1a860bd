#include "map/Boundaries.h"

#include "map/CoverageTrace.h"

#include <QCryptographicHash>
#include <map>
#include <mutex>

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

TResult<std::shared_ptr<const TRegionBoundaries>> RegionBoundaries(const TRegion& region)
{
    // The raster's numbers and the subprefecture of each municipality decide
    // the outlines; a digest of them tells a new raster from the one traced.
    QCryptographicHash digest(QCryptographicHash::Sha1);
    std::vector<std::uint8_t> numbers(region.Bitmap.size());
    for (std::size_t k = 0; k < numbers.size(); ++k) numbers[k] = region.Bitmap[k].tbReserved;
    digest.addData(QByteArrayView(reinterpret_cast<const char*>(numbers.data()), static_cast<qsizetype>(numbers.size())));
    for (int m = 1; m <= region.Municipalities; ++m) {
        const int s = region.ShichosonData[static_cast<std::size_t>(m)].ShinkokyokuNo;
        digest.addData(QByteArrayView(reinterpret_cast<const char*>(&s), sizeof s));
    }
    const QByteArray key = digest.result();

    static std::mutex mutex;
    static QByteArray cachedKey;
    static std::shared_ptr<const TRegionBoundaries> cached;
    std::lock_guard lock(mutex);
    if (cached && cachedKey == key) return cached;
    auto traced = TraceBoundaries(region);
    if (!traced) return Failure(traced.Error());
    cached = std::make_shared<const TRegionBoundaries>(std::move(traced.Value()));
    cachedKey = key;
    return cached;
}

} // namespace tembrook
