#pragma once
// The predictions of many municipalities at once, for reaches and woodsheds:
// each comes through the log cache as a selection gets it (computed by the
// yield books where its log file is missing or stale), once per session.
#include "harvest/PredictHarvest.h"
#include "model/Region.h"

#include <QStringList>
#include <bitset>
#include <functional>
#include <vector>

namespace tembrook {

// Progress of a load: municipalities done of total, the one just done.
using THarvestProgress = std::function<void(int done, int total, int no)>;

// What a load of several predictions says.
struct THarvestLoad {
    QStringList Errors;   // one message per municipality that failed (its counts stay zero)
    QString CacheNotKept; // the first warning that a computed prediction could not be cached; empty when all were
};

class THarvestLogs {
public:
    // Whether KeibetsuNum of no holds its prediction from this session.
    bool IsLoaded(int no) const { return IsMunicipality(no) && loaded.test(static_cast<std::size_t>(no)); }
    // Records a prediction made elsewhere (the selection's own).
    void MarkLoaded(int no)
    {
        if (IsMunicipality(no)) loaded.set(static_cast<std::size_t>(no));
    }
    // Forgets every prediction (another region, or the data changed).
    void Clear() { loaded.reset(); }

    // Predicts every municipality of `numbers` not loaded yet, through
    // PredictHarvest, on the caller's thread (the batch's; the window uses
    // THarvestJobs); status panels 1 and 2 show each one's progress. A municipality that failed is tried again next time.
    [[nodiscard]] THarvestLoad Load(TRegion& region, const std::vector<int>& numbers, TStatusPanels& status,
                                    const THarvestSettings& settings, const THarvestProgress& progress = {});
    // Every municipality of the region.
    [[nodiscard]] THarvestLoad LoadAll(TRegion& region, TStatusPanels& status, const THarvestSettings& settings,
                        const THarvestProgress& progress = {});

private:
    std::bitset<MunicipalityCount + 1> loaded;
};

} // namespace tembrook
