// World files given with --world-file: anything but six usable numbers is refused
// with a reason; what is accepted maps every raster corner to a finite position.
#include "FuzzTempDir.h"

#include "gis/GeoReference.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace tembrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = fuzz::ScratchDir() / "ZelmoraNo.bpw";
    fuzz::WriteInput(file, data, size);
    const auto reference = LoadGeoReference(file, 32654); // WGS 84 / UTM zone 54N: a code GDAL knows
    if (!reference.Ok()) {
        if (reference.Error().isEmpty()) std::abort();
        return 0;
    }
    for (const QPointF corner : {QPointF(0, 0), QPointF(1799, 0), QPointF(0, 1799), QPointF(1799, 1799)}) {
        const QPointF p = Georeferenced(reference.Value(), corner);
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) std::abort();
    }
    return 0;
}
