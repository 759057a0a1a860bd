#include "map/MapScene.h"

#include "map/BaseMap.h"
#include "map/CircleClip.h"
#include "map/ClassPalette.h"
#include "map/HarvestMap.h"
#include "map/LabelPlacement.h"
#include "map/MapLegend.h"
#include "map/MapRaster.h"
#include "map/MarkerClusters.h"
#include "map/MapSetup.h"
#include "map/ReachMap.h"

#include <algorithm>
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
// Even margins: the frame and the legend's box stand PageMargin from the
// sheet's left and right edges, and the title above the frame leaves about
// as much at the top as the frame leaves at the bottom.
constexpr float PageMargin = 8;       // mm
constexpr float MapWidth = 186;
constexpr float MapLeft = -148.5f + PageMargin, MapBottom = -87;
constexpr float MmPerWorld = MapWidth / (WorldRight - WorldLeft);
constexpr float MapTop = MapBottom + (WorldTop - WorldBottom) * MmPerWorld;
constexpr TPassWindow MapAreaWindow{WorldLeft, WorldBottom, WorldRight, WorldTop,
                                    MapLeft, MapBottom, MapLeft + MapWidth, MapTop};

constexpr float LegendBoxLeft = MapLeft + MapWidth + 5, LegendBoxRight = 148.5f - PageMargin;
constexpr float LegendLeft = LegendBoxLeft + 3;
constexpr float LabelHeight = 2.2f;   // mm
constexpr float LegendHeight = 3.0f;  // mm
constexpr int NearbyCount = 3;        // as the nearby-business list shows them
constexpr float NameHeight = 2.6f;    // mm on the screen's paper: the municipality names
constexpr float PageNameHeight = 2.0f; // mm: the municipality names on the page
constexpr float LabelGap = 0.4f;      // mm kept free around every label
// The outlines' pens on the screen (PaintOutlines), named in its legend.
constexpr QRgb MunicipalityBorderRgb = 0x808080;
constexpr QRgb SubprefectureBorderRgb = 0x303030;

// How each line of a printed map is drawn, and so how its legend shows it:
// every line apart from every other by dash or width, since a grey print
// keeps neither the red of the roads and circle nor the green of the borders.
struct TLineLook {
    QRgb Colour;
    TLineStyle Dash;
    float WidthMm;
};
// The raster's features, in the picture's widths (PageFeatureWidths raster pixels).
constexpr TLineLook PageRoads{0xFF0000, SOLID_, PageFeatureWidths.Roads * MmPerWorld};
constexpr TLineLook PageWater{0x0000FF, SOLID_, PageFeatureWidths.Water * MmPerWorld};
constexpr TLineLook PageRasterBorders{0x008000, SOLID_, PageFeatureWidths.Borders * MmPerWorld};
constexpr TLineLook PageMunicipalityBorder{0x707070, DOT_, 0.3f};
constexpr TLineLook PageSubprefectureBorder{0x303030, DASHDOT_, 0.45f};
constexpr TLineLook PageCircle{0xFF0000, DASH_, PageMapStyle.CircleWidth};
// Thick on a white casing: it stays in sight over the dark classes and in grey.
constexpr TLineLook PageReachOutline{HarvestOutlineColour, SOLID_, 0.8f};
constexpr float ReachOutlineCasingMm = 1.4f;
// The chosen business's ring: a hue no class, feature or marker uses.
constexpr QRgb ChosenRingColour = 0xFF7A00;

void SetPen(TXYImage& img, const TLineLook& look)
{
    img.SetLineWidth(look.WidthMm);
    img.SetLineStyle(look.Dash);
    img.SetPenColor(look.Colour);
}

TLegendEntry LineEntry(const QString& label, const TLineLook& look)
{
    return {label, look.Colour, TLegendShape::Line, -1, look.Dash, look.WidthMm};
}

TJwColor KindColour(int kind) { return static_cast<TJwColor>(kind + 1); }

void Text(TXYImage& img, float x, float y, float height, const QString& text)
{
    img.SetSymbol(height, height / 2, height / 2, 0);
    img.Move(x, y);
    img.Symbol(text);
}

// The ink of a text Text draws at (x, y), in mm: the font's em is 1.17 × height,
// set from 1.25 × height above y (SymbolEms gives the width). A little
// generous, as labels must not touch.
QRectF TextBox(float x, float y, float height, const QString& text)
{
    const double em = height * 1.1733;
    return {x, y + height * 1.25 - em - 0.1, SymbolEms(text) * em, em + 0.2};
}

