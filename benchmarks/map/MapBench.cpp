// The map on the demo region: start-up, hover hit test, reach maps with and
// without their cache, on a 768 x 768 map.
#include "DemoRegion.h"

#include "business/BusinessLists.h"
#include "business/Kojo.h"
#include "canvas/XYImage.h"
#include "map/BaseMap.h"
#include "map/Boundaries.h"
#include "map/MapExport.h"
#include "map/MapRaster.h"
#include "map/SelectionController.h"
#include "map/MapView.h"
#include "map/ReachMap.h"
#include "model/RegionLoaders.h"
#include "platform/Message.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <chrono>
#include <map>
#include <benchmark/benchmark.h>

using namespace tembrook;

namespace {

const std::filesystem::path& DemoRegion()
{
    return testing::DemoRegionDir();
}

std::unique_ptr<TRegion> StartUp(TXYImage& mapImg, TStatusPanels& status)
{
    auto r = std::make_unique<TRegion>();
    r->Dir = DemoRegion();
    LoadRegionFiles(*r, status);
    if (!LoadMapBitmap(*r, QStringLiteral("ZelmoraNo.bmp"))) throw std::runtime_error("the demo raster is damaged");
    (void)DrawBaseMap(*r, mapImg, true);
    if (!CountCenters(*r).isEmpty()) throw std::runtime_error("the demo raster lacks a municipality");
    KojoMarkAll(*r, TKindChecks{true, true, true, true, true}, status, {});
    TMapScene(*r, TMapState{}).PaintScreenOverlay(mapImg);
    return r;
}

void BM_StartUp(benchmark::State& state)
{
    TStatusPanels status;
    TXYImage mapImg(768, 768);
    StartUp(mapImg, status); // BlankMap.bmp is written once, by the very first start
    for (auto _ : state) {
        auto r = StartUp(mapImg, status);
        benchmark::DoNotOptimize(r->ShichosonData[1].CenterX);
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

struct TMapWorld {
    explicit TMapWorld(int size) : mapImg(size, size), tempImg(size, size) {}
    TStatusPanels status;
    TXYImage mapImg;
    TXYImage tempImg;
    TBusinessLists lists;
    std::unique_ptr<TRegion> region = StartUp(mapImg, status);
    TSelectionController session{*region, mapImg, tempImg, status, lists};
};

// The map of side size pixels on the demo region.
TMapWorld& World(int size = 768)
{
    static std::map<int, std::unique_ptr<TMapWorld>> worlds;
    auto& world = worlds[size];
    if (!world) world = std::make_unique<TMapWorld>(size);
    return *world;
}

void BM_HitTest(benchmark::State& state)
{
    TMapWorld& w = World();
    int x = 0, y = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.session.HitTest(x, y));
        x = (x + 37) % 768;
        y = (y + 53) % 768;
    }
}
BENCHMARK(BM_HitTest);

// Painted without its cache, on a map of state.range(0) pixels a side.
void BM_ReachMapUncached(benchmark::State& state)
{
    TMapWorld& w = World(static_cast<int>(state.range(0)));
    int a = 1;
    for (auto _ : state) {
        state.PauseTiming();
        a = a % MunicipalityCount + 1;
        std::filesystem::remove(ReachCacheFile(*w.region, a));
        state.ResumeTiming();
        (void)DrawReachMap(*w.region, a, w.mapImg, w.tempImg, w.status);
    }
}
BENCHMARK(BM_ReachMapUncached)->Arg(768)->Arg(1536)->Unit(benchmark::kMillisecond);

// The painting alone, without the cache's file.
void BM_ReachMapPaint(benchmark::State& state)
{
    TMapWorld& w = World(static_cast<int>(state.range(0)));
    int a = 1;
    for (auto _ : state) {
        a = a % MunicipalityCount + 1;
        PaintReachMap(*w.region, a, w.mapImg);
    }
}
BENCHMARK(BM_ReachMapPaint)->Arg(768)->Arg(1536)->Unit(benchmark::kMillisecond);

// One wheel step in or out on a selection, painted again (768 map at device pixel ratio 2).
void BM_ZoomStep(benchmark::State& state)
{
    TMapWorld& w = World(1536);
    w.session.ArrangeMap(2);
    w.session.SelectNumber(90); // the cache exists from here on, as after the selection
    double factor = 1.25;
    for (auto _ : state) {
        if (!w.session.ZoomAbout({700, 800}, factor)) {
            factor = 1 / factor;
            w.session.ZoomAbout({700, 800}, factor);
        }
    }
    w.session.ResetView();
    w.session.ArrangeMap(1);
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond);

// A selection with its reach map cached, until the picture is repainted (the
// list and texts included, the harvest prediction not), on a map of
// state.range(0) pixels a side.
void BM_SelectCached(benchmark::State& state)
{
    TMapWorld& w = World(static_cast<int>(state.range(0)));
    w.session.ArrangeMap(1);
    for (int a : {90, 91}) w.session.SelectNumber(a);
    std::filesystem::last_write_time(w.region->File("ShichosonName.csv"),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    int a = 90;
    for (auto _ : state) {
        a = a == 90 ? 91 : 90;
        w.session.SelectNumber(a);
    }
}
BENCHMARK(BM_SelectCached)->Arg(768)->Arg(1536)->Unit(benchmark::kMillisecond);

// A selection without its cache as the window makes it: painted on the GUI
// thread, the cache picture encoded and written on the worker (not timed).
void BM_SelectUncached(benchmark::State& state)
{
    TMapWorld& w = World(static_cast<int>(state.range(0)));
    w.session.ArrangeMap(1);
    w.session.WriteCachesOnWorker();
    int a = 1;
    for (auto _ : state) {
        state.PauseTiming();
        a = a % MunicipalityCount + 1;
        std::filesystem::remove(ReachCacheFile(*w.region, a));
        state.ResumeTiming();
        w.session.SelectNumber(a);
        state.PauseTiming();
        w.session.WaitForCacheWrites();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectUncached)->Arg(768)->Arg(1536)->Unit(benchmark::kMillisecond);

// An option changed on a selection (the circle off and on): the map repainted at once.
void BM_OptionChange(benchmark::State& state)
{
    TMapWorld& w = World();
    w.session.ArrangeMap(1);
    w.session.SelectNumber(90);
    bool on = true;
    for (auto _ : state) w.session.SetCircleShown(on = !on);
    w.session.SetCircleShown(true);
}
BENCHMARK(BM_OptionChange)->Unit(benchmark::kMillisecond);

void BM_ReachMapCached(benchmark::State& state)
{
    TMapWorld& w = World();
    (void)DrawReachMap(*w.region, 90, w.mapImg, w.tempImg, w.status);
    // The cache must be later than the names file by the 2-second stamp.
    std::filesystem::last_write_time(w.region->File("ShichosonName.csv"),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    for (auto _ : state) (void)DrawReachMap(*w.region, 90, w.mapImg, w.tempImg, w.status);
}
BENCHMARK(BM_ReachMapCached)->Unit(benchmark::kMillisecond);

// Outlines of every municipality and subprefecture, without the per-raster cache.
void BM_TraceBoundaries(benchmark::State& state)
{
    TMapWorld& w = World();
    for (auto _ : state) {
        auto traced = TraceBoundaries(*w.region);
        benchmark::DoNotOptimize(traced.Ok());
    }
}
BENCHMARK(BM_TraceBoundaries)->Unit(benchmark::kMillisecond);

// The composed map page of a selection written to a file; outlines come from
// the per-raster cache, traced before timing starts.
void ExportMapBenchmark(benchmark::State& state, const char* name)
{
    TMapWorld& w = World();
    static QTemporaryDir out;
    const std::filesystem::path path = out.filePath(QString::fromLatin1(name)).toStdString();
    TMapState mapState;
    mapState.Shichoson = 90;
    const TMapScene scene(*w.region, mapState);
    if (!RegionBoundaries(*w.region)) state.SkipWithError("boundaries could not be traced");
    for (auto _ : state) {
        const auto written = ExportMap(path, scene, QDate(2027, 4, 1));
        if (!written) state.SkipWithError(written.Error().toUtf8().constData());
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
void BM_MapExportPdf(benchmark::State& state) { ExportMapBenchmark(state, "map.pdf"); }
void BM_MapExportDxf(benchmark::State& state) { ExportMapBenchmark(state, "map.dxf"); }
void BM_MapExportSvg(benchmark::State& state) { ExportMapBenchmark(state, "map.svg"); }
BENCHMARK(BM_MapExportPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapExportDxf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapExportSvg)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    SetMessageSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
