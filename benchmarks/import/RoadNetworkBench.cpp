// A prefecture's road network imported as a user imports it: the demo
// region's sources with a million-node OpenStreetMap network (.osm XML and
// .osm.pbf) instead of their own roads, through `tembrook-batch import` as a
// whole process. The time is the process's wall time; the counters its CPU
// time and peak memory. TEMBROOK_ROAD_NODES sets the network's size.
#include "OsmRoadGrid.h"
#include "ProcessRun.h"

#include "demo/OpenDataSources.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace tembrook {
namespace {

struct TSources {
    QTemporaryDir Dir;
    std::filesystem::path Region, Osm, Pbf;
    std::string Failure, NoPbf;
};

// Made once for the whole run: the generator takes longer than an import.
const TSources& Sources()
{
    static const std::unique_ptr<TSources> sources = [] {
        auto s = std::make_unique<TSources>();
        const char* nodes = std::getenv("TEMBROOK_ROAD_NODES");
        try {
            s->Region = s->Dir.filePath("sources").toStdString();
            region::WriteOpenDataSources(s->Region, region::MakeRegion({}));
            s->Osm = s->Region / "roads.osm";
            bench::WriteOsmRoadGrid(s->Region / "municipalities.gpkg", s->Osm, nodes ? std::atol(nodes) : 1000000);
            s->Pbf = s->Region / "roads.osm.pbf";
            if (!bench::ConvertOsmToPbf(s->Osm, s->Pbf, s->NoPbf)) s->Pbf.clear();
        } catch (const std::exception& e) {
            s->Failure = e.what();
        }
        return s;
    }();
    return *sources;
}

void ImportRoads(benchmark::State& state, const std::filesystem::path& roads)
{
    const TSources& s = Sources();
    if (!s.Failure.empty()) return state.SkipWithError(s.Failure.c_str());
    if (roads.empty()) return state.SkipWithError(s.NoPbf.c_str());
    const std::filesystem::path out = s.Dir.filePath("region").toStdString();
    double cpu = 0, peak = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(out);
        const TProcessRun run = RunOnce({TEMBROOK_BATCH, "import", "--out", out.string(), "--municipalities", (s.Region / "municipalities.gpkg").string(),
                                         "--roads", roads.string(), "--forests", (s.Region / "forests.csv").string(), "--businesses",
                                         (s.Region / "businesses.csv").string(), "--lead-times", (s.Region / "Noki.txt").string()});
        if (run.Status != 0) return state.SkipWithError("the import failed");
        state.SetIterationTime(run.WallSeconds);
        cpu += run.CpuSeconds;
        peak = std::max(peak, run.PeakMiB);
    }
    state.counters["cpu_s"] = benchmark::Counter(cpu / static_cast<double>(state.iterations()));
    state.counters["peak_MiB"] = benchmark::Counter(peak);
}

void BM_ImportOsmXml(benchmark::State& state) { ImportRoads(state, Sources().Osm); }
void BM_ImportOsmPbf(benchmark::State& state) { ImportRoads(state, Sources().Pbf); }

BENCHMARK(BM_ImportOsmXml)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ImportOsmPbf)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
} // namespace tembrook
