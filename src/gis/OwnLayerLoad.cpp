/*
 * Reads a user's vector file into raster coordinates and refuses one that cannot be placed on the
 * region's map. LoadOwnLayerFeatures does the work: read through GDAL, match the coordinate
 * systems, convert, then compare with the raster's bounds. NewOwnLayer wraps it for one new file
 * and passes on its failure, while LoadOwnLayers fills in layers already listed and collects
 * messages instead of stopping.
 */
#include "gis/OwnLayerLoad.h"

#include "gdal/GdalModule.h"
#include "gis/GeoReference.h"

#include <QFileInfo>

namespace tembrook {

namespace {

// Coordinates of the declared system back to world (raster) coordinates: the
// inverse of Georeferenced.
class TToWorld {
public:
    // det is A*E - B*D, since the world file order puts D at 1 and B at 2. It divides both
    // results, so it must not be zero.
    explicit TToWorld(const TGeoReference& reference) : w(reference.WorldFile), det(w[0] * w[3] - w[2] * w[1]) {}
    QPointF operator()(QPointF p) const
    {
        const double dx = p.x() - w[4], dy = p.y() - w[5];
        // Solves the two linear equations by Cramer's rule. With A = 10, E = -10, no rotation, C =
        // 1000 and F = 2000, the point (1050, 1970) gives dx = 50, dy = -30, det = -100, so column
        // 5 and row 3.
        const double column = (w[3] * dx - w[2] * dy) / det, row = (w[0] * dy - w[1] * dx) / det;
        // World file rows count downward and stored rows upward, so row 0 becomes RasterSize - 1.
        return {column, RasterSize - 1 - row};
    }

private:
    // Must stay declared before det, whose initializer reads it.
    std::array<double, 6> w;
    double det;
};

// Overwrites the coordinates in place, so it may run only once on a set of features.
void MoveAll(TOwnFeatures& f, const TToWorld& toWorld)
{
    for (QPointF& p : f.Points) p = toWorld(p);
    for (auto& line : f.Lines)
        for (QPointF& p : line) p = toWorld(p);
    for (TPolygon& polygon : f.Polygons) {
        for (QPointF& p : polygon.Outer) p = toWorld(p);
        for (TRing& hole : polygon.Holes)
            for (QPointF& p : hole) p = toWorld(p);
    }
}

// Also the search text by which LoadOwnLayers swaps the ending of a message, so failures must
// contain it unchanged.
const QString NothingAdded = QStringLiteral("何も追加しませんでした.");

} // namespace

TResult<std::shared_ptr<const TOwnFeatures>> LoadOwnLayerFeatures(const TRegion& region, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile())
        return Failure(QStringLiteral("レイヤ「%1」を読めません: ファイル \"%2\" がありません. %3").arg(name, path, NothingAdded));
    const auto gdal = LoadGdalModule();
    if (!gdal)
        return Failure(QStringLiteral("レイヤ「%1」を読めません: レイヤの読み込みには GDAL のモジュールが要ります (%2). %3")
                           .arg(name, gdal.Error(), NothingAdded));
    // Only a region whose declaration names its system knows where on the earth it lies.
    const std::optional<TDeclaredReference> declared =
        region.Grid && !region.Grid->Wkt.trimmed().isEmpty() ? DeclaredGeoReference(region) : std::nullopt;
    // The declared system is handed to the reader because the conversion below inverts that
    // system's georeference.
    auto read = gdal.Value()->ReadVectorFile(path, declared ? declared->Wkt : QString());
    if (!read)
        return Failure(QStringLiteral("レイヤ「%1」を読めません: GDAL の読めるベクタファイル (GeoPackage, Shapefile, GeoJSON, KML など) "
                                      "ではないか, 壊れています (%2). %3")
                           .arg(name, read.Error(), NothingAdded));
    auto features = std::make_shared<TOwnFeatures>(std::move(read.Value()));
    // Comes before the bounds are taken, so BoundsOf has something to measure.
    if (features->Empty())
        return Failure(QStringLiteral("レイヤ「%1」には地図に描ける地物 (点, 線, 面) がありません. %2").arg(name, NothingAdded));
    if (declared && !features->HasCrs)
        return Failure(QStringLiteral("レイヤ「%1」には座標系がありません: この地域は座標系を宣言している (Region.json) ので, "
                                      "座標系のないファイルは地図のどこに置くか決められません. %2")
                           .arg(name, NothingAdded));
    if (!declared && features->HasCrs)
        return Failure(QStringLiteral("レイヤ「%1」は座標系を持っていますが, この地域は座標系を宣言していません (Region.json がありません). "
                                      "この地域に置けるのは, 座標が地図の画素 (列, 下から数えた行) のファイルだけです. %2")
                           .arg(name, NothingAdded));
    // Without a declaration the coordinates already count pixels and stay as read.
    if (declared) MoveAll(*features, TToWorld(declared->Reference));
    // Pixel edges, not centres, bound the raster.
    constexpr double low = -0.5, high = RasterSize - 0.5;
    const TFeatureBounds b = BoundsOf(*features);
    // Refuses only features wholly outside; a partial overlap or a touch at the edge passes. A
    // right end at -0.5 is accepted, one at -0.6 is not.
    if (b.Right < low || b.Left > high || b.Top < low || b.Bottom > high)
        return Failure(QStringLiteral("レイヤ「%1」は地域の外にあります: 地物は地図の画素で列 %2〜%3, 行 %4〜%5 にあり, "
                                      "地域の地図は列・行とも 0〜%6 です. %7")
                           .arg(name)
                           .arg(b.Left, 0, 'f', 0)
                           .arg(b.Right, 0, 'f', 0)
                           .arg(b.Bottom, 0, 'f', 0)
                           .arg(b.Top, 0, 'f', 0)
                           .arg(RasterSize - 1)
                           .arg(NothingAdded));
    return std::shared_ptr<const TOwnFeatures>(std::move(features));
}

TResult<TOwnLayer> NewOwnLayer(const TRegion& region, const QString& path, int style)
{
    auto features = LoadOwnLayerFeatures(region, path);
    if (!features) return Failure(features.Error());
    TOwnLayer layer;
    // Stored as an absolute path so that a later reload does not depend on the working directory.
    layer.Path = QFileInfo(path).absoluteFilePath();
    layer.Name = QFileInfo(path).fileName();
    layer.Style = NewLayerStyle(style);
    layer.Features = features.Value();
    return layer;
}

QStringList LoadOwnLayers(const TRegion& region, std::vector<TOwnLayer>& layers)
{
    QStringList messages;
    for (TOwnLayer& layer : layers) {
        // Layers that already have features are skipped, so a repeated call tries only those that
        // failed or are new.
        if (layer.Features) continue;
        auto features = LoadOwnLayerFeatures(region, layer.Path);
        // A failed layer stays in the list without features, so the message's ending is changed to
        // say so.
        if (features) layer.Features = features.Value();
        else messages << QString(features.Error()).replace(NothingAdded, QStringLiteral("計画には残しますが, 地図には描きません."));
    }
    return messages;
}

} // namespace tembrook
