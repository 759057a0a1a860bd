// The business routines a selection and a resize run: distances and sorting of
// full lists, and the overlay of every business (one drawing pass per marker).
#include "business/Kojo.h"
#include "map/MapScene.h"
#include "canvas/XYImage.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace tembrook {
namespace {

// Every kind at its capacity of 150, spread over all municipalities, with
// distances that make the sort do real work.
std::unique_ptr<TRegion> FullRegion()
{
    auto region = std::make_unique<TRegion>();
    for (int n = 1; n <= MunicipalityCount; ++n) {
        region->ShichosonData[static_cast<std::size_t>(n)].CenterX = 40 + (n * 97) % 1720;
        region->ShichosonData[static_cast<std::size_t>(n)].CenterY = 160 + (n * 53) % 1480;
        for (int m = 1; m <= MunicipalityCount; ++m) region->Kukankyori[n][m] = (n == m) ? 0.0 : ((n * 31 + m * 17) % 400) * 0.5;
    }
    for (int k = 0; k < KindCount; ++k) {
        TKojoList& list = region->Kojo[static_cast<std::size_t>(k)];
        list.Num = MaxBusinesses;
        for (int i = 1; i <= MaxBusinesses; ++i) {
            list.Spec[i].Name = QStringLiteral("事業体%1-%2").arg(k).arg(i);
            list.Spec[i].ShichosonNo = 1 + (i * 7 + k) % MunicipalityCount;
            list.Spec[i].Line = i * KindCount + k;
        }
    }
    return region;
}

void BM_KyoriAndSort(benchmark::State& state)
{
    auto region = FullRegion();
    int a = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TBusinessRows(*region, a));
        a = a % MunicipalityCount + 1;
    }
}
BENCHMARK(BM_KyoriAndSort)->Unit(benchmark::kMicrosecond);

void BM_MarkAllOnMap(benchmark::State& state)
{
    // Text drawing needs an application object; one for every run.
    static int argc = 1;
    static char name[] = "business_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* app = new QGuiApplication(argc, argv);  // never torn down among the exit handlers
    (void)app;
    auto region = FullRegion();
    TXYImage map(768, 768);
    const TMapScene scene(*region, TMapState{});  // nothing selected: every business of every kind
    for (auto _ : state) scene.PaintScreenOverlay(map);
    state.counters["markers"] = KindCount * MaxBusinesses;
}
BENCHMARK(BM_MarkAllOnMap)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tembrook

BENCHMARK_MAIN();
