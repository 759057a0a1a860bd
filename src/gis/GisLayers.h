#pragma once
#include "map/Boundaries.h"
#include "map/HarvestMap.h"
#include "model/Region.h"

#include <QPointF>
#include <QString>
#include <variant>
#include <vector>

namespace tembrook {

// The region as GIS layers: plain features with attributes, in world (raster)
// coordinates — x the column, y the stored row (upward) — until Georeference
// moves them. The writers (GisWrite.h) turn them into files.

enum class TGisFieldType { Integer, Real, Text };

struct TGisField {
    const char* Name;
    TGisFieldType Type;
};

// An attribute: null, an integer, a real or a text.
using TGisValue = std::variant<std::monostate, long long, double, QString>;

enum class TGisGeometry { Point, Polygon, MultiPolygon };

struct TGisFeature {
    QPointF Point;                 // a Point layer's feature, or a circle's centre
    std::vector<TPolygon> Polygons; // a Polygon layer's (one) or MultiPolygon layer's feature
    std::vector<TGisValue> Values;  // one per field of the layer
    double RadiusKm = 0;            // a circle's radius on the ground (its polygon drawn around Point), 0 for no circle
};

struct TGisLayer {
    QString Name;
    TGisGeometry Geometry = TGisGeometry::Point;
    std::vector<TGisField> Fields;
    std::vector<TGisFeature> Features;
};

struct TGisOptions {
    int Select = 0;       // municipality whose reach is added (distance, class, circle); 0 for none
    int Km = DefaultReachRadii.DefaultKm(); // radius of the reach circle: one of the region's radii
    bool Predicted = true; // the municipalities' KeibetsuNum hold the prediction; else the log fields are null
    THarvestMapOptions Harvest; // what harvest_logs and harvest_class count (all species and classes by default)
};

// GeoPackage: one table per layer. GeoJSON: one FeatureCollection holding the
// features of every layer, each with a "layer" property naming its layer and
// the properties of that layer (the others' are absent).
enum class TGisFormat { GeoPackage, GeoJson };

// Layer names.
inline constexpr const char* MunicipalitiesLayer = "municipalities";
inline constexpr const char* BusinessesLayer = "businesses";
inline constexpr const char* ReachCircleLayer = "reach_circle";
inline constexpr const char* ReachClassesLayer = "reach_classes";

// municipalities: one multipolygon per traced municipality (number, name,
// subprefecture, sub_compartments, logs_larch, logs_todo_fir, logs_sugi,
// harvest_logs and harvest_class (the harvest map's count and class), and with
// a selection distance_km and reach_class);
// businesses: one point per business that has a municipality, where the map puts
// its marker (kind, kind_name, name, address, telephone, municipality,
// municipality_name, catalogues);
// reach_circle (with a selection only): the map's reach circle as a polygon
// (municipality, name, km), its centre as the feature's Point;
// reach_classes (with a selection only): the municipalities of each road-distance
// class dissolved into one multipolygon (municipality, reach_class: the region's
// radius it lies under, "50", "100" or "150" by default, with the selected
// municipality in the first, km_from, km_to, and the count of municipalities in it).
std::vector<TGisLayer> RegionGisLayers(const TRegion& region, const TRegionBoundaries& boundaries,
                                       const TGisOptions& options);

// "selected", "50", "100", "150" (the region's radii) or "beyond": the reach
// class of m from a, named by the radius it lies under.
QString ReachClassName(const TRegion& region, int a, int m);

} // namespace tembrook
