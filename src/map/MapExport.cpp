#include "map/MapExport.h"

#include "map/MapLegend.h"
#include "map/MapRaster.h"
#include "map/ReachMap.h"
#include "map/Boundaries.h"

#include <cmath>
#include <map>

namespace tembrook {

namespace {

// Sheet of the page (A4 landscape), in its own millimetres from the centre.
constexpr float SheetHalfX = 148.5f;
constexpr float SheetHalfY = 105.005356f;
constexpr TPassWindow SheetWindow{-SheetHalfX, -SheetHalfY, SheetHalfX, SheetHalfY,
                                  -SheetHalfX, -SheetHalfY, SheetHalfX, SheetHalfY};

// The scanned window of the raster, to the pixels' outer edges, on a 186 mm wide square scale.
constexpr float WorldLeft = ScanColumnFirst - 0.5f, WorldRight = ScanColumnLast + 0.5f;
constexpr float WorldBottom = ScanRowFirst - 0.5f, WorldTop = ScanRowLast + 0.5f;
constexpr float MapLeft = -143, MapWidth = 186, MapBottom = -82;
constexpr float MmPerWorld = MapWidth / (WorldRight - WorldLeft);
constexpr TPassWindow MapAreaWindow{WorldLeft, WorldBottom, WorldRight, WorldTop,
                                    MapLeft, MapBottom, MapLeft + MapWidth,
                                    MapBottom + (WorldTop - WorldBottom) * MmPerWorld};

constexpr float LegendLeft = 50;
constexpr float MarkerHeight = 3.2f;  // mm
constexpr float LabelHeight = 2.2f;
constexpr float LegendHeight = 3.0f;
constexpr int NearbyCount = 3;  // as the nearby-business list shows them

TJwColor KindColour(int kind) { return static_cast<TJwColor>(kind + 1); }

void Text(TXYImage& img, float x, float y, float height, const QString& text)
{
    img.SetSymbol(height, height / 2, height / 2, 0);
    img.Move(x, y);
    img.Symbol(text);
}

void DrawRings(TXYImage& img, const std::vector<TAreaShape>& areas)
{
    for (const TAreaShape& area : areas)
        for (const TPolygon& polygon : area.Polygons) {
            const auto ring = [&img](const TRing& points) {
                for (std::size_t i = 1; i < points.size(); ++i)
                    img.Line(float(points[i - 1].x()), float(points[i - 1].y()), float(points[i].x()),
                             float(points[i].y()));
            };
            ring(polygon.Outer);
            for (const TRing& hole : polygon.Holes) ring(hole);
        }
}

void DrawBoundaries(TDrawPass& pass, const TRegionBoundaries& boundaries)
{
    TXYImage& img = pass.Image();
    img.SetLineColor(BLACK_);
    pass.SetLayer(QStringLiteral("boundaries"));
    img.SetLineWidth(0.1f);
    img.SetPenColor(0x808080);
    DrawRings(img, boundaries.Municipalities);
    pass.SetLayer(QStringLiteral("subprefectures"));
    img.SetLineWidth(0.35f);
    img.SetPenColor(0x303030);
    DrawRings(img, boundaries.Subprefectures);
}

// Markers of the businesses shown, and with a selection their names beside them.
void DrawBusinesses(TDrawPass& pass, const TRegion& region, const TMapExportOptions& o)
{
    TXYImage& img = pass.Image();
    std::map<std::pair<int, int>, int> labelsAt;  // labels already beside a marker
    const TBusinessRows rows(region, o.Shichoson);
    for (int kind = 0; kind < KindCount; ++kind) {
        if (!o.Kinds[static_cast<std::size_t>(kind)]) continue;
        // With a selection the nearest of the kind, as the nearby list shows them; else every business.
        const std::vector<TBusinessRow> shown = rows.Measured() ? rows.Nearest(kind, NearbyCount) : rows.OfKind(kind);
        const QPoint offset = KojoMarkOffset(kind);
        for (const TBusinessRow& row : shown) {
            // No road reaches it: it is no nearby business, whatever its rank.
            if (rows.Measured() && !row.Reachable()) continue;
            const TSpec& spec = SpecOf(region, row);
            if (!IsMunicipality(spec.ShichosonNo)) continue;
            const TShichoson& place = region.ShichosonData[static_cast<std::size_t>(spec.ShichosonNo)];
            const float x = float(place.CenterX + offset.x()), y = float(place.CenterY + offset.y());
            pass.SetLayer(QStringLiteral("markers"));
            img.SetSymbol(MarkerHeight, MarkerHeight / 2, MarkerHeight / 2, 0);
            img.SetSymbolColor(KindColour(kind));
            img.Move(x, y);
            img.SymbolXY(QStringLiteral("●"), MIDDLE_, 0, -0.5f);
            if (!IsMunicipality(o.Shichoson)) continue;
            const int stacked = labelsAt[{int(x), int(y)}]++;
            pass.SetLayer(QStringLiteral("labels"));
            img.SetSymbolColor(BLACK_);
            const float step = LabelHeight * 1.3f / MmPerWorld;
            Text(img, x + MarkerHeight / MmPerWorld, y - LabelHeight / 2 / MmPerWorld - stacked * step, LabelHeight,
                 spec.Name);
        }
    }
}

void DrawReachCircleShape(TDrawPass& pass, const TRegion& region, const TMapExportOptions& o)
{
    if (!o.Circle || !IsMunicipality(o.Shichoson)) return;
    TXYImage& img = pass.Image();
    pass.SetLayer(QStringLiteral("circle"));
    img.SetLineWidth(0.3f);
    img.SetLineColor(RED_);
    const float r = ReachRadius(o.Km, RegionKmPerPixel(region));
    const TShichoson& s = region.ShichosonData[static_cast<std::size_t>(o.Shichoson)];
    img.Circle(float(s.CenterX), float(s.CenterY), r, r);
}

void Swatch(TXYImage& img, float x, float y, QRgb fill)
{
    img.SetLineWidth(0.1f);
    img.SetLineColor(BLACK_);
    img.SetBrushRgb(fill);
    img.SetBrushStyle(BSOLID_);
    img.Rectangle(x, y, x + 6, y + 3);
    img.SetBrushStyle(CLEAR_);
}

void DrawLegend(TDrawPass& pass, const TRegion& region, const TMapExportOptions& o)
{
    TXYImage& img = pass.Image();
    const float line = LegendHeight * 1.6f;
    float y = 84;
    img.SetSymbolColor(BLACK_);
    pass.SetLayer(QStringLiteral("texts"));
    if (o.Harvest) {
        Text(img, LegendLeft, y, LegendHeight, HarvestLegendTitle(*o.Harvest));
        for (const TLegendEntry& entry : HarvestLegendEntries(HarvestClasses(region, *o.Harvest))) {
            y -= line;
            pass.SetLayer(QStringLiteral("legend"));
            Swatch(img, LegendLeft, y, entry.Colour);
            pass.SetLayer(QStringLiteral("texts"));
            Text(img, LegendLeft + 8, y, LegendHeight, entry.Label);
        }
        if (IsMunicipality(o.Shichoson)) {
            y -= line;
            pass.SetLayer(QStringLiteral("legend"));
            img.SetLineWidth(0.6f);
            img.SetPenColor(0xC51B7D);
            img.Line(LegendLeft, y + 1.5f, LegendLeft + 6, y + 1.5f);
            pass.SetLayer(QStringLiteral("texts"));
            Text(img, LegendLeft + 8, y, LegendHeight, QStringLiteral("%1km 圏の輪郭（道路距離）").arg(o.Km));
        }
        y -= line * 1.5f;
    } else if (IsMunicipality(o.Shichoson)) {
        Text(img, LegendLeft, y, LegendHeight, QStringLiteral("距離区分（道路距離）"));
        for (const TLegendEntry& entry : ReachLegendEntries()) {
            y -= line;
            pass.SetLayer(QStringLiteral("legend"));
            Swatch(img, LegendLeft, y, entry.Colour);
            pass.SetLayer(QStringLiteral("texts"));
            Text(img, LegendLeft + 8, y, LegendHeight, entry.Label);
        }
        y -= line * 1.5f;
    }
    Text(img, LegendLeft, y, LegendHeight,
         IsMunicipality(o.Shichoson) ? QStringLiteral("近隣の事業体") : QStringLiteral("事業体"));
    const TBusinessRows rows(region, o.Shichoson);
    for (int kind = 0; kind < KindCount; ++kind) {
        if (!o.Kinds[static_cast<std::size_t>(kind)]) continue;
        y -= line;
        img.SetSymbolColor(KindColour(kind));
        Text(img, LegendLeft + 1, y, LegendHeight, QStringLiteral("●"));
        img.SetSymbolColor(BLACK_);
        Text(img, LegendLeft + 8, y, LegendHeight, KindName(kind));
        if (!IsMunicipality(o.Shichoson)) continue;
        for (const TBusinessRow& row : rows.Nearest(kind, NearbyCount)) {
            y -= LabelHeight * 1.5f;
            Text(img, LegendLeft + 10, y, LabelHeight, RowEntryText(region, row).trimmed());
        }
    }
}

void DrawScaleBar(TDrawPass& pass, double kmPerPixel)
{
    TXYImage& img = pass.Image();
    constexpr int km = 50;
    const float length = float(km / kmPerPixel) * MmPerWorld;
    const float x0 = MapLeft, y0 = MapBottom - 8;
    pass.SetLayer(QStringLiteral("legend"));
    img.SetLineColor(BLACK_);
    img.SetLineWidth(0.3f);
    img.Line(x0, y0, x0 + length, y0);
    img.Line(x0, y0, x0, y0 + 2);
    img.Line(x0 + length / 2, y0, x0 + length / 2, y0 + 1.2f);
    img.Line(x0 + length, y0, x0 + length, y0 + 2);
    pass.SetLayer(QStringLiteral("texts"));
    img.SetSymbolColor(BLACK_);
    Text(img, x0 + length + 2, y0 - 1, LegendHeight, QStringLiteral("%1 km").arg(km));
}

QString TitleOf(const TRegion& region, const TMapExportOptions& o)
{
    if (o.Harvest && IsMunicipality(o.Shichoson))
        return QStringLiteral("予測丸太本数の分布と %1 から %2km 圏")
            .arg(region.ShichosonData[static_cast<std::size_t>(o.Shichoson)].Name)
            .arg(o.Km);
    if (o.Harvest) return QStringLiteral("予測丸太本数の分布");
    if (!IsMunicipality(o.Shichoson)) return QStringLiteral("木材関連事業体の分布");
    return NearbyTitle(region.ShichosonData[static_cast<std::size_t>(o.Shichoson)].Name);
}

} // namespace

TDrawingPage MapPage(const TRegion& region, const TMapExportOptions& options)
{
    TDrawingPage page;
    page.PageMm = QSizeF(297, 210);
    page.Paper = A4_;
    page.Window = SheetWindow;
    page.Title = TitleOf(region, options);
    return page;
}

void DrawMapPage(TDrawPass& pass, const TRegion& region, const TMapExportOptions& o,
                 const TRegionBoundaries* boundaries)
{
    TXYImage& img = pass.Image();
    pass.SetWindow(SheetWindow);
    pass.SetLayer(QStringLiteral("texts"));
    img.SetSymbolColor(BLACK_);
    Text(img, MapLeft, 94, 5.0f, TitleOf(region, o));
    Text(img, MapLeft, 86.5f, LegendHeight,
         QStringLiteral("作成日 %1").arg(o.Date.toString(QStringLiteral("yyyy/MM/dd"))));

    pass.SetWindow(MapAreaWindow);
    img.DrawPicture(WorldLeft, WorldBottom, WorldRight, WorldTop,
                    o.Harvest ? HarvestLayerPicture(region, HarvestClasses(region, *o.Harvest), o.Shichoson, o.Km)
                              : ReachLayerPicture(region, o.Shichoson));
    if (boundaries) DrawBoundaries(pass, *boundaries);
    DrawReachCircleShape(pass, region, o);
    DrawBusinesses(pass, region, o);
    // The map's frame.
    pass.SetLayer(QStringLiteral("legend"));
    img.SetLineColor(BLACK_);
    img.SetLineWidth(0.2f);
    img.Rectangle(WorldLeft, WorldBottom, WorldRight, WorldTop);

    pass.SetWindow(SheetWindow);
    DrawLegend(pass, region, o);
    DrawScaleBar(pass, RegionKmPerPixel(region));
}

TResult<TDrawing> MapDrawing(const TRegion& region, const TMapExportOptions& options)
{
    auto boundaries = RegionBoundaries(region);
    if (!boundaries) return Failure(boundaries.Error());
    std::shared_ptr<const TRegionBoundaries> shapes = boundaries.Value();
    return TDrawing([&region, options, shapes](TDrawPass& pass) { DrawMapPage(pass, region, options, shapes.get()); });
}

TResult<> ExportMap(const std::filesystem::path& path, const TRegion& region, const TMapExportOptions& options)
{
    auto drawing = MapDrawing(region, options);
    if (!drawing) return Failure(drawing.Error());
    return ExportDrawing(path, MapPage(region, options), drawing.Value());
}

} // namespace tembrook