// The glyph's em box centred on (x, y): a character step is half the height
// (SymbolXY moves by steps and heights), the em 1.17 heights square, its top
// 1.25 heights above where the text is set.
constexpr float GlyphStepsLeft = -0.5f * 1.1733f * 2 + 0.5f, GlyphHeightsDown = -(1.25f - 1.1733f / 2);

// The shape of kind, filled in its colour and outlined in black, centred at (x, y).
void KindMarkerAt(TXYImage& img, float x, float y, float height, int kind)
{
    const TKindMarker marker = KindMarker(kind);
    img.SetSymbol(height, height / 2, height / 2, 0.0f);
    img.SetSymbolColor(KindColour(kind));
    img.SetSymbolRgb(marker.Colour);
    img.Move(x, y);
    img.SymbolXY(marker.Fill, MIDDLE_, GlyphStepsLeft, GlyphHeightsDown);
    img.SetSymbolColor(BLACK_);
    img.Move(x, y);
    img.SymbolXY(marker.Outline, MIDDLE_, GlyphStepsLeft, GlyphHeightsDown);
}

// The ink of KindMarkerAt in a window whose world is mm.
QRectF KindMarkerBox(float x, float y, float height)
{
    const QRectF box = TextBox(0, 0, height, QStringLiteral("●"));
    return {x - box.width() / 2, y - box.height() / 2, box.width(), box.height()};
}

// The marker of kind at municipality no, in the style's size.
void Marker(TXYImage& img, const TRegion& region, int no, int kind, float height)
{
    const QPoint spot = KojoMarkSpot(region, no, kind);
    KindMarkerAt(img, static_cast<float>(spot.x()), static_cast<float>(spot.y()), height, kind);
}

// A world point of the map on the page, in sheet mm.
QPointF PageMm(double x, double y)
{
    return {MapLeft + (x - WorldLeft) * MmPerWorld, MapBottom + (y - WorldBottom) * MmPerWorld};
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

// The mark of markers that would stand on each other: a white disc ringed in
// black with the number of businesses it holds, a little larger than a marker.
constexpr float ClusterScale = 1.4f;  // of a marker's height

void ClusterMarkAt(TXYImage& img, QPointF at, float height, int count)
{
    const float x = float(at.x()), y = float(at.y()), disc = height * ClusterScale;
    img.SetSymbol(disc, disc / 2, disc / 2, 0.0f);
    img.SetSymbolColor(WHITE_);
    img.SetSymbolRgb(0xFFFFFF);
    img.Move(x, y);
    img.SymbolXY(QStringLiteral("●"), MIDDLE_, GlyphStepsLeft, GlyphHeightsDown);
    img.SetSymbolColor(BLACK_);
    img.Move(x, y);
    img.SymbolXY(QStringLiteral("○"), MIDDLE_, GlyphStepsLeft, GlyphHeightsDown);
    // The count, centred in the disc: digits are half as wide as the ring glyph.
    const QString text = QString::number(count);
    const float h = height * 0.7f;  // as large as the disc holds two digits
    img.SetSymbol(h, h / 2, h / 2, 0.0f);
    img.Move(x, y);
    img.SymbolXY(text, MIDDLE_, 0, GlyphHeightsDown);
}

QRectF ClusterMarkBox(QPointF at, float height) { return KindMarkerBox(float(at.x()), float(at.y()), height * ClusterScale); }

// The page's grouping of stacks (at their world spots) whose markers of height
// h mm would overlap, where a mm is worldPerMm world units: the painter and
// the hit test group alike.
std::vector<TMarkerCluster> PageClusters(const std::vector<TMarkerStack>& stacks, double worldPerMm, float h)
{
    std::vector<QPointF> spots;
    for (const TMarkerStack& stack : stacks) spots.emplace_back(stack.Spot);
    return ClusterMarkers(spots, (KindMarkerBox(0, 0, h).width() + LabelGap) * worldPerMm);
}

// Distance from a point to a box (0 inside).
double DistanceTo(const QRectF& box, QPointF p)
{
    const double dx = std::max({box.left() - p.x(), 0.0, p.x() - box.right()});
    const double dy = std::max({box.top() - p.y(), 0.0, p.y() - box.bottom()});
    return std::hypot(dx, dy);
}

// Distance between two boxes (0 when they touch).
double DistanceBetween(const QRectF& a, const QRectF& b)
{
    const double dx = std::max({a.left() - b.right(), 0.0, b.left() - a.right()});
    const double dy = std::max({a.top() - b.bottom(), 0.0, b.top() - a.bottom()});
    return std::hypot(dx, dy);
}


} // namespace

QRectF MapPageFrame() { return {MapLeft, MapBottom, MapWidth, MapTop - MapBottom}; }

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

