// The municipality report on the demo region: gathering it and painting its
// two pages into PDF bytes, per municipality (target: at most 1 s). The
// boundaries are traced once per raster; BM_TraceBoundaries is that first
// report's extra cost.
#include "DemoRegion.h"

#include "app/BatchCommand.h"
#include "harvest/BatchHarvest.h"
#include "harvest/PredictHarvest.h"
#include "members/Buzai.h"
#include "report/ReportPages.h"

#include <benchmark/benchmark.h>

namespace tembrook {
namespace {

constexpr int No = 7;

const TRegion& PredictedRegion()
{
    static const std::unique_ptr<TRegion> region = [] {
        TStatusPanels status;
        auto r = LoadBatchRegion(testing::DemoRegionDir(), status);
        PredictHarvest(*r, No, status, BatchHarvestSettings("builtin", TEMBROOK_WORKBOOKS));
        return r;
    }();
    return *region;
}

TReportOptions Options() { return {100, QDate(2026, 12, 15), QDate(2027, 4, 1), 0}; }

TBuzaiData Requirements(const TRegion& region)
{
    TBuzaiData data;
    // A failure leaves another number in data.No, which BuildReport refuses.
    if (!LoadBuzai(region, No, data)) data.No = 0;
    return data;
}

void BM_TraceBoundaries(benchmark::State& state)
{
    const TRegion& region = PredictedRegion();
    for (auto _ : state) benchmark::DoNotOptimize(TraceBoundaries(region));
}
BENCHMARK(BM_TraceBoundaries)->Unit(benchmark::kMillisecond);

void BM_BuildReport(benchmark::State& state)
{
    const TRegion& region = PredictedRegion();
    const TBuzaiData data = Requirements(region);
    for (auto _ : state) benchmark::DoNotOptimize(BuildReport(region, No, data, Options()));
}
BENCHMARK(BM_BuildReport)->Unit(benchmark::kMillisecond);

// What one report costs once the region is loaded and predicted: gather, paint, PDF.
void BM_ReportPdf(benchmark::State& state)
{
    const TRegion& region = PredictedRegion();
    const TBuzaiData data = Requirements(region);
    for (auto _ : state) {
        const auto report = BuildReport(region, No, data, Options());
        if (!report) {
            state.SkipWithError(report.Error().toStdString().c_str());
            break;
        }
        benchmark::DoNotOptimize(ReportPdfBytes(report.Value()));
    }
}
BENCHMARK(BM_ReportPdf)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tembrook
