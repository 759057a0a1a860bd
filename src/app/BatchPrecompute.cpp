// tembrook-batch precompute: the harvest prediction of every municipality,
// written to the log cache on several threads.
#include "BatchCommand.h"

#include "harvest/BatchHarvest.h"
#include "platform/DataDir.h"
#include "platform/Message.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace tembrook {

int RunPrecompute(const TBatchArgs& args)
{
    const int jobs = args.Integer("--jobs", 1, 64, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    const THarvestSettings settings = BatchHarvestSettings(args.Option("--spreadsheet"),
                                                           ProgramDataDir());
    TStatusPanels status;
    const auto region = LoadBatchRegion(args.Dir(), status, TRasterUse::TablesOnly);
    if (region->RestrictedMode) {
        ShowMessage(QStringLiteral("ShichosonData.csv がないため、収穫予測を計算できません"));
        return BatchExitBadDataFile;
    }
    const auto start = std::chrono::steady_clock::now();
    const TPrecomputeResult result = PrecomputeHarvest(*region, settings, jobs);
    for (const QString& error : result.Errors) ShowMessage(error);
    // Filling the cache is this command's whole work: a cache not kept is a failure here.
    if (result.NotKept > 0) ShowMessage(result.CacheNotKept);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("precomputed %d municipalities (%d computed, %d from the cache, %d failed) in %.1f s with %d jobs\n",
                region->Municipalities, result.Computed, result.Cached,
                static_cast<int>(result.Errors.size()) + result.NotKept, seconds, jobs);
    return result.Errors.empty() && result.NotKept == 0 ? BatchExitOk : BatchExitFailed;
}

} // namespace tembrook
