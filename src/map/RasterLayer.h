#pragma once
#include "canvas/XYImage.h"
#include "model/Region.h"

#include <QRgb>
#include <array>
#include <cstdint>
#include <vector>

namespace tembrook {

// One colour per pixel of the raster's scanned window, as a small palette index
// (0: not painted). The map paints it as one short stroke per painted pixel.
struct TRasterLayer {
    int Columns = 0;
    int Rows = 0;
    // Row-major from the scanned window's lowest stored row, leftmost column first.
    std::vector<std::uint8_t> Index;
    std::array<QRgb, 8> Palette{}; // 0xFFRRGGBB of indices 1..7
};

// Map features (FeatureColor) in their canvas colours.
TRasterLayer FeatureLayer(const TRegion& region);
// Municipalities in the colours of their distance class from a (ReachClass 0 .. the region's radii).
TRasterLayer ReachClassLayer(const TRegion& region, int a);
// Every pixel indexed by its municipality number (0 outside every municipality);
// the caller fills the palette.
TRasterLayer MunicipalityLayer(const TRegion& region, const std::array<std::uint8_t, 256>& indexOf);

// Paints the layer in the current map pass with the image's pen: exactly the
// pixels of a stroke from (i - 0.05, j) to (i + 0.05, j) per painted pixel,
// columns outer and rows inner, later strokes over earlier ones. Written
// straight into the picture row by row when every stroke's pixels form the
// same rectangle away from the picture's edges (every map of a usual size),
// else stroke by stroke.
void DrawRasterLayer(TXYImage& image, const TRasterLayer& layer);

// The stroke-by-stroke painting, which the direct one must equal.
void StrokeRasterLayer(TXYImage& image, const TRasterLayer& layer);
// The direct painting alone; false, painting nothing, where it does not apply.
bool PaintRasterLayer(TXYImage& image, const TRasterLayer& layer);

} // namespace tembrook
