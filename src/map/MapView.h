#pragma once
#include "canvas/XYImage.h"

#include <QPointF>
#include <QRectF>

namespace tembrook {

// Zoom and pan of the map on the screen, in picture pixels (a picture pixel is
// a device pixel): pixel p of the whole-region picture shows at p * Zoom + Offset.
// The region always fills the picture (no blank beyond its edges), and the
// whole region is the default view.
class TMapView {
public:
    static constexpr double MaxZoom = 16;

    // Picture size; keeps the zoom and clamps the offset.
    void SetPictureSize(int width, int height);
    double Zoom() const { return zoom; }
    QPointF Offset() const { return offset; }
    bool IsWhole() const { return zoom == 1; }

    // The view as a picture takes it (ratio: picture pixels per screen pixel).
    TScreenView Screen(double ratio) const { return {ratio, zoom, offset.x(), offset.y()}; }

    // Zooms by factor about picture point at: the map point under it stays.
    // False when nothing changed (at a limit).
    bool ZoomAbout(QPointF at, double factor);
    // Moves the map by delta picture pixels, as far as the edges allow.
    bool PanBy(QPointF delta);
    // Back to the whole region.
    bool Reset();
    // Shows whole-region picture rectangle `whole` as large as the picture
    // allows (zoom 1 .. MaxZoom), centred where the edges let it be.
    bool Frame(const QRectF& whole);

    // The whole-region picture point under picture point p, and back.
    QPointF WholePoint(QPointF p) const { return (p - offset) / zoom; }
    QPointF ShownPoint(QPointF whole) const { return whole * zoom + offset; }

private:
    void Clamp();

    int width = 0, height = 0;
    double zoom = 1;
    QPointF offset;
};

} // namespace tembrook
