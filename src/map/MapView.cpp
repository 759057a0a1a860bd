/*
 * Holds the zoom and offset of the map picture. Changes of size, zoom or offset end in Clamp so
 * that no blank shows; Reset needs no clamping, as its zero offset always fits.
 */
#include "map/MapView.h"

#include <algorithm>

namespace tembrook {

void TMapView::SetPictureSize(int w, int h)
{
    width = w;
    height = h;
    Clamp();
}

void TMapView::Clamp()
{
    // Offsets between size - size * zoom and 0 keep the picture covered.
    offset.setX(std::clamp(offset.x(), std::min(0.0, width - width * zoom), 0.0));
    // With height 600, zoom 2 allows offsets from -600 to 0, and zoom 1 only 0.
    offset.setY(std::clamp(offset.y(), std::min(0.0, height - height * zoom), 0.0));
}

bool TMapView::ZoomAbout(QPointF at, double factor)
{
    const double next = std::clamp(zoom * factor, 1.0, MaxZoom);
    if (next == zoom) return false;
    // Must be read before zoom changes, as it uses the old zoom and offset.
    const QPointF whole = WholePoint(at);
    zoom = next;
    offset = at - whole * zoom;
    Clamp();
    return true;
}

bool TMapView::PanBy(QPointF delta)
{
    const QPointF before = offset;
    offset += delta;
    Clamp();
    return offset != before;
}

bool TMapView::Reset()
{
    const bool changed = zoom != 1 || !offset.isNull();
    zoom = 1;
    offset = QPointF();
    return changed;
}

bool TMapView::Frame(const QRectF& whole)
{
    if (whole.isEmpty() || width <= 0 || height <= 0) return false;
    const double beforeZoom = zoom;
    const QPointF before = offset;
    // The tighter side decides: a 200 x 100 rectangle in an 800 x 600 picture gives min(4, 6) = 4.
    zoom = std::clamp(std::min(width / whole.width(), height / whole.height()), 1.0, MaxZoom);
    offset = QPointF(width / 2.0, height / 2.0) - whole.center() * zoom;
    Clamp();
    return zoom != beforeZoom || offset != before;
}

} // namespace tembrook
