#pragma once
#include "map/MapLegend.h"

#include <QRect>

class QPainter;

namespace tembrook {

// Over the map on the screen, in widget pixels, inside area (the part of the
// map not hidden by the window's edge or its panels): the distance classes' legend
// in the lower right corner (with a selection, when the classes are painted)
// and the scale bar in the lower left. bar is in picture pixels, ratio
// picture pixels per widget pixel.
void PaintMapOverlay(QPainter& p, QRect area, bool selection, const TScaleBar& bar, double ratio);

} // namespace tembrook
