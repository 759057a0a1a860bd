/*
 * Predicts a list of municipalities one after another on the calling thread, collecting errors
 * instead of stopping at the first. LoadAll passes the region's whole number range to Load, which
 * skips what is loaded already.
 */
#include "supply/HarvestLogs.h"

namespace tembrook {

THarvestLoad THarvestLogs::Load(TRegion& region, const std::vector<int>& numbers, TStatusPanels& status,
                               const THarvestSettings& settings, const THarvestProgress& progress)
{
    std::vector<int> pending;
    for (int no : numbers)
        if (IsMunicipality(no) && !IsLoaded(no)) pending.push_back(no);
    THarvestLoad load;
    int done = 0;
    for (int no : pending) {
        try {
            const QString notKept = PredictHarvest(region, no, status, settings);
            if (load.CacheNotKept.isEmpty()) load.CacheNotKept = notKept;
            // Reached only when PredictHarvest did not throw, so a failed municipality stays
            // unmarked.
            MarkLoaded(no);
        } catch (const std::exception& e) {
            load.Errors << QString::fromUtf8(e.what());
        }
        // Failures count as done too, so the progress still reaches the total.
        if (progress) progress(++done, static_cast<int>(pending.size()), no);
    }
    return load;
}

THarvestLoad THarvestLogs::LoadAll(TRegion& region, TStatusPanels& status, const THarvestSettings& settings,
                                  const THarvestProgress& progress)
{
    std::vector<int> all;
    for (int no = 1; no <= region.Municipalities; ++no) all.push_back(no);
    return Load(region, all, status, settings, progress);
}

} // namespace tembrook
