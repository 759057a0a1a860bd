#pragma once
#include "canvas/DrawPass.h"
#include "canvas/GraphState.h"
#include "canvas/XYImage.h"
#include "model/Region.h"

namespace tembrook {

// World window of the map: raster columns and stored rows 0..1799, y upward.
constexpr float MapWorldMax = 1799.0f;
// Paper square (mm from the sheet's centre) that receives the world window.
constexpr float MapViewportHalf = 148.5f;

// The window of every map drawing on the screen: on an A4 sheet, the
// raster's world window on a 297 mm square.
constexpr TPassWindow MapWindow{0, 0, MapWorldMax, MapWorldMax,
                                -MapViewportHalf, -MapViewportHalf, MapViewportHalf, MapViewportHalf};

// The map's pixel-to-world mapping for one control size, without touching the
// drawing state of any pass, so the hover test costs a few multiplications.
class TMapGeometry {
public:
    TMapGeometry(int width, int height, const TScreenView& view = {});
    int Width() const { return width; }
    int Height() const { return height; }
    const TScreenView& View() const { return view; }
    float WorldX(int x) const { return state.WorldX(x); }
    float WorldY(int y) const { return state.WorldY(y); }
    int PixelX(float x) const { return state.PixelX(x); }
    int PixelY(float y) const { return state.PixelY(y); }
    // World units per mm of the picture's paper: markers and texts keep their
    // size in mm when the view zooms, so they cover fewer world units.
    double WorldPerMm() const { return 1.0 / (double(state.Xfactor) * state.PixelScale); }

private:
    int width;
    int height;
    TScreenView view;
    TGraphState state;
};

// Municipality under pixel (x, y) of a map of the geometry's size: 1..179,
// or 0 for none (a feature, outside the region, or outside the raster).
int MunicipalityAt(const TRegion& region, const TMapGeometry& geometry, int x, int y);
// The same at world point (x, y) (raster pixels).
int MunicipalityAtWorld(const TRegion& region, float x, float y);

} // namespace tembrook
