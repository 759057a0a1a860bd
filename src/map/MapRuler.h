#pragma once
#include "model/Region.h"

#include <QPointF>
#include <QString>
#include <optional>

namespace tembrook {

// What the ruler measures between two world points (raster pixels, y up).
struct TRulerMeasure {
    double Km = 0;         // straight line, from the region's pixel size
    double BearingDeg = 0; // from the start to the end, clockwise from the map's up (north), 0 ≤ b < 360
    int From = 0, To = 0;  // municipalities under the ends, 0 for none
    // Road distance from the distance table when both ends are municipalities
    // (0 within one); nullopt for an end outside every municipality or a pair without a road.
    std::optional<double> RoadKm;
    // "直線 12.3 km  方位 45°  道路 18.0 km (A → B)", as the status bar shows it.
    QString Text(const TRegion& region) const;
};

TRulerMeasure MeasureBetween(const TRegion& region, QPointF from, QPointF to);

// The map's ruler tool: the first click sets the start, the second the end;
// a third starts again. While only the start is set the pointer is the end.
class TMapRuler {
public:
    explicit TMapRuler(const TRegion& region) : region(region) {}

    void Click(QPointF world);
    void Move(QPointF world);
    void Clear();
    std::optional<QPointF> Start() const { return start; }
    // The end: the second click, or the pointer while measuring.
    std::optional<QPointF> End() const { return end ? end : pointer; }
    bool Done() const { return end.has_value(); }
    std::optional<TRulerMeasure> Measure() const;

private:
    const TRegion& region;
    std::optional<QPointF> start, end, pointer;
};

} // namespace tembrook
