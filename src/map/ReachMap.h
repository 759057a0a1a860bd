#pragma once
#include "canvas/XYImage.h"
#include "map/BaseMap.h"
#include "model/Reach.h"
#include "model/Region.h"
#include "platform/Result.h"
#include "platform/StatusPanels.h"

#include <QImage>
#include <QRgb>
#include <array>
#include <filesystem>
#include <optional>

namespace tembrook {

class TMapCacheWriter;

// km covered by one raster pixel (572.3 km over 1800 pixels).
constexpr double KmPerPixel = 0.31794444444444444443;

// Class of municipality m on the reach map of a: 0 the selected one, 1 under
// the first radius of the region (50 km), 2 under the second (100 km), ...,
// region.Radii.Beyond() farther or without a road (not painted).
int ReachClass(const TRegion& region, int a, int m);
// Screen colour of classes 0..TReachRadii::MaxCount (a class's colour does not
// depend on how many radii there are).
QRgb ReachClassColor(int reachClass);

// Maps/CMapNNN.bmp in the region's directory; Maps/CMapNNN-30-60-90.bmp for a
// region with other radii than 50/100/150.
std::filesystem::path ReachCacheFile(const TRegion& region, int a);
// The cache of a is used while its file stamp is later than ShichosonName.csv's.
bool IsReachCacheValid(const TRegion& region, int a);

// Distance classes of a on mapImg: copied from the cache when it is valid,
// else painted (base map, classes, features on top) and stored in the cache,
// by writer on its worker when one is given (it reports its own failures),
// else here. While painting, status panel 1 names the work; it is cleared on
// every exit. A cache or blank map that cannot be written is the failure
// returned; the map is painted all the same.
[[nodiscard]] TResult<> DrawReachMap(const TRegion& region, int a, TXYImage& mapImg, TXYImage& tempImg,
                                     TStatusPanels& status, TMapCacheWriter* writer = nullptr);
// The painting of DrawReachMap alone (classes, features on top), without files.
void PaintReachMap(const TRegion& region, int a, TXYImage& mapImg);

// The scanned window of the raster as a picture for pages, one pixel per
// raster pixel (top row = the window's highest stored row): municipalities in
// the page colours of their distance class from a (PageReachClassColor; none
// when a is 0), map features on top in their colours and widths, everything
// else white.
QImage ReachLayerPicture(const TRegion& region, int a, const TFeatureWidths& widths = PageFeatureWidths);
// Page colour of class c (0 the selection, 1.. the classes, as ReachClass) on the reach map.
QRgb PageReachColor(const TRegion& region, int reachClass);

// Kilometres per raster pixel: the demo region's scale, or what a declared
// region's geotransform says (its coordinate system is in metres).
double RegionKmPerPixel(const TRegion& region);

// Radius in world units of a reach of km kilometres, as a single.
float ReachRadius(int km, double kmPerPixel = KmPerPixel);

} // namespace tembrook