void TMapScene::PaintClassesPicture(TDrawPass& pass, bool lines) const
{
    const int no = HasSelection() ? state.Shichoson : 0;
    TFeatureWidths widths = PageFeatureWidths;
    // The traced outlines draw the borders over the picture; the raster's own would double them.
    if (lines) widths.Borders = 0;
    pass.Image().DrawPicture(WorldLeft, WorldBottom, WorldRight, WorldTop,
                             state.Mode == TMapMode::Harvest
                                 ? HarvestLayerPicture(*region, HarvestClasses(*region, state.Harvest), no, state.Km(),
                                                       widths, !lines)
                                 : ReachLayerPicture(*region, no, widths));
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
            const int beyond = region->Radii.Beyond();
            const int c = region->HasMunicipality(m) ? ReachClass(*region, state.Shichoson, m) : beyond;
            return c < beyond ? c + 1 : 0;
        };
        colour = [this](int g) { return PageReachColor(*region, g - 1); };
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
}

void TMapScene::PaintReachOutline(TDrawPass& pass, const TRegionBoundaries& boundaries) const
{
    if (state.Mode != TMapMode::Harvest || !HasSelection()) return;
    TXYImage& img = pass.Image();
    const int no = state.Shichoson, km = state.Km();
    const auto inReach = [this, no, km](int m) {
        return region->HasMunicipality(m) && (m == no || region->Distance(no, m) < km) ? 1 : 0;
    };
    std::vector<TRing> rings;
    for (const auto& area : CoveragePolygons(boundaries.Borders, inReach))
        for (const TPolygon& polygon : area.second) {
            rings.push_back(polygon.Outer);
            rings.insert(rings.end(), polygon.Holes.begin(), polygon.Holes.end());
        }
    pass.SetLayer(QStringLiteral("reach"));
    // The casing is for the eye only: the drawing files keep the outline itself.
    img.JwcDraw(false);
    SetPen(img, {0xFFFFFF, SOLID_, ReachOutlineCasingMm});
    for (const TRing& ring : rings) img.Polyline(ring);
    img.JwcDraw(true);
    SetPen(img, PageReachOutline);
    for (const TRing& ring : rings) img.Polyline(ring);
    img.SetLineStyle(SOLID_);
}

void TMapScene::PaintOutlines(TDrawPass& pass, const TRegionBoundaries& boundaries, const TMapStyle& style) const
{
    TXYImage& img = pass.Image();
    img.SetLineColor(BLACK_);
    pass.SetLayer(QStringLiteral("boundaries"));
    if (style.Page) {
        SetPen(img, PageMunicipalityBorder);
    } else {
        img.SetLineWidth(0.1f);
        img.SetPenColor(MunicipalityBorderRgb);
    }
    DrawRings(img, boundaries.Municipalities);
    pass.SetLayer(QStringLiteral("subprefectures"));
    if (style.Page) {
        SetPen(img, PageSubprefectureBorder);
    } else {
        img.SetLineWidth(0.35f);
        img.SetPenColor(SubprefectureBorderRgb);
    }
    DrawRings(img, boundaries.Subprefectures);
    img.SetLineStyle(SOLID_);
}

void TMapScene::PaintCircle(TDrawPass& pass, const TMapStyle& style) const
{
    if (!state.Circle || !HasSelection()) return;
    TXYImage& img = pass.Image();
    pass.SetLayer(QStringLiteral("circle"));
    img.SetLineWidth(style.CircleWidth);
    img.SetLineColor(RED_);
    // Dashed on a page: apart from the solid red roads on a grey print.
    if (style.Page) img.SetLineStyle(PageCircle.Dash);
    const float r = ReachRadius(state.Km(), RegionKmPerPixel(*region));
    const TShichoson& s = region->ShichosonData[static_cast<std::size_t>(state.Shichoson)];
    const QPointF centre(s.CenterX, s.CenterY);
    // A page ends at its map's frame: a circle wider than the region is cut there,
    // not drawn over the legend and the margins.
    const TCircleClip clip = style.Page ? ClipCircle(centre, r, QRectF(QPointF(WorldLeft, WorldBottom), QPointF(WorldRight, WorldTop)),
                                                     0.05 / MmPerWorld)
                                        : TCircleClip{true, {}};
    if (clip.Whole) img.Circle(static_cast<float>(centre.x()), static_cast<float>(centre.y()), r, r);
    for (const auto& arc : clip.Arcs) img.Polyline(arc);
    img.SetLineStyle(SOLID_);
}

