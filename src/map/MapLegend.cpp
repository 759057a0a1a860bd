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

TKindMarker KindMarker(int kind)
{
    switch (kind) {
    case 0: return {QStringLiteral("●"), QStringLiteral("○"), 0x00A0E6};
    case 1: return {QStringLiteral("■"), QStringLiteral("□"), 0x000000};
    case 2: return {QStringLiteral("▲"), QStringLiteral("△"), 0x00A030};
    case 3: return {QStringLiteral("◆"), QStringLiteral("◇"), 0xE6B400};
    case 4: return {QStringLiteral("▼"), QStringLiteral("▽"), 0xE00000};
    default: return {QStringLiteral("●"), QStringLiteral("○"), 0x000000};
    }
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
