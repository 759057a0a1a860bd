// The programs as whole processes on the demo region, as a user or a script
// starts them: start-up (the dynamic loader, the libraries), loading the
// region, the command, exit. Each iteration is one process; the time is its
// wall time, and the counters its CPU time and the largest peak memory of
// the runs (the system's own accounting of the finished process).
#include "DemoRegion.h"
#include "ProcessRun.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace tembrook {
namespace {

constexpr int Municipality = 7;

std::string DemoDir()
{
    return testing::DemoRegionDir().string();
}

std::string Output(const char* name)
{
    return (std::filesystem::temp_directory_path() / ("tembrook-process-bench-" + std::to_string(getpid()) + name)).string();
}

void RunProcess(benchmark::State& state, const std::vector<std::string>& words)
{
    setenv("TEMBROOK_SPREADSHEET", "builtin", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The first run fills what a user's earlier runs leave in the region's caches.
    if (RunOnce(words).Status != 0) {
        state.SkipWithError("the command failed");
        return;
    }
    double cpu = 0, peak = 0;
    for (auto _ : state) {
        const TProcessRun run = RunOnce(words);
        if (run.Status != 0) {
            state.SkipWithError("the command failed");
            return;
        }
        state.SetIterationTime(run.WallSeconds);
        cpu += run.CpuSeconds;
        peak = std::max(peak, run.PeakMiB);
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3 / static_cast<double>(state.iterations()));
    state.counters["peak_MiB"] = benchmark::Counter(peak);
}

void BM_BatchVersion(benchmark::State& state) { RunProcess(state, {TEMBROOK_BATCH, "--version"}); }
void BM_BatchHelp(benchmark::State& state) { RunProcess(state, {TEMBROOK_BATCH, "--help"}); }
void BM_ProgramVersion(benchmark::State& state) { RunProcess(state, {TEMBROOK_PROGRAM, "--version"}); }
void BM_Check(benchmark::State& state) { RunProcess(state, {TEMBROOK_BATCH, "check", "--dir", DemoDir()}); }
void BM_ReachPdf(benchmark::State& state)
{
    RunProcess(state, {TEMBROOK_BATCH, "reach", std::to_string(Municipality), "--pdf", Output("-reach.pdf"), "--dir", DemoDir()});
    std::filesystem::remove(Output("-reach.pdf"));
}
void BM_ReportPdf(benchmark::State& state)
{
    RunProcess(state, {TEMBROOK_BATCH, "report", std::to_string(Municipality), "--pdf", Output("-report.pdf"),
                       "--start", "2027-04-01", "--dir", DemoDir()});
    std::filesystem::remove(Output("-report.pdf"));
}

BENCHMARK(BM_BatchVersion)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_BatchHelp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_ProgramVersion)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_Check)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_ReachPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_ReportPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace
} // namespace tembrook
