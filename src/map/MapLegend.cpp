/*
 * Supplies the reach legend's labels and colours, the marker glyphs of each business kind, and the
 * length of the scale bar.
 */
#include "map/MapLegend.h"

#include "map/MapSetup.h"
#include "map/ReachMap.h"

namespace tembrook {

std::vector<TLegendEntry> ReachLegendEntries(const TReachRadii& radii)
{
    std::vector<TLegendEntry> entries{TLegendEntry{QStringLiteral("選択した市町村"), ReachClassColor(0)}};
    // Colour 0 belongs to the selected municipality, so the radii start at 1, in the order given.
    int c = 1;
    for (int km : radii) entries.push_back(TLegendEntry{QStringLiteral("%1km 未満").arg(km), ReachClassColor(c++)});
    return entries;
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
    // Lengths ascend, so the last that fits wins: at 4 pixels per km and a width of 1000 the limit
    // is 200, which 50 km just meets.
    for (int km : {20, 50, 100})
        if (km * pixelsPerKm <= longest) bar = {km, km * pixelsPerKm};
    return bar;
}

} // namespace tembrook
