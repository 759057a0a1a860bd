/*
 * Turns a region's data and its traced boundaries into attribute layers in raster coordinates.
 * RegionGisLayers returns municipality polygons and business points for any options, and adds the
 * reach circle and the dissolved reach classes only when options.Select is a municipality. The
 * four builders declare their fields first and then fill Values by position, so a field added or
 * moved in one list must be matched in the other. A figure that is not available becomes a null
 * value instead of being left out, which keeps that pairing intact.
 */
#include "gis/GisLayers.h"

#include "business/Kojo.h"
#include "export/RegionTables.h"
#include "map/HarvestMap.h"
#include "map/ReachMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tembrook {

namespace {

// Corners of the reach circle's polygon: smooth at any zoom a GIS offers on this region.
constexpr int CirclePoints = 360;

// Sums in 64 bits, so large counts in one species' row cannot overflow an int on the way. The
// species is used as an index unchecked and must be below SpeciesCount.
long long LogsOf(const TShichoson& m, int species)
{
    long long sum = 0;
    for (int logs : m.KeibetsuNum[static_cast<std::size_t>(species)]) sum += logs;
    return sum;
}

TGisLayer Municipalities(const TRegion& region, const TRegionBoundaries& boundaries, const TGisOptions& o)
{
    TGisLayer layer{MunicipalitiesLayer, TGisGeometry::MultiPolygon,
                    {{"number", TGisFieldType::Integer},
                     {"name", TGisFieldType::Text},
                     {"subprefecture", TGisFieldType::Integer},
                     {"sub_compartments", TGisFieldType::Integer},
                     {"logs_larch", TGisFieldType::Integer},
                     {"logs_todo_fir", TGisFieldType::Integer},
                     {"logs_sugi", TGisFieldType::Integer},
                     {"harvest_logs", TGisFieldType::Integer},
                     {"harvest_class", TGisFieldType::Integer}},
                    {}};
    // The harvest map's figure and class (1 fewest .. 5 most logs, 0 none), as the map legend classes them.
    const THarvestClasses harvest = HarvestClasses(region, o.Harvest);
    // The same flag adds the two reach fields here and their two values in the loop below; both
    // must hang on one condition or fields and values fall out of step.
    const bool selected = IsMunicipality(o.Select);
    if (selected) {
        layer.Fields.push_back({"distance_km", TGisFieldType::Real});
        layer.Fields.push_back({"reach_class", TGisFieldType::Text});
    }
    for (const TAreaShape& area : boundaries.Municipalities) {
        // Must come before the lookup, since the number is used directly as an index into
        // ShichosonData.
        if (!IsMunicipality(area.Number)) continue;
        const TShichoson& m = region.ShichosonData[static_cast<std::size_t>(area.Number)];
        TGisFeature feature;
        feature.Polygons = area.Polygons;
        feature.Values = {TGisValue(static_cast<long long>(area.Number)), m.Name,
                          TGisValue(static_cast<long long>(area.Subprefecture)),
                          TGisValue(static_cast<long long>(m.HanNum))};
        // Species order has to match the logs_larch, logs_todo_fir, logs_sugi fields. Without a
        // prediction a null still takes each place, so harvest_logs does not slide into a species
        // column.
        for (int s = 0; s < SpeciesCount; ++s)
            feature.Values.push_back(o.Predicted ? TGisValue(LogsOf(m, s)) : TGisValue());
        const auto n = static_cast<std::size_t>(area.Number);
        feature.Values.push_back(o.Predicted ? TGisValue(static_cast<long long>(harvest.Logs[n])) : TGisValue());
        // Shifts the class index by one so that 0 can mean none: -1 becomes 0, 0 becomes 1 and 4
        // becomes 5.
        feature.Values.push_back(o.Predicted ? TGisValue(static_cast<long long>(harvest.ClassOf[n] + 1)) : TGisValue());
        if (selected) {
            const double d = region.Distance(o.Select, area.Number);
            // The distance file's "-" (no road) is no distance at all.
            feature.Values.push_back(d >= NoRoadDistance ? TGisValue() : TGisValue(d));
            feature.Values.push_back(ReachClassName(region, o.Select, area.Number));
        }
        layer.Features.push_back(std::move(feature));
    }
    return layer;
}

// Matches catalogue entries by name, so several entries with the same name give a list such as
// "3,7". The null check is needed because Qt compares a null string equal to an empty one, and an
// unnamed entry would otherwise match an unnamed business. An empty result is turned into a null
// attribute by Businesses.
QString CatalogueNumbers(const TRegion& region, const TSpec& spec)
{
    QStringList numbers;
    if (spec.Catalog)
        for (const TCatalogEntry& entry : region.Catalog)
            if (!entry.Name.isNull() && entry.Name == spec.Name) numbers << QString::number(entry.No);
    return numbers.join(u',');
}

// Whether p lies inside the area's outline (even-odd over every ring) and at
// least margin from every edge of it.
bool InsideWithMargin(const TAreaShape& area, QPointF p, double margin)
{
    bool inside = false;
    double nearest = std::numeric_limits<double>::max();
    const auto ring = [&](const TRing& r) {
        // j trails i by one and starts at the last point, so the closing edge is tested too. On an
        // empty ring size() - 1 would wrap around, hence the emptiness checks at the calls.
        for (std::size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
            const QPointF a = r[i], b = r[j];
            // Counts edges crossed by a ray going right from p. The strict comparison on both ends
            // counts a shared vertex once and rules out horizontal edges, so the division never
            // meets zero. With p (1,5) and an edge from (4,0) to (4,10), the crossing is at x = 4,
            // right of p, and inside flips.
            if ((a.y() > p.y()) != (b.y() > p.y()) && p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
                inside = !inside;
            const QPointF d = b - a;
            const double length2 = QPointF::dotProduct(d, d);
            // Position of the closest point along the edge, clamped to its ends. For a (0,0), b
            // (10,0) and p (13,4) the raw value is 1.3, clamped to 1, so the distance is measured
            // to b and is 5. Two equal points in a row have length zero and are measured as a
            // single point.
            const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length2, 0.0, 1.0) : 0;
            const QPointF q = a + t * d;
            nearest = std::min(nearest, std::hypot(p.x() - q.x(), p.y() - q.y()));
        }
    };
    for (const TPolygon& polygon : area.Polygons) {
        if (!polygon.Outer.empty()) ring(polygon.Outer);
        for (const TRing& hole : polygon.Holes)
            if (!hole.empty()) ring(hole);
    }
    return inside && nearest >= margin;
}

// The business's point: where the map draws its marker, unless the simplified
// outline leaves that spot in a neighbour (a GIS join would then name the
// neighbour): then the nearest point towards the municipality's centre that
// lies inside its own outline.
QPointF BusinessPoint(const TRegion& region, const TRegionBoundaries& boundaries, int no, int kind)
{
    const QPointF spot(KojoMarkSpot(region, no, kind));
    const auto area = std::find_if(boundaries.Municipalities.begin(), boundaries.Municipalities.end(),
                                   [no](const TAreaShape& a) { return a.Number == no; });
    constexpr double margin = 0.5;  // raster pixels, clear of the edge whatever a reader rounds
    // With no traced outline for this number there is nothing to test against, and the marker's
    // spot is kept.
    if (area == boundaries.Municipalities.end() || InsideWithMargin(*area, spot, margin)) return spot;
    const TShichoson& s = region.ShichosonData[static_cast<std::size_t>(no)];
    const QPointF centre(s.CenterX, s.CenterY);
    constexpr int steps = 64;
    // Walks from the spot to the centre in 64 equal steps and takes the first that passes. If the
    // centre is 64 pixels to the right, each step is one pixel; k = 64 tests the centre itself.
    // When none passes, the original spot is returned.
    for (int k = 1; k <= steps; ++k) {
        const QPointF q = spot + (centre - spot) * (double(k) / steps);
        if (InsideWithMargin(*area, q, margin)) return q;
    }
    return spot;
}

TGisLayer Businesses(const TRegion& region, const TRegionBoundaries& boundaries)
{
    TGisLayer layer{BusinessesLayer, TGisGeometry::Point,
                    {{"kind", TGisFieldType::Integer},
                     {"kind_name", TGisFieldType::Text},
                     {"name", TGisFieldType::Text},
                     {"address", TGisFieldType::Text},
                     {"telephone", TGisFieldType::Text},
                     {"municipality", TGisFieldType::Integer},
                     {"municipality_name", TGisFieldType::Text},
                     {"catalogues", TGisFieldType::Text}},
                    {}};
    for (int kind = 0; kind < KindCount; ++kind) {
        const TKojoList& list = region.Kojo[static_cast<std::size_t>(kind)];
        // The list counts from 1 to Num inclusive; element 0 is not read.
        for (int i = 1; i <= list.Num; ++i) {
            const TSpec& spec = list.Spec[i];
            if (!IsMunicipality(spec.ShichosonNo)) continue; // the map has no place for its marker
            const TShichoson& place = region.ShichosonData[static_cast<std::size_t>(spec.ShichosonNo)];
            const QString catalogues = CatalogueNumbers(region, spec);
            TGisFeature feature;
            feature.Point = BusinessPoint(region, boundaries, spec.ShichosonNo, kind);
            feature.Values = {TGisValue(static_cast<long long>(kind)), KindName(kind), spec.Name, spec.Shozaichi,
                              spec.Denwa, TGisValue(static_cast<long long>(spec.ShichosonNo)), place.Name,
                              catalogues.isEmpty() ? TGisValue() : TGisValue(catalogues)};
            layer.Features.push_back(std::move(feature));
        }
    }
    return layer;
}

// Select is used as an index without a check, so the caller must have tested it with
// IsMunicipality.
TGisLayer ReachCircle(const TRegion& region, const TGisOptions& o)
{
    TGisLayer layer{ReachCircleLayer, TGisGeometry::Polygon,
                    {{"municipality", TGisFieldType::Integer}, {"name", TGisFieldType::Text}, {"km", TGisFieldType::Integer}},
                    {}};
    const TShichoson& centre = region.ShichosonData[static_cast<std::size_t>(o.Select)];
    const double r = ReachRadius(o.Km, RegionKmPerPixel(region));
    TPolygon circle;
    // Runs one past CirclePoints to close the ring. The modulo makes the last angle exactly 0
    // again, so the last point equals the first bit for bit, which a sine of two pi would not
    // guarantee.
    for (int k = 0; k <= CirclePoints; ++k) {
        const double angle = 2 * std::numbers::pi * (k % CirclePoints) / CirclePoints;
        circle.Outer.emplace_back(centre.CenterX + r * std::cos(angle), centre.CenterY + r * std::sin(angle));
    }
    TGisFeature feature;
    // Centre and ground radius travel with the polygon because Georeference draws the circle anew
    // from them instead of moving its points.
    feature.Point = QPointF(centre.CenterX, centre.CenterY);
    feature.RadiusKm = o.Km;
    feature.Polygons = {std::move(circle)};
    feature.Values = {TGisValue(static_cast<long long>(o.Select)), centre.Name, TGisValue(static_cast<long long>(o.Km))};
    layer.Features.push_back(std::move(feature));
    return layer;
}

// The borders are shared, so dissolving a class is leaving out the borders inside it.
TGisLayer ReachClasses(const TRegion& region, const TRegionBoundaries& boundaries, const TGisOptions& o)
{
    TGisLayer layer{ReachClassesLayer, TGisGeometry::MultiPolygon,
                    {{"municipality", TGisFieldType::Integer},
                     {"reach_class", TGisFieldType::Text},
                     {"km_from", TGisFieldType::Integer},
                     {"km_to", TGisFieldType::Integer},
                     {"municipalities", TGisFieldType::Integer}},
                    {}};
    const TReachRadii& radii = region.Radii;
    const int classes = radii.Count();
    // 1.. for under each radius (the selected municipality, at 0 km, under the first); 0 for the rest.
    const auto classOf = [&](int m) {
        if (!region.HasMunicipality(m)) return 0;
        const int c = ReachClass(region, o.Select, m);
        // With radii 50, 100 and 150, classes 0 and 1 both become 1, 2 and 3 stay, and 4 becomes
        // 0.
        return c == 0 ? 1 : (c <= classes ? c : 0);
    };
    // Slot 0 collects the outlines that belong to no class, hence the extra element. The count is
    // of traced outlines, so it agrees with the polygons being dissolved.
    std::array<long long, TReachRadii::MaxCount + 1> members{};
    for (const TAreaShape& area : boundaries.Municipalities) ++members[static_cast<std::size_t>(classOf(area.Number))];
    for (auto& [c, polygons] : CoveragePolygons(boundaries.Borders, classOf)) {
        // Class 0 also comes back as a coverage, but it has no radius to name it.
        if (c < 1 || c > classes) continue;
        // Classes count from 1 and radii from 0. With the default radii, class 2 gives k = 1,
        // named "100", from 50 to 100 km; class 1 starts at 0.
        const int k = c - 1;
        TGisFeature feature;
        feature.Polygons = std::move(polygons);
        feature.Values = {TGisValue(static_cast<long long>(o.Select)), QString::number(radii.Km(k)),
                          TGisValue(static_cast<long long>(k == 0 ? 0 : radii.Km(k - 1))),
                          TGisValue(static_cast<long long>(radii.Km(k))),
                          TGisValue(members[static_cast<std::size_t>(c)])};
        layer.Features.push_back(std::move(feature));
    }
    return layer;
}

} // namespace

// Class 0 must be tested first, as c - 1 would otherwise index radius -1. The selected
// municipality is "selected" here but lies in the first radius's polygon in ReachClasses, so the
// two layers' reach_class values differ for it.
QString ReachClassName(const TRegion& region, int a, int m)
{
    const int c = ReachClass(region, a, m);
    if (c == 0) return QStringLiteral("selected");
    if (c <= region.Radii.Count()) return QString::number(region.Radii.Km(c - 1));
    return QStringLiteral("beyond");
}

std::vector<TGisLayer> RegionGisLayers(const TRegion& region, const TRegionBoundaries& boundaries,
                                       const TGisOptions& options)
{
    std::vector<TGisLayer> layers{Municipalities(region, boundaries, options), Businesses(region, boundaries)};
    // Guards the two reach builders, which index by Select unchecked.
    if (IsMunicipality(options.Select)) {
        layers.push_back(ReachCircle(region, options));
        layers.push_back(ReachClasses(region, boundaries, options));
    }
    return layers;
}

} // namespace tembrook
