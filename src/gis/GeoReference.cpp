#include "gis/GeoReference.h"

#include "gdal/GdalModule.h"
#include "platform/TextFile.h"

#include <cmath>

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
    if (epsg <= 0 || !gdal.Value()->KnownEpsg(epsg)) return Failure(QStringLiteral("EPSG code %1 is unknown").arg(epsg));
    reference.Epsg = epsg;
    return reference;
}

std::optional<TDeclaredReference> DeclaredGeoReference(const TRegion& region)
{
    if (!region.Grid) return std::nullopt;
    const auto& gt = region.Grid->GeoTransform;
    TDeclaredReference declared;
    // The geotransform gives the top-left corner of the picture; the world file the centre of its first pixel.
    declared.Reference.WorldFile = {gt[1], gt[4], gt[2], gt[5], gt[0] + 0.5 * gt[1] + 0.5 * gt[2], gt[3] + 0.5 * gt[4] + 0.5 * gt[5]};
    declared.Wkt = region.Grid->Wkt;
    return declared;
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
            for (TPolygon& polygon : feature.Polygons) {
                MoveRing(polygon.Outer, reference);
                for (TRing& hole : polygon.Holes) MoveRing(hole, reference);
            }
        }
}

} // namespace tembrook
