#include "map/RegionLoad.h"

#include "map/MapRaster.h"
#include "model/RegionLoaders.h"

namespace tembrook {

std::unique_ptr<TRegion> LoadRegion(const std::filesystem::path& dir, TStatusPanels& status)
{
    auto region = std::make_unique<TRegion>();
    region->Dir = dir;
    LoadRegionFiles(*region, status);
    LoadMapBitmap(*region, QStringLiteral("ZelmoraNo.bmp"));
    return region;
}

} // namespace tembrook
