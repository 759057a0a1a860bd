#include "supply/HarvestLogs.h"

namespace tembrook {

QStringList THarvestLogs::Load(TRegion& region, const std::vector<int>& numbers, TStatusPanels& status,
                               const THarvestSettings& settings, const THarvestProgress& progress)
{
    THarvestSettings quiet = settings;
    quiet.PauseAfterCacheRead = false; // a pause per municipality would make a reach take minutes
    std::vector<int> pending;
    for (int no : numbers)
        if (IsMunicipality(no) && !IsLoaded(no)) pending.push_back(no);
    QStringList errors;
    int done = 0;
    for (int no : pending) {
        try {
            PredictHarvest(region, no, status, quiet);
            MarkLoaded(no);
        } catch (const std::exception& e) {
            errors << QString::fromUtf8(e.what());
        }
        if (progress) progress(++done, static_cast<int>(pending.size()), no);
    }
    return errors;
}

QStringList THarvestLogs::LoadAll(TRegion& region, TStatusPanels& status, const THarvestSettings& settings,
                                  const THarvestProgress& progress)
{
    std::vector<int> all;
    for (int no = 1; no <= MunicipalityCount; ++no) all.push_back(no);
    return Load(region, all, status, settings, progress);
}

} // namespace tembrook
