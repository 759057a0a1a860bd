// The map on a high-density screen: hit tests and files as on an ordinary one.
#include "MapFixture.h"
#include "map/BaseMap.h"
#include "map/MapRaster.h"
#include "map/MapLegend.h"
#include "map/MapPicture.h"
#include "map/SelectionController.h"
#include "map/MapView.h"
#include "map/ReachMap.h"

#include <QFile>
#include <cmath>

namespace tembrook::test {
namespace {

QByteArray Bytes(const std::filesystem::path& path)
{
    QFile f(QString::fromStdString(path.string()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class MapScreenTest : public TMapRegionFixture {
protected:
    void SetUp() override
    {
        TMapRegionFixture::SetUp();
        static_cast<void>(CountCenters(*region));
        sharpImg.SetView(TScreenView{2, 1, 0, 0});
    }
    TXYImage sharpImg{1536, 1536}; // the 768 map at device pixel ratio 2
};

TEST_F(MapScreenTest, HitTestAndHoverAtRatioTwoMatchRatioOne)
{
    TSelectionController plain(*region, mapImg, tempImg, status, lists);
    TStatusPanels sharpStatus;
    TSelectionController sharp(*region, sharpImg, tempImg, sharpStatus, lists);
    int found = 0;
    for (int y = 0; y < 768; y += 5)
        for (int x = 0; x < 768; x += 5) {
            const int m = plain.HitTest(x, y);
            found += m > 0;
            // A mouse position of the control, in picture pixels of each map.
            ASSERT_EQ(sharp.HitTest(2 * x, 2 * y), m) << x << ", " << y;
            plain.ShowMouseInfo(x, y);
            sharp.ShowMouseInfo(2 * x, 2 * y);
            ASSERT_EQ(sharpStatus.Text(0), status.Text(0));
        }
    EXPECT_GT(found, 200) << "the grid crosses the municipalities";
}

TEST_F(MapScreenTest, FilesKeepTheirPlainSizeAndBytes)
{
    // Painted on the sharp screen first: the cache and the blank map are written at 768.
    (void)DrawReachMap(*region, 1, sharpImg, tempImg, status);
    const QByteArray sharpCache = Bytes(ReachCacheFile(*region, 1));
    const QByteArray sharpBlank = Bytes(region->Dir / BlankMapFile);
    EXPECT_EQ(sharpImg.Picture().width(), 1536);
    EXPECT_EQ(QImage::fromData(sharpCache).size(), QSize(768, 768));

    std::filesystem::remove(ReachCacheFile(*region, 1));
    std::filesystem::remove(region->Dir / BlankMapFile);
    (void)DrawReachMap(*region, 1, mapImg, tempImg, status);
    EXPECT_TRUE(Bytes(ReachCacheFile(*region, 1)) == sharpCache);
    EXPECT_TRUE(Bytes(region->Dir / BlankMapFile) == sharpBlank);

    // The sharp picture shows the same classes at twice the pixels.
    for (const TBlock& b : Blocks) {
        const QRgb plainRgb = mapImg.Picture().pixel(MapPixelX(b.Column + 20), MapPixelY(b.Row + 20));
        const QRgb sharpRgb = sharpImg.Picture().pixel(MapPixelX(b.Column + 20, 1536), MapPixelY(b.Row + 20, 1536));
        EXPECT_EQ(sharpRgb, plainRgb) << "municipality " << b.No;
    }
}

TEST_F(MapScreenTest, HitTestFollowsZoomAndPan)
{
    const struct {
        const char* Case;
        double Zoom;
        QPointF About; // picture point the zoom keeps fixed
        QPointF Pan;
    } cases[] = {
        {"whole region", 1, {0, 0}, {0, 0}},
        {"2x about the middle", 2, {384, 384}, {0, 0}},
        {"3x about a corner", 3, {100, 600}, {0, 0}},
        {"4x then panned", 4, {250, 380}, {-60, 35}},
        {"largest zoom", TMapView::MaxZoom, {190, 400}, {0, 0}},
    };
    TSelectionController session(*region, mapImg, tempImg, status, lists);
    for (const auto& c : cases) {
        TMapView view;
        view.SetPictureSize(768, 768);
        view.ZoomAbout(c.About, c.Zoom);
        view.PanBy(c.Pan);
        mapImg.SetView(view.Screen(1));
        for (const TBlock& b : Blocks) {
            // A point inside the block, a few raster pixels from each edge.
            for (const QPointF inside : {QPointF(b.Column + 5, b.Row + 5), QPointF(b.Column + 74, b.Row + 40)}) {
                const QPointF shown = view.ShownPoint(QPointF(inside.x() * 768 / 1799.0, 768 - inside.y() * 768 / 1799.0));
                if (shown.x() < 0 || shown.y() < 0 || shown.x() >= 768 || shown.y() >= 768) continue;
                EXPECT_EQ(session.HitTest(int(shown.x()), int(shown.y())), b.No)
                    << c.Case << ", raster " << inside.x() << ", " << inside.y();
            }
        }
    }
}

// Zoom to the selection: the municipality's centre in the middle of the
// picture, the reach circle as large as fits (a smaller reach, a larger zoom).
TEST_F(MapScreenTest, ZoomToSelectionFramesTheMunicipalityAndItsReach)
{
    TSelectionController session(*region, mapImg, tempImg, status, lists);
    session.ArrangeMap();
    EXPECT_FALSE(session.ZoomToSelection()) << "nothing selected";
    session.SelectNumber(3);
    const TShichoson& s = region->ShichosonData[3];
    const TMapGeometry whole(768, 768);
    double lastZoom = 0;
    for (const int reach : {2, 1, 0}) { // 150, 100, 50 km
        session.SetReachIndex(reach);
        ASSERT_TRUE(session.ZoomToSelection()) << reach;
        EXPECT_FALSE(session.ZoomToSelection()) << "already framed";
        const TScreenView& v = session.State().View;
        EXPECT_GT(v.Scale, lastZoom) << reach;
        lastZoom = v.Scale;
        const float r = ReachRadius(session.State().Km(), RegionKmPerPixel(*region));
        const double shownR = (whole.PixelX(float(s.CenterX) + r) - whole.PixelX(float(s.CenterX))) * v.Scale;
        // The circle and its margin take the picture's side, unless the largest zoom stops it.
        if (v.Scale < TMapView::MaxZoom) EXPECT_NEAR(2.2 * shownR, 768, 4) << reach;
        // The centre shows inside the picture (in its middle where the region's edges allow).
        const double cx = whole.PixelX(float(s.CenterX)) * v.Scale + v.OffsetX;
        const double cy = whole.PixelY(float(s.CenterY)) * v.Scale + v.OffsetY;
        EXPECT_GE(cx, 0);
        EXPECT_LT(cx, 768);
        EXPECT_GE(cy, 0);
        EXPECT_LT(cy, 768);
    }
    EXPECT_EQ(session.ShichosonNo(), 3) << "the selection stays";
    EXPECT_TRUE(session.ResetView());
}

// A cache picture copied onto a map just made larger fills it whole (the map
// filling a maximized window showed the old size's corner only).
TEST(MapPictureTest, CopyStretchedFillsATargetGivenANewSize)
{
    TXYImage cache(10, 10);
    cache.Picture() = QImage(10, 10, QImage::Format_RGB32);
    cache.Picture().fill(Qt::red);
    TXYImage map(4, 4);
    map.Picture() = QImage(4, 4, QImage::Format_RGB32);
    map.SetSize(20, 20);
    CopyStretched(cache, map);
    ASSERT_EQ(map.Picture().size(), QSize(20, 20));
    EXPECT_EQ(map.Picture().pixel(19, 19) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(map.Picture().pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
}

TEST(MapViewTest, ZoomKeepsThePointUnderThePointerAndPanStopsAtTheEdges)
{
    TMapView view;
    view.SetPictureSize(768, 768);
    EXPECT_FALSE(view.PanBy({50, 50})) << "the whole region does not move";
    EXPECT_FALSE(view.ZoomAbout({300, 300}, 0.5)) << "never smaller than the whole region";

    const struct {
        QPointF At;
        double Factor;
    } steps[] = {{{300, 200}, 1.25}, {{500, 610}, 2}, {{123, 456}, 1.25}, {{700, 50}, 0.8}};
    for (const auto& s : steps) {
        const QPointF whole = view.WholePoint(s.At);
        ASSERT_TRUE(view.ZoomAbout(s.At, s.Factor));
        const QPointF again = view.ShownPoint(whole);
        EXPECT_NEAR(again.x(), s.At.x(), 1e-9);
        EXPECT_NEAR(again.y(), s.At.y(), 1e-9);
    }

    // Panning far stops where the region's edge meets the picture's edge.
    view.PanBy({1e6, -1e6});
    EXPECT_EQ(view.Offset().x(), 0);
    EXPECT_NEAR(view.Offset().y(), 768 - 768 * view.Zoom(), 1e-9);
    EXPECT_NEAR(view.ShownPoint({768, 768}).y(), 768, 1e-9);

    EXPECT_TRUE(view.Reset());
    EXPECT_TRUE(view.IsWhole());
    EXPECT_EQ(view.Offset(), QPointF());
}

// The region (572 km across) fills the picture: 768 px at zoom 1 is 1.3427 px per km.
TEST(ScaleBarTest, RoundLengthFitsTheZoom)
{
    struct TCase {
        int width;
        double zoom;
        int km;
        double pixels;
    };
    const TCase cases[] = {
        {768, 1, 100, 134.27},  {768, 2, 50, 134.27},   {768, 8, 10, 107.42},
        {1536, 1, 100, 268.54}, {1536, 2, 50, 268.54}, {1536, 8, 10, 214.83},
        {768, 1.6, 50, 107.42}, {768, TMapView::MaxZoom, 10, 214.83},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " px at zoom " << c.zoom);
        const TScaleBar bar = ChooseScaleBar(c.width, c.zoom, KmPerPixel);
        EXPECT_EQ(bar.Km, c.km);
        EXPECT_NEAR(bar.Pixels, c.pixels, 0.05);
    }
}

} // namespace
} // namespace tembrook::test
