// Generating the demo region (target: at most 10 s in a Release build), whole
// and by its heaviest steps.
#include "demo/RegionGenerator.h"
#include "demo/Raster.h"
#include "demo/Roads.h"
#include "demo/Terrain.h"
#include "demo/Towns.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tembrook::region;

namespace {

void BM_GenerateRegion(benchmark::State& state)
{
    QTemporaryDir dir;
    // The passes share one directory, created before timing and removed after it.
    for (auto _ : state) GenerateRegion(dir.path().toStdString(), TRegionOptions{});
}
BENCHMARK(BM_GenerateRegion)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LandAndTowns(benchmark::State& state)
{
    for (auto _ : state) {
        TPlan plan;
        // The default options' seed, the same one BM_GenerateRegion passes on, so the timed steps
        // work from the same input.
        plan.Seed = TRegionOptions{}.Seed;
        BuildLand(plan);
        GrowTowns(plan);
        benchmark::DoNotOptimize(plan.Towns.data());
    }
}
BENCHMARK(BM_LandAndTowns)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Roads(benchmark::State& state)
{
    // Land and towns are prepared once, untimed, so the loop measures BuildRoads alone; each pass
    // after the first runs on the plan the previous one left.
    TPlan plan;
    plan.Seed = TRegionOptions{}.Seed;
    BuildLand(plan);
    GrowTowns(plan);
    OrganiseTowns(plan);
    for (auto _ : state) {
        BuildRoads(plan);
        benchmark::DoNotOptimize(plan.Distance.data());
    }
}
BENCHMARK(BM_Roads)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
