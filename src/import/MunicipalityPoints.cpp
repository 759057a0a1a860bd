/*
 * Picks one starting place per municipality for the road distances and ties it to a vertex of the
 * road network. MunicipalityPoints fills a vector in the order of region.Municipalities, and
 * SnapToRoads reads that vector together with the pixel grid and answers in the same order. Both
 * index by municipality number - 1, so the numbers must run from 1 without gaps, in step with
 * region.Municipalities.
 */
#include "import/MunicipalityPoints.h"

#include "import/ImportError.h"
#include "import/ImportRaster.h"
#include "model/Region.h"

#include <ogr_api.h>
#include <ogrsf_frmts.h>

#include <cmath>

namespace tembrook {

namespace {

// A point on the municipality's surface (GEOS: inside its largest part, not
// its centre, which may lie outside an L- or C-shaped municipality).
QPointF PointOnSurface(const TSourceMunicipality& m)
{
    // OGRGeometry::PointOnSurface(OGRPoint*) refuses an empty point and leaves
    // it at (0, 0); the C function returns a new geometry or null instead.
    const std::unique_ptr<OGRGeometry> point(
        OGRGeometry::FromHandle(OGR_G_PointOnSurface(OGRGeometry::ToHandle(const_cast<OGRMultiPolygon*>(m.Shape.get())))));
    // wkbFlatten drops the Z and M flags, so a point with a height still counts as a point.
    if (!point || point->IsEmpty() || wkbFlatten(point->getGeometryType()) != wkbPoint)
        throw TImportError(QStringLiteral("%1 %2").arg(m.Code, m.Name), 0,
                           QStringLiteral("no point on the municipality's surface can be found (is its polygon valid?)"));
    return {point->toPoint()->getX(), point->toPoint()->getY()};
}

} // namespace

std::vector<QPointF> MunicipalityPoints(const TSourceRegion& region, const std::filesystem::path& townHalls, const QString& codeField)
{
    std::vector<QPointF> points(region.Municipalities.size());
    // Records which slots were filled, since (0, 0), the value an unfilled point starts with, is
    // also a possible coordinate.
    std::vector<bool> given(points.size(), false);
    if (!townHalls.empty()) {
        const QString file = SourceName(townHalls);
        const std::unique_ptr<GDALDataset> ds = OpenVectorSource(townHalls);
        OGRLayer* layer = ds->GetLayer(0);
        if (!layer->GetSpatialRef()) throw TImportError(file, 0, QStringLiteral("the layer has no coordinate system"));
        const QString field = codeField.isEmpty() ? (layer->GetLayerDefn()->GetFieldIndex("N03_007") >= 0 ? QStringLiteral("N03_007") : QStringLiteral("code")) : codeField;
        const int index = layer->GetLayerDefn()->GetFieldIndex(field.toUtf8().constData());
        if (index < 0) throw TImportError(file, 0, QStringLiteral("missing code field %1").arg(field));
        const auto transform = TransformTo(*layer->GetSpatialRef(), *region.Crs, file);
        for (auto& feature : *layer) {
            const OGRGeometry* g = feature->GetGeometryRef();
            // Features without a geometry and multipoints are passed over; their municipalities
            // get a surface point unless another feature supplies one.
            if (!g || wkbFlatten(g->getGeometryType()) != wkbPoint) continue;
            const TSourceMunicipality* m = region.ByCode(QString::fromUtf8(feature->GetFieldAsString(index)).trimmed());
            // A code outside the region is ignored, so the layer may cover a wider area than the
            // import.
            if (!m) continue;
            double x = g->toPoint()->getX(), y = g->toPoint()->getY();
            if (!transform->Transform(1, &x, &y)) throw TImportError(file, static_cast<int>(feature->GetFID()), QStringLiteral("the point cannot be moved into the region's coordinate system"));
            // When several points carry the same code, the last one in layer order stays.
            points[static_cast<std::size_t>(m->Number - 1)] = {x, y};
            given[static_cast<std::size_t>(m->Number - 1)] = true;
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!given[i]) points[i] = PointOnSurface(region.Municipalities[i]);
    return points;
}

std::vector<int> SnapToRoads(const TSourceRegion& region, const TRoadNetwork& roads, const std::vector<QPointF>& points,
                             const std::vector<std::uint8_t>& numbers)
{
    const std::size_t n = region.Municipalities.size();
    std::vector<int> best(n, -1);
    std::vector<double> bestSquare(n, 0);
    for (std::size_t v = 0; v < roads.Vertices.size(); ++v) {
        const QPointF pixel = GridPixel(region, roads.Vertices[v]);
        // Floor rather than a plain cast: a pixel position of -0.4 would be cut to 0 and taken as
        // inside the grid, while floor gives -1, which the next test rejects.
        const int c = static_cast<int>(std::floor(pixel.x())), r = static_cast<int>(std::floor(pixel.y()));
        if (c < 0 || r < 0 || c >= RasterSize || r >= RasterSize) continue;
        const int m = numbers[static_cast<std::size_t>(r) * RasterSize + c];
        if (m == 0) continue;
        // Each vertex is measured only against the point of the municipality it lies in, so a
        // nearer road across the border is not chosen.
        const QPointF d = roads.Vertices[v] - points[static_cast<std::size_t>(m - 1)];
        const double square = d.x() * d.x() + d.y() * d.y();
        // Squares order the same way as distances, so no root is needed. The test for -1 comes
        // first because bestSquare starts at 0, which no distance could beat. On a tie the earlier
        // vertex stays: squares 25, 9, 9 pick the second.
        if (best[m - 1] < 0 || square < bestSquare[m - 1]) { best[m - 1] = static_cast<int>(v); bestSquare[m - 1] = square; }
    }
    return best;
}

} // namespace tembrook
