#pragma once
#include "map/MapLegend.h"

#include <QRect>
#include <QSize>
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

// The legend as a panel of its own (a dock beside the map): its size and its
// entries painted from topLeft, in widget pixels, in the overlay's font.
QSize LegendPanelSize(QPainter& p, const std::vector<TLegendEntry>& legend);
void PaintLegendPanel(QPainter& p, QPoint topLeft, const std::vector<TLegendEntry>& legend);

} // namespace tembrook
