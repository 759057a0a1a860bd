#include "BatchCommand.h"

#include "harvest/BatchHarvest.h"
#include "platform/DataDir.h"
#include "platform/Message.h"
#include "platform/TextFile.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace tembrook {

namespace {
int Precompute(const TBatchArgs& args)
{
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (args.Has("--jobs")) {
        const auto parsed = ParseInteger(QString::fromStdString(args.Option("--jobs")));
        if (!parsed || *parsed < 1 || *parsed > 64) throw std::invalid_argument("--jobs must be 1..64");
        jobs = *parsed;
    }
    const THarvestSettings settings = BatchHarvestSettings(args.Option("--spreadsheet"),
                                                           ProgramDataDir());
    TStatusPanels status;
    const auto region = LoadBatchRegion(args.Option("--dir", "."), status);
    if (region->RestrictedMode) {
        ShowMessage(QStringLiteral("ShichosonData.csv がないため、収穫予測を計算できません"));
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const TPrecomputeResult result = PrecomputeHarvest(*region, settings, jobs);
    for (const QString& error : result.Errors) ShowMessage(error);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("precomputed %d municipalities (%d computed, %d from the cache, %d failed) in %.1f s with %d jobs\n",
                MunicipalityCount, result.Computed, result.Cached, static_cast<int>(result.Errors.size()), seconds, jobs);
    return result.Errors.empty() ? 0 : 3;
}

int RunPrecompute(const std::vector<std::string>& argv)
{
    return RunGuarded(&Precompute, ParseBatchArgs(argv, {"--dir", "--jobs", "--spreadsheet"}));
}

const TBatchRegistrar registrar("precompute", "precompute [--jobs J] [--spreadsheet builtin|libreoffice] [--dir DIR]",
                                &RunPrecompute);
} // namespace

} // namespace tembrook
