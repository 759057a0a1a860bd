#pragma once
#include "canvas/XYImage.h"
#include "map/RasterLayer.h"
#include "model/Region.h"
#include "platform/Result.h"

#include <array>
#include <cstdint>

namespace tembrook {

constexpr const char* BlankMapFile = "BlankMap.bmp";

// Canvas colour of a map feature: the first non-zero of red, green, blue.
// WHITE_ stands for "not painted". A feature is a coloured pixel outside every
// municipality, or a municipality pixel of one pure colour (a road, river or
// border drawn across land, which keeps the number so a click on it selects).
inline TJwColor FeatureColor(const TTrueColorBitmap& p)
{
    // Land and lake pixels carry all three colour bytes; a road, river or border
    // drawn across a municipality keeps its number and is one pure colour.
    if (p.tbReserved != 0 && (p.tbRed != 0) + (p.tbGreen != 0) + (p.tbBlue != 0) != 1) return WHITE_;
    if (p.tbRed != 0) return RED_;
    if (p.tbGreen != 0) return GREEN_;
    if (p.tbBlue != 0) return BLUE_;
    return WHITE_;
}

// FeatureColor depends only on whether the number and each colour byte are
// zero: tabulated once, so that a scan of the raster's millions of pixels does
// not branch on each.
inline const std::array<TJwColor, 16> FeatureColorTable = [] {
    std::array<TJwColor, 16> table{};
    for (unsigned key = 0; key < 16; ++key) {
        const TTrueColorBitmap p{std::uint8_t(key >> 3 & 1), std::uint8_t(key & 1), std::uint8_t(key >> 1 & 1),
                                 std::uint8_t(key >> 2 & 1)};
        table[key] = FeatureColor(p);
    }
    return table;
}();
inline TJwColor TabulatedFeatureColor(const TTrueColorBitmap& p)
{
    return FeatureColorTable[unsigned(p.tbReserved != 0) << 3 | unsigned(p.tbRed != 0) << 2 |
                             unsigned(p.tbGreen != 0) << 1 | unsigned(p.tbBlue != 0)];
}

// How wide the raster's features are drawn on a picture, in raster pixels
// (0 leaves them out): roads (red), coast and rivers (blue), borders (green).
// The page draws them in three widths so that a grey print tells them apart.
struct TFeatureWidths {
    int Roads = 3, Water = 3, Borders = 3;
};
inline constexpr TFeatureWidths PageFeatureWidths{3, 2, 1};

// The raster's scanned window as a picture, one pixel per raster pixel (top
// row = the window's highest stored row): each pixel in the colour of its
// municipality number (colourOf; 0 outside every municipality), the map
// features on top in their colours and widths (the screen's strokes are wider
// than a raster pixel).
QImage AreasWithFeaturesPicture(const TRegion& region, const std::array<QRgb, 256>& colourOf,
                                const TFeatureWidths& widths = {});

// Paints the map features (FeatureColor)
// of the scanned window onto mapImg, after clearing it when clear is true.
// Saves the picture as BlankMap.bmp when that file does not exist yet; a
// failed save is the failure returned (the first time for a folder only: every
// later painting tries again, but the user has been told), the picture is
// painted all the same. `features` is the region's FeatureLayer when the
// caller keeps it (it is worked out from the raster otherwise).
[[nodiscard]] TResult<> DrawBaseMap(const TRegion& region, TXYImage& mapImg, bool clear,
                                    const TRasterLayer* features = nullptr);
// The painting of DrawBaseMap alone, from the features layer of the region.
void PaintBaseMap(const TRasterLayer& features, TXYImage& mapImg, bool clear);

// BlankMap.bmp is there and whole.
bool IsBlankMapStored(const TRegion& region);

// The stored blank map copied onto mapImg at its current size (through
// tempImg); repaints the base map instead when BlankMap.bmp cannot be read
// (and returns DrawBaseMap's result).
[[nodiscard]] TResult<> RestoreBlankMap(const TRegion& region, TXYImage& mapImg, TXYImage& tempImg,
                                        const TRasterLayer* features = nullptr);

} // namespace tembrook
