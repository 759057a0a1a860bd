#include "gis/GeoReference.h"

#include "gis/GdalHandles.h"
#include "platform/TextFile.h"

#include <ogr_srs_api.h>

#include <cmath>
#include <numbers>

namespace tembrook {

namespace {

QString PathText(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

// Whether GDAL knows the code, and what it counts in.
bool KnownEpsg(int code, TGeoReference& reference)
{
    // PROJ reports an unknown code on stderr; the caller words the failure itself.
    CPLPushErrorHandler(CPLQuietErrorHandler);
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    const bool known = OSRImportFromEPSG(srs, code) == OGRERR_NONE;
    if (known) {
        reference.Geographic = OSRIsGeographic(srs) != 0;
        if (!reference.Geographic) reference.MetresPerUnit = OSRGetLinearUnits(srs, nullptr);
    }
    OSRDestroySpatialReference(srs);
    CPLPopErrorHandler();
    return known;
}

constexpr double EarthRadiusMetres = 6371008.8;

// The reach circle of km around centre, counter-clockwise, in the reference's units.
TRing CircleAround(QPointF centre, double km, const TGeoReference& reference, int corners)
{
    TRing ring;
    for (int k = 0; k <= corners; ++k) {
        const double angle = 2 * std::numbers::pi * (k % corners) / corners;  // from east, counter-clockwise
        if (!reference.Geographic) {
            const double r = km * 1000 / reference.MetresPerUnit;
            ring.emplace_back(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
            continue;
        }
        // The point km away on a sphere, bearing measured from north.
        const double bearing = std::numbers::pi / 2 - angle, d = km * 1000 / EarthRadiusMetres;
        const double lat1 = centre.y() * std::numbers::pi / 180, lon1 = centre.x() * std::numbers::pi / 180;
        const double lat2 = std::asin(std::sin(lat1) * std::cos(d) + std::cos(lat1) * std::sin(d) * std::cos(bearing));
        const double lon2 = lon1 + std::atan2(std::sin(bearing) * std::sin(d) * std::cos(lat1),
                                              std::cos(d) - std::sin(lat1) * std::sin(lat2));
        ring.emplace_back(lon2 * 180 / std::numbers::pi, lat2 * 180 / std::numbers::pi);
    }
    return ring;
}

void MoveRing(TRing& ring, const TGeoReference& reference)
{
    for (QPointF& p : ring) p = Georeferenced(reference, p);
}

} // namespace

TResult<TGeoReference> LoadGeoReference(const std::filesystem::path& worldFile, int epsg)
{
    const std::optional<QByteArray> bytes = ReadFileBytes(worldFile);
    if (!bytes) return Failure(QStringLiteral("world file \"%1\" cannot be read").arg(PathText(worldFile)));
    QStringList lines = QString::fromUtf8(*bytes).split(u'\n');
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.removeLast();
    if (lines.size() != 6)
        return Failure(QStringLiteral("world file \"%1\" must hold six numbers, one per line, not %2 lines")
                           .arg(PathText(worldFile))
                           .arg(lines.size()));
    TGeoReference reference;
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        const double value = lines[i].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return Failure(QStringLiteral("world file \"%1\", line %2: '%3' is not a number")
                               .arg(PathText(worldFile))
                               .arg(i + 1)
                               .arg(lines[i].trimmed()));
        reference.WorldFile[static_cast<std::size_t>(i)] = value;
    }
    const auto& w = reference.WorldFile;
    if (w[0] * w[3] - w[2] * w[1] == 0)
        return Failure(QStringLiteral("world file \"%1\" maps the raster onto a line (its pixel sizes are zero)")
                           .arg(PathText(worldFile)));
    RegisterGdalDrivers();
    if (epsg <= 0 || !KnownEpsg(epsg, reference)) return Failure(QStringLiteral("EPSG code %1 is unknown").arg(epsg));
    reference.Epsg = epsg;
    if (reference.Geographic) {
        for (const double column : {-0.5, RasterSize - 0.5})
            for (const double row : {-0.5, RasterSize - 0.5}) {
                const double x = w[0] * column + w[2] * row + w[4], y = w[1] * column + w[3] * row + w[5];
                if (std::abs(x) > 180 || std::abs(y) > 90)
                    return Failure(QStringLiteral("world file \"%1\" puts the raster off the globe (%2, %3): EPSG code %4 "
                                                  "counts degrees, the world file seems to count metres")
                                       .arg(PathText(worldFile))
                                       .arg(x)
                                       .arg(y)
                                       .arg(epsg));
            }
    } else if (std::hypot(w[0], w[1]) * reference.MetresPerUnit < 0.01) {
        return Failure(QStringLiteral("world file \"%1\" gives pixels of %2 m: EPSG code %3 counts metres, the world "
                                      "file seems to count degrees")
                           .arg(PathText(worldFile))
                           .arg(std::hypot(w[0], w[1]) * reference.MetresPerUnit)
                           .arg(epsg));
    }
    return reference;
}

QPointF Georeferenced(const TGeoReference& reference, QPointF world)
{
    // The world file counts the picture's rows from its top; world y counts stored rows from the bottom.
    const double column = world.x(), row = RasterSize - 1 - world.y();
    const auto& w = reference.WorldFile;
    return {w[0] * column + w[2] * row + w[4], w[1] * column + w[3] * row + w[5]};
}

void Georeference(std::vector<TGisLayer>& layers, const TGeoReference& reference)
{
    for (TGisLayer& layer : layers)
        for (TGisFeature& feature : layer.Features) {
            feature.Point = Georeferenced(reference, feature.Point);
            if (layer.Name == QLatin1String(ReachCircleLayer) && feature.Polygons.size() == 1 && feature.Values.size() > 2) {
                const auto* km = std::get_if<long long>(&feature.Values[2]);
                const int corners = static_cast<int>(feature.Polygons[0].Outer.size()) - 1;
                if (km && corners >= 3) {
                    feature.Polygons[0].Outer = CircleAround(feature.Point, static_cast<double>(*km), reference, corners);
                    continue;
                }
            }
            for (TPolygon& polygon : feature.Polygons) {
                MoveRing(polygon.Outer, reference);
                for (TRing& hole : polygon.Holes) MoveRing(hole, reference);
            }
        }
}

} // namespace tembrook
