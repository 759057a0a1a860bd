#include "map/LabelPlacement.h"

#include <array>

namespace tembrook {

namespace {

// The box of size whose side faces the anchor at distance d, in direction (dx, dy) of -1/0/+1.
QRectF Beside(const QRectF& anchor, const QSizeF& size, int dx, int dy, double d)
{
    const QPointF c = anchor.center();
    double x = c.x() - size.width() / 2, y = c.y() - size.height() / 2;
    if (dx > 0) x = anchor.right() + d;
    if (dx < 0) x = anchor.left() - d - size.width();
    if (dy > 0) y = anchor.bottom() + d;  // y up: bottom() is the larger y
    if (dy < 0) y = anchor.top() - d - size.height();
    return {x, y, size.width(), size.height()};
}

bool Free(const QRectF& box, const std::vector<QRectF>& taken, const QRectF& bounds, double gap)
{
    if (!bounds.contains(box)) return false;
    const QRectF padded = box.adjusted(-gap, -gap, gap, gap);
    for (const QRectF& t : taken)
        if (padded.intersects(t)) return false;
    return true;
}

} // namespace

std::vector<TLabelPlace> PlaceLabels(const std::vector<TLabelRequest>& labels, std::vector<QRectF> obstacles,
                                     const QRectF& bounds, double gap)
{
    // Right and left first: a line of text reads best level with what it names.
    static constexpr std::array<std::array<int, 2>, 8> Directions{
        {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}}};
    std::vector<TLabelPlace> places;
    places.reserve(labels.size());
    for (const TLabelRequest& label : labels) {
        // An empty anchor is a point: normalise so that Beside measures from it.
        const QRectF anchor = label.Anchor.normalized();
        std::vector<QRectF> candidates;
        if (label.OnAnchor)
            candidates.push_back(Beside(anchor, label.Size, 0, 0, 0));
        for (const auto& d : Directions) candidates.push_back(Beside(anchor, label.Size, d[0], d[1], gap));
        const std::size_t nearCount = candidates.size();
        if (label.Leader)
            for (double far : {1.0, 2.0, 3.0})
                for (const auto& d : Directions)
                    candidates.push_back(Beside(anchor, label.Size, d[0], d[1], gap + far * label.Size.height() * 1.5));
        TLabelPlace place;
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (Free(candidates[i], obstacles, bounds, gap)) {
                place = {true, candidates[i], i >= nearCount};
                obstacles.push_back(candidates[i]);
                break;
            }
        places.push_back(place);
    }
    return places;
}

} // namespace tembrook
