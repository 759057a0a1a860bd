#pragma once
#include "canvas/XYImage.h"
#include "model/Region.h"
#include "platform/StatusPanels.h"

#include <QImage>
#include <QRgb>
#include <array>
#include <filesystem>
#include <optional>

namespace tembrook {

// Distance thresholds in km, as the radius choices "50km", "100km", "150km" list them.
constexpr std::array<int, 3> ReachThresholds{50, 100, 150};
// km covered by one raster pixel (572.3 km over 1800 pixels).
constexpr double KmPerPixel = 0.31794444444444444443;

// Class of municipality m on the reach map of a: 0 the selected one, 1 under
// 50 km, 2 under 100 km, 3 under 150 km, 4 farther or without a road (not painted).
int ReachClass(const TRegion& region, int a, int m);
// Screen colour of classes 0..3.
QRgb ReachClassColor(int reachClass);

// Maps/CMapNNN.bmp in the region's directory.
std::filesystem::path ReachCacheFile(const TRegion& region, int a);
// The cache of a is used while its file stamp is later than ShichosonName.csv's.
bool IsReachCacheValid(const TRegion& region, int a);

// Distance classes of a on mapImg: copied from the cache when it is valid,
// else painted (base map, classes, features on top) and stored in the cache.
// While painting, status panel 1 names the work and the wait cursor shows;
// both are restored on every exit. A cache that cannot be written is reported.
void DrawReachMap(const TRegion& region, int a, TXYImage& mapImg, TXYImage& tempImg, TStatusPanels& status);
// The painting of DrawReachMap alone (classes, features on top), without files.
void PaintReachMap(const TRegion& region, int a, TXYImage& mapImg);

// The scanned window of the raster as a picture, one pixel per raster pixel
// (top row = the window's highest stored row): municipalities in the colours of
// their distance class from a (none when a is 0), map features on top in their
// colours and three pixels wide, everything else white.
QImage ReachLayerPicture(const TRegion& region, int a);

// Kilometres per raster pixel: the demo region's scale, or what a declared
// region's geotransform says (its coordinate system is in metres).
double RegionKmPerPixel(const TRegion& region);

// Radius in world units of a reach of km kilometres, as a single.
float ReachRadius(int km, double kmPerPixel = KmPerPixel);
// The red reach circle of km kilometres around a's centre (nothing when !show).
void DrawReachCircle(const TRegion& region, int a, TXYImage& mapImg, bool show, int km);

} // namespace tembrook
