// Painting a map as one short stroke per raster pixel: the stroke batch
// against one Line call per stroke.
#include "canvas/StrokeBatch.h"
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

using namespace tembrook;

namespace {

// Squared, this is 3.24 million cells; the 77 in 100 kept below leave about 2.5 million strokes.
constexpr int RasterSide = 1800;

// A fake municipality raster: 0 outside, 1..3 a colour; about 2.5 million
// pixels inside, in patches as real municipalities are.
const std::vector<std::uint8_t>& Raster()
{
    static const std::vector<std::uint8_t> raster = [] {
        std::vector<std::uint8_t> r(RasterSide * RasterSide);
        for (int j = 0; j < RasterSide; ++j)
            for (int i = 0; i < RasterSide; ++i) {
                // Integer division gives all cells of a 23 by 17 block the same v, hence the
                // patches; the unsigned products wrap, so every run gets the same picture.
                std::uint32_t v = (i / 23) * 2654435761u ^ (j / 17) * 40503u;
                v ^= v >> 13;
                v *= 0x5bd1e995u;
                v ^= v >> 15;
                // With v = 176 the remainder 76 is below 77 and the colour is 1 + 176 % 3 = 3;
                // with v = 180 the remainder 80 leaves the cell outside.
                r[j * RasterSide + i] = (v % 100) < 77 ? 1 + v % 3 : 0;
            }
        return r;
    }();
    return raster;
}

void MapSetUp(TXYImage& img, float penMm)
{
    img.InitGraph(A4_);
    img.OpenGraph(CRT_);
    img.World(0, 0, RasterSide - 1, RasterSide - 1);
    // The 1800 columns span 297 units, so neighbouring strokes lie about 0.165 apart (297 / 1799).
    img.Viewport(-148.5f, -148.5f, 148.5f, 148.5f);
    img.SetLineWidth(penMm);
}

enum class TPaint { BasePalette, ReachRgb };

// Takes a TStrokeBatch or a TXYImage. Both branches are compiled for either, so each sink needs
// SetLineColor, SetPenColor and Line.
template <class TSink>
std::int64_t Paint(TSink& sink, TPaint paint)
{
    static const TJwColor palette[] = {RED_, GREEN_, BLUE_};
    static const QRgb reach[] = {0xFF8080, 0x80FF80, 0x8080FF};
    const auto& raster = Raster();
    std::int64_t strokes = 0;
    for (int j = 0; j < RasterSide; ++j)
        for (int i = 0; i < RasterSide; ++i) {
            const int c = raster[j * RasterSide + i];
            if (c == 0) continue;
            if (paint == TPaint::BasePalette)
                sink.SetLineColor(palette[c - 1]);
            else
                sink.SetPenColor(reach[c - 1]);
            sink.Line(i - 0.05f, float(j), i + 0.05f, float(j));
            ++strokes;
        }
    return strokes;
}

void EnsureApp()
{
    // The application refers to argc and argv for its whole life, so they are static like it.
    static int argc = 1;
    static char name[] = "canvas_benchmarks";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

void BM_StrokeBatch(benchmark::State& state)
{
    EnsureApp();
    const int side = static_cast<int>(state.range(0));
    const auto paint = static_cast<TPaint>(state.range(1));
    TXYImage img(side, side);
    MapSetUp(img, paint == TPaint::BasePalette ? 0.7f : 1.0f);
    std::int64_t strokes = 0;
    for (auto _ : state) {
        // Made anew in the loop, so the time covers its construction and destruction too.
        TStrokeBatch batch(img);
        strokes += Paint(batch, paint);
    }
    state.counters["strokes"] = benchmark::Counter(double(strokes) / state.iterations());
    state.SetItemsProcessed(strokes);
}
BENCHMARK(BM_StrokeBatch)
    ->ArgNames({"side", "reach"})
    ->Args({768, 0})
    ->Args({768, 1})
    ->Args({1152, 0})
    ->Args({1152, 1})
    ->Unit(benchmark::kMillisecond);

// The counterpart of BM_StrokeBatch with side 768 and reach 0: same raster, pen and palette, so
// the times compare directly.
void BM_LinePerStroke(benchmark::State& state)
{
    EnsureApp();
    const int side = static_cast<int>(state.range(0));
    TXYImage img(side, side);
    MapSetUp(img, 0.7f);
    std::int64_t strokes = 0;
    for (auto _ : state) strokes += Paint(img, TPaint::BasePalette);
    state.SetItemsProcessed(strokes);
}
BENCHMARK(BM_LinePerStroke)->Arg(768)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
