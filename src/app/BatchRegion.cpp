#include "BatchCommand.h"

#include "harvest/BatchHarvest.h"
#include "map/Boundaries.h"
#include "map/MapRaster.h"
#include "map/RegionLoad.h"
#include "platform/DataDir.h"
#include "platform/Message.h"

namespace tembrook {

std::unique_ptr<TRegion> LoadBatchRegion(const std::filesystem::path& dir, TStatusPanels& status, TRasterUse use)
{
    QString rasterProblem;
    auto region = LoadRegion(dir, status, &rasterProblem);
    for (const QString& warning : region->LoadWarnings) ShowMessage(warning);
    if (!rasterProblem.isEmpty()) {
        // The raster's message is out; a map without its raster answers nothing a script could trust.
        if (use == TRasterUse::Map) throw TBatchDataFileError();
        // The answer comes from the tables alone, as the program answers with an empty map.
        ShowMessage(QStringLiteral("(地図を使わない命令なので, 地図なしで続けます.)"));
        return region;
    }
    for (const QString& warning : CountCenters(*region)) ShowMessage(warning);
    return region;
}

void RequireTracedBorders(const TRegion& region)
{
    // The raster passed its checks but cannot be traced: a bad raster like any other (status 2).
    if (const auto traced = RegionBoundaries(region); !traced) {
        ShowMessage(RasterMissingMessage(QStringLiteral("ZelmoraNo.bmp")) + u'\n' + traced.Error());
        throw TBatchDataFileError();
    }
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
    auto region = LoadBatchRegion(dir, status, TRasterUse::TablesOnly);
    const THarvestSettings settings = BatchHarvestSettings({}, ProgramDataDir());
    if (const QString warning = PredictHarvest(*region, no, status, settings); !warning.isEmpty()) ShowMessage(warning);
    return region;
}

} // namespace tembrook
