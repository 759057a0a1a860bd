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
    const double width = gt[1], height = -gt[5];
    if (!(width > 0) || !(height > 0))
        return QStringLiteral("\"geotransform\" の画素の大きさ (%1, %2) は正の値でなければなりません (行は上から下へ: 6 番目は負)")
            .arg(gt[1])
            .arg(gt[5]);
    // A centimetre: a region 18 m across. Smaller sizes are degrees written where metres belong.
    constexpr double smallestPixelMetres = 0.01;
    if (width < smallestPixelMetres)
        return QStringLiteral("\"geotransform\" の画素の大きさ %1 はメートルではありません (度で書かれていませんか)").arg(width);
    if (std::abs(width - height) > 1e-6 * width)
        return QStringLiteral("\"geotransform\" の画素は正方形でなければなりません (%1 × %2)").arg(width).arg(height);
    return {};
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
    auto count = [&](const char* key, int limit) {
        const QJsonValue v = root.value(QLatin1String(key));
        const int n = v.isDouble() ? v.toInt(-1) : -1;
        if (n < 1 || n > limit || n != v.toDouble())
            throw FileError(name, QStringLiteral("\"%1\" は 1..%2 の整数でなければなりません").arg(QLatin1String(key)).arg(limit));
        return n;
    };
    const int municipalities = count("municipalities", MunicipalityCount);
    const int subprefectures = count("subprefectures", SubprefectureCount);
    TRegionGrid grid;
    grid.Wkt = root.value(QStringLiteral("crs")).toString();
    const QJsonArray transform = root.value(QStringLiteral("geotransform")).toArray();
    if (transform.size() != 6) throw FileError(name, QStringLiteral("\"geotransform\" は 6 個の数値でなければなりません"));
    for (int i = 0; i < 6; ++i) {
        if (!transform[i].isDouble()) throw FileError(name, QStringLiteral("\"geotransform\" は 6 個の数値でなければなりません"));
        grid.GeoTransform[static_cast<std::size_t>(i)] = transform[i].toDouble();
    }
    if (const QString fault = GeoTransformFault(grid.GeoTransform); !fault.isEmpty()) throw FileError(name, fault);
    TRegionDeclaration declaration;
    declaration.Municipalities = municipalities;
    declaration.Subprefectures = subprefectures;
    declaration.Grid = grid;
    for (const QJsonValue& v : root.value(QStringLiteral("sources")).toArray()) {
        const QJsonObject o = v.toObject();
        declaration.Sources.push_back({o.value(QStringLiteral("role")).toString(), o.value(QStringLiteral("file")).toString(),
                                       o.value(QStringLiteral("sha256")).toString()});
    }
    return declaration;
}

void LoadRegionDeclaration(TRegion& region)
{
    const auto declaration = ReadRegionDeclaration(region.Dir);
    if (!declaration) return;
    region.Municipalities = declaration->Municipalities;
    region.Subprefectures = declaration->Subprefectures;
    if (!declaration->Grid.Wkt.isEmpty()) region.Grid = declaration->Grid;
}

} // namespace tembrook
