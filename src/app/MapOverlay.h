#pragma once
#include "map/MapLegend.h"

#include <QSize>

class QPainter;

namespace tembrook {

// Over the map on the screen, in widget pixels: the distance classes' legend
// in the lower right corner (with a selection, when the classes are painted)
// and the scale bar in the lower left. bar is in picture pixels, ratio
// picture pixels per widget pixel.
void PaintMapOverlay(QPainter& p, QSize widget, bool selection, const TScaleBar& bar, double ratio);

} // namespace tembrook
