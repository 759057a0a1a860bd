// A planner's own vector file read into plain geometry, moved into the
// region's coordinate system when both say theirs.
#include "gdal/GdalHandles.h"
#include "gdal/GdalModuleParts.h"

#include <ogr_srs_api.h>

#include <cmath>

namespace tembrook::gdal {

namespace {

constexpr const char* Who = "vector file";

std::vector<QPointF> PointsOf(OGRGeometryH curve)
{
    std::vector<QPointF> points;
    const int n = OGR_G_GetPointCount(curve);
    points.reserve(static_cast<std::size_t>(std::max(0, n)));
    for (int i = 0; i < n; ++i) {
        const double x = OGR_G_GetX(curve, i), y = OGR_G_GetY(curve, i);
        if (std::isfinite(x) && std::isfinite(y)) points.emplace_back(x, y);
    }
    return points;
}

// A geometry made of straight pieces, split into its parts.
void Collect(OGRGeometryH g, TOwnFeatures& out)
{
    if (!g || OGR_G_IsEmpty(g)) return;
    switch (wkbFlatten(OGR_G_GetGeometryType(g))) {
    case wkbPoint:
        if (std::isfinite(OGR_G_GetX(g, 0)) && std::isfinite(OGR_G_GetY(g, 0)))
            out.Points.emplace_back(OGR_G_GetX(g, 0), OGR_G_GetY(g, 0));
        return;
    case wkbLineString:
    case wkbLinearRing:
        if (auto line = PointsOf(g); line.size() >= 2) out.Lines.push_back(std::move(line));
        return;
    case wkbPolygon: {
        const int rings = OGR_G_GetGeometryCount(g);
        if (rings < 1) return;
        TPolygon polygon;
        polygon.Outer = PointsOf(OGR_G_GetGeometryRef(g, 0));
        if (polygon.Outer.size() < 3) return;
        for (int r = 1; r < rings; ++r)
            if (auto hole = PointsOf(OGR_G_GetGeometryRef(g, r)); hole.size() >= 3) polygon.Holes.push_back(std::move(hole));
        out.Polygons.push_back(std::move(polygon));
        return;
    }
    default:
        // Multi-parts and collections: each part on its own.
        for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i) Collect(OGR_G_GetGeometryRef(g, i), out);
        return;
    }
}

// A system that says where on the earth its coordinates lie. GeoPackage's
// "Undefined geographic/Cartesian SRS" (srs_id 0 and -1) say nothing, and an
// engineering system (a plane of its own, like the raster columns and rows our
// GIS files use when not georeferenced) places nothing on the earth.
bool PlacedOnEarth(OGRSpatialReferenceH srs)
{
    const char* name = OSRGetName(srs);
    return !OSRIsLocal(srs) && !(name && QByteArray(name).startsWith("Undefined"));
}

} // namespace

TResult<TOwnFeatures> ReadVectorFile(const QString& path, const QString& targetWkt)
{
    RegisterGdalDrivers();
    const TQuietGdal quiet;
    const QByteArray file = path.toUtf8();
    TGdalDataset dataset{GDALOpenEx(file.constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)};
    if (!dataset) return GdalFailure(Who, "opening the file as vector data");

    TSrs target;
    if (!targetWkt.trimmed().isEmpty()) {
        target.reset(OSRNewSpatialReference(nullptr));
        const QByteArray text = targetWkt.toUtf8();
        if (OSRSetFromUserInput(target.get(), text.constData()) != OGRERR_NONE)
            return GdalFailure(Who, "reading the region's coordinate system");
        OSRSetAxisMappingStrategy(target.get(), OAMS_TRADITIONAL_GIS_ORDER);
    }

    TOwnFeatures out;
    out.HasCrs = true;
    bool anyFeature = false;
    const int layers = GDALDatasetGetLayerCount(dataset.get());
    for (int l = 0; l < layers; ++l) {
        OGRLayerH layer = GDALDatasetGetLayer(dataset.get(), l);
        if (!layer) continue;
        OGR_L_ResetReading(layer);
        // The layer's own system, with longitude first whatever the definition's axis order.
        TSrs source;
        if (OGRSpatialReferenceH own = OGR_L_GetSpatialRef(layer); own && PlacedOnEarth(own)) {
            source.reset(OSRClone(own));
            OSRSetAxisMappingStrategy(source.get(), OAMS_TRADITIONAL_GIS_ORDER);
        }
        TTransform transform;
        if (source && target) {
            transform.reset(OCTNewCoordinateTransformation(source.get(), target.get()));
            if (!transform) return GdalFailure(Who, "moving its coordinates into the region's system");
        }
        bool layerHasFeatures = false;
        while (TOgrFeature feature{OGR_L_GetNextFeature(layer)}) {
            OGRGeometryH geometry = OGR_F_GetGeometryRef(feature.get());
            if (!geometry || OGR_G_IsEmpty(geometry)) continue;
            layerHasFeatures = true;
            // Arcs and curves as straight pieces.
            TOgrGeometry linear{OGR_G_GetLinearGeometry(geometry, 0, nullptr)};
            if (!linear) continue;
            if (transform && OGR_G_Transform(linear.get(), transform.get()) != OGRERR_NONE)
                return GdalFailure(Who, "moving a feature into the region's coordinate system");
            Collect(linear.get(), out);
        }
        if (layerHasFeatures && !source) out.HasCrs = false;
        anyFeature = anyFeature || layerHasFeatures;
    }
    if (!anyFeature) out.HasCrs = false;
    return out;
}

} // namespace tembrook::gdal
