// One map scene, one map state: the screen picture and the page come from the
// same layers, and the controls change the map at once.
#include "MapFixture.h"
#include "canvas/DrawingExport.h"
#include "canvas/DxfDrawing.h"
#include "map/BaseMap.h"
#include "map/MapExport.h"
#include "map/MapRaster.h"
#include "map/MapLegend.h"
#include "map/MapScene.h"
#include "map/SelectionController.h"

#include <QSignalSpy>
#include <algorithm>
#include <cmath>
#include <functional>

namespace tembrook::test {
namespace {

class MapSceneTest : public TMapRegionFixture {
protected:
    void SetUp() override
    {
        TMapRegionFixture::SetUp();
        static_cast<void>(CountCenters(*region));
        AddBusiness(4, QStringLiteral("五森林組合"), 5);  // no road from 1
        session = std::make_unique<TSelectionController>(*region, mapImg, tempImg, status, lists);
        session->ArrangeMap();
    }
    QRgb Rgb(double x, double y, int size = 768) const
    {
        return mapImg.Picture().pixel(MapPixelX(x, size), MapPixelY(y, size)) & 0xFFFFFF;
    }
    // The picture of the session's state painted afresh by the scene alone.
    QImage ScenePicture() const
    {
        TXYImage fresh(mapImg.Width(), mapImg.Height());
        fresh.SetView(mapImg.View());
        session->Scene().PaintScreen(fresh);
        return fresh.Picture();
    }
    // Marker dot of kind at municipality no on the picture (its centre pixel).
    QRgb MarkerRgb(int no, int kind) const
    {
        const QPoint offset = KojoMarkOffset(kind);
        const TShichoson& s = region->ShichosonData[static_cast<std::size_t>(no)];
        return Rgb(s.CenterX + offset.x(), s.CenterY + offset.y());
    }

