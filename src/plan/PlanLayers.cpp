/*
 * Converts the planner's own layers to the JSON array of a plan file and back. The file keeps a
 * layer's path, name, visibility and style but not its features, so the layers from PlanLayersOf
 * have Features null and must still be read from Path. List order is kept, as it is the drawing
 * order. One bad layer refuses the whole list.
 */
#include "plan/PlanLayers.h"

#include <QColor>
#include <QDir>
#include <QJsonObject>
#include <cmath>

namespace tembrook {

QJsonArray PlanLayersJson(const std::vector<TOwnLayer>& layers)
{
    QJsonArray out;
    for (const TOwnLayer& layer : layers) {
        QJsonObject o;
        o.insert(QStringLiteral("path"), layer.Path);
        o.insert(QStringLiteral("name"), layer.Name);
        o.insert(QStringLiteral("shown"), layer.Shown);
        // Layer colours such as 0xE0009C have a zero alpha byte; fromRgb ignores it, and this one
        // is written as #e0009c.
        o.insert(QStringLiteral("colour"), QColor::fromRgb(layer.Style.Colour).name(QColor::HexRgb));
        // Two decimals: what the legend's width box offers.
        o.insert(QStringLiteral("width_mm"), std::round(double(layer.Style.WidthMm) * 100) / 100);
        o.insert(QStringLiteral("symbol"), PointSymbolWord(layer.Style.Symbol));
        out.append(o);
    }
    return out;
}

TResult<std::vector<TOwnLayer>> PlanLayersOf(const QJsonValue& value, const std::filesystem::path& base)
{
    std::vector<TOwnLayer> layers;
    // PlanJson leaves the key out when there are no layers, so absence means an empty list and not
    // an error.
    if (value.isNull() || value.isUndefined()) return layers;
    const auto bad = [](const QString& what) {
        return Failure(QStringLiteral("計画ファイルが正しくありません: %1").arg(what));
    };
    if (!value.isArray()) return bad(QStringLiteral("\"layers\" はレイヤの配列です"));
    for (const QJsonValue& v : value.toArray()) {
        const QJsonObject o = v.toObject();
        const QString path = o.value(QStringLiteral("path")).toString();
        if (!v.isObject() || path.isEmpty()) return bad(QStringLiteral("\"layers\" の各レイヤには \"path\" (ファイル) が要ります"));
        TOwnLayer layer;
        const std::filesystem::path file = path.toStdString();
        // With base /plans, "data/roads" becomes /plans/data/roads.
        layer.Path = file.is_absolute() ? path
                                        : QDir::cleanPath(QString::fromStdString((base / file).lexically_normal().string()));
        layer.Name = o.value(QStringLiteral("name")).toString();
        if (layer.Name.isEmpty()) layer.Name = QString::fromStdString(file.filename().string());
        layer.Shown = o.value(QStringLiteral("shown")).toBool(true);
        const QColor colour(o.value(QStringLiteral("colour")).toString());
        if (!colour.isValid()) return bad(QStringLiteral("レイヤ「%1」の \"colour\" は #rrggbb の色です").arg(layer.Name));
        // QColor::rgb fills the alpha byte with FF. The mask gives 0xE0009C and not 0xFFE0009C, so
        // a colour read back compares equal to the one NewLayerStyle gave.
        layer.Style.Colour = colour.rgb() & 0xFFFFFFu;
        const double width = o.value(QStringLiteral("width_mm")).toDouble(-1);
        if (!(width >= OwnLayerMinWidthMm && width <= OwnLayerMaxWidthMm))
            return bad(QStringLiteral("レイヤ「%1」の \"width_mm\" は %2 から %3 までの数です")
                           .arg(layer.Name)
                           .arg(double(OwnLayerMinWidthMm))
                           .arg(double(OwnLayerMaxWidthMm)));
        layer.Style.WidthMm = float(width);
        // A missing or unknown symbol is not refused; it becomes Circle.
        layer.Style.Symbol = PointSymbolOf(o.value(QStringLiteral("symbol")).toString());
        layers.push_back(std::move(layer));
    }
    return layers;
}

} // namespace tembrook
