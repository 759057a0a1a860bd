#pragma once
#include <QPointF>
#include <QRectF>
#include <vector>

namespace tembrook {

// The parts of a circle that lie inside a rectangle, for a printed map whose
// frame cuts the reach circle. Empty when the circle lies wholly inside (draw
// it whole) or wholly outside the rectangle; otherwise each arc inside as a
// polyline whose cut ends lie on the rectangle's edges. Angles are sampled
// finely enough that a chord strays at most `tolerance` from the true arc.
struct TCircleClip {
    bool Whole = false;                          // no edge cuts it: draw the circle itself
    std::vector<std::vector<QPointF>> Arcs;      // otherwise the pieces inside
};
TCircleClip ClipCircle(QPointF centre, double radius, const QRectF& rect, double tolerance);

} // namespace tembrook
