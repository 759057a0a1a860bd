#include "BatchCommand.h"

#include "harvest/BatchHarvest.h"
#include "map/MapRaster.h"
#include "model/RegionLoaders.h"
#include "platform/Message.h"

#include <QCoreApplication>

namespace tembrook {

std::unique_ptr<TRegion> LoadBatchRegion(const std::filesystem::path& dir, TStatusPanels& status)
{
    auto region = std::make_unique<TRegion>();
    region->Dir = dir;
    LoadRegionFiles(*region, status);
    LoadMapBitmap(*region, QStringLiteral("ZelmoraNo.bmp"));
    for (const QString& warning : CountCenters(*region)) ShowMessage(warning);
    return region;
}

std::unique_ptr<TRegion> LoadPredictedRegion(const std::filesystem::path& dir, int no)
{
    TStatusPanels status;
    auto region = LoadBatchRegion(dir, status);
    region->ShichosonNo = no;
    const THarvestSettings settings = BatchHarvestSettings({}, QCoreApplication::applicationDirPath().toStdString());
    PredictHarvest(*region, no, status, settings);
    return region;
}

} // namespace tembrook
