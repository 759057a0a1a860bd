// precompute on the demo region with the built-in books: every municipality's
// log file written, on 1 and 2 jobs. The output-row cache is per process, so
// the first iteration pays for every new age and the later ones do not.
#include "DemoRegion.h"

#include "harvest/BatchHarvest.h"
#include "model/RegionLoaders.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tembrook;

namespace {

TRegion& DemoRegion()
{
    static const std::unique_ptr<TRegion> region = [] {
        auto r = std::make_unique<TRegion>();
        r->Dir = testing::DemoRegionDir();
        TStatusPanels status;
        LoadRegionFiles(*r, status);
        return r;
    }();
    return *region;
}

void PrecomputeDemoRegion(benchmark::State& state)
{
    TRegion& region = DemoRegion();
    int subCompartments = 0;
    for (int no = 1; no <= MunicipalityCount; ++no) subCompartments += region.ShichosonData[no].HanNum;
    THarvestSettings settings;
    settings.WorkbookDir = TEMBROOK_WORKBOOK_DIR;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(region.Dir / "Logs");
        state.ResumeTiming();
        const TPrecomputeResult result = PrecomputeHarvest(region, settings, static_cast<int>(state.range(0)));
        if (result.Computed != MunicipalityCount) state.SkipWithError("not every municipality was computed");
    }
    state.counters["sub-compartments"] = subCompartments;
}
BENCHMARK(PrecomputeDemoRegion)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