    std::unique_ptr<TSelectionController> session;
};

TEST_F(MapSceneTest, ScreenPictureIsTheScenesPictureOfTheState)
{
    const auto same = [&](const char* step) { EXPECT_TRUE(mapImg.Picture() == ScenePicture()) << step; };
    same("start");
    session->SelectNumber(1);
    same("selection");
    session->SetCircleShown(false);
    session->SetKindShown(1, false);
    same("options");
    session->SetReachIndex(2);
    session->SetCircleShown(true);
    same("radius");
    session->ZoomAbout({380, 380}, 2);
    same("zoomed");
}

TEST_F(MapSceneTest, MarkersAreTheNearestReachableOfTheShownKinds)
{
    session->SelectNumber(1);
    const auto names = [this](const std::vector<TMapMarker>& markers) {
        QStringList n;
        for (const TMapMarker& m : markers) n << SpecOf(*region, m.Row).Name;
        return n;
    };
    // Kind order, nearest first; the forest cooperative has no road from 1.
    EXPECT_EQ(names(session->Scene().Markers()),
              QStringList({QStringLiteral("第六製材"), QStringLiteral("第二製材"), QStringLiteral("三合板")}));
    EXPECT_EQ(MarkerRgb(6, 0), KindMarker(0).Colour);
    EXPECT_NE(MarkerRgb(5, 4), KindMarker(4).Colour) << "no marker for a business no road reaches";
    // Without a selection every business of the shown kinds, the unreachable one too.
    session->SelectNumber(0);
    EXPECT_EQ(session->Scene().Markers().size(), 4u);
    EXPECT_EQ(MarkerRgb(5, 4), KindMarker(4).Colour);
}

// The hit test finds what the painter drew: under every pixel of a marker's
// ink its business, nothing where a business has no marker (no road from the
// selection), at the whole view and zoomed in, where markers keep their size
// on screen and so cover fewer world pixels.
TEST_F(MapSceneTest, MarkersUnderAPointAreTheMarksDrawnThere)
{
    session->SelectNumber(1);
    for (const double zoom : {1.0, 4.0}) {
        if (zoom > 1) session->ZoomAbout({double(MapPixelX(600)), double(MapPixelY(900))}, zoom);
        const TMapGeometry g(mapImg.Width(), mapImg.Height(), mapImg.View());
        const TMapScene scene = session->Scene();
        const auto under = [&](int x, int y) { return scene.MarkersUnder(QPointF(g.WorldX(x), g.WorldY(y)), g.WorldPerMm()); };
        const std::vector<TMarkerStack> stacks = scene.MarkerStacks();
        ASSERT_FALSE(stacks.empty());
        for (const TMarkerStack& stack : stacks) {
            const QPoint at(g.PixelX(float(stack.Spot.x())), g.PixelY(float(stack.Spot.y())));
            if (!QRect(0, 0, mapImg.Width(), mapImg.Height()).contains(at)) continue;
            const auto hits = under(at.x(), at.y());
            ASSERT_FALSE(hits.empty()) << zoom;
            EXPECT_EQ(hits.front().Kind, stack.Kind);
            EXPECT_EQ(hits.front().ShichosonNo, stack.ShichosonNo);
            EXPECT_EQ(hits.front().Entries, stack.Entries);
            // Every pixel of its kind's colour around the spot is the marker's ink, and finds it.
            int ink = 0;
            for (int y = at.y() - 30; y <= at.y() + 30; ++y)
                for (int x = at.x() - 30; x <= at.x() + 30; ++x) {
                    if (!mapImg.Picture().rect().contains(x, y) ||
                        (mapImg.Picture().pixel(x, y) & 0xFFFFFF) != KindMarker(stack.Kind).Colour)
                        continue;
                    ++ink;
                    const auto there = under(x, y);
                    EXPECT_TRUE(std::any_of(there.begin(), there.end(), [&](const TMarkerHit& h) { return h.Kind == stack.Kind; }))
                        << "zoom " << zoom << " pixel " << x << "," << y;
                }
            EXPECT_GT(ink, 10);
        }
        const QPoint noRoad = KojoMarkSpot(*region, 5, 4);
        EXPECT_TRUE(under(g.PixelX(float(noRoad.x())), g.PixelY(float(noRoad.y()))).empty()) << zoom;
    }
}

// The page shows what the screen shows: the same markers, named, and the same circle.
// A business stands inside its own municipality, also where its kind's
// offset from the centre would put it in the neighbour (a narrow strip).
TEST_F(MapSceneTest, MarkerSpotStaysInsideItsOwnMunicipality)
{
    constexpr int Strip = 150;
    for (int j = 900; j < 906; ++j)  // six rows high: the ±11 offsets leave it
        for (int i = 900; i < 1000; ++i) Pixel(i, j).tbReserved = Strip;
    for (int j = 880; j < 930; ++j)
        for (int i = 880; i < 1020; ++i)
            if (Pixel(i, j).tbReserved == 0) Pixel(i, j).tbReserved = Strip + 1;  // its neighbour all round
    TShichoson& strip = region->ShichosonData[Strip];
    strip.CenterX = 950;
    strip.CenterY = 902;
    for (int kind = 0; kind < KindCount; ++kind) {
        const QPoint spot = KojoMarkSpot(*region, Strip, kind);
        EXPECT_EQ(Pixel(spot.x(), spot.y()).tbReserved, Strip) << kind;
        // The nearest such pixel to where the offset points: the strip's edge row.
        const QPoint wanted = QPoint(950, 902) + KojoMarkOffset(kind);
        EXPECT_EQ(spot.x(), wanted.x()) << kind;
        EXPECT_EQ(spot.y(), std::clamp(wanted.y(), 900, 905)) << kind;
    }
    // Where the offset lands inside, it is kept.
    EXPECT_EQ(KojoMarkSpot(*region, 6, 1), QPoint(region->ShichosonData[6].CenterX, region->ShichosonData[6].CenterY) +
                                                KojoMarkOffset(1));
}

// A circle wider than the region stops at the page's map frame, as printed maps do,
// instead of running over the margins and the legend.
TEST_F(MapSceneTest, PageCutsTheCircleAtTheMapFrame)
{
    session->SelectNumber(1);
    session->SetReachIndex(2);
    TDxfDrawing dxf;
    TXYImage page(1782, 1260);
    {
        TDrawPass pass(page, A4_, MapSheetWindow, &dxf);
        session->Scene().PaintPage(pass, QDate(2027, 4, 1), nullptr);
    }
    // The drawing's elements stand in mm from the sheet's lower left corner.
    const QRectF frame = MapPageFrame()
                             .normalized()
                             .translated(-MapSheetWindow.ViewX0, -MapSheetWindow.ViewY0)
                             .adjusted(-0.01, -0.01, 0.01, 0.01);
    int pieces = 0;
    for (const auto& e : dxf.Elements()) {
        if (e.Layer != "circle") continue;
        EXPECT_NE(e.Kind, TDxfDrawing::TKind::Circle) << "the frame cuts this circle";
        for (const auto& ring : e.Rings)
            for (const QPointF& p : ring) EXPECT_TRUE(frame.contains(p)) << p.x() << "," << p.y();
        ++pieces;
    }
    EXPECT_GT(pieces, 0);
}

TEST_F(MapSceneTest, PageAndScreenShowTheSameMarkersAndCircle)
{
    session->SelectNumber(1);
    session->SetKindShown(0, false);
    const TMapScene scene = session->Scene();
    TDxfDrawing dxf;
    TXYImage page(1782, 1260);
    {
        TDrawPass pass(page, A4_, MapSheetWindow, &dxf);
        scene.PaintPage(pass, QDate(2027, 4, 1), nullptr);
    }
    int markers = 0, circles = 0;
    QStringList labels;
    for (const auto& e : dxf.Elements()) {
        markers += e.Layer == "markers";
        circles += e.Kind == TDxfDrawing::TKind::Circle && e.Layer == "circle";
        if (e.Layer == "labels") labels << e.Text;
    }
    EXPECT_EQ(markers, 2) << "one marker: its shape and its outline";
    EXPECT_EQ(labels, QStringList{QStringLiteral("三合板")});
    EXPECT_EQ(circles, 1);
    EXPECT_EQ(MarkerRgb(3, 1), 0x000000u);
    EXPECT_NE(MarkerRgb(6, 0), KindMarker(0).Colour) << "sawmills are not shown";
}

// Each control repaints the map at once, and the nearby list follows the kinds.
TEST_F(MapSceneTest, OptionChangeRepaintsAtOnce)
{
    session->SelectNumber(1);
    const TShichoson& s = region->ShichosonData[1];
    const auto redNear = [&](double x, double y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if ((mapImg.Picture().pixel(MapPixelX(x) + dx, MapPixelY(y) + dy) & 0xFFFFFF) == 0xFF0000u) return true;
        return false;
    };
    QSignalSpy repainted(session.get(), &TSelectionController::MapChanged);
    struct TStep {
        const char* Name;
        std::function<void()> Change;
        std::function<bool()> Shows;
    };
    const TStep steps[] = {
        {"circle off", [&] { session->SetCircleShown(false); }, [&] { return !redNear(s.CenterX + 314.52, s.CenterY); }},
        {"circle on", [&] { session->SetCircleShown(true); }, [&] { return redNear(s.CenterX + 314.52, s.CenterY); }},
        {"50 km", [&] { session->SetReachIndex(0); }, [&] { return redNear(s.CenterX + 157.26, s.CenterY); }},
        {"sawmills off", [&] { session->SetKindShown(0, false); },
         [&] { return MarkerRgb(6, 0) != KindMarker(0).Colour && lists.Info2Mem.Line(0) == QStringLiteral("=====  合板 （黒色）  ====="); }},
        {"sawmills on", [&] { session->SetKindShown(0, true); },
         [&] { return MarkerRgb(6, 0) == KindMarker(0).Colour && lists.Info2Mem.Line(0) == QStringLiteral("=====  製材 （水色）  ====="); }},
    };
    for (const TStep& step : steps) {
        const int before = int(repainted.count());
        step.Change();
        EXPECT_TRUE(step.Shows()) << step.Name;
        EXPECT_EQ(repainted.count(), before + 1) << step.Name;
    }
    EXPECT_EQ(session->ShichosonNo(), 1);
}

// 表示 → 市町村の境界と名前 is part of the map state: the outlines given and
// every name are painted over the classes, and taken away again.
TEST_F(MapSceneTest, BordersAndNamesFollowTheMapState)
{
    session->SelectNumber(1);
    const QImage plain = mapImg.Picture().copy();
    TRegionBoundaries traced;
    traced.Municipalities.push_back({1, 1, {TPolygon{{{420, 820}, {580, 820}, {580, 980}, {420, 980}, {420, 820}}, {}}}});
    session->SetBoundaries(std::make_shared<const TRegionBoundaries>(traced));
    EXPECT_TRUE(mapImg.Picture() == plain) << "nothing drawn while hidden";
    QSignalSpy changed(session.get(), &TSelectionController::StateChanged);
    session->SetBordersShown(true);
    EXPECT_TRUE(session->State().Borders);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(session->Scene().State().Borders) << "the scene of exports and the report sees it too";
    const auto changedNear = [&](double x, double y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (mapImg.Picture().pixel(MapPixelX(x) + dx, MapPixelY(y) + dy) != plain.pixel(MapPixelX(x) + dx, MapPixelY(y) + dy))
                    return true;
        return false;
    };
    EXPECT_TRUE(changedNear(420, 900)) << "the outline's left side";
    EXPECT_FALSE(changedNear(470, 900)) << "inside the outline, away from the name";
    const TShichoson& other = region->ShichosonData[4];
    EXPECT_TRUE(changedNear(other.CenterX, other.CenterY)) << "another municipality's name";
    session->SetBordersShown(false);
    EXPECT_TRUE(mapImg.Picture() == plain);
}

// The legend names every line and symbol the screen draws, and only those.
TEST_F(MapSceneTest, LegendNamesEveryDrawnFeature)
{
    const auto labels = [&] {
        QStringList out;
        for (const TLegendEntry& e : session->Scene().LegendEntries()) out << e.Label;
        return out;
    };
    const QStringList features{QStringLiteral("道路"), QStringLiteral("海岸線・河川"), QStringLiteral("境界")};
    struct TCase {
        const char* Name;
        std::function<void()> Change;
        QStringList Has;
        QStringList HasNot;
    };
    const TCase cases[] = {
        {"base map", [] {}, features + QStringList{KindName(0), KindName(4)},
         {QStringLiteral("選択した市町村"), QStringLiteral("半径 100km の円（直線距離）"), QStringLiteral("市町村の境界")}},
        {"selection", [&] { session->SelectNumber(1); },
         features + QStringList{QStringLiteral("選択した市町村"), QStringLiteral("150km 未満"), QStringLiteral("半径 100km の円（直線距離）"), KindName(2)},
         {QStringLiteral("市町村の境界")}},
        {"circle off, a kind off, borders on",
         [&] {
             session->SetCircleShown(false);
             session->SetKindShown(2, false);
             session->SetBordersShown(true);
         },
         features + QStringList{QStringLiteral("市町村の境界"), QStringLiteral("支庁の境界"), KindName(1)},
         {QStringLiteral("半径 100km の円（直線距離）"), KindName(2)}},
    };
    for (const TCase& c : cases) {
        c.Change();
        const QStringList shown = labels();
        for (const QString& label : c.Has) EXPECT_TRUE(shown.contains(label)) << c.Name << ": " << label.toStdString();
        for (const QString& label : c.HasNot) EXPECT_FALSE(shown.contains(label)) << c.Name << ": " << label.toStdString();
    }
    // Each kind's entry is its marker in its colour, the circle a red line.
    session->SetCircleShown(true);
    const auto entries = session->Scene().LegendEntries();
    const auto find = [&](const QString& label) {
        return *std::find_if(entries.begin(), entries.end(), [&](const TLegendEntry& e) { return e.Label == label; });
    };
    EXPECT_EQ(find(KindName(0)), (TLegendEntry{KindName(0), KindMarker(0).Colour, TLegendShape::Symbol, 0}));
    EXPECT_EQ(find(QStringLiteral("半径 100km の円（直線距離）")), (TLegendEntry{QStringLiteral("半径 100km の円（直線距離）"), 0xFF0000u, TLegendShape::Line}));
    EXPECT_EQ(session->Scene().ClassLegendEntries().size(), 4u);
}

TEST_F(MapSceneTest, SelectionSurvivesAResize)
{
    session->SelectNumber(1);
    mapImg.SetSize(1152, 1152);
    session->ArrangeMap();
    EXPECT_EQ(session->ShichosonNo(), 1);
    EXPECT_EQ(mapImg.Picture().width(), 1152);
    EXPECT_EQ(Rgb(408, 808, 1152), 0x77FF77u) << "the selection's classes stay";
    EXPECT_EQ(Rgb(608, 808, 1152), 0xB3B3FFu);
}

// A selection by name names the municipality in the status bar and the label;
// the label stays with its municipality when the map moves.
TEST_F(MapSceneTest, LabelNamesTheSelectionAndFollowsTheMap)
{
    QList<TMouseLabel> labels;
    QObject::connect(session.get(), &TSelectionController::LabelChanged,
                     [&](const TMouseLabel& label) { labels << label; });
    session->ShowMouseInfo(MapPixelX(1020), MapPixelY(1020));  // over municipality 6
    session->SelectNumber(1);
    EXPECT_EQ(status.Text(0), QStringLiteral(" 市町村名: 1 町1"));
    ASSERT_FALSE(labels.isEmpty());
    const TShichoson& s = region->ShichosonData[1];
    EXPECT_EQ(labels.back().Caption, QStringLiteral("町1"));
    EXPECT_EQ(labels.back().X, MapPixelX(s.CenterX));
    EXPECT_EQ(labels.back().Y, MapPixelY(s.CenterY));

    session->ZoomAbout({0, 0}, 2);
    EXPECT_EQ(labels.back().X, 2 * MapPixelX(s.CenterX));
    session->PanBy({-30, 0});
    EXPECT_EQ(labels.back().X, 2 * MapPixelX(s.CenterX) - 30);
    session->SetNamesShown(false);
    EXPECT_EQ(labels.back().Caption, QString());
}

TEST(MapMarkerTest, DrawsTheKindColourAtItsCornerAndNothingOutsideTheRegion)
{
    auto owned = std::make_unique<TRegion>();  // too large for the stack
    TRegion& region = *owned;
    region.ShichosonData[1].CenterX = 900;
    region.ShichosonData[1].CenterY = 900;
    TXYImage map(768, 768);
    map.InitGraph(A4_);
    map.Picture().fill(Qt::white);
    const QImage blank = map.Picture().copy();

    KojoMark(region, map, 0, 0);  // no municipality: no centre to read
    EXPECT_EQ(map.Picture(), blank);

    KojoMark(region, map, 1, 4);  // forest cooperative: a red triangle, offset (-11, +11)
    const QImage& picture = map.Picture();
    const int x = map.PixelX(900 - 11);
    const int y = map.PixelY(900 + 11);
    EXPECT_EQ(picture.pixel(x, y) & 0xFFFFFF, KindMarker(4).Colour);
    // Only the marker around the offset position changed.
    int changed = 0, farAway = 0;
    for (int py = 0; py < picture.height(); ++py)
        for (int px = 0; px < picture.width(); ++px)
            if (picture.pixel(px, py) != blank.pixel(px, py)) {
                ++changed;
                if (std::abs(px - x) > 12 || std::abs(py - y) > 12) ++farAway;
            }
    EXPECT_GT(changed, 20);
    EXPECT_EQ(farAway, 0);
}

} // namespace
} // namespace tembrook::test
