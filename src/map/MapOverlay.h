#pragma once
#include "map/MapLegend.h"

#include <QRect>
#include <vector>

class QPainter;

namespace tembrook {

// Over the map on the screen, in widget pixels, inside area (the part of the
// map not hidden by the window's edge or its panels): the legend of the classes
// painted (TMapScene::LegendEntries; none when empty) in the lower right corner
// and the scale bar in the lower left. bar is in picture pixels, ratio
// picture pixels per widget pixel.
void PaintMapOverlay(QPainter& p, QRect area, const std::vector<TLegendEntry>& legend, const TScaleBar& bar,
                     double ratio);

} // namespace tembrook