bool TMapScene::PaintMarkers(TDrawPass& pass, const TMapStyle& style) const
{
    pass.SetLayer(QStringLiteral("markers"));
    if (!style.Page) {
        for (const TMapMarker& m : Markers()) Marker(pass.Image(), *region, m.ShichosonNo, m.Kind, style.MarkerHeight);
        return false;
    }
    bool clustered = false;
    // On paper, markers of different kinds that would overlap are one mark that counts them.
    const std::vector<TMarkerStack> stacks = MarkerStacks();
    const float h = style.MarkerHeight;
    for (const TMarkerCluster& c : PageClusters(stacks, 1.0 / pass.State().Xfactor, h)) {
        if (c.Members.size() == 1) {
            KindMarkerAt(pass.Image(), float(c.At.x()), float(c.At.y()), h, stacks[c.Members.front()].Kind);
            continue;
        }
        int count = 0;
        for (std::size_t m : c.Members) count += int(stacks[m].Names.size());
        ClusterMarkAt(pass.Image(), c.At, h, count);
        clustered = true;
    }
    return clustered;
}

std::vector<TMarkerStack> TMapScene::MarkerStacks() const
{
    std::vector<TMarkerStack> stacks;
    for (const TMapMarker& m : Markers()) {
        const QPoint spot = KojoMarkSpot(*region, m.ShichosonNo, m.Kind);
        auto same = std::find_if(stacks.begin(), stacks.end(),
                                 [&](const TMarkerStack& s) { return s.Kind == m.Kind && s.Spot == spot; });
        if (same == stacks.end()) same = stacks.insert(stacks.end(), TMarkerStack{m.Kind, spot, {}, m.ShichosonNo, {}});
        same->Names << SpecOf(*region, m.Row).Name;
        same->Entries.push_back(m.Row.Index);
    }
    return stacks;
}

std::vector<TDrawnMark> TMapScene::DrawnMarks(double worldPerMm, const TMapStyle& style) const
{
    const float h = style.MarkerHeight;
    // A marker's ink box centred on its spot, scaled from mm into world units,
    // with a little slack: the glyph's ink sits up to a pixel off its em box,
    // and a pointer that close still points at it.
    constexpr double SlackMm = 0.6;
    const auto boxAt = [worldPerMm](QPointF at, const QRectF& mm) {
        const QSizeF size = (mm.size() + QSizeF(2 * SlackMm, 2 * SlackMm)) * worldPerMm;
        return QRectF(at.x() - size.width() / 2, at.y() - size.height() / 2, size.width(), size.height());
    };
    const QRectF markerMm = KindMarkerBox(0, 0, h);
    const std::vector<TMarkerStack> stacks = MarkerStacks();
    std::vector<TDrawnMark> marks;
    if (style.Page) {
        for (const TMarkerCluster& c : PageClusters(stacks, worldPerMm, h)) {
            TDrawnMark mark{boxAt(c.At, c.Members.size() == 1 ? markerMm : ClusterMarkBox({0, 0}, h)), {}};
            for (std::size_t m : c.Members) mark.Hits.push_back({stacks[m].Kind, stacks[m].ShichosonNo, stacks[m].Entries});
            marks.push_back(std::move(mark));
        }
        return marks;
    }
    for (const TMarkerStack& stack : stacks)
        marks.push_back({boxAt(stack.Spot, markerMm), {{stack.Kind, stack.ShichosonNo, stack.Entries}}});
    // Drawn again on top: the businesses marked from the lists, then the chosen one.
    // Such a mark stands for every business of its kind in its municipality.
    std::vector<TMarkedBusiness> onTop = state.Marked;
    if (state.Chosen) onTop.push_back(*state.Chosen);
    for (const TMarkedBusiness& m : onTop) {
        if (!IsMunicipality(m.ShichosonNo) || m.Kind < 0 || m.Kind >= KindCount) continue;
        TMarkerHit hit{m.Kind, m.ShichosonNo, {}};
        const TKojoList& list = region->Kojo[static_cast<std::size_t>(m.Kind)];
        for (int i = 1; i <= list.Num; ++i)
            if (list.Spec[i].ShichosonNo == m.ShichosonNo) hit.Entries.push_back(i);
        if (!hit.Empty()) marks.push_back({boxAt(KojoMarkSpot(*region, m.ShichosonNo, m.Kind), markerMm), {hit}});
    }
    return marks;
}

std::vector<TMarkerHit> TMapScene::MarkersUnder(QPointF p, double worldPerMm, const TMapStyle& style) const
{
    std::vector<TMarkerHit> hits;
    const std::vector<TDrawnMark> marks = DrawnMarks(worldPerMm, style);
    for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark) {
        if (!mark->Box.contains(p)) continue;
        for (const TMarkerHit& hit : mark->Hits)
            if (std::none_of(hits.begin(), hits.end(),
                             [&](const TMarkerHit& h) { return h.Kind == hit.Kind && h.ShichosonNo == hit.ShichosonNo; }))
                hits.push_back(hit);
    }
    return hits;
}

