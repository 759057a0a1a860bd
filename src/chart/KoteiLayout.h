#pragma once
// Where the process chart puts what it writes beside its bars, decided over
// plain boxes (world units of the chart) so that it can be checked without
// painting.
#include "chart/KoteiSchedule.h"

#include <QRectF>
#include <optional>
#include <vector>

namespace tembrook {

// World x where the month columns begin: left of it is the row labels' column.
constexpr double ChartLabelColumnEnd = 30;

// A bar's drawn box: its band, cut at the label column. Clipped is true when
// the bar begins left of the column (it is continued from an earlier month);
// Box is empty when it ends there too.
struct TBarBox {
    QRectF Box;  // world, y upward: top() is the lower edge
    bool Clipped = false;
};
TBarBox ClipBar(double from, double to, double y0, double y1);

// Where a day count goes.
enum class TCountPlace { Inside, Left, Right };
struct TCountSpot {
    TCountPlace Place = TCountPlace::Inside;
    QRectF Box;  // world
};

// What a count must keep clear of: the vertical lines it must not cross
// (month and third lines, the start line), boxes already used (bars, other
// counts, arrows, marks) and the area it must stay in (the month columns).
struct TCountObstacles {
    std::vector<double> LinesX;
    std::vector<QRectF> Taken;
    QRectF Area;
};

// The spot for a count of size `text` (world units) of the bar `bar`: inside
// the bar when it fits there, else just left of the bar, else just right of
// it (each moved clear of a line it would cross while it still stays beside
// the bar), else none. A spot beside the bar crosses no line, meets no taken
// box and stays inside the area; a spot inside the bar keeps `margin` from
// its edges and meets no taken box.
std::optional<TCountSpot> PlaceCount(const QRectF& bar, QSizeF text, const TCountObstacles& obstacles,
                                     double margin);

} // namespace tembrook
