/*
 * Runs the harvest prediction for a list of municipalities on several threads and gathers counts
 * and messages into one result. Workers draw their next municipality from a shared atomic index
 * and put warnings and errors into maps behind one mutex. The calling thread works alongside them,
 * and the result is filled in once they have joined. The same freshness test decides what counts
 * as cached and which logs are listed as stale.
 */
#include "harvest/BatchHarvest.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace tembrook {

THarvestSettings BatchHarvestSettings(const std::string& spreadsheetOption, const std::filesystem::path& workbookDir)
{
    THarvestSettings settings;
    if (spreadsheetOption.empty()) {
        settings.Application = SpreadsheetFromEnvironment();
    } else if (auto parsed = ParseSpreadsheet(spreadsheetOption)) {
        settings.Application = *parsed;
    } else {
        throw std::invalid_argument("--spreadsheet must be builtin or libreoffice");
    }
    settings.WorkbookDir = workbookDir;
    return settings;
}

// Builds the full list of numbers, so three municipalities give {1, 2, 3}; a count of zero or less
// gives an empty list and no predictions.
TPrecomputeResult PrecomputeHarvest(TRegion& region, const THarvestSettings& settings, int jobs)
{
    std::vector<int> all(static_cast<std::size_t>(std::max(0, region.Municipalities)));
    for (int no = 1; no <= region.Municipalities; ++no) all[static_cast<std::size_t>(no - 1)] = no;
    return PrecomputeHarvest(region, settings, jobs, all);
}

TPrecomputeResult PrecomputeHarvest(TRegion& region, const THarvestSettings& settings, int jobs,
                                    const std::vector<int>& numbers, const std::function<void(int, int)>& progress,
                                    const std::function<bool()>& cancelled)
{
    TPrecomputeResult result;
    std::atomic<std::size_t> next{0};
    std::atomic<int> computed{0}, cached{0}, done{0};
    std::mutex errorMutex;
    std::map<int, QString> errors;
    const int total = static_cast<int>(numbers.size());
    std::map<int, QString> notKept;
    auto work = [&] {
        TStatusPanels status;
        // next++ gives each index to one worker, so a slow municipality does not hold up the
        // others; a worker ends when its index reaches the list's size.
        for (std::size_t i = next++; i < numbers.size(); i = next++) {
            if (cancelled && cancelled()) return;
            const int no = numbers[i];
            // Asked before the prediction, since a run that writes the log would make a stale one
            // look fresh afterwards.
            const bool fresh = HarvestLogIsUsable(region, no);
            try {
                const QString warning = PredictHarvest(region, no, status, settings);
                ++(fresh ? cached : computed);
                if (!warning.isEmpty()) {
                    const std::lock_guard lock(errorMutex);
                    notKept[no] = warning;
                }
            } catch (const std::exception& e) {
                const std::lock_guard lock(errorMutex);
                errors[no] = QString::fromUtf8(e.what());
            }
            // A failed municipality counts as finished too, so the progress reaches total unless
            // the run is cancelled.
            const int finished = ++done;
            if (progress) progress(finished, total);
        }
    };
    std::vector<std::jthread> workers;
    // The calling thread is one of the jobs: 4 jobs start three threads, and 1 or less starts
    // none.
    for (int j = 1; j < std::max(1, jobs); ++j) workers.emplace_back(work);
    work();
    workers.clear(); // joins
    result.Computed = computed;
    result.Cached = cached;
    for (const auto& [no, message] : errors) result.Errors << message;
    result.NotKept = static_cast<int>(notKept.size());
    if (!notKept.empty()) result.CacheNotKept = notKept.begin()->second;
    return result;
}

bool HarvestLogIsUsable(const TRegion& region, int no)
{
    // A source record left behind by a deleted log does not stand for the log.
    return std::filesystem::exists(NumberedFile(region.Dir, "Logs", "KNum", no, ".txt")) && HarvestLogIsFresh(region, no);
}

std::vector<int> StaleHarvestLogs(const TRegion& region)
{
    std::vector<int> stale;
    for (int no = 1; no <= region.Municipalities; ++no)
        if (!HarvestLogIsUsable(region, no)) stale.push_back(no);
    return stale;
}

} // namespace tembrook
