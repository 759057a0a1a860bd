/*
 * Turns layers of points and polygons into the bytes of a GeoPackage or GeoJSON file, and tells
 * what a coordinate system counts in and where a point of it lies. GisFileBytes chooses the
 * system, lets GDAL write into a folder in memory through one of two fill functions, and copies
 * the bytes out once the dataset is closed. Geometry, Polygon and Ring build the OGR shapes from
 * the outside in, each passing ownership of its result to its caller. CrsPlace and EpsgUnits write
 * no file and share UnitsOf. Failures come back as a TResult or an empty optional.
 */
#include "gdal/GdalHandles.h"
#include "gdal/GdalModuleParts.h"

#include <cpl_vsi.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <ogr_srs_api.h>

#include <atomic>
#include <cmath>
#include <set>
#include <string>

namespace tembrook::gdal {

namespace {

constexpr const char* Who = "GIS file";
// FillGeoJson writes this property and WithMultiPolygons looks features up by it again, so both
// must use the same name.
constexpr const char* LayerField = "layer";
// The system of coordinates that are not georeferenced: a plane in pixels, so
// that no reader takes them for metres or degrees.
constexpr const char* RasterSystem =
    R"wkt(ENGCRS["Raster columns and rows",EDATUM["Raster"],CS[Cartesian,2],)wkt"
    R"wkt(AXIS["column (x)",east,ORDER[1],LENGTHUNIT["pixel",1]],AXIS["row (y)",north,ORDER[2],LENGTHUNIT["pixel",1]]])wkt";
// Said in every file whose coordinates are not georeferenced (the GeoPackage's
// table description, the GeoJSON collection's "description").
constexpr const char* RasterUnitsNote =
    "DESCRIPTION=Coordinates are raster columns and rows in pixels (rows counted upward from the bottom row, "
    "pixel centres at whole numbers), not degrees or metres: the file is not georeferenced "
    "(tembrook-batch gis without --world-file and --epsg).";

OGRFieldType OgrType(TGisFieldType type)
{
    switch (type) {
    // 64 bits wide, because SetField stores integers as long long.
    case TGisFieldType::Integer: return OFTInteger64;
    case TGisFieldType::Real: return OFTReal;
    case TGisFieldType::Text: return OFTString;
    }
    return OFTString;
}

// The type a GeoPackage layer is declared with; it must agree with what Geometry builds for the
// same value.
OGRwkbGeometryType OgrType(TGisGeometry geometry)
{
    switch (geometry) {
    case TGisGeometry::Point: return wkbPoint;
    case TGisGeometry::Polygon: return wkbPolygon;
    case TGisGeometry::MultiPolygon: return wkbMultiPolygon;
    }
    return wkbUnknown;
}

// Copies the points as they come and does not close the ring, so the last point must already
// repeat the first. The caller owns the result.
OGRGeometryH Ring(const TRing& points)
{
    OGRGeometryH ring = OGR_G_CreateGeometry(wkbLinearRing);
    for (const QPointF& p : points) OGR_G_AddPoint_2D(ring, p.x(), p.y());
    return ring;
}

OGRGeometryH Polygon(const TPolygon& polygon)
{
    OGRGeometryH g = OGR_G_CreateGeometry(wkbPolygon);
    // The outer ring has to go in first: OGR takes a polygon's first ring as its boundary and the
    // later ones as holes. The "Directly" calls hand each ring over to the polygon, so nothing
    // here destroys them.
    OGR_G_AddGeometryDirectly(g, Ring(polygon.Outer));
    for (const TRing& hole : polygon.Holes) OGR_G_AddGeometryDirectly(g, Ring(hole));
    return g;
}

// Builds a new geometry that the caller owns. A Polygon layer uses just the first polygon of a
// feature, and a feature without polygons gives an empty geometry rather than null.
OGRGeometryH Geometry(TGisGeometry type, const TGisFeature& feature)
{
    if (type == TGisGeometry::Point) {
        OGRGeometryH point = OGR_G_CreateGeometry(wkbPoint);
        OGR_G_SetPoint_2D(point, 0, feature.Point.x(), feature.Point.y());
        return point;
    }
    if (type == TGisGeometry::Polygon)
        return feature.Polygons.empty() ? OGR_G_CreateGeometry(wkbPolygon) : Polygon(feature.Polygons.front());
    OGRGeometryH multi = OGR_G_CreateGeometry(wkbMultiPolygon);
    for (const TPolygon& polygon : feature.Polygons) OGR_G_AddGeometryDirectly(multi, Polygon(polygon));
    return multi;
}

// Picks the OGR setter by the alternative the variant holds; a value that is neither integer, real
// nor text is written as null.
void SetField(OGRFeatureH feature, int index, const TGisValue& value)
{
    if (const auto* i = std::get_if<long long>(&value)) OGR_F_SetFieldInteger64(feature, index, *i);
    else if (const auto* d = std::get_if<double>(&value)) OGR_F_SetFieldDouble(feature, index, *d);
    else if (const auto* s = std::get_if<QString>(&value)) OGR_F_SetFieldString(feature, index, s->toUtf8().constData());
    else OGR_F_SetFieldNull(feature, index);
}

// Adds the fields in the order given, so a field's position in the list is also its OGR index,
// which both fill functions count on.
TResult<> CreateFields(OGRLayerH layer, const std::vector<TGisField>& fields)
{
    for (const TGisField& f : fields) {
        OGRFieldDefnH field = OGR_Fld_Create(f.Name, OgrType(f.Type));
        const OGRErr created = OGR_L_CreateField(layer, field, TRUE);
        // The layer keeps its own copy of the definition, so this one is destroyed before the
        // result is looked at and the failure path does not leak it.
        OGR_Fld_Destroy(field);
        if (created != OGRERR_NONE) return GdalFailure(Who, "creating a field");
    }
    return {};
}

// A GeoPackage table per layer.
TResult<> FillGeoPackage(GDALDatasetH dataset, const std::vector<TGisLayer>& layers, OGRSpatialReferenceH srs,
                         bool georeferenced)
{
    // When georeferenced the first entry is null, which GDAL reads as an empty option list;
    // otherwise the note becomes the table's description.
    const char* options[] = {georeferenced ? nullptr : RasterUnitsNote, nullptr};
    for (const TGisLayer& l : layers) {
        OGRLayerH layer = GDALDatasetCreateLayer(dataset, l.Name.toUtf8().constData(), srs, OgrType(l.Geometry),
                                                 const_cast<char**>(options));
        if (!layer) return GdalFailure(Who, "creating a layer");
        if (auto fields = CreateFields(layer, l.Fields); !fields) return fields;
        // One transaction for the whole layer, since SQLite would otherwise commit row by row,
        // which is far slower. An early return leaves it open; the caller then closes the dataset
        // and deletes the file.
        if (OGR_L_StartTransaction(layer) != OGRERR_NONE) return GdalFailure(Who, "starting a transaction");
        for (const TGisFeature& f : l.Features) {
            TOgrFeature feature{OGR_F_Create(OGR_L_GetLayerDefn(layer))};
            // Values belong to fields by position. A shorter list leaves the remaining fields
            // unset, and surplus values are ignored.
            for (std::size_t i = 0; i < l.Fields.size() && i < f.Values.size(); ++i)
                SetField(feature.get(), static_cast<int>(i), f.Values[i]);
            // The feature takes ownership of the geometry and frees it when it is destroyed at the
            // end of the round.
            OGR_F_SetGeometryDirectly(feature.get(), Geometry(l.Geometry, f));
            if (OGR_L_CreateFeature(layer, feature.get()) != OGRERR_NONE) return GdalFailure(Who, "adding a feature");
        }
        if (OGR_L_CommitTransaction(layer) != OGRERR_NONE) return GdalFailure(Who, "committing a layer");
    }
    return {};
}

// One collection: the "layer" property, then every field of every layer.
// Georeferenced, GDAL reprojects it to WGS 84 longitude and latitude (RFC 7946).
TResult<> FillGeoJson(GDALDatasetH dataset, const std::vector<TGisLayer>& layers, OGRSpatialReferenceH srs,
                      bool georeferenced)
{
    const char* options[] = {"WRITE_NAME=NO", georeferenced ? "RFC7946=YES" : RasterUnitsNote, nullptr};
    // The collection mixes points and polygons, so no single geometry type is declared.
    OGRLayerH layer = GDALDatasetCreateLayer(dataset, "region", srs, wkbUnknown, const_cast<char**>(options));
    if (!layer) return GdalFailure(Who, "creating the collection");
    // Merges the fields of the layers by name, the first one seen deciding the type. Layers with
    // {id, area} and {id, km} give layer = 0, id = 1, area = 2, km = 3: the second id is not
    // inserted, so it adds no field and shares index 1.
    std::vector<TGisField> fields{{LayerField, TGisFieldType::Text}};
    std::map<std::string, int> indexOf{{LayerField, 0}};
    for (const TGisLayer& l : layers)
        for (const TGisField& f : l.Fields)
            if (indexOf.emplace(f.Name, static_cast<int>(fields.size())).second) fields.push_back(f);
    if (auto created = CreateFields(layer, fields); !created) return created;
    for (const TGisLayer& l : layers)
        for (const TGisFeature& f : l.Features) {
            TOgrFeature feature{OGR_F_Create(OGR_L_GetLayerDefn(layer))};
            OGR_F_SetFieldString(feature.get(), 0, l.Name.toUtf8().constData());
            // The position within the layer is translated to the merged index through the name;
            // fields that belong to other layers stay unset.
            for (std::size_t i = 0; i < l.Fields.size() && i < f.Values.size(); ++i)
                SetField(feature.get(), indexOf.at(l.Fields[i].Name), f.Values[i]);
            OGR_F_SetGeometryDirectly(feature.get(), Geometry(l.Geometry, f));
            if (OGR_L_CreateFeature(layer, feature.get()) != OGRERR_NONE) return GdalFailure(Who, "adding a feature");
        }
    return {};
}

// GDAL's RFC 7946 writer turns a multipolygon of one part into a Polygon, so a
// reader of the collection would see two geometry types in one layer (and
// another than the GeoPackage's): each feature of a multipolygon layer is made
// a MultiPolygon again.
QByteArray WithMultiPolygons(const QByteArray& json, const std::vector<TGisLayer>& layers)
{
    std::set<QString> multi;
    for (const TGisLayer& l : layers)
        if (l.Geometry == TGisGeometry::MultiPolygon) multi.insert(l.Name);
    QJsonDocument document = QJsonDocument::fromJson(json);
    QJsonObject collection = document.object();
    QJsonArray features = collection[QStringLiteral("features")].toArray();
    bool changed = false;
    for (QJsonValueRef f : features) {
        // toObject returns copies, so the changed geometry has to be put back into the feature,
        // the feature into the array and, after the loop, the array into the collection.
        QJsonObject feature = f.toObject();
        QJsonObject geometry = feature[QStringLiteral("geometry")].toObject();
        if (!multi.count(feature[QStringLiteral("properties")][QString::fromUtf8(LayerField)].toString()) ||
            geometry[QStringLiteral("type")].toString() != QStringLiteral("Polygon"))
            continue;
        geometry[QStringLiteral("type")] = QStringLiteral("MultiPolygon");
        // A MultiPolygon's coordinates are a list of polygons, one level deeper than a Polygon's
        // list of rings: [ring, hole] becomes [[ring, hole]].
        geometry[QStringLiteral("coordinates")] = QJsonArray{geometry[QStringLiteral("coordinates")]};
        feature[QStringLiteral("geometry")] = geometry;
        f = feature;
        changed = true;
    }
    // With nothing to change, GDAL's own bytes are returned; otherwise Qt writes the whole
    // document anew.
    if (!changed) return json;
    collection[QStringLiteral("features")] = features;
    return QJsonDocument(collection).toJson(QJsonDocument::Indented);
}

} // namespace

// Works in a fixed order: choose the system, create the dataset, fill it, close it, copy the
// bytes, delete the folder. A non-empty wkt wins over epsg, and an epsg of 0 or less counts as
// none.
TResult<QByteArray> GisFileBytes(const std::vector<TGisLayer>& layers, TGisFormat format, int epsg, const QString& wkt)
{
    RegisterGdalDrivers();
    // Keeps GDAL's messages off stderr for the whole call and clears the last error first, so that
    // GdalFailure quotes one from this call.
    const TQuietGdal quiet;
    const bool gpkg = format == TGisFormat::GeoPackage;
    GDALDriverH driver = GDALGetDriverByName(gpkg ? "GPKG" : "GeoJSON");
    if (!driver) return Failure(QStringLiteral("GIS file: GDAL has no %1 driver").arg(gpkg ? "GPKG" : "GeoJSON"));
    // Stays null for GeoJSON without a system; the layer is then created without one.
    TSrs srs;
    if (!wkt.isEmpty()) {
        const QByteArray text = wkt.toUtf8();
        srs.reset(OSRNewSpatialReference(nullptr));
        if (OSRSetFromUserInput(srs.get(), text.constData()) != OGRERR_NONE)
            return Failure(QStringLiteral("the region's coordinate system cannot be read"));
        // Coordinates here are x first, that is longitude or easting, while EPSG:4326 for example
        // defines latitude first. Without this GDAL would take the two as swapped.
        OSRSetAxisMappingStrategy(srs.get(), OAMS_TRADITIONAL_GIS_ORDER);
    } else if (epsg > 0) {
        srs.reset(OSRNewSpatialReference(nullptr));
        if (OSRImportFromEPSG(srs.get(), epsg) != OGRERR_NONE)
            return Failure(QStringLiteral("EPSG code %1 is unknown").arg(epsg));
        OSRSetAxisMappingStrategy(srs.get(), OAMS_TRADITIONAL_GIS_ORDER);
    } else if (gpkg) {
        // Without a system GDAL would record degrees, and its undefined Cartesian one metres.
        srs.reset(OSRNewSpatialReference(nullptr));
        if (OSRSetFromUserInput(srs.get(), RasterSystem) != OGRERR_NONE) return GdalFailure(Who, "defining raster units");
    }
    // Taken from the arguments and not from srs, because a GeoPackage in raster units has a system
    // too without being georeferenced.
    const bool georeferenced = !wkt.isEmpty() || epsg > 0;

    // GDAL writes files itself: into a private folder in memory, whose bytes we take.
    static std::atomic<int> serial{0};
    // The counter gives every call its own folder, so calls running at the same time do not
    // overwrite each other's file.
    const std::string dir = "/vsimem/tembrook-gis-" + std::to_string(++serial);
    const std::string path = dir + (gpkg ? "/region.gpkg" : "/region.geojson");
    TResult<> filled;
    {
        // The inner block closes the dataset before the bytes are read: GDAL may hold back data
        // until then, and a GeoJSON collection gets its closing brackets only at that point.
        TGdalDataset dataset{GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, nullptr)};
        if (!dataset) {
            VSIRmdirRecursive(dir.c_str());
            return GdalFailure(Who, "creating the file");
        }
        filled = gpkg ? FillGeoPackage(dataset.get(), layers, srs.get(), georeferenced)
                      : FillGeoJson(dataset.get(), layers, srs.get(), georeferenced);
    }
    QByteArray bytes;
    if (filled) {
        vsi_l_offset length = 0;
        // FALSE leaves the buffer with GDAL's memory file system, so the bytes are copied before
        // the folder is removed.
        const GByte* data = VSIGetMemFileBuffer(path.c_str(), &length, FALSE);
        if (data) bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
        else filled = GdalFailure(Who, "finishing the file");
    }
    // Reached after success and after a failed fill alike; without it the file would stay in
    // memory for the life of the process.
    VSIRmdirRecursive(dir.c_str());
    if (!filled) return Failure(filled.Error());
    // Only the RFC 7946 writer reduces one-part multipolygons, so other output is passed on
    // untouched.
    if (!gpkg && georeferenced) return WithMultiPolygons(bytes, layers);
    return bytes;
}

