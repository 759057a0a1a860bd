// The municipality raster, read as raw bytes whatever its headers claim.
#include "FuzzTempDir.h"

#include "map/MapRaster.h"

#include <cstdint>

using namespace tembrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::unique_ptr<TRegion> region = fuzz::ScratchRegion();
    fuzz::WriteInput(region->Dir / "ZelmoraNo.bmp", data, size);
    LoadMapBitmap(*region, QStringLiteral("ZelmoraNo.bmp"));
    return 0;
}