bool TMapScene::PaintPageMarks(TDrawPass& pass, const std::vector<QRectF>& furniture) const
{
    TXYImage& img = pass.Image();
    const float h = PageMapStyle.MarkerHeight;
    const std::vector<TMarkerStack> stacks = MarkerStacks();
    std::vector<QPointF> spots;
    for (const TMarkerStack& stack : stacks) spots.push_back(PageMm(stack.Spot.x(), stack.Spot.y()));
    // Markers of different kinds that would overlap become one mark that counts them.
    const double side = KindMarkerBox(0, 0, h).width() + LabelGap;
    const std::vector<TMarkerCluster> clusters = ClusterMarkers(spots, side);
    std::vector<QRectF> obstacles = furniture;
    for (const TMarkerCluster& c : clusters)
        obstacles.push_back(c.Members.size() > 1 ? ClusterMarkBox(c.At, h) : KindMarkerBox(float(c.At.x()), float(c.At.y()), h));
    // The businesses' labels first (a stack's names one per line, its count
    // first; a cluster's names each after its kind's shape), then the
    // municipality names where room is left.
    const float pitch = LabelHeight * 1.3f;
    std::vector<TLabelRequest> requests;
    std::vector<QStringList> lines;
    if (HasSelection())
        for (std::size_t i = 0; i < clusters.size(); ++i) {
            QStringList text;
            if (clusters[i].Members.size() == 1) {
                text = stacks[clusters[i].Members.front()].Names;
                if (text.size() > 1) text[0] = QStringLiteral("%1件: %2").arg(text.size()).arg(text[0]);
            } else {
                for (std::size_t m : clusters[i].Members)
                    for (const QString& name : stacks[m].Names) text << KindMarker(stacks[m].Kind).Fill + name;
            }
            double width = 0;
            for (const QString& line : text) width = std::max(width, TextBox(0, 0, LabelHeight, line).width());
            const double height = (text.size() - 1) * pitch + TextBox(0, 0, LabelHeight, text[0]).height();
            requests.push_back({obstacles[furniture.size() + i], QSizeF(width, height), false, true});
            lines.push_back(text);
        }
    const std::size_t businessLabels = requests.size();
    if (state.Borders)
        for (int no = 1; no <= MunicipalityCount; ++no) {
            const TShichoson& s = region->ShichosonData[static_cast<std::size_t>(no)];
            if (s.Name.isEmpty() || (s.CenterX == 0 && s.CenterY == 0)) continue;
            const QRectF box = TextBox(0, 0, PageNameHeight, s.Name);
            requests.push_back({QRectF(PageMm(s.CenterX, s.CenterY), QSizeF()), box.size(), true, false});
            lines.push_back({s.Name});
        }
    const QRectF frame = MapPageFrame();
    std::vector<TLabelPlace> places = PlaceLabels(requests, obstacles, frame.adjusted(0.5, 0.5, -0.5, -0.5), LabelGap);
    // A label nearer another mark than its own is joined to its own by a leader.
    for (std::size_t i = 0; i < businessLabels; ++i) {
        if (!places[i].Placed || places[i].Leader) continue;
        const double own = DistanceBetween(places[i].Box, requests[i].Anchor);
        for (std::size_t j = 0; j < clusters.size(); ++j)
            if (j != i && DistanceBetween(places[i].Box, obstacles[furniture.size() + j]) < own) places[i].Leader = true;
    }

    pass.SetLayer(QStringLiteral("markers"));
    bool clustered = false;
    for (const TMarkerCluster& c : clusters) {
        if (c.Members.size() == 1) {
            KindMarkerAt(img, float(c.At.x()), float(c.At.y()), h, stacks[c.Members.front()].Kind);
            continue;
        }
        int count = 0;
        for (std::size_t m : c.Members) count += int(stacks[m].Names.size());
        ClusterMarkAt(img, c.At, h, count);
        clustered = true;
    }
    const auto isName = [&](std::size_t i) { return i >= businessLabels; };
    // A white ground under each business label keeps it readable over roads and
    // borders; print only, so the drawing files do not record it. Grounds first,
    // so that no ground covers a leader line.
    img.JwcDraw(false);
    img.SetPenColor(0xFFFFFF);
    img.SetBrushRgb(0xFFFFFF);
    img.SetBrushStyle(BSOLID_);
    for (std::size_t i = 0; i < places.size(); ++i)
        if (places[i].Placed && !isName(i)) {
            const QRectF& box = places[i].Box;
            img.Rectangle(float(box.left()), float(box.top()), float(box.right()), float(box.bottom()));
        }
    img.SetBrushStyle(CLEAR_);
    img.JwcDraw(true);
    pass.SetLayer(QStringLiteral("labels"));
    img.SetLineColor(BLACK_);
    img.SetLineWidth(0.15f);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const TLabelPlace& place = places[i];
        if (!place.Placed || !place.Leader) continue;
        // From the marker's edge to the nearest point of the label.
        const QRectF& marker = requests[i].Anchor;
        const QPointF mid = place.Box.center();
        const QPointF from(std::clamp(mid.x(), marker.left(), marker.right()),
                           std::clamp(mid.y(), marker.top(), marker.bottom()));
        const QPointF to(std::clamp(from.x(), place.Box.left(), place.Box.right()),
                         std::clamp(from.y(), place.Box.top(), place.Box.bottom()));
        img.Line(float(from.x()), float(from.y()), float(to.x()), float(to.y()));
    }
    img.SetSymbolColor(BLACK_);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const TLabelPlace& place = places[i];
        if (!place.Placed) continue;
        const float height = isName(i) ? PageNameHeight : LabelHeight;
        pass.SetLayer(isName(i) ? QStringLiteral("names") : QStringLiteral("labels"));
        // Box.bottom() is the larger y: the top line's ink starts there.
        const double top = place.Box.bottom();
        for (qsizetype l = 0; l < lines[i].size(); ++l)
            Text(img, float(place.Box.left()), float(top - 0.1 - height * 1.25 - l * pitch), height, lines[i][l]);
    }
    return clustered;
}

