// Supply from the reach on the demo region: the supply of one selection once
// the logs are loaded, loading all 179 logs from the cache, and repainting the
// harvest map at 768 x 768.
#include "DemoRegion.h"

#include "canvas/XYImage.h"
#include "harvest/BatchHarvest.h"
#include "map/HarvestMap.h"
#include "map/MapRaster.h"
#include "map/RegionLoad.h"
#include "supply/HarvestLogs.h"
#include "supply/ReachSupply.h"
#include "supply/SupplyTables.h"
#include "supply/Woodshed.h"

#include <benchmark/benchmark.h>

using namespace tembrook;

namespace {

THarvestSettings Settings()
{
    return BatchHarvestSettings("builtin", TEMBROOK_WORKBOOKS);
}

// The demo region with every log file written and every prediction loaded.
TRegion& Predicted()
{
    static const std::unique_ptr<TRegion> region = [] {
        TStatusPanels status;
        auto r = LoadRegion(testing::DemoRegionDir(), status);
        (void)CountCenters(*r);
        const TPrecomputeResult done = PrecomputeHarvest(*r, Settings(), 2);
        if (!done.Errors.isEmpty()) throw std::runtime_error("the demo region's prediction failed");
        return r;
    }();
    return *region;
}

void BM_ReachSupply(benchmark::State& state)
{
    const TRegion& region = Predicted();
    const int km = static_cast<int>(state.range(0));
    int no = 1;
    for (auto _ : state) {
        const TReachSupply supply = ReachSupply(region, no, km);
        benchmark::DoNotOptimize(supply.Logs[0][6]);
        no = no % MunicipalityCount + 1;
    }
}
BENCHMARK(BM_ReachSupply)->Arg(50)->Arg(150)->Unit(benchmark::kMicrosecond);

// What the window fills on a selection: the supply and both of its tables.
void BM_ReachSupplyTables(benchmark::State& state)
{
    const TRegion& region = Predicted();
    int no = 1;
    for (auto _ : state) {
        const TReachSupply supply = ReachSupply(region, no, 150);
        benchmark::DoNotOptimize(SupplyClassTable(region, supply).Rows.size());
        benchmark::DoNotOptimize(ContributionTable(region, supply).Rows.size());
        no = no % MunicipalityCount + 1;
    }
}
BENCHMARK(BM_ReachSupplyTables)->Unit(benchmark::kMicrosecond);

// What the business table computes on the GUI thread when its woodshed
// columns are on and the reach changes: every business of every kind.
void BM_BusinessWoodsheds(benchmark::State& state)
{
    const TRegion& region = Predicted();
    for (auto _ : state) benchmark::DoNotOptimize(BusinessWoodsheds(region, static_cast<int>(state.range(0))).Km);
}
BENCHMARK(BM_BusinessWoodsheds)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond);

// Every log file read through the harvest cache path (all fresh).
void BM_LoadAllLogs(benchmark::State& state)
{
    TRegion& region = Predicted();
    const THarvestSettings settings = Settings();
    TStatusPanels status;
    for (auto _ : state) {
        THarvestLogs logs;
        if (!logs.LoadAll(region, status, settings).Errors.isEmpty()) state.SkipWithError("a log file failed");
    }
}
BENCHMARK(BM_LoadAllLogs)->Unit(benchmark::kMillisecond);

// The classes for the legend and the layers made anew, then painted.
void BM_HarvestMapRepaint(benchmark::State& state)
{
    const TRegion& region = Predicted();
    TXYImage mapImg(768, 768);
    int no = 1;
    for (auto _ : state) {
        const THarvestClasses classes = HarvestClasses(region, {});
        PaintHarvestMap(region, classes, no, 100, mapImg);
        benchmark::DoNotOptimize(mapImg.Picture().constBits());
        no = no % MunicipalityCount + 1;
    }
}
BENCHMARK(BM_HarvestMapRepaint)->Unit(benchmark::kMillisecond);

// A zoom or pan: the layers kept, only painted again.
void BM_HarvestMapLayersPaint(benchmark::State& state)
{
    const TRegion& region = Predicted();
    TXYImage mapImg(768, 768);
    const THarvestClasses classes = HarvestClasses(region, {});
    const TRasterLayer layer = HarvestClassLayer(region, classes), features = FeatureLayer(region),
                       outline = ReachOutlineLayer(region, 90, 100);
    for (auto _ : state) {
        PaintHarvestLayers(layer, features, outline, mapImg);
        benchmark::DoNotOptimize(mapImg.Picture().constBits());
    }
}
BENCHMARK(BM_HarvestMapLayersPaint)->Unit(benchmark::kMillisecond);

} // namespace
