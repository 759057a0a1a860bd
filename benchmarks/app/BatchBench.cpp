// Whole batch commands on the demo region, as a script runs them, in each
// --format: what CSV and JSON add to a command is the difference between the
// text run and the csv or json run of the same command.
#include "DemoRegion.h"

#include "app/BatchCommand.h"
#include "harvest/BatchHarvest.h"
#include "harvest/PredictHarvest.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace tembrook {
namespace {

// Stdout goes to /dev/null while the commands print, and back for the report.
class TQuietStdout {
public:
    TQuietStdout()
    {
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~TQuietStdout()
    {
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    TQuietStdout(const TQuietStdout&) = delete;
    TQuietStdout& operator=(const TQuietStdout&) = delete;

private:
    int saved = -1;
};

const char* const Formats[] = {"text", "csv", "json"};
constexpr int Municipality = 7;

// The prediction of the benchmarked municipality in the log cache, as after a
// precompute: the commands then read it, as they do in daily use.
void FillLogCache()
{
    static const bool filled = [] {
        // A log counts as fresh only when newer than the data by the 2-second file stamps.
        const auto data = testing::DemoRegionDir() / "ShichosonData.csv";
        std::filesystem::last_write_time(data, std::filesystem::last_write_time(data) - std::chrono::hours(1));
        TStatusPanels status;
        const auto region = LoadBatchRegion(testing::DemoRegionDir(), status);
        PredictHarvest(*region, Municipality, status, BatchHarvestSettings("builtin", TEMBROOK_WORKBOOK_DIR));
        return true;
    }();
    (void)filled;
}

void RunCommand(benchmark::State& state, std::vector<std::string> words)
{
    FillLogCache();
    words.insert(words.end(), {"--format", Formats[state.range(0)], "--dir", testing::DemoRegionDir().string()});
    state.SetLabel(Formats[state.range(0)]);
    const TQuietStdout quiet;
    if (RunBatch(words, BatchCommands()) != BatchExitOk) state.SkipWithError("the command failed");
    for (auto _ : state) benchmark::DoNotOptimize(RunBatch(words, BatchCommands()));
}

void BM_Check(benchmark::State& state) { RunCommand(state, {"check"}); }
void BM_Reach(benchmark::State& state) { RunCommand(state, {"reach", std::to_string(Municipality)}); }
void BM_Predict(benchmark::State& state) { RunCommand(state, {"predict", std::to_string(Municipality)}); }
void BM_Members(benchmark::State& state) { RunCommand(state, {"members", std::to_string(Municipality)}); }
void BM_Resource(benchmark::State& state) { RunCommand(state, {"resource", std::to_string(Municipality), "--species", "0"}); }
void BM_Chart(benchmark::State& state) { RunCommand(state, {"chart", std::to_string(Municipality), "--start", "2026-04-01"}); }

BENCHMARK(BM_Check)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reach)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Predict)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Members)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resource)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chart)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tembrook
