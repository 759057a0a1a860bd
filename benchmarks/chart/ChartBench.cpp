// The process chart: on the screen picture, and exported to each format.
#include "ChartFixture.h"
#include "chart/KoteiChart.h"
#include "chart/KoteiExport.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tembrook;

namespace {

// The chart tests' example lead times: every bar and arrow is drawn.
struct TChartWorld {
    TZendoNoki noki = test::ExampleNoki();
    TGenbokuNoki genboku = test::MonthlyGenbokuNoki();
    TXYImage image{ChartWidthPx, ChartHeightPx};
    // Built from the three members above it; members are initialized in the order of declaration,
    // so this one must stay below them.
    TKoteiChart chart{image, noki, genboku};
    QDate start{2027, 3, 10};
};

TChartWorld& World()
{
    // Built on the first call, not during static initialization, and then shared: every benchmark
    // here works on the same image and chart.
    static TChartWorld world;
    return world;
}

void BM_ChartScreen(benchmark::State& state)
{
    TChartWorld& w = World();
    for (auto _ : state) benchmark::DoNotOptimize(w.chart.KoteiDraw(w.start, TKoteiChecks{}).size());
}
BENCHMARK(BM_ChartScreen)->Unit(benchmark::kMillisecond);

void ExportChartBenchmark(benchmark::State& state, const char* name)
{
    TChartWorld& w = World();
    // Static, so the four exports share one folder. Each has its own file name, and from its
    // second iteration on the file is already there.
    static QTemporaryDir out;
    const std::filesystem::path path = out.filePath(QString::fromLatin1(name)).toStdString();
    for (auto _ : state) {
        // The format is not passed separately: the extension in path is all that tells one export
        // benchmark from another.
        const auto written = ExportKotei(path, w.chart, w.start, TKoteiChecks{}, QStringLiteral("工程表"));
        if (!written) state.SkipWithError(written.Error().toUtf8().constData());
    }
}
void BM_ChartExportPdf(benchmark::State& state) { ExportChartBenchmark(state, "chart.pdf"); }
void BM_ChartExportSvg(benchmark::State& state) { ExportChartBenchmark(state, "chart.svg"); }
void BM_ChartExportDxf(benchmark::State& state) { ExportChartBenchmark(state, "chart.dxf"); }
void BM_ChartExportJwc(benchmark::State& state) { ExportChartBenchmark(state, "chart.jwc"); }
BENCHMARK(BM_ChartExportPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartExportSvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartExportDxf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartExportJwc)->Unit(benchmark::kMillisecond);

} // namespace
