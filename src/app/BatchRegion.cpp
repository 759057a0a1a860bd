#include "BatchCommand.h"

#include "harvest/BatchHarvest.h"
#include "map/MapRaster.h"
#include "map/RegionLoad.h"
#include "platform/DataDir.h"
#include "platform/Message.h"

namespace tembrook {

std::unique_ptr<TRegion> LoadBatchRegion(const std::filesystem::path& dir, TStatusPanels& status)
{
    QString rasterProblem;
    auto region = LoadRegion(dir, status, &rasterProblem);
    for (const QString& warning : region->LoadWarnings) ShowMessage(warning);
    // The raster's message is out; a map without its raster answers nothing a script could trust.
    if (!rasterProblem.isEmpty()) throw TBatchDataFileError();
    for (const QString& warning : CountCenters(*region)) ShowMessage(warning);
    return region;
}

std::optional<TBuzaiData> LoadBatchRequirements(const TRegion& region, int no)
{
    TBuzaiData data;
    const auto loaded = LoadBuzai(region, no, data);
    if (loaded) return data;
    ShowMessage(loaded.Error());
    return std::nullopt;
}

std::unique_ptr<TRegion> LoadPredictedRegion(const std::filesystem::path& dir, int no)
{
    TStatusPanels status;
    auto region = LoadBatchRegion(dir, status);
    const THarvestSettings settings = BatchHarvestSettings({}, ProgramDataDir());
    if (const QString warning = PredictHarvest(*region, no, status, settings); !warning.isEmpty()) ShowMessage(warning);
    return region;
}

} // namespace tembrook