void TMapScene::PaintMarked(TDrawPass& pass, const TMapStyle& style) const
{
    for (const TMarkedBusiness& m : state.Marked)
        if (IsMunicipality(m.ShichosonNo) && m.Kind >= 0 && m.Kind < KindCount)
            Marker(pass.Image(), *region, m.ShichosonNo, m.Kind, style.MarkerHeight);
}

void TMapScene::PaintChosen(TDrawPass& pass, const TMapStyle& style) const
{
    if (!state.Chosen || !IsMunicipality(state.Chosen->ShichosonNo)) return;
    const TMarkedBusiness& chosen = *state.Chosen;
    if (chosen.Kind < 0 || chosen.Kind >= KindCount) return;
    TXYImage& img = pass.Image();
    pass.SetLayer(QStringLiteral("chosen"));
    const QPoint spot = KojoMarkSpot(*region, chosen.ShichosonNo, chosen.Kind);
    const float x = float(spot.x()), y = float(spot.y());
    // World units per mm of the picture: a zoomed screen keeps its markers' size, and so does the ring.
    const float mm = float(1.0 / (pass.State().Xfactor * pass.State().PixelScale));
    const float r = style.MarkerHeight * 1.1f * mm;
    img.SetBrushStyle(CLEAR_);
    SetPen(img, {0xFFFFFF, SOLID_, 2.4f});
    img.Circle(x, y, r, r);
    img.Circle(x, y, r * 1.6f, r * 1.6f);
    SetPen(img, {ChosenRingColour, SOLID_, 1.2f});
    img.Circle(x, y, r, r);
    img.Circle(x, y, r * 1.6f, r * 1.6f);
    Marker(img, *region, chosen.ShichosonNo, chosen.Kind, style.MarkerHeight);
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
    PaintOwnLayers(pass);
    PaintCircle(pass, ScreenMapStyle);
    PaintMarkers(pass, ScreenMapStyle);
    PaintMarked(pass, ScreenMapStyle);
    PaintChosen(pass, ScreenMapStyle);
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
    return ReachLegendEntries(region->Radii);
}

std::vector<TLegendEntry> TMapScene::LegendEntries() const { return LegendOf(state.Borders, false); }

std::vector<TLegendEntry> TMapScene::PageLegendEntries(bool outlines) const { return LegendOf(outlines, true); }

