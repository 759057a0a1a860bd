/*
 * Moves geometry from raster pixels into a map's coordinate system and checks that the system and
 * the raster's placement fit together. A reference comes either from a world file with an EPSG
 * code (LoadGeoReference) or from a region's own grid (DeclaredGeoReference, to be tested with
 * CheckDeclaredReference). Both end in the same six numbers, which Georeferenced applies to a
 * point and Georeference to whole layers. The checks ask the GDAL module about the system, so they
 * fail when it cannot be loaded.
 */
#include "gis/GeoReference.h"

#include "gdal/GdalModule.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tembrook {

namespace {

QString PathText(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

void MoveRing(TRing& ring, const TGeoReference& reference)
{
    for (QPointF& p : ring) p = Georeferenced(reference, p);
}

// The raster's outer corners (pixel edges, not centres) in the world file's coordinates.
std::array<QPointF, 4> RasterCorners(const TGeoReference& reference)
{
    // Pixel centres lie at 0 to RasterSize - 1, so the outer edges are half a pixel beyond them.
    const double low = -0.5, high = RasterSize - 0.5;
    return {Georeferenced(reference, {low, low}), Georeferenced(reference, {high, low}),
            Georeferenced(reference, {low, high}), Georeferenced(reference, {high, high})};
}

// Whether the world file counts in the units of the code: a failure saying why not.
TResult<> CheckUnits(const TGeoReference& reference, const std::filesystem::path& worldFile)
{
    if (reference.Geographic) {
        // The mapping is affine, so its extremes fall on the corners and no inner point needs a
        // test. Exactly 180 or 90 degrees still passes.
        for (const QPointF& corner : RasterCorners(reference))
            if (std::abs(corner.x()) > 180 || std::abs(corner.y()) > 90)
                return Failure(QStringLiteral("world file \"%1\" puts a corner of the raster at (%2, %3), off the globe: EPSG "
                                              "code %4 counts degrees of longitude and latitude, the world file seems to "
                                              "count metres")
                                   .arg(PathText(worldFile))
                                   .arg(corner.x(), 0, 'g', 10)
                                   .arg(corner.y(), 0, 'g', 10)
                                   .arg(reference.Epsg));
        return {};
    }
    // A raster of a region with centimetre pixels would be 18 m across: no region is.
    constexpr double smallestPixelMetres = 0.01;
    const auto& w = reference.WorldFile;
    // The lengths of one step along a row and one down a column, so a rotated raster is measured
    // correctly too; the shorter one counts. Steps of 0.0001, plausible as degrees, would be
    // 0.0001 m and are refused, while steps of 10 feet give 3.048 m and pass.
    const double pixel = std::min(std::hypot(w[0], w[1]), std::hypot(w[2], w[3])) * reference.MetresPerUnit;
    if (pixel < smallestPixelMetres)
        return Failure(QStringLiteral("world file \"%1\" gives pixels of %2 m: EPSG code %3 counts metres (or feet), "
                                      "the world file seems to count degrees")
                           .arg(PathText(worldFile))
                           .arg(pixel, 0, 'g', 3)
                           .arg(reference.Epsg));
    return {};
}

constexpr double EarthRadiusMetres = 6371008.8; // the mean radius: a circle on the globe within 0.5 %

// The reach circle of km around centre (in the referenced coordinates), counter-clockwise from east, with
// corners + 1 points (the last repeats the first).
TRing CircleAround(QPointF centre, double km, const TGeoReference& reference, int corners)
{
    TRing ring;
    ring.reserve(static_cast<std::size_t>(corners) + 1);
    for (int k = 0; k <= corners; ++k) {
        // The remainder gives the last point the same angle as the first, so the ring closes on
        // exactly equal numbers. With 4 corners the angles are 0, 90, 180, 270 and 0 degrees.
        const double angle = 2 * std::numbers::pi * (k % corners) / corners;
        if (!reference.Geographic) {
            // Kilometres to units of the system: 1 km is 1000 units in metres, about 3281 in feet.
            const double r = km * 1000 / reference.MetresPerUnit;
            ring.emplace_back(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
            continue;
        }
        // The point km away on the sphere, the bearing counted from north.
        constexpr double degree = std::numbers::pi / 180;
        // Angle 0 is east, which is bearing 90 degrees, and angle 90 is north, bearing 0. d is the
        // distance as an angle at the earth's centre: 100 km is about 0.0157 radians.
        const double bearing = std::numbers::pi / 2 - angle, d = km * 1000 / EarthRadiusMetres;
        const double lat1 = centre.y() * degree, lon1 = centre.x() * degree;
        const double lat2 = std::asin(std::sin(lat1) * std::cos(d) + std::cos(lat1) * std::sin(d) * std::cos(bearing));
        // The longitude is not brought back into ±180, so a circle near the antimeridian can run
        // past 180 degrees.
        const double lon2 =
            lon1 + std::atan2(std::sin(bearing) * std::sin(d) * std::cos(lat1), std::cos(d) - std::sin(lat1) * std::sin(lat2));
        ring.emplace_back(lon2 / degree, lat2 / degree);
    }
    return ring;
}

} // namespace

// Tests the file's numbers by themselves first and loads GDAL only when they hold, so a bad world
// file is reported even where the module is absent.
TResult<TGeoReference> LoadGeoReference(const std::filesystem::path& worldFile, int epsg)
{
    const auto bytes = ReadDataFile(worldFile);
    if (!bytes)
        return Failure(QStringLiteral("world file \"%1\" cannot be read: %2").arg(PathText(worldFile), bytes.Error()));
    // Blank lines at the end are dropped, blank ones in between count; trimming each line later
    // also removes the carriage return of Windows line ends.
    QStringList lines = QString::fromUtf8(bytes.Value()).split(u'\n');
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
    // The area of one pixel, with a sign: steps of 10 and -10 give -100. It is zero when a step is
    // zero or both run in the same direction, and then different pixels would share one place.
    const double determinant = w[0] * w[3] - w[2] * w[1];
    if (determinant == 0)
        return Failure(QStringLiteral("world file \"%1\" maps the raster onto a line (its pixel sizes are zero)")
                           .arg(PathText(worldFile)));
    // Finite numbers can still overflow once multiplied: every geometry would come out null.
    constexpr double farthest = 1e10; // no coordinate system reaches this, in metres or degrees
    bool sane = std::isfinite(determinant);
    for (double column : {0.0, RasterSize - 1.0})
        for (double row : {0.0, RasterSize - 1.0}) {
            const QPointF corner = Georeferenced(reference, QPointF(column, row));
            sane = sane && std::isfinite(corner.x()) && std::isfinite(corner.y()) && std::abs(corner.x()) <= farthest &&
                   std::abs(corner.y()) <= farthest;
        }
    if (!sane)
        return Failure(QStringLiteral("world file \"%1\" puts the raster's corners beyond ±1e10, where no coordinate system reaches")
                           .arg(PathText(worldFile)));
    const auto gdal = LoadGdalModule();
    if (!gdal) return Failure(QStringLiteral("EPSG code %1 cannot be checked: %2").arg(epsg).arg(gdal.Error()));
    // A code of 0 or less is not looked up and ends in the same "unknown" failure as one GDAL does
    // not know.
    const std::optional<TCrsUnits> units = epsg > 0 ? gdal.Value()->EpsgUnits(epsg) : std::nullopt;
    if (!units) return Failure(QStringLiteral("EPSG code %1 is unknown").arg(epsg));
    if (units->Kind == TCrsUnits::Other)
        return Failure(QStringLiteral("EPSG code %1 is neither longitude and latitude nor a map projection").arg(epsg));
    reference.Epsg = epsg;
    // CheckUnits reads both of these, so they must be set before it is called.
    reference.Geographic = units->Kind == TCrsUnits::Geographic;
    reference.MetresPerUnit = units->MetresPerUnit;
    if (auto fits = CheckUnits(reference, worldFile); !fits) return Failure(fits.Error());
    return reference;
}

// Gives nothing for a region without a grid. Only the world file and the WKT are filled in, the
// other members of the reference keep their defaults, and nothing is checked here.
std::optional<TDeclaredReference> DeclaredGeoReference(const TRegion& region)
{
    if (!region.Grid) return std::nullopt;
    // GDAL's order is x origin, x per column, x per row, then the same for y, while the world file
    // puts the origin last. {500000, 100, 0, 6000000, 0, -100} becomes {100, 0, 0, -100, 500050,
    // 5999950}, the origin moving half a pixel inwards.
    const auto& gt = region.Grid->GeoTransform;
    TDeclaredReference declared;
    // The geotransform gives the top-left corner of the picture; the world file the centre of its first pixel.
    declared.Reference.WorldFile = {gt[1], gt[4], gt[2], gt[5], gt[0] + 0.5 * gt[1] + 0.5 * gt[2], gt[3] + 0.5 * gt[4] + 0.5 * gt[5]};
    declared.Wkt = region.Grid->Wkt; // projected in metres: the importer makes it so
    return declared;
}

TResult<> CheckDeclaredReference(const TDeclaredReference& declared)
{
    const auto gdal = LoadGdalModule();
    if (!gdal) return Failure(QStringLiteral("the coordinate system cannot be checked: %1").arg(gdal.Error()));
    // The middle between the first and last pixel centres: with 4 pixels, 0 to 3, it is 1.5.
    const QPointF centre = Georeferenced(declared.Reference, {(RasterSize - 1) / 2.0, (RasterSize - 1) / 2.0});
    const std::optional<TCrsPlace> place = gdal.Value()->CrsPlace(declared.Wkt, centre);
    // WKT can run to many lines, so messages quote only its beginning.
    const QString shown = declared.Wkt.left(60);
    if (!place) return Failure(QStringLiteral("its coordinate system \"%1\" cannot be read").arg(shown));
    // The tolerance allows for rounding in the unit's factor; a system in feet, at about 0.3048,
    // is refused.
    if (place->Units.Kind != TCrsUnits::Projected || std::abs(place->Units.MetresPerUnit - 1) > 1e-9)
        return Failure(QStringLiteral("its coordinate system \"%1\" is not a map projection in metres, but its "
                                      "geotransform counts metres (and the map counts kilometres from it)")
                           .arg(shown));
    if (!place->LonLat)
        return Failure(QStringLiteral("its geotransform puts the raster's centre at (%1, %2), which its coordinate system "
                                      "cannot place on the globe")
                           .arg(centre.x(), 0, 'f', 1)
                           .arg(centre.y(), 0, 'f', 1));
    // A system that names no area of use passes without this test.
    if (const auto& area = place->AreaOfUse) {
        const double lon = place->LonLat->x(), lat = place->LonLat->y();
        const auto [west, south, east, north] = *area;
        // West exceeds east when the area crosses the antimeridian. From 170 to -170, longitude
        // 175 passes by the first half of the test, -175 by the second, and 0 by neither.
        const bool inLongitude = west <= east ? (lon >= west && lon <= east) : (lon >= west || lon <= east);
        if (!inLongitude || lat < south || lat > north)
            return Failure(QStringLiteral("its geotransform puts the raster's centre at longitude %1, latitude %2, outside "
                                          "where its coordinate system is valid (longitude %3 to %4, latitude %5 to %6)")
                               .arg(lon, 0, 'f', 4)
                               .arg(lat, 0, 'f', 4)
                               .arg(west)
                               .arg(east)
                               .arg(south)
                               .arg(north));
    }
    return {};
}

// Flips y and applies the world file, whose numbers pair up as x and y per column, x and y per
// row, then the origin. With {10, 0, 0, -10, 1000, 5000} the point (2, RasterSize - 1) is column 2
// of the top row and lands on (1020, 5000).
QPointF Georeferenced(const TGeoReference& reference, QPointF world)
{
    // The world file counts the picture's rows from its top; world y counts stored rows from the bottom.
    const double column = world.x(), row = RasterSize - 1 - world.y();
    const auto& w = reference.WorldFile;
    return {w[0] * column + w[2] * row + w[4], w[1] * column + w[3] * row + w[5]};
}

// Changes the layers in place, so it must run once on pixel coordinates; a second run would move
// coordinates that are already moved.
void Georeference(std::vector<TGisLayer>& layers, const TGeoReference& reference)
{
    for (TGisLayer& layer : layers)
        for (TGisFeature& feature : layer.Features) {
            feature.Point = Georeferenced(reference, feature.Point);
            // A feature with a radius and one polygon is a circle, drawn anew from its kilometres
            // rather than moved point by point, so that it has the true radius in the target
            // system too.
            if (feature.RadiusKm > 0 && feature.Polygons.size() == 1 && feature.Polygons[0].Outer.size() > 3) {
                // The ring's closing point is not a corner: 65 points mean 64 corners, and the new
                // ring has 65 again. CircleAround expects its centre in referenced coordinates,
                // which is why the point is moved first.
                const int corners = static_cast<int>(feature.Polygons[0].Outer.size()) - 1;
                feature.Polygons[0].Outer = CircleAround(feature.Point, feature.RadiusKm, reference, corners);
                continue;
            }
            for (TPolygon& polygon : feature.Polygons) {
                MoveRing(polygon.Outer, reference);
                for (TRing& hole : polygon.Holes) MoveRing(hole, reference);
            }
        }
}

} // namespace tembrook
