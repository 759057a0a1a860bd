#include "map/MapLegend.h"

#include "map/MapSetup.h"
#include "map/ReachMap.h"

namespace tembrook {

std::array<TLegendEntry, 4> ReachLegendEntries()
{
    return {TLegendEntry{QStringLiteral("選択した市町村"), ReachClassColor(0)},
            TLegendEntry{QStringLiteral("50km 未満"), ReachClassColor(1)},
            TLegendEntry{QStringLiteral("100km 未満"), ReachClassColor(2)},
            TLegendEntry{QStringLiteral("150km 未満"), ReachClassColor(3)}};
}

TScaleBar ChooseScaleBar(int pictureWidth, double zoom, double kmPerPixel)
{
    // The world window (raster pixels) spans the whole-region picture's width.
    const double pixelsPerKm = pictureWidth * zoom / (MapWorldMax * kmPerPixel);
    const double longest = pictureWidth / 5.0;
    TScaleBar bar{10, 10 * pixelsPerKm};
    for (int km : {20, 50, 100})
        if (km * pixelsPerKm <= longest) bar = {km, km * pixelsPerKm};
    return bar;
}

} // namespace tembrook