std::vector<TLegendEntry> TMapScene::LegendOf(bool outlines, bool page) const
{
    std::vector<TLegendEntry> entries;
    if (page && state.Mode != TMapMode::Harvest) {
        if (HasSelection()) {
            const auto reach = ReachLegendEntries(region->Radii);
            for (std::size_t c = 0; c < reach.size(); ++c)
                entries.push_back({reach[c].Label, PageReachColor(*region, int(c))});
        }
    } else {
        entries = ClassLegendEntries();
    }
    const auto line = [&entries, page](const QString& label, QRgb screen, const TLineLook& look) {
        entries.push_back(page ? LineEntry(label, look) : TLegendEntry{label, screen, TLegendShape::Line});
    };
    // The raster's features, painted on every map in their canvas colours (FeatureColor), in its picture alone.
    const auto feature = [&](const QString& label, TJwColor colour, const TLineLook& look) {
        line(label, JwColorRgb(colour), look);
        entries.back().PictureOnly = true;
    };
    feature(QStringLiteral("道路"), RED_, PageRoads);
    feature(QStringLiteral("海岸線・河川"), BLUE_, PageWater);
    // A page that draws the traced outlines leaves the raster's borders out of its picture.
    if (!page || !outlines) feature(QStringLiteral("境界"), GREEN_, PageRasterBorders);
    if (outlines) {
        line(QStringLiteral("市町村の境界"), MunicipalityBorderRgb, PageMunicipalityBorder);
        line(QStringLiteral("支庁の境界"), SubprefectureBorderRgb, PageSubprefectureBorder);
    }
    if (HasSelection() && state.Mode == TMapMode::Harvest)
        line(QStringLiteral("%1km 圏の輪郭（道路距離）").arg(state.Km()), HarvestOutlineColour, PageReachOutline);
    // The circle measures straight-line distance, unlike the classes' road distance.
    if (HasSelection() && state.Circle)
        line(QStringLiteral("半径 %1km の円（直線距離）").arg(state.Km()), JwColorRgb(RED_), PageCircle);
    for (const TOwnLayer& own : state.Layers)
        if (own.Shown && own.Features) line(own.Name, own.Style.Colour, {own.Style.Colour, SOLID_, own.Style.WidthMm});
    for (int kind = 0; kind < KindCount; ++kind)
        if (state.KindShown(kind)) entries.push_back({KindName(kind), KindMarker(kind).Colour, TLegendShape::Symbol, kind});
    return entries;
}

QString TMapScene::Title() const
{
    const QString name = HasSelection() ? region->ShichosonData[static_cast<std::size_t>(state.Shichoson)].Name : QString();
    if (state.Mode == TMapMode::Harvest)
        return HasSelection() ? QStringLiteral("予測丸太本数の分布と%1から %2km 圏").arg(name).arg(state.Km())
                              : QStringLiteral("予測丸太本数の分布");
    if (!HasSelection()) return QStringLiteral("木材関連事業体の分布");
    // The businesses shown are the nearest of each kind, however far they are.
    return QStringLiteral("%1の道路距離 %2km 圏と最寄りの木材関連事業体（各種別 %3 件）")
        .arg(name)
        .arg(state.Km())
        .arg(NearbyCount);
}

