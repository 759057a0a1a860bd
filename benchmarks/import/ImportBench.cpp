// Importing the demo region's open-data sources (polygons, roads with every
// road distance, forests, businesses, catalogues) into a new region folder.
#include "demo/OpenDataSources.h"
#include "import/RegionImport.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace tembrook {
namespace {

void BM_ImportDemoRegion(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::filesystem::path src = dir.filePath("sources").toStdString();
    // The sources are written once, before the loop, so making them is not part of the time.
    region::WriteOpenDataSources(src, region::MakeRegion({}));
    int run = 0;
    for (auto _ : state) {
        TImportOptions o;
        // The number rises before use, so the runs write to region1, region2 and so on, and each
        // import starts with a folder of its own.
        o.Out = dir.filePath(QStringLiteral("region%1").arg(++run)).toStdString();
        o.Municipalities = src / "municipalities.gpkg";
        o.Roads = src / "roads.gpkg";
        o.TownHalls = src / "town_halls.gpkg";
        o.Forests = src / "forests.csv";
        o.Businesses = src / "businesses.csv";
        o.LeadTimes = src / "Noki.txt";
        o.Catalogs = src / "catalogs";
        const auto imported = ImportRegion(o);
        if (!imported) state.SkipWithError(imported.Error().toStdString().c_str());
        // Deleting the finished region is kept out of the time; the clock must run again before
        // the next iteration begins.
        state.PauseTiming();
        std::filesystem::remove_all(o.Out);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportDemoRegion)->Unit(benchmark::kSecond)->Iterations(2);

} // namespace
} // namespace tembrook
