#include "harvest/BatchHarvest.h"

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
    settings.PauseAfterCacheRead = false;
    return settings;
}

TPrecomputeResult PrecomputeHarvest(TRegion& region, const THarvestSettings& settings, int jobs)
{
    TPrecomputeResult result;
    std::atomic<int> next{1};
    std::atomic<int> computed{0}, cached{0};
    std::mutex errorMutex;
    std::map<int, QString> errors;
    std::map<int, QString> notKept;
    auto work = [&] {
        TStatusPanels status;
        for (int no = next++; no <= MunicipalityCount; no = next++) {
            const bool fresh = HarvestLogIsFresh(region, no);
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
        }
    };
    std::vector<std::jthread> workers;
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

} // namespace tembrook
