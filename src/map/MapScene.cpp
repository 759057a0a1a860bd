#include "map/MapScene.h"

#include "map/BaseMap.h"
#include "map/HarvestMap.h"
#include "map/MapLegend.h"
#include "map/MapRaster.h"
#include "map/MapSetup.h"
#include "map/ReachMap.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <system_error>

namespace tembrook {

namespace {

// The scanned window of the raster on the page, to the pixels' outer edges,
// on a 186 mm wide square scale.
constexpr float WorldLeft = ScanColumnFirst - 0.5f, WorldRight = ScanColumnLast + 0.5f;
constexpr float WorldBottom = ScanRowFirst - 0.5f, WorldTop = ScanRowLast + 0.5f;
constexpr float MapLeft = -143, MapWidth = 186, MapBottom = -82;
constexpr float MmPerWorld = MapWidth / (WorldRight - WorldLeft);
constexpr TPassWindow MapAreaWindow{WorldLeft, WorldBottom, WorldRight, WorldTop,
                                    MapLeft, MapBottom, MapLeft + MapWidth,
                                    MapBottom + (WorldTop - WorldBottom) * MmPerWorld};

constexpr float LegendLeft = 50;
constexpr float LabelHeight = 2.2f;   // mm
constexpr float LegendHeight = 3.0f;  // mm
constexpr int NearbyCount = 3;        // as the nearby-business list shows them
constexpr float NameHeight = 2.6f;    // mm on the screen's paper: the municipality names
// The outlines' pens (PaintOutlines), named in the legend.
constexpr QRgb MunicipalityBorderRgb = 0x808080;
constexpr QRgb SubprefectureBorderRgb = 0x303030;

TJwColor KindColour(int kind) { return static_cast<TJwColor>(kind + 1); }

void Text(TXYImage& img, float x, float y, float height, const QString& text)
{
    img.SetSymbol(height, height / 2, height / 2, 0);
    img.Move(x, y);
    img.Symbol(text);
}

// The dot of kind at municipality no, in the style's size.
void Marker(TXYImage& img, const TRegion& region, int no, int kind, float height)
{
    const QPoint spot = KojoMarkSpot(region, no, kind);
    img.Move(static_cast<float>(spot.x()), static_cast<float>(spot.y()));
    img.SetSymbol(height, height / 2, height / 2, 0.0f);
    img.SetSymbolColor(KindColour(kind));
    img.SymbolXY(QStringLiteral("●"), MIDDLE_, 0.0f, -0.5f);
}

// Each ring one closed polyline (a DXF LWPOLYLINE), so a CAD user picks a municipality's outline whole.
void DrawRings(TXYImage& img, const std::vector<TAreaShape>& areas)
{
    for (const TAreaShape& area : areas)
        for (const TPolygon& polygon : area.Polygons) {
            img.Polyline(polygon.Outer);
            for (const TRing& hole : polygon.Holes) img.Polyline(hole);
        }
}

// The region folder's own name, also when it was given as "." or with a trailing slash.
QString RegionFolderName(const std::filesystem::path& dir)
{
    std::error_code ec;
    std::filesystem::path whole = std::filesystem::absolute(dir, ec).lexically_normal();
    if (ec) whole = dir;
    if (whole.filename().empty()) whole = whole.parent_path();
    return QString::fromStdString(whole.filename().string());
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

} // namespace

TMapScene::TMapScene(const TRegion& region, TMapState state, const TBusinessRows* rows)
    : region(&region), state(std::move(state)), rows(rows)
{
    if (!rows || rows->ShichosonNo() != (HasSelection() ? this->state.Shichoson : 0)) {
        ownRows = std::make_shared<const TBusinessRows>(region, HasSelection() ? this->state.Shichoson : 0);
        this->rows = ownRows.get();
    }
}

bool TMapScene::HasSelection() const { return IsMunicipality(state.Shichoson); }

std::vector<TMapMarker> TMapScene::Markers() const
{
    std::vector<TMapMarker> markers;
    for (int kind = 0; kind < KindCount; ++kind) {
        if (!state.KindShown(kind)) continue;
        if (HasSelection()) {
            // The nearest of the kind as the nearby list shows them; a business
            // no road reaches is not near, whatever its rank, and gets no marker.
            for (const TBusinessRow& row : rows->Nearest(kind, NearbyCount)) {
                const int no = SpecOf(*region, row).ShichosonNo;
                if (row.Reachable() && IsMunicipality(no)) markers.push_back({kind, no, row});
            }
        } else {
            // Municipality order, then file order, so overlapping markers stack the same way each time.
            const std::vector<TBusinessRow>& all = rows->OfKind(kind);
            for (int n = 1; n <= MunicipalityCount; ++n)
                for (const TBusinessRow& row : all)
                    if (SpecOf(*region, row).ShichosonNo == n) markers.push_back({kind, n, row});
        }
    }
    return markers;
}

void TMapScene::PaintClasses(TXYImage& mapImg) const
{
    if (state.Mode == TMapMode::Harvest)
        PaintHarvestMap(*region, HarvestClasses(*region, state.Harvest), state.Shichoson, state.Km(), mapImg);
    else if (HasSelection())
        PaintReachMap(*region, state.Shichoson, mapImg);
    else
        PaintBaseMap(FeatureLayer(*region), mapImg, true);
}

void TMapScene::PaintClassesPicture(TDrawPass& pass) const
{
    const int no = HasSelection() ? state.Shichoson : 0;
    pass.Image().DrawPicture(WorldLeft, WorldBottom, WorldRight, WorldTop,
                             state.Mode == TMapMode::Harvest
                                 ? HarvestLayerPicture(*region, HarvestClasses(*region, state.Harvest), no, state.Km())
                                 : ReachLayerPicture(*region, no));
}

void TMapScene::RecordClassAreas(TDrawPass& pass, const TRegionBoundaries& boundaries) const
{
    TXYImage& img = pass.Image();
    if (!img.HasRecorder()) return;
    // Groups are the picture's classes + 1 (0: not painted); dissolving them along the shared borders.
    std::function<int(int)> group;
    std::function<QRgb(int)> colour;
    if (state.Mode == TMapMode::Harvest) {
        auto classes = std::make_shared<const THarvestClasses>(HarvestClasses(*region, state.Harvest));
        group = [this, classes](int m) {
            return region->HasMunicipality(m) ? classes->ClassOf[static_cast<std::size_t>(m)] + 2 : 0;
        };
        colour = [](int g) { return HarvestClassColor(g - 2); };
    } else if (HasSelection()) {
        group = [this](int m) {
            const int c = region->HasMunicipality(m) ? ReachClass(*region, state.Shichoson, m) : 4;
            return c < 4 ? c + 1 : 0;
        };
        colour = [](int g) { return ReachClassColor(g - 1); };
    } else {
        return;
    }
    pass.SetLayer(QStringLiteral("classes"));
    for (const auto& area : CoveragePolygons(boundaries.Borders, group)) {
        std::vector<std::vector<QPointF>> rings;
        for (const TPolygon& polygon : area.second) {
            rings.push_back(polygon.Outer);
            rings.insert(rings.end(), polygon.Holes.begin(), polygon.Holes.end());
        }
        img.RecordFill(colour(area.first), rings);
    }
    if (state.Mode != TMapMode::Harvest || !HasSelection()) return;
    // The harvest map's outline of the reach, as the picture draws it and the legend names it.
    const int no = state.Shichoson, km = state.Km();
    const auto inReach = [this, no, km](int m) {
        return region->HasMunicipality(m) && (m == no || region->Distance(no, m) < km) ? 1 : 0;
    };
    pass.SetLayer(QStringLiteral("reach"));
    img.SetLineWidth(0.6f);
    img.SetPenColor(HarvestOutlineColour);
    for (const auto& area : CoveragePolygons(boundaries.Borders, inReach))
        for (const TPolygon& polygon : area.second) {
            img.RecordPolyline(polygon.Outer);
            for (const TRing& hole : polygon.Holes) img.RecordPolyline(hole);
        }
}

void TMapScene::PaintOutlines(TDrawPass& pass, const TRegionBoundaries& boundaries) const
{
    TXYImage& img = pass.Image();
    img.SetLineColor(BLACK_);
    pass.SetLayer(QStringLiteral("boundaries"));
    img.SetLineWidth(0.1f);
    img.SetPenColor(MunicipalityBorderRgb);
    DrawRings(img, boundaries.Municipalities);
    pass.SetLayer(QStringLiteral("subprefectures"));
    img.SetLineWidth(0.35f);
    img.SetPenColor(SubprefectureBorderRgb);
    DrawRings(img, boundaries.Subprefectures);
}

void TMapScene::PaintCircle(TDrawPass& pass, const TMapStyle& style) const
{
    if (!state.Circle || !HasSelection()) return;
    TXYImage& img = pass.Image();
    pass.SetLayer(QStringLiteral("circle"));
    img.SetLineWidth(style.CircleWidth);
    img.SetLineColor(RED_);
    const float r = ReachRadius(state.Km(), RegionKmPerPixel(*region));
    const TShichoson& s = region->ShichosonData[static_cast<std::size_t>(state.Shichoson)];
    img.Circle(static_cast<float>(s.CenterX), static_cast<float>(s.CenterY), r, r);
}

void TMapScene::PaintMarkers(TDrawPass& pass, const TMapStyle& style) const
{
    TXYImage& img = pass.Image();
    const bool labels = style.Labels && HasSelection();
    // World units per page mm of the map area, for labels beside the dots.
    const float perMm = 1 / MmPerWorld;
    std::map<std::pair<int, int>, int> labelsAt;  // labels already beside a marker
    for (const TMapMarker& m : Markers()) {
        pass.SetLayer(QStringLiteral("markers"));
        Marker(img, *region, m.ShichosonNo, m.Kind, style.MarkerHeight);
        if (!labels) continue;
        const QPoint spot = KojoMarkSpot(*region, m.ShichosonNo, m.Kind);
        const float x = float(spot.x()), y = float(spot.y());
        const int stacked = labelsAt[{int(x), int(y)}]++;
        pass.SetLayer(QStringLiteral("labels"));
        img.SetSymbolColor(BLACK_);
        const float step = LabelHeight * 1.3f * perMm;
        Text(img, x + style.MarkerHeight * perMm, y - LabelHeight / 2 * perMm - stacked * step, LabelHeight,
             SpecOf(*region, m.Row).Name);
    }
}

void TMapScene::PaintMarked(TDrawPass& pass, const TMapStyle& style) const
{
    for (const TMarkedBusiness& m : state.Marked)
        if (IsMunicipality(m.ShichosonNo) && m.Kind >= 0 && m.Kind < KindCount)
            Marker(pass.Image(), *region, m.ShichosonNo, m.Kind, style.MarkerHeight);
}

void TMapScene::PaintNames(TDrawPass& pass) const
{
    TXYImage& img = pass.Image();
    pass.SetLayer(QStringLiteral("names"));
    img.SetSymbolColor(BLACK_);
    img.SetSymbol(NameHeight, NameHeight / 2, NameHeight / 2, 0);
    for (int no = 1; no <= MunicipalityCount; ++no) {
        const TShichoson& s = region->ShichosonData[static_cast<std::size_t>(no)];
        if (s.Name.isEmpty() || (s.CenterX == 0 && s.CenterY == 0)) continue;
        img.Move(static_cast<float>(s.CenterX), static_cast<float>(s.CenterY));
        img.SymbolXY(s.Name, MIDDLE_, 0.0f, 0.0f);
    }
}

void TMapScene::PaintScreenOverlay(TXYImage& mapImg, const TRegionBoundaries* boundaries) const
{
    TDrawPass pass(mapImg, A4_, MapWindow);
    if (state.Borders) {
        if (boundaries) PaintOutlines(pass, *boundaries);
        PaintNames(pass);
    }
    PaintCircle(pass, ScreenMapStyle);
    PaintMarkers(pass, ScreenMapStyle);
    PaintMarked(pass, ScreenMapStyle);
}

void TMapScene::PaintScreen(TXYImage& mapImg) const
{
    PaintClasses(mapImg);
    PaintScreenOverlay(mapImg);
}

std::vector<TLegendEntry> TMapScene::ClassLegendEntries() const
{
    if (state.Mode == TMapMode::Harvest) return HarvestLegendEntries(HarvestClasses(*region, state.Harvest));
    if (!HasSelection()) return {};
    const auto reach = ReachLegendEntries();
    return {reach.begin(), reach.end()};
}

std::vector<TLegendEntry> TMapScene::LegendEntries() const
{
    std::vector<TLegendEntry> entries = ClassLegendEntries();
    const auto line = [&entries](const QString& label, QRgb colour) {
        entries.push_back({label, colour, TLegendShape::Line});
    };
    // The raster's features, painted on every map in their canvas colours (FeatureColor).
    line(QStringLiteral("道路"), JwColorRgb(RED_));
    line(QStringLiteral("海岸線・河川"), JwColorRgb(BLUE_));
    line(QStringLiteral("境界"), JwColorRgb(GREEN_));
    if (state.Borders) {
        line(QStringLiteral("市町村の境界"), MunicipalityBorderRgb);
        line(QStringLiteral("支庁の境界"), SubprefectureBorderRgb);
    }
    if (HasSelection() && state.Mode == TMapMode::Harvest)
        line(QStringLiteral("%1km 圏の輪郭（道路距離）").arg(state.Km()), HarvestOutlineColour);
    if (HasSelection() && state.Circle) line(QStringLiteral("半径 %1km の円").arg(state.Km()), JwColorRgb(RED_));
    for (int kind = 0; kind < KindCount; ++kind)
        if (state.KindShown(kind)) entries.push_back({KindName(kind), JwColorRgb(KindColour(kind)), TLegendShape::Symbol});
    return entries;
}

QString TMapScene::Title() const
{
    const QString name = HasSelection() ? region->ShichosonData[static_cast<std::size_t>(state.Shichoson)].Name : QString();
    if (state.Mode == TMapMode::Harvest)
        return HasSelection() ? QStringLiteral("予測丸太本数の分布と %1 から %2km 圏").arg(name).arg(state.Km())
                              : QStringLiteral("予測丸太本数の分布");
    if (!HasSelection()) return QStringLiteral("木材関連事業体の分布");
    // The businesses shown are the nearest of each kind, however far they are.
    return NearbyTitle(name);
}

void TMapScene::PaintLegend(TDrawPass& pass) const
{
    TXYImage& img = pass.Image();
    const float line = LegendHeight * 1.6f;
    float y = 84;
    img.SetSymbolColor(BLACK_);
    pass.SetLayer(QStringLiteral("texts"));
    if (state.Mode == TMapMode::Harvest) {
        Text(img, LegendLeft, y, LegendHeight, HarvestLegendTitle(state.Harvest));
        for (const TLegendEntry& entry : HarvestLegendEntries(HarvestClasses(*region, state.Harvest))) {
            y -= line;
            pass.SetLayer(QStringLiteral("legend"));
            Swatch(img, LegendLeft, y, entry.Colour);
            pass.SetLayer(QStringLiteral("texts"));
            Text(img, LegendLeft + 8, y, LegendHeight, entry.Label);
        }
        if (HasSelection()) {
            y -= line;
            pass.SetLayer(QStringLiteral("legend"));
            img.SetLineWidth(0.6f);
            img.SetPenColor(HarvestOutlineColour);
            img.Line(LegendLeft, y + 1.5f, LegendLeft + 6, y + 1.5f);
            pass.SetLayer(QStringLiteral("texts"));
            Text(img, LegendLeft + 8, y, LegendHeight, QStringLiteral("%1km 圏の輪郭（道路距離）").arg(state.Km()));
        }
        y -= line * 1.5f;
    } else if (HasSelection()) {
        Text(img, LegendLeft, y, LegendHeight, QStringLiteral("距離区分（道路距離）"));
        for (const TLegendEntry& entry : ReachLegendEntries()) {
            y -= line;
            pass.SetLayer(QStringLiteral("legend"));
            Swatch(img, LegendLeft, y, entry.Colour);
            pass.SetLayer(QStringLiteral("texts"));
            Text(img, LegendLeft + 8, y, LegendHeight, entry.Label);
        }
        if (state.Circle) {
            y -= line;
            pass.SetLayer(QStringLiteral("legend"));
            img.SetLineColor(RED_);
            img.SetLineWidth(0.3f);
            img.Line(LegendLeft, y + 1.5f, LegendLeft + 6, y + 1.5f);
            pass.SetLayer(QStringLiteral("texts"));
            Text(img, LegendLeft + 8, y, LegendHeight, QStringLiteral("半径 %1km の円").arg(state.Km()));
        }
        y -= line * 1.5f;
    }
    Text(img, LegendLeft, y, LegendHeight,
         HasSelection() ? QStringLiteral("最寄りの事業体（各種別 %1 件まで）").arg(NearbyCount)
                        : QStringLiteral("事業体"));
    const std::vector<TMapMarker> markers = HasSelection() ? Markers() : std::vector<TMapMarker>{};
    for (int kind = 0; kind < KindCount; ++kind) {
        if (!state.KindShown(kind)) continue;
        y -= line;
        img.SetSymbolColor(KindColour(kind));
        Text(img, LegendLeft + 1, y, LegendHeight, QStringLiteral("●"));
        img.SetSymbolColor(BLACK_);
        Text(img, LegendLeft + 8, y, LegendHeight, KindName(kind));
        for (const TMapMarker& m : markers) {
            if (m.Kind != kind) continue;
            y -= LabelHeight * 1.5f;
            Text(img, LegendLeft + 10, y, LabelHeight, RowEntryText(*region, m.Row).trimmed());
        }
    }
}

namespace {
// 1:N of the page, rounded to three figures with thousands separators ("1:2,940,000").
QString ScaleRatioText(double kmPerPixel)
{
    const double ratio = kmPerPixel * 1e6 / MmPerWorld; // paper mm per world pixel against ground mm
    const double unit = std::pow(10.0, std::max(0.0, std::floor(std::log10(ratio)) - 2));
    const auto rounded = static_cast<long long>(std::llround(ratio / unit) * static_cast<long long>(unit));
    QString digits = QString::number(rounded);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u',');
    return QStringLiteral("1:") + digits;
}
} // namespace

void TMapScene::PaintScaleBar(TDrawPass& pass) const
{
    TXYImage& img = pass.Image();
    constexpr int km = 50;
    const double kmPerPixel = RegionKmPerPixel(*region);
    const float length = float(km / kmPerPixel) * MmPerWorld;
    // Inside the frame at its lower left, where the region's raster leaves the sea.
    const float x0 = MapLeft + 4, y0 = MapBottom + 5;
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
    Text(img, x0, y0 - 4, LegendHeight * 0.8f, QStringLiteral("縮尺 ") + ScaleRatioText(kmPerPixel));
}

void TMapScene::PaintNorthArrow(TDrawPass& pass) const
{
    // The raster's rows run south to north, so north is up on every page.
    TXYImage& img = pass.Image();
    const float x = MapLeft + MapWidth - 7, y = MapAreaWindow.ViewY1 - 17;
    pass.SetLayer(QStringLiteral("legend"));
    img.SetLineColor(BLACK_);
    img.SetLineWidth(0.3f);
    img.Polyline({QPointF(x - 2.2, y), QPointF(x, y + 8), QPointF(x + 2.2, y), QPointF(x, y + 2.2), QPointF(x - 2.2, y)});
    img.Line(x, y + 2.2f, x, y + 8);
    pass.SetLayer(QStringLiteral("texts"));
    img.SetSymbolColor(BLACK_);
    Text(img, x - 1.1f, y + 8.8f, LegendHeight, QStringLiteral("N"));
}

void TMapScene::PaintPage(TDrawPass& pass, const QDate& date, const TRegionBoundaries* boundaries) const
{
    TXYImage& img = pass.Image();
    pass.SetWindow(MapSheetWindow);
    pass.SetLayer(QStringLiteral("texts"));
    img.SetSymbolColor(BLACK_);
    Text(img, MapLeft, 94, 5.0f, Title());
    Text(img, MapLeft, 86.5f, LegendHeight,
         (HasSelection() ? QStringLiteral("道路距離 %1km 圏　").arg(state.Km()) : QString()) +
             QStringLiteral("作成日 %1　資料: 地域フォルダ「%2」")
                 .arg(date.toString(QStringLiteral("yyyy/MM/dd")), RegionFolderName(region->Dir)));

    pass.SetWindow(MapAreaWindow);
    PaintClassesPicture(pass);
    if (boundaries) {
        RecordClassAreas(pass, *boundaries);
        PaintOutlines(pass, *boundaries);
    }
    PaintCircle(pass, PageMapStyle);
    PaintMarkers(pass, PageMapStyle);
    // The map's frame.
    pass.SetLayer(QStringLiteral("legend"));
    img.SetLineColor(BLACK_);
    img.SetLineWidth(0.2f);
    img.Rectangle(WorldLeft, WorldBottom, WorldRight, WorldTop);

    pass.SetWindow(MapSheetWindow);
    PaintLegend(pass);
    PaintScaleBar(pass);
    PaintNorthArrow(pass);
}

void KojoMark(const TRegion& region, TXYImage& mapImg, int no, int kind)
{
    // A business outside every municipality has no centre to mark.
    if (!IsMunicipality(no)) return;
    TDrawPass pass(mapImg, A4_, MapWindow);
    Marker(mapImg, region, no, kind, ScreenMapStyle.MarkerHeight);
}

TKojoMarker MapMarker(const TRegion& region, TXYImage& mapImg)
{
    return [&region, &mapImg](int no, int kind) { KojoMark(region, mapImg, no, kind); };
}

} // namespace tembrook