namespace {
// A system that is neither geographic nor projected keeps the defaults of TCrsUnits. For a
// projected one GDAL gives the metres in a unit: 1 for metres, 0.3048 for international feet.
TCrsUnits UnitsOf(OGRSpatialReferenceH srs)
{
    TCrsUnits units;
    if (OSRIsGeographic(srs)) {
        units.Kind = TCrsUnits::Geographic;
    } else if (OSRIsProjected(srs)) {
        units.Kind = TCrsUnits::Projected;
        units.MetresPerUnit = OSRGetLinearUnits(srs, nullptr);
    }
    return units;
}
} // namespace

// Returns nothing only for a blank or unreadable definition. An unknown area of use or a failed
// transformation just leaves that member of the place empty.
std::optional<TCrsPlace> CrsPlace(const QString& definition, QPointF point)
{
    RegisterGdalDrivers();
    const TQuietGdal quiet;
    TSrs srs{OSRNewSpatialReference(nullptr)};
    const QByteArray text = definition.toUtf8();
    if (definition.trimmed().isEmpty() || OSRSetFromUserInput(srs.get(), text.constData()) != OGRERR_NONE)
        return std::nullopt;
    OSRSetAxisMappingStrategy(srs.get(), OAMS_TRADITIONAL_GIS_ORDER);
    TCrsPlace place;
    place.Units = UnitsOf(srs.get());
    double west = 0, south = 0, east = 0, north = 0;
    const char* area = nullptr;
    // GDAL reports bounds it does not know as -1000, which the test on west keeps out.
    if (OSRGetAreaOfUse(srs.get(), &west, &south, &east, &north, &area) && west > -1000)
        place.AreaOfUse = std::array<double, 4>{west, south, east, north};
    TSrs wgs84{OSRNewSpatialReference(nullptr)};
    if (OSRImportFromEPSG(wgs84.get(), 4326) == OGRERR_NONE) {
        // Both systems need this order: the source so that point.x() is read as easting or
        // longitude, WGS 84 so that x comes back as longitude.
        OSRSetAxisMappingStrategy(wgs84.get(), OAMS_TRADITIONAL_GIS_ORDER);
        if (OGRCoordinateTransformationH toLonLat = OCTNewCoordinateTransformation(srs.get(), wgs84.get())) {
            double x = point.x(), y = point.y();
            // PROJ marks a point it cannot transform with infinite coordinates, so the values are
            // tested as well as the return code.
            if (OCTTransform(toLonLat, 1, &x, &y, nullptr) && std::isfinite(x) && std::isfinite(y)) place.LonLat = QPointF(x, y);
            OCTDestroyCoordinateTransformation(toLonLat);
        }
    }
    return place;
}

std::optional<TCrsUnits> EpsgUnits(int code)
{
    RegisterGdalDrivers();
    // PROJ reports an unknown code on stderr; the caller words the failure itself.
    const TQuietGdal quiet;
    TSrs srs{OSRNewSpatialReference(nullptr)};
    if (OSRImportFromEPSG(srs.get(), code) != OGRERR_NONE) return std::nullopt;
    return UnitsOf(srs.get());
}

} // namespace tembrook::gdal
