/*
 * Turns picture pixels into world points and world points into municipality numbers; a pixel
 * lookup chains the two, and the hover test needs no drawing pass.
 */
#include "map/MapSetup.h"

#include "platform/Round.h"

namespace tembrook {

TMapGeometry::TMapGeometry(int width, int height, const TScreenView& view) : width(width), height(height), view(view)
{
    state.FitPaper(A4_, width, height);
    state.World(0, 0, MapWorldMax, MapWorldMax);
    state.Viewport(-MapViewportHalf, -MapViewportHalf, MapViewportHalf, MapViewportHalf);
    state.PixelScale = view.Scale;
    state.PixelOffsetX = view.OffsetX;
    state.PixelOffsetY = view.OffsetY;
}

int MunicipalityAtWorld(const TRegion& region, float x, float y)
{
    // Rounds to the nearest raster pixel before the range check: 1798.6 reads column 1799, while
    // 1799.6 becomes 1800 and gives 0.
    const int i = RoundHalfEven(x);
    const int j = RoundHalfEven(y);
    if (i < 0 || i >= RasterSize || j < 0 || j >= RasterSize) return 0;
    const int m = region.Pixel(i, j).tbReserved;
    return IsMunicipality(m) ? m : 0;
}

int MunicipalityAt(const TRegion& region, const TMapGeometry& geometry, int x, int y)
{
    return MunicipalityAtWorld(region, geometry.WorldX(x), geometry.WorldY(y));
}

} // namespace tembrook
