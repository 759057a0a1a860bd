#include "BatchCommand.h"

#include "map/MapRaster.h"
#include "map/RegionLoad.h"

namespace tembrook {

std::unique_ptr<TRegion> LoadBatchRegion(const std::filesystem::path& dir, TStatusPanels& status)
{
    auto region = LoadRegion(dir, status);
    CountCenters(*region);
    return region;
}

} // namespace tembrook
