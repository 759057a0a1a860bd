/*
 * Turns a region's declaration into JSON bytes and back, and puts a declaration that was read into
 * a region. Reading checks the counts, then the grid, then the radii, and throws at the first
 * fault. LoadRegionDeclaration touches the region only after the whole declaration has been read,
 * so a broken one changes nothing there. It has to run before the tables are loaded, because their
 * loaders take row counts and index limits from the fields set here.
 */
#include "model/RegionDeclaration.h"

#include "model/FileError.h"
#include "platform/TextFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace tembrook {

QByteArray RegionDeclarationBytes(const TRegionDeclaration& declaration)
{
    QJsonObject root;
    root.insert(QStringLiteral("format"), 1);
    root.insert(QStringLiteral("municipalities"), declaration.Municipalities);
    root.insert(QStringLiteral("subprefectures"), declaration.Subprefectures);
    root.insert(QStringLiteral("crs"), declaration.Grid.Wkt);
    QJsonArray transform;
    for (double v : declaration.Grid.GeoTransform) transform.append(v);
    root.insert(QStringLiteral("geotransform"), transform);
    QJsonArray sources;
    for (const TDeclaredSource& s : declaration.Sources)
        sources.append(QJsonObject{{QStringLiteral("role"), s.Role}, {QStringLiteral("file"), s.File},
                                   {QStringLiteral("sha256"), s.Sha256}});
    root.insert(QStringLiteral("sources"), sources);
    // Without radii the key is left out, not written as an empty array: reading refuses an empty
    // array, while an absent key stands for the default radii.
    if (declaration.Radii) {
        QJsonArray radii;
        for (int km : *declaration.Radii) radii.append(km);
        root.insert(QStringLiteral("reach_km"), radii);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

namespace {
// What is wrong with a declared geotransform, empty when nothing. The map counts
// kilometres from the pixel size in metres, so the pixels must be square metres
// (or more) with rows running down the picture, as the importer writes them.
QString GeoTransformFault(const std::array<double, 6>& gt)
{
    for (double v : gt)
        if (!std::isfinite(v)) return QStringLiteral("\"geotransform\" は有限の数値でなければなりません");
    // The sixth number is negative when rows run downward, so its sign is turned: 100 and -100
    // give width 100 and height 100, while 100 and 100 give height -100 and fail.
    const double width = gt[1], height = -gt[5];
    if (!(width > 0) || !(height > 0))
        return QStringLiteral("\"geotransform\" の画素の大きさ (%1, %2) は正の値でなければなりません (行は上から下へ: 6 番目は負)")
            .arg(gt[1])
            .arg(gt[5]);
    // A centimetre: a region 18 m across. Smaller sizes are degrees written where metres belong.
    constexpr double smallestPixelMetres = 0.01;
    if (width < smallestPixelMetres)
        return QStringLiteral("\"geotransform\" の画素の大きさ %1 はメートルではありません (度で書かれていませんか)").arg(width);
    // The tolerance is relative, one part in a million, so small rounding passes: pixels of 100 m
    // may differ by 0.0001 m between the two sides.
    if (std::abs(width - height) > 1e-6 * width)
        return QStringLiteral("\"geotransform\" の画素は正方形でなければなりません (%1 × %2)").arg(width).arg(height);
    return {};
}

// The radii of "reach_km": 1 to 5 whole km, each above the one before, the first above 0.
TReachRadii DeclaredRadii(const QJsonValue& value, const QString& file)
{
    const auto fail = [&file](const QString& why) {
        return FileError(file, QStringLiteral("\"reach_km\" %1 (例: [30, 60, 90])").arg(why));
    };
    if (!value.isArray()) throw fail(QStringLiteral("は km の整数の配列でなければなりません"));
    const QJsonArray array = value.toArray();
    // Has to come before the loop, which writes km at the array's own index and would run past its
    // fixed size.
    if (array.isEmpty() || array.size() > TReachRadii::MaxCount)
        throw fail(QStringLiteral("は 1 から %1 個の半径です (%2 個あります)").arg(TReachRadii::MaxCount).arg(array.size()));
    std::array<int, TReachRadii::MaxCount> km{};
    for (qsizetype i = 0; i < array.size(); ++i) {
        // A value such as 50.5 differs from its floor and is refused. The range test also precedes
        // the cast below, which is undefined for a number too large for int.
        const double v = array[i].toDouble(-1);
        // Up to the farthest road distance a table can hold (999 stands for none).
        if (!array[i].isDouble() || v != std::floor(v) || v < 1 || v >= NoRoadDistance)
            throw fail(QStringLiteral("の %1 番目は 1 から 998 までの整数 (km) でなければなりません").arg(i + 1));
        km[static_cast<std::size_t>(i)] = static_cast<int>(v);
        // [30, 60, 60] fails at the third value, since 60 <= 60. The TReachRadii constructor
        // relies on this order and does not test it.
        if (i > 0 && km[static_cast<std::size_t>(i)] <= km[static_cast<std::size_t>(i - 1)])
            throw fail(QStringLiteral("は小さい順に並び, 同じ値を繰り返しません (%1 の後に %2)")
                           .arg(km[static_cast<std::size_t>(i - 1)])
                           .arg(km[static_cast<std::size_t>(i)]));
    }
    return TReachRadii(km.data(), km.data() + array.size());
}
} // namespace

std::optional<TRegionDeclaration> ReadRegionDeclaration(const std::filesystem::path& dir)
{
    const auto path = dir / RegionDeclarationFile;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    const QString name = QString::fromLatin1(RegionDeclarationFile);
    const auto bytes = ReadDataFile(path);
    if (!bytes) throw FileError(name, QStringLiteral("ファイルを読めません: %1").arg(bytes.Error()));
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes.Value(), &parse);
    if (doc.isNull())
        throw FileError(name, QStringLiteral("JSON として読めません: %1 (位置 %2)").arg(parse.errorString()).arg(parse.offset));
    if (!doc.isObject()) throw FileError(name, QStringLiteral("JSON のオブジェクト ({ ... }) ではありません"));
    const QJsonObject root = doc.object();
    // An absent key gives limit, the full capacity. A string, 0, 12.5 or a number above limit is
    // refused, because the counts later bound the indexes into tables of fixed size.
    auto count = [&](const char* key, int limit) {
        const QJsonValue v = root.value(QLatin1String(key));
        if (v.isUndefined()) return limit;
        const int n = v.isDouble() ? v.toInt(-1) : -1;
        if (n < 1 || n > limit || n != v.toDouble())
            throw FileError(name, QStringLiteral("\"%1\" は 1..%2 の整数でなければなりません").arg(QLatin1String(key)).arg(limit));
        return n;
    };
    const int municipalities = count("municipalities", MunicipalityCount);
    const int subprefectures = count("subprefectures", SubprefectureCount);
    TRegionGrid grid;
    // A region that says nothing of where it lies (only its radii, say) has no grid, as the demo region.
    if (root.contains(QStringLiteral("crs")) || root.contains(QStringLiteral("geotransform"))) {
        grid.Wkt = root.value(QStringLiteral("crs")).toString();
        const QJsonArray transform = root.value(QStringLiteral("geotransform")).toArray();
        // A missing value, or one that is no array, reads as an empty array, so a "crs" without
        // its six numbers ends here.
        if (transform.size() != 6) throw FileError(name, QStringLiteral("\"geotransform\" は 6 個の数値でなければなりません"));
        for (int i = 0; i < 6; ++i) {
            if (!transform[i].isDouble()) throw FileError(name, QStringLiteral("\"geotransform\" は 6 個の数値でなければなりません"));
            grid.GeoTransform[static_cast<std::size_t>(i)] = transform[i].toDouble();
        }
        if (const QString fault = GeoTransformFault(grid.GeoTransform); !fault.isEmpty()) throw FileError(name, fault);
    }
    TRegionDeclaration declaration;
    declaration.Municipalities = municipalities;
    declaration.Subprefectures = subprefectures;
    declaration.Grid = grid;
    // Sources are taken unchecked: a missing list gives no entries, and a missing or non-string
    // member gives an empty string.
    for (const QJsonValue& v : root.value(QStringLiteral("sources")).toArray()) {
        const QJsonObject o = v.toObject();
        declaration.Sources.push_back({o.value(QStringLiteral("role")).toString(), o.value(QStringLiteral("file")).toString(),
                                       o.value(QStringLiteral("sha256")).toString()});
    }
    // Tested by presence, so a key set to null is refused as not being an array and does not pass
    // for an absent one.
    if (root.contains(QStringLiteral("reach_km")))
        declaration.Radii = DeclaredRadii(root.value(QStringLiteral("reach_km")), name);
    return declaration;
}

void LoadRegionDeclaration(TRegion& region)
{
    const auto declaration = ReadRegionDeclaration(region.Dir);
    if (!declaration) return;
    region.Municipalities = declaration->Municipalities;
    region.Subprefectures = declaration->Subprefectures;
    // A geotransform without a CRS leaves the region without a grid, since the six numbers alone
    // do not say where it lies.
    if (!declaration->Grid.Wkt.isEmpty()) region.Grid = declaration->Grid;
    region.Radii = declaration->Radii.value_or(DefaultReachRadii);
}

} // namespace tembrook
