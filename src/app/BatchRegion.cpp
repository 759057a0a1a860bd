#include "BatchCommand.h"

#include "map/MapRaster.h"
#include "model/RegionLoaders.h"

namespace tembrook {

std::unique_ptr<TRegion> LoadBatchRegion(const std::filesystem::path& dir, TStatusPanels& status)
{
    auto region = std::make_unique<TRegion>();
    region->Dir = dir;
    LoadRegionFiles(*region, status);
    LoadMapBitmap(*region, QStringLiteral("ZelmoraNo.bmp"));
    CountCenters(*region);
    return region;
}

} // namespace tembrook
