/*
 * Traces the areas of equal number in a raster into polygons, grouped by number. TraceAreas copies
 * the cells into an in-memory raster, lets GDAL polygonize it into an in-memory layer, then reads
 * the features back, simplifying them on request. AddPolygons and RingOf turn the OGR shapes into
 * plain rings that no longer depend on GDAL.
 */
#include "gdal/GdalHandles.h"
#include "gdal/GdalModuleParts.h"

#include <gdal_alg.h>

namespace tembrook::gdal {

namespace {

constexpr const char* Who = "Boundaries";

// OGR repeats a ring's first point at its end, and the copy keeps that closing point.
TRing RingOf(OGRGeometryH ring)
{
    TRing points;
    const int n = OGR_G_GetPointCount(ring);
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) points.emplace_back(OGR_G_GetX(ring, i), OGR_G_GetY(ring, i));
    return points;
}

// Simplifying may change the geometry's type, so collections are taken apart recursively; whatever
// is not a polygon, or is an empty one, is dropped.
void AddPolygons(OGRGeometryH geometry, std::vector<TPolygon>& out)
{
    const OGRwkbGeometryType type = wkbFlatten(OGR_G_GetGeometryType(geometry));
    if (type == wkbMultiPolygon || type == wkbGeometryCollection) {
        for (int i = 0; i < OGR_G_GetGeometryCount(geometry); ++i) AddPolygons(OGR_G_GetGeometryRef(geometry, i), out);
        return;
    }
    if (type != wkbPolygon || OGR_G_GetGeometryCount(geometry) == 0) return;
    TPolygon polygon;
    polygon.Outer = RingOf(OGR_G_GetGeometryRef(geometry, 0));
    for (int i = 1; i < OGR_G_GetGeometryCount(geometry); ++i)
        polygon.Holes.push_back(RingOf(OGR_G_GetGeometryRef(geometry, i)));
    // A closed triangle has four points, its first being repeated, so a shorter outer ring
    // encloses nothing.
    if (polygon.Outer.size() >= 4) out.push_back(std::move(polygon));
}

} // namespace

TResult<std::map<int, std::vector<TPolygon>>> TraceAreas(const std::vector<std::int32_t>& numbers, int width,
                                                         int height, double tolerance)
{
    RegisterGdalDrivers();
    // The sign is tested first and the product taken in size_t: 50000 × 50000 cells would overflow
    // an int.
    if (width <= 0 || height <= 0 || numbers.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return Failure(QStringLiteral("Boundaries: the raster holds %1 cells, not %2 × %3")
                           .arg(numbers.size()).arg(width).arg(height));
    GDALDriverH mem = GDALGetDriverByName("MEM");
    GDALDriverH memory = GDALGetDriverByName("Memory");
    if (!mem || !memory) return Failure(QStringLiteral("Boundaries: GDAL has no in-memory drivers"));
    TGdalDataset raster(GDALCreate(mem, "", width, height, 1, GDT_Int32, nullptr));
    if (!raster) return GdalFailure(Who, "creating the raster");
    // Row r of the band is stored row r (world y = r); pixel centres at integers.
    double transform[6] = {-0.5, 1, 0, -0.5, 0, 1};
    // A cell spans half a unit to either side of its index: column 3 in row 2 becomes the square
    // from 2.5 to 3.5 in x and 1.5 to 2.5 in y.
    GDALSetGeoTransform(raster.get(), transform);
    GDALRasterBandH band = GDALGetRasterBand(raster.get(), 1);
    // The cast is needed because GDALRasterIO has one buffer parameter for both directions; with
    // GF_Write it only reads from it.
    if (GDALRasterIO(band, GF_Write, 0, 0, width, height, const_cast<std::int32_t*>(numbers.data()), width, height,
                     GDT_Int32, 0, 0) != CE_None)
        return GdalFailure(Who, "filling the raster");

    TGdalDataset vector(GDALCreate(memory, "", 0, 0, 0, GDT_Unknown, nullptr));
    if (!vector) return GdalFailure(Who, "creating the outline layer");
    OGRLayerH layer = GDALDatasetCreateLayer(vector.get(), "areas", nullptr, wkbPolygon, nullptr);
    OGRFieldDefnH field = OGR_Fld_Create("number", OFTInteger);
    OGR_L_CreateField(layer, field, TRUE);
    OGR_Fld_Destroy(field);
    // The band is its own mask: pixels numbered 0 get no polygon.
    if (GDALPolygonize(band, band, layer, 0, nullptr, nullptr, nullptr) != CE_None)
        return GdalFailure(Who, "tracing the outlines");

    // By default GDAL joins cells that share an edge, not just a corner, so one number can have
    // several polygons.
    std::map<int, std::vector<TPolygon>> areas;
    OGR_L_ResetReading(layer);
    while (TOgrFeature feature{OGR_L_GetNextFeature(layer)}) {
        const int number = OGR_F_GetFieldAsInteger(feature.get(), 0);
        OGRGeometryH geometry = OGR_F_GetGeometryRef(feature.get());
        if (!geometry) continue;
        // The tolerance is in cells. Without one the geometry is cloned, because the original
        // belongs to the feature while simple must own what it frees.
        TOgrGeometry simple{tolerance > 0 ? OGR_G_SimplifyPreserveTopology(geometry, tolerance) : OGR_G_Clone(geometry)};
        if (!simple) return GdalFailure(Who, "simplifying an outline");
        // areas[number] makes the entry even when AddPolygons adds nothing, so a number can map to
        // an empty list.
        AddPolygons(simple.get(), areas[number]);
    }
    return areas;
}

} // namespace tembrook::gdal