void TMapScene::PaintLegend(TDrawPass& pass, bool outlines, bool clusters) const
{
    TXYImage& img = pass.Image();
    const float line = LegendHeight * 1.5f;
    const float textLeft = LegendLeft + 8;
    float y = MapTop - 2 - LegendHeight * 1.25f;
    pass.SetLayer(QStringLiteral("legend"));
    img.SetLineColor(BLACK_);
    img.SetLineWidth(0.2f);
    img.SetBrushStyle(CLEAR_);
    img.Rectangle(LegendBoxLeft, MapBottom, LegendBoxRight, MapTop);
    const auto heading = [&](const QString& text) {
        pass.SetLayer(QStringLiteral("texts"));
        img.SetSymbolColor(BLACK_);
        Text(img, LegendLeft, y, LegendHeight, text);
        y -= line;
    };
    const std::vector<TLegendEntry> entries = LegendOf(outlines, true);
    const std::vector<TMapMarker> markers = HasSelection() ? Markers() : std::vector<TMapMarker>{};
    // Classes, then the lines, then the kinds, each under its heading.
    TLegendShape group = TLegendShape::Area;
    bool first = true;
    for (const TLegendEntry& entry : entries) {
        if (first || entry.Shape != group) {
            if (!first) y -= line * 0.5f;
            group = entry.Shape;
            first = false;
            switch (group) {
            case TLegendShape::Area:
                heading(state.Mode == TMapMode::Harvest ? HarvestLegendTitle(state.Harvest)
                                                        : QStringLiteral("距離区分（道路距離）"));
                break;
            case TLegendShape::Line: heading(QStringLiteral("地図の線")); break;
            case TLegendShape::Symbol:
                heading(HasSelection() ? QStringLiteral("最寄りの事業体（各種別 %1 件まで）").arg(NearbyCount)
                                       : QStringLiteral("事業体"));
                break;
            }
        }
        // Drawing files hold no picture, so they do not list what only the picture shows.
        if (entry.PictureOnly) img.JwcDraw(false);
        pass.SetLayer(QStringLiteral("legend"));
        switch (entry.Shape) {
        case TLegendShape::Area: Swatch(img, LegendLeft, y, entry.Colour); break;
        case TLegendShape::Line:
            SetPen(img, {entry.Colour, entry.Dash, entry.WidthMm});
            img.Line(LegendLeft, y + 1.5f, LegendLeft + 6, y + 1.5f);
            img.SetLineStyle(SOLID_);
            break;
        case TLegendShape::Symbol: KindMarkerAt(img, LegendLeft + 3, y + 1.5f, LegendHeight, entry.Kind); break;
        }
        pass.SetLayer(QStringLiteral("texts"));
        img.SetSymbolColor(BLACK_);
        Text(img, textLeft, y, LegendHeight, entry.Label);
        if (entry.PictureOnly) img.JwcDraw(true);
        y -= line;
        if (entry.Shape != TLegendShape::Symbol) continue;
        for (const TMapMarker& m : markers) {
            if (m.Kind != entry.Kind) continue;
            y += line - LabelHeight * 1.5f;
            Text(img, textLeft + 2, y, LabelHeight, RowEntryText(*region, m.Row).trimmed());
            y -= line;
        }
    }
    if (!clusters) return;
    pass.SetLayer(QStringLiteral("legend"));
    ClusterMarkAt(img, QPointF(LegendLeft + 3, y + 1.5), LegendHeight, 2);
    pass.SetLayer(QStringLiteral("texts"));
    Text(img, textLeft, y, LegendHeight, ClusterLegendText);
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

QRectF TMapScene::PaintScaleBar(TDrawPass& pass) const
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
    const QString kmText = QStringLiteral("%1 km").arg(km), ratioText = QStringLiteral("縮尺 ") + ScaleRatioText(kmPerPixel);
    Text(img, x0 + length + 2, y0 - 1, LegendHeight, kmText);
    Text(img, x0, y0 - 4, LegendHeight * 0.8f, ratioText);
    return TextBox(x0 + length + 2, y0 - 1, LegendHeight, kmText)
        .united(TextBox(x0, y0 - 4, LegendHeight * 0.8f, ratioText))
        .united(QRectF(x0, y0, length, 2));
}

QRectF TMapScene::PaintNorthArrow(TDrawPass& pass) const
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
    return QRectF(x - 2.2, y, 4.4, 8).united(TextBox(x - 1.1f, y + 8.8f, LegendHeight, QStringLiteral("N")));
}

void TMapScene::PaintPage(TDrawPass& pass, const QDate& date, const TRegionBoundaries* boundaries) const
{
    TXYImage& img = pass.Image();
    pass.SetWindow(MapSheetWindow);
    pass.SetLayer(QStringLiteral("texts"));
    img.SetSymbolColor(BLACK_);
    Text(img, MapLeft, MapTop + 7.5f, 5.0f, Title());
    Text(img, MapLeft, MapTop + 2, LegendHeight,
         QStringLiteral("作成日 %1　資料: 地域フォルダ「%2」")
             .arg(date.toString(QStringLiteral("yyyy/MM/dd")), RegionFolderName(region->Dir)));

    pass.SetWindow(MapAreaWindow);
    PaintClassesPicture(pass, boundaries != nullptr);
    if (boundaries) {
        RecordClassAreas(pass, *boundaries);
        PaintOutlines(pass, *boundaries, PageMapStyle);
        PaintReachOutline(pass, *boundaries);
    }
    PaintOwnLayers(pass);
    PaintCircle(pass, PageMapStyle);

    pass.SetWindow(MapSheetWindow);
    const std::vector<QRectF> furniture{PaintScaleBar(pass), PaintNorthArrow(pass)};
    const bool clusters = PaintPageMarks(pass, furniture);
    // The map's frame.
    pass.SetLayer(QStringLiteral("legend"));
    img.SetLineColor(BLACK_);
    img.SetLineWidth(0.2f);
    img.SetBrushStyle(CLEAR_);
    img.Rectangle(MapLeft, MapBottom, MapLeft + MapWidth, MapTop);
    PaintLegend(pass, boundaries != nullptr, clusters);
}

void KojoMark(const TRegion& region, TXYImage& mapImg, int no, int kind)
{
    // A business outside every municipality has no centre to mark.
    if (!IsMunicipality(no)) return;
    TDrawPass pass(mapImg, A4_, MapWindow);
    Marker(mapImg, region, no, kind, ScreenMapStyle.MarkerHeight);
}

TBusinessMarker MapMarker(const TRegion& region, TXYImage& mapImg)
{
    return [&region, &mapImg](int no, int kind) { KojoMark(region, mapImg, no, kind); };
}

} // namespace tembrook
