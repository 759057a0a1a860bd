#pragma once
// The harvest map: each municipality coloured by its predicted logs, in
// classes, with the outline of the selected reach over it. Painted from the
// raster like the distance classes, so the screen, the page and the GIS layer
// share the classes.
#include "canvas/XYImage.h"
#include "map/BaseMap.h"
#include "map/MapLegend.h"
#include "map/RasterLayer.h"
#include "model/Region.h"

#include <QImage>
#include <QRgb>
#include <array>
#include <cstdint>
#include <vector>

namespace tembrook {

// What the harvest map counts: one species (0..2) or all (-1), over the
// diameter classes FirstClass..LastClass (0..28, i x 20 mm).
struct THarvestMapOptions {
    int Species = -1;
    int FirstClass = 0;
    int LastClass = ClassCount - 1;
    friend bool operator==(const THarvestMapOptions&, const THarvestMapOptions&) = default;
};

// Classes of municipalities with logs; municipalities without are a class of their own.
constexpr int HarvestClassCount = 5;

// Quantile classes (quintiles) of the municipalities with logs: each class
// holds about a fifth of them, bounded by observed values, so a region where
// a few municipalities hold most of the wood still shows its spread. Fewer
// classes when there are fewer distinct values.
struct THarvestClasses {
    THarvestMapOptions Options;
    std::array<std::int64_t, MunicipalityCount + 1> Logs{}; // 本 per municipality (index 0 unused)
    int Count = 0;                                          // classes in use, 0..HarvestClassCount
    // Class k (0..Count-1) holds Lower[k] <= logs <= Upper[k].
    std::array<std::int64_t, HarvestClassCount> Lower{}, Upper{};
    // Per municipality: class 0..Count-1, or -1 for no logs.
    std::array<int, MunicipalityCount + 1> ClassOf{};
};

// The logs of every municipality as the region holds them (KeibetsuNum) and their classes.
THarvestClasses HarvestClasses(const TRegion& region, const THarvestMapOptions& options);

// The reach's outline over the classes: magenta, apart from the red circle, the features and every green.
inline constexpr QRgb HarvestOutlineColour = 0xC51B7D;

// Colour of class k (light to dark green) and of "no logs" (k = -1).
QRgb HarvestClassColor(int k);
// One entry per class in use ("1 – 2,300 本") and the no-logs entry last.
std::vector<TLegendEntry> HarvestLegendEntries(const THarvestClasses& classes);
// The legend's title: what is counted and how it is classed.
QString HarvestLegendTitle(const THarvestMapOptions& options);

// Raster layers for the screen: the classes (indices 1..Count, 6 for no logs)
// and the outline of the reach of no within km (index 7: pixels of a member
// municipality next to a pixel outside the reach; nothing without a selection).
TRasterLayer HarvestClassLayer(const TRegion& region, const THarvestClasses& classes);
TRasterLayer ReachOutlineLayer(const TRegion& region, int no, int km);

// The harvest map on mapImg (cleared first): classes, map features over them,
// then the reach's outline when no is a municipality.
void PaintHarvestMap(const TRegion& region, const THarvestClasses& classes, int no, int km, TXYImage& mapImg);
// The same with the layers already made (the repaint of a zoom or pan).
void PaintHarvestLayers(const TRasterLayer& classes, const TRasterLayer& features, const TRasterLayer& outline,
                        TXYImage& mapImg);

// The scanned window as a picture for pages, one pixel per raster pixel (top
// row = the window's highest stored row): classes, features in their widths,
// the reach outline three pixels wide unless outline is false (a page that
// draws it as lines).
QImage HarvestLayerPicture(const TRegion& region, const THarvestClasses& classes, int no, int km,
                           const TFeatureWidths& widths = PageFeatureWidths, bool outline = true);

} // namespace tembrook
