// The GIS files of the whole demo region with a selection: outlines traced,
// layers built and written by GDAL. The prediction is left out (it comes from
// the log cache, as for every other command).
#include "DemoRegion.h"

#include "gis/GisWrite.h"
#include "map/Boundaries.h"
#include "map/MapRaster.h"
#include "map/RegionLoad.h"

#include <benchmark/benchmark.h>
#include <stdexcept>

namespace tembrook {
namespace {

const TRegion& DemoRegion()
{
    static const std::unique_ptr<TRegion> region = [] {
        TStatusPanels status;
        auto r = LoadRegion(testing::DemoRegionDir(), status);
        if (!CountCenters(*r).isEmpty()) throw std::runtime_error("the demo raster lacks a municipality");
        return r;
    }();
    return *region;
}

const TGisOptions Selected{7, 100, true};

TRegionBoundaries Outlines(const TRegion& region)
{
    auto traced = TraceBoundaries(region);
    if (!traced) throw std::runtime_error(traced.Error().toStdString());
    return std::move(traced.Value());
}

// What tembrook-batch gis --select 7 does after loading: trace, build, write.
void BM_GeoPackageOfTheRegion(benchmark::State& state)
{
    const TRegion& region = DemoRegion();
    for (auto _ : state) {
        const auto bytes = GisFileBytes(RegionGisLayers(region, Outlines(region), Selected), TGisFormat::GeoPackage, 0);
        if (!bytes) state.SkipWithError(bytes.Error().toStdString().c_str());
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_GeoPackageOfTheRegion)->Unit(benchmark::kMillisecond);

// The file alone, from outlines traced once (as the map export shares them).
template <TGisFormat format>
void BM_File(benchmark::State& state)
{
    const TRegion& region = DemoRegion();
    const auto layers = RegionGisLayers(region, Outlines(region), Selected);
    for (auto _ : state) {
        const auto bytes = GisFileBytes(layers, format, 0);
        if (!bytes) state.SkipWithError(bytes.Error().toStdString().c_str());
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_File<TGisFormat::GeoPackage>)->Name("BM_GeoPackageFile")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_File<TGisFormat::GeoJson>)->Name("BM_GeoJsonFile")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tembrook
