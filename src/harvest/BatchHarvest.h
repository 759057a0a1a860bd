#pragma once
#include "harvest/PredictHarvest.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace tembrook {

// Settings of the batch commands: the application named by the option (or, when
// empty, by TEMBROOK_SPREADSHEET), the given workbook folder, and no pause after
// a cache read. Throws std::invalid_argument for an unknown application name.
THarvestSettings BatchHarvestSettings(const std::string& spreadsheetOption, const std::filesystem::path& workbookDir);

struct TPrecomputeResult {
    int Computed = 0;   // municipalities whose books ran
    int Cached = 0;     // municipalities read from a fresh log file
    QStringList Errors; // one message per failed municipality, in number order
    int NotKept = 0;      // computed, but the log cache could not be written
    QString CacheNotKept; // the first such warning (empty when every log was kept)
};

// PredictHarvest for every municipality, on `jobs` threads. Each job works on
// its own municipality records and status panels, and each run starts its own
// application, so the results equal a sequential run's.
TPrecomputeResult PrecomputeHarvest(TRegion& region, const THarvestSettings& settings, int jobs);

// The same for the given municipalities only. progress(done, total) is called
// after each municipality, from whichever job finished it; once cancelled()
// says true no further municipality is started.
TPrecomputeResult PrecomputeHarvest(TRegion& region, const THarvestSettings& settings, int jobs,
                                    const std::vector<int>& numbers,
                                    const std::function<void(int done, int total)>& progress = {},
                                    const std::function<bool()>& cancelled = {});

// Municipalities, in number order, whose log file is missing or older than
// ShichosonData.csv: the ones a precompute has to run the books for.
std::vector<int> StaleHarvestLogs(const TRegion& region);
// The log file of municipality no is there and fresh.
bool HarvestLogIsUsable(const TRegion& region, int no);

} // namespace tembrook
