/*
 * Measures the straight line, bearing and road distance between two world points and keeps the
 * state of the clicks that choose them. Measure works on the start and on whatever End returns, so
 * the same calculation serves the moving pointer and the finished line.
 */
#include "map/MapRuler.h"

#include "map/MapSetup.h"
#include "map/ReachMap.h"

#include <cmath>
#include <numbers>

namespace tembrook {

TRulerMeasure MeasureBetween(const TRegion& region, QPointF from, QPointF to)
{
    TRulerMeasure m;
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    m.Km = std::hypot(dx, dy) * RegionKmPerPixel(region);
    // With dx first, the angle runs clockwise from up: (1, 0) gives 90, and (-1, 0) gives -90,
    // which becomes 270.
    const double bearing = std::atan2(dx, dy) * 180.0 / std::numbers::pi;
    m.BearingDeg = bearing < 0 ? bearing + 360.0 : bearing;
    // A tiny negative angle plus 360 can round to exactly 360.
    if (m.BearingDeg >= 360.0) m.BearingDeg = 0;
    m.From = MunicipalityAtWorld(region, float(from.x()), float(from.y()));
    m.To = MunicipalityAtWorld(region, float(to.x()), float(to.y()));
    if (m.From && m.To) {
        const double road = m.From == m.To ? 0.0 : region.Distance(m.From, m.To);
        if (road < NoRoadDistance) m.RoadKm = road;
    }
    return m;
}

QString TRulerMeasure::Text(const TRegion& region) const
{
    // Rounding can reach 360 again: 359.7 is shown as 0.
    QString text = QStringLiteral("直線 %1 km  方位 %2°").arg(Km, 0, 'f', 1).arg(std::lround(BearingDeg) % 360);
    if (!From || !To) return text;
    const auto name = [&region](int no) { return region.ShichosonData[static_cast<std::size_t>(no)].Name; };
    const QString road = RoadKm ? QStringLiteral("%1 km").arg(*RoadKm, 0, 'f', 1) : QStringLiteral("道路なし");
    return text + QStringLiteral("  道路 %1 (%2 → %3)").arg(road, name(From), name(To));
}

void TMapRuler::Click(QPointF world)
{
    if (!start || end) {
        start = world;
        end.reset();
        // End falls back on the pointer, so an old one would give a measure before the next move.
        pointer.reset();
        return;
    }
    end = world;
}

void TMapRuler::Move(QPointF world)
{
    if (start && !end) pointer = world;
}

void TMapRuler::Clear()
{
    start.reset();
    end.reset();
    pointer.reset();
}

std::optional<TRulerMeasure> TMapRuler::Measure() const
{
    const auto to = End();
    if (!start || !to) return std::nullopt;
    return MeasureBetween(region, *start, *to);
}

} // namespace tembrook
