/*
 * Creates the region and sets its folder first, because the loaders get no folder except through
 * the region; a raster failure does not stop the return.
 */
#include "map/RegionLoad.h"

#include "map/MapRaster.h"
#include "model/RegionLoaders.h"

namespace tembrook {

std::unique_ptr<TRegion> LoadRegion(const std::filesystem::path& dir, TStatusPanels& status, QString* rasterProblem)
{
    auto region = std::make_unique<TRegion>();
    region->Dir = dir;
    LoadRegionFiles(*region, status);
    const auto raster = LoadMapBitmap(*region, QStringLiteral("ZelmoraNo.bmp"));
    if (rasterProblem) *rasterProblem = raster.Error();
    return region;
}

} // namespace tembrook
