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
#include "report/ReportRender.h"

#include <QEventLoop>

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

// What the preview waits for after a species or date change (target: at most
// 0.3 s): the report gathered and its two pages painted as 120 dpi pictures,
// all on the worker. Opening the window itself only starts this.
void BM_PreviewPages(benchmark::State& state)
{
    const TRegion& region = PredictedRegion();
    const TBuzaiData data = Requirements(region);
    int species = 0;
    for (auto _ : state) {
        TReportOptions options = Options();
        options.Species = species++ % SpeciesCount;
        const auto report = BuildReport(region, No, data, options);
        if (!report) {
            state.SkipWithError(report.Error().toStdString().c_str());
            break;
        }
        benchmark::DoNotOptimize(ReportPageImages(report.Value(), 120));
    }
}
BENCHMARK(BM_PreviewPages)->Unit(benchmark::kMillisecond);

// From Start to the pages shown, through the worker and the event loop.
void BM_PreviewRender(benchmark::State& state)
{
    const TRegion& region = PredictedRegion();
    TReportRender render(region, No, Requirements(region), 120);
    QEventLoop loop;
    QObject::connect(&render, &TReportRender::Rendered, &loop, &QEventLoop::quit);
    QObject::connect(&render, &TReportRender::Failed, &loop, &QEventLoop::quit);
    int species = 0;
    for (auto _ : state) {
        TReportOptions options = Options();
        options.Species = species++ % SpeciesCount;
        render.Start(options);
        loop.exec();
    }
}
BENCHMARK(BM_PreviewRender)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace tembrook
