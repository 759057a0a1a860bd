// What --format csv|json adds to a batch command: formatting the rows against
// building them. Compare each BM_*Csv / BM_*Json time with its BM_*Rows time
// (and with the command's own work, the selection or the prediction, which is
// far larger than either).
#include "business/Kojo.h"
#include "business/Selection.h"
#include "export/RegionTables.h"
#include "export/TableWriters.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace tembrook {
namespace {

// Every kind at its capacity of 150 with addresses, every municipality with logs in every class.
// Municipality 7 selected in the last FullRegion, as the window's lists show it.
TSelection& Selected()
{
    static TSelection selection;
    return selection;
}

std::unique_ptr<TRegion> FullRegion()
{
    auto region = std::make_unique<TRegion>();
    for (int n = 1; n <= MunicipalityCount; ++n) {
        TShichoson& m = region->ShichosonData[static_cast<std::size_t>(n)];
        m.Name = QStringLiteral("市町村%1").arg(n);
        for (int s = 0; s < SpeciesCount; ++s)
            for (int d = 0; d < ClassCount; ++d)
                m.KeibetsuNum[static_cast<std::size_t>(s)][static_cast<std::size_t>(d)] = (n * 131 + s * 17 + d * 7) % 5000;
        for (int o = 1; o <= MunicipalityCount; ++o) region->Kukankyori[n][o] = (n == o) ? 0.0 : ((n * 31 + o * 17) % 400) * 0.5;
    }
    for (int k = 0; k < KindCount; ++k) {
        TKojoList& list = region->Kojo[static_cast<std::size_t>(k)];
        list.Num = MaxBusinesses;
        for (int i = 1; i <= MaxBusinesses; ++i) {
            TSpec& spec = list.Spec[i];
            spec.Name = QStringLiteral("事業体%1-%2, 本社").arg(k).arg(i);
            spec.ShichosonNo = 1 + (i * 7 + k) % MunicipalityCount;
            spec.Shozaichi = QStringLiteral("北見沢町字中央%1番地").arg(i);
            spec.Denwa = QStringLiteral("0123-45-%1").arg(i, 4, 10, QLatin1Char('0'));
            spec.Line = i * KindCount + k;
        }
    }
    Selected() = TSelection(*region);
    Selected().Select(*region, 7);
    return region;
}

// The largest list a window exports: every business of a kind within 150 km.
TTable KojoRows(const TRegion& region) { return KindWindowTable(region, Selected().Rows, 0, 150); }
// The largest batch table: the 87 lines of a prediction.
TTable HarvestRows(const TRegion& region) { return HarvestLogTable(region, 7); }

template <TTable (*Build)(const TRegion&)>
void BM_Rows(benchmark::State& state)
{
    const auto region = FullRegion();
    for (auto _ : state) benchmark::DoNotOptimize(Build(*region));
}

template <TTable (*Build)(const TRegion&)>
void BM_Csv(benchmark::State& state)
{
    const auto region = FullRegion();
    const TTable table = Build(*region);
    for (auto _ : state) benchmark::DoNotOptimize(TableCsv(table, TCsvBom::Without));
}

template <TTable (*Build)(const TRegion&)>
void BM_Json(benchmark::State& state)
{
    const auto region = FullRegion();
    const TTable table = Build(*region);
    for (auto _ : state) benchmark::DoNotOptimize(TableJson(table));
}

void BM_KojoXlsx(benchmark::State& state)
{
    const auto region = FullRegion();
    const TTable table = KojoRows(*region);
    for (auto _ : state) benchmark::DoNotOptimize(TableXlsx(table));
}

BENCHMARK(BM_Rows<HarvestRows>)->Name("BM_HarvestRows")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Csv<HarvestRows>)->Name("BM_HarvestCsv")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Json<HarvestRows>)->Name("BM_HarvestJson")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rows<KojoRows>)->Name("BM_KojoRows")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Csv<KojoRows>)->Name("BM_KojoCsv")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Json<KojoRows>)->Name("BM_KojoJson")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KojoXlsx)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tembrook

BENCHMARK_MAIN();
