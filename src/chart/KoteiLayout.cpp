#include "chart/KoteiLayout.h"

#include <algorithm>

namespace tembrook {

TBarBox ClipBar(double from, double to, double y0, double y1)
{
    TBarBox bar;
    bar.Clipped = from < ChartLabelColumnEnd;
    const double left = std::max(from, ChartLabelColumnEnd);
    if (to > left) bar.Box = QRectF(QPointF(left, std::min(y0, y1)), QPointF(to, std::max(y0, y1)));
    return bar;
}

namespace {

// The nearest line that a box spanning x0..x1 crosses or comes within margin of.
std::optional<double> CrossedLine(double x0, double x1, const std::vector<double>& lines, double margin, bool fromLeft)
{
    std::optional<double> hit;
    for (const double x : lines) {
        // A box set just margin clear of a line does not cross it, whatever the rounding.
        constexpr double slack = 1e-9;
        if (x <= x0 - margin + slack || x >= x1 + margin - slack) continue;
        if (!hit || (fromLeft ? x < *hit : x > *hit)) hit = x;
    }
    return hit;
}

bool MeetsTaken(const QRectF& box, const std::vector<QRectF>& taken)
{
    return std::any_of(taken.begin(), taken.end(), [&box](const QRectF& t) { return t.intersects(box); });
}

bool Contains(const QRectF& area, const QRectF& box)
{
    return box.left() >= area.left() && box.right() <= area.right() && box.top() >= area.top() &&
           box.bottom() <= area.bottom();
}

// A spot beside the bar, starting at x0 and shifted away from the bar (step
// sign) past a line it crosses, once.
std::optional<QRectF> Beside(double x0, double y, QSizeF text, const TCountObstacles& obstacles, double margin,
                             bool leftOfBar)
{
    QRectF box(x0, y, text.width(), text.height());
    if (auto line = CrossedLine(box.left(), box.right(), obstacles.LinesX, margin, !leftOfBar))
        box.moveLeft(leftOfBar ? *line - margin - text.width() : *line + margin);
    if (CrossedLine(box.left(), box.right(), obstacles.LinesX, margin, true)) return std::nullopt;
    if (!Contains(obstacles.Area, box) || MeetsTaken(box, obstacles.Taken)) return std::nullopt;
    return box;
}

} // namespace

std::optional<TCountSpot> PlaceCount(const QRectF& bar, QSizeF text, const TCountObstacles& obstacles, double margin)
{
    if (bar.isEmpty() || text.isEmpty()) return std::nullopt;
    const double y = bar.center().y() - text.height() / 2;
    if (text.width() + 2 * margin <= bar.width() && text.height() <= bar.height()) {
        const QRectF box(bar.center().x() - text.width() / 2, y, text.width(), text.height());
        if (!MeetsTaken(box, obstacles.Taken)) return TCountSpot{TCountPlace::Inside, box};
    }
    if (auto box = Beside(bar.left() - margin - text.width(), y, text, obstacles, margin, true))
        return TCountSpot{TCountPlace::Left, *box};
    if (auto box = Beside(bar.right() + margin, y, text, obstacles, margin, false))
        return TCountSpot{TCountPlace::Right, *box};
    return std::nullopt;
}

} // namespace tembrook
