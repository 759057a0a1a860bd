/*
 * Drives the selection controller the way the main window does, with clicks and mouse moves in
 * screen pixels, option changes and resizes. A click is turned into a municipality number, and
 * that selection repaints the map, fills the business list, sets the status panels and emits
 * signals; number 0 stands for no selection. The tests read the outcome from the shared mapImg,
 * status and lists objects and from the recorded signals. SetUp leaves the map arranged with
 * nothing selected, which is the state each test starts from.
 */
#include "MapFixture.h"
#include "map/BaseMap.h"
#include "map/MapLegend.h"
#include "map/MapRaster.h"
#include "map/SelectionController.h"
#include "platform/Message.h"

namespace tembrook::test {
namespace {

class SelectionControllerTest : public TMapRegionFixture {
protected:
    void SetUp() override
    {
        TMapRegionFixture::SetUp();
        session = std::make_unique<TSelectionController>(*region, mapImg, tempImg, status, lists);
        // What the main window hears: every selection, and the prediction it runs for a municipality.
        QObject::connect(session.get(), &TSelectionController::SelectionChanged, [this](int no) {
            selections.push_back(no);
            // Clearing sends 0, which is recorded as a selection but starts no prediction.
            if (no != 0) predicted.push_back(no);
        });
        // The fixture has only six municipalities with pixels; the others' warnings are not this test's.
        static_cast<void>(CountCenters(*region));
        // Comes after CountCenters, because the markers are painted at the municipalities'
        // centres.
        session->ArrangeMap();
    }

    // Screen pixel of raster point (x, y) on the 768 x 768 map.
    void Click(double x, double y) { session->SelectShichoson(MapPixelX(x), MapPixelY(y)); }
    QRgb Rgb(double x, double y) const { return mapImg.Picture().pixel(MapPixelX(x), MapPixelY(y)) & 0xFFFFFF; }
    // Allows one pixel of rounding on either side, as the circle line need not hit the computed
    // pixel exactly.
    bool RedNear(double x, double y) const
    {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if ((mapImg.Picture().pixel(MapPixelX(x) + dx, MapPixelY(y) + dy) & 0xFFFFFF) == 0xFF0000u) return true;
        return false;
    }

    std::unique_ptr<TSelectionController> session;
    std::vector<int> selections;
    std::vector<int> predicted;
};

TEST_F(SelectionControllerTest, StartStateShowsTheBaseMapMarkersAndCounts)
{
    EXPECT_EQ(status.Text(2), QStringLiteral(" 全事業体数: 3"));
    EXPECT_EQ(status.Text(1), QStringLiteral(" 製材: 水色、合板: 黒色、集成材: 緑色、プレカット: 黄色、森林組合: 赤色"));
    EXPECT_EQ(region->ShichosonData[1].CenterX, 440); // 439.5 rounds to even
    EXPECT_EQ(Rgb(408, 808), 0xFFFFFFu);
    EXPECT_EQ(Rgb(640, 840), KindMarker(0).Colour) << "sawmill marker at the centre of municipality 2";
}

TEST_F(SelectionControllerTest, ClickOnAMunicipalityRunsTheWholeSelection)
{
    // Shown beforehand, so that the check below proves the selection hides it.
    lists.SetInfo3PnlVisible(true);
    Click(420, 820);
    EXPECT_EQ(session->ShichosonNo(), 1);
    EXPECT_EQ(Rgb(408, 808), 0x77FF77u);
    EXPECT_EQ(Rgb(608, 808), 0xB3B3FFu);
    EXPECT_TRUE(RedNear(440 + 314.52, 840)) << "100 km circle at start";
    EXPECT_TRUE(session->Info2PnlVisible());
    EXPECT_FALSE(lists.Info3PnlVisible());
    const QStringList& lines = lists.Info2Mem.Lines();
    EXPECT_EQ(lines[0], QStringLiteral("=====  製材 （水色）  ====="));
    EXPECT_EQ(lines[1], QStringLiteral(" 10.0km  第六製材"));
    EXPECT_EQ(lines[2], QStringLiteral(" 50.0km  第二製材"));
    EXPECT_EQ(lines[5], QStringLiteral("=====  合板 （黒色）  ====="));
    EXPECT_EQ(lines[6], QStringLiteral("149.9km  三合板"));
    EXPECT_EQ(lines[20], QStringLiteral("=====  森林組合 （赤色）  ====="));
    EXPECT_EQ(predicted, std::vector<int>{1});
}

TEST_F(SelectionControllerTest, OptionsSetBeforeTheClickShapeTheSelection)
{
    session->SetCircleShown(false);
    for (int kind : {0, 2, 4}) session->SetKindShown(kind, false);
    Click(420, 820);
    EXPECT_FALSE(RedNear(440 + 314.52, 840));
    EXPECT_EQ(lists.Info2Mem.Line(0), QStringLiteral("=====  合板 （黒色）  ====="));
    EXPECT_EQ(lists.Info2Mem.Line(5), QStringLiteral("=====  プレカット （黄色）  ====="));
    EXPECT_EQ(lists.Info2Mem.Line(10), QString()) << "earlier blocks are emptied";

    // Changing the circle options repaints the current selection at once, without another click.
    // Index 0 is the 50 km choice with radius 157.26.
    session->SetCircleShown(true);
    session->SetReachIndex(0);
    EXPECT_TRUE(RedNear(440 + 157.26, 840));
}

TEST_F(SelectionControllerTest, ClickOutsideRestoresTheBlankMapAndHidesThePanels)
{
    Click(420, 820);
    lists.SetInfo3PnlVisible(true);
    // Starts at 1, so kind 0 alone stays shown and the total below drops from 3 to its two
    // businesses.
    for (int kind = 1; kind < KindCount; ++kind) session->SetKindShown(kind, false);
    Click(100, 100);
    EXPECT_EQ(session->ShichosonNo(), 0);
    EXPECT_FALSE(session->Info2PnlVisible());
    EXPECT_FALSE(lists.Info3PnlVisible());
    EXPECT_EQ(Rgb(408, 808), 0xFFFFFFu);
    EXPECT_EQ(Rgb(500, FeatureRow), 0x0000FFu);
    EXPECT_EQ(status.Text(2), QStringLiteral(" 全事業体数: 2"));
    // Still the one entry of the first click: clearing the selection predicts nothing.
    EXPECT_EQ(predicted, std::vector<int>{1});
}

TEST_F(SelectionControllerTest, ClickOnAFeaturePixelClearsTheSelection)
{
    // Selects first, so that the 0 below comes from clearing and is not just the starting state.
    Click(420, 820);
    Click(500, FeatureRow);
    EXPECT_EQ(session->ShichosonNo(), 0);
}

TEST_F(SelectionControllerTest, EverySelectionSignalsOnceWithItsNumber)
{
    // Records the signal itself rather than the state, because it must come even when the
    // visibility stays the same.
    std::vector<bool> listShown;
    QObject::connect(session.get(), &TSelectionController::Info2PnlVisibleChanged, [&](bool visible) { listShown.push_back(visible); });
    Click(420, 820);
    EXPECT_EQ(selections, std::vector<int>{1});
    session->SelectNumber(3);
    session->SelectNumber(3); // again: the reach map and the prediction run again
    Click(100, 100);
    // A number beyond the last municipality is treated like 0, which gives the second of the two
    // zeros. Neither repeated value is suppressed: 3 is signalled twice and so is 0.
    session->SelectNumber(MunicipalityCount + 1);
    EXPECT_EQ(selections, (std::vector<int>{1, 3, 3, 0, 0}));
    EXPECT_EQ(session->ShichosonNo(), 0);
    EXPECT_EQ(session->State().Shichoson, 0);
    EXPECT_EQ(listShown, (std::vector<bool>{true, true, true, false, false}));
}

TEST_F(SelectionControllerTest, SelectionMeasuresItsRowsAndLeavesTheRegionsInFileOrder)
{
    Click(420, 820);
    // A row holds the index of its business in Spec and the measured distance. Sorting by distance
    // moves the rows only, so the indices stay valid for the region's own order.
    const std::vector<TBusinessRow>& rows = session->Selection().Rows.OfKind(0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(region->Kojo[0].Spec[rows[0].Index].Name, QStringLiteral("第六製材"));
    EXPECT_EQ(rows[0].Kyori, 10.0);
    EXPECT_EQ(region->Kojo[0].Spec[rows[1].Index].Name, QStringLiteral("第二製材"));
    EXPECT_EQ(region->Kojo[0].Spec[1].Name, QStringLiteral("第二製材"));

}

TEST_F(SelectionControllerTest, DeletedBlankMapIsPaintedAgain)
{
    std::filesystem::remove(Path(BlankMapFile));
    Click(420, 820);
    // Removed a second time, so that the clearing click cannot rely on a file written meanwhile.
    // Removing a file that is not there is no error, so this holds whether or not the selection
    // saved one.
    std::filesystem::remove(Path(BlankMapFile));
    Click(100, 100);
    EXPECT_EQ(Rgb(408, 808), 0xFFFFFFu);
    EXPECT_EQ(Rgb(500, FeatureRow), 0x0000FFu);
    EXPECT_TRUE(std::filesystem::exists(Path(BlankMapFile)));
}

TEST_F(SelectionControllerTest, RearrangingTheMapShowsNoCentreWarnings)
{
    // A resize arranges the map again; the centres were counted once at load.
    TMessageRecorder messages;
    mapImg.SetSize(900, 900);
    session->ArrangeMap();
    // Looks for the centre warning by its first words; other messages would not fail the test.
    for (const QString& message : messages.Messages()) EXPECT_FALSE(message.startsWith(QStringLiteral("Totalが0"))) << message.toStdString();
}

TEST_F(SelectionControllerTest, BlankMapIsScaledToTheCurrentSize)
{
    mapImg.SetSize(1152, 1152);
    {
        // Catches the messages of the arranging, and only those, as the recorder ends with this
        // block.
        TMessageRecorder quiet;
        session->ArrangeMap();
    }
    // Click converts for a 768 picture, so on this larger one it lands near raster point (67, 67).
    Click(100, 100);
    const auto at = [&](double x, double y) {
        // The size must be passed here, because the short form of the conversion is for 768
        // pixels.
        return mapImg.Picture().pixel(MapPixelX(x, 1152), MapPixelY(y, 1152)) & 0xFFFFFF;
    };
    EXPECT_EQ(mapImg.Picture().width(), 1152);
    EXPECT_EQ(at(500, FeatureRow), 0x0000FFu);
    EXPECT_EQ(at(408, 808), 0xFFFFFFu);
}

TEST_F(SelectionControllerTest, HoverNamesTheMunicipalityInTheStatusBarAndTheLabel)
{
    // Switching the names off empties the label only; the status bar still names municipality 6.
    // Outside the municipalities the bar shows the prompt in both modes.
    const struct {
        bool mouseOn;
        double x, y;
        QString caption, panel0;
    } cases[] = {
        {true, 420, 820, QStringLiteral("町1"), QStringLiteral(" 市町村名: 1 町1")},
        {false, 420, 1020, QString(), QStringLiteral(" 市町村名: 6 町6")},
        {true, 100, 100, QString(), QStringLiteral(" 市町村の指定: マウスでクリック")},
        {false, 100, 100, QString(), QStringLiteral(" 市町村の指定: マウスでクリック")},
    };
    for (const auto& c : cases) {
        session->SetNamesShown(c.mouseOn);
        const TMouseLabel label = session->ShowMouseInfo(MapPixelX(c.x), MapPixelY(c.y));
        EXPECT_EQ(label.Caption, c.caption) << c.x << "," << c.y;
        EXPECT_EQ(status.Text(0), c.panel0);
        EXPECT_EQ(label.X, MapPixelX(c.x));
        EXPECT_EQ(label.Y, MapPixelY(c.y));
    }
}

// The hover is shown apart from the selection: moving over another
// municipality never renames the selection's label, and leaving the map
// clears the hover and names the selection in the status bar again.
TEST_F(SelectionControllerTest, HoverIsShownApartFromTheSelectionAndClearedOnLeave)
{
    QList<TMouseLabel> selectionLabels, hoverLabels;
    QObject::connect(session.get(), &TSelectionController::LabelChanged, [&](const TMouseLabel& l) { selectionLabels << l; });
    QObject::connect(session.get(), &TSelectionController::HoverChanged, [&](const TMouseLabel& l) { hoverLabels << l; });
    session->SelectNumber(1);
    ASSERT_FALSE(selectionLabels.isEmpty());
    EXPECT_EQ(selectionLabels.back().Caption, QStringLiteral("町1"));
    // The number of labels is compared later, not their text, so even a repeated signal with the
    // same caption would be noticed.
    const int shown = selectionLabels.size();
    session->ShowMouseInfo(MapPixelX(420), MapPixelY(1020)); // over municipality 6
    EXPECT_EQ(selectionLabels.size(), shown);
    ASSERT_FALSE(hoverLabels.isEmpty());
    EXPECT_EQ(hoverLabels.back().Caption, QStringLiteral("町6"));
    EXPECT_EQ(status.Text(0), QStringLiteral(" 市町村名: 6 町6"));
    session->ClearHover();
    EXPECT_EQ(hoverLabels.back().Caption, QString());
    EXPECT_EQ(status.Text(0), QStringLiteral(" 市町村名: 1 町1"));
    EXPECT_EQ(selectionLabels.size(), shown);
    // Cleared, the selection takes its label with it.
    session->SelectNumber(0);
    EXPECT_EQ(selectionLabels.back().Caption, QString());
    // With nothing selected there is no name to return to, so the prompt appears.
    session->ClearHover();
    EXPECT_EQ(status.Text(0), QStringLiteral(" 市町村の指定: マウスでクリック"));
}

TEST_F(SelectionControllerTest, HitTestRoundsToTheRasterAndIgnoresUnknownNumbers)
{
    // The reserved byte of a raster pixel holds the municipality number. Screen pixel 384 maps to
    // x 899.5, which rounds up to 900, and to y just below 899.5, which rounds down to 899, so
    // precisely this pixel must be hit.
    Pixel(900, 899).tbReserved = 7;
    EXPECT_EQ(session->HitTest(384, 384), 7); // world (899.5, 899.49994)
    // 200 is no municipality number, and the last two checks lie outside the picture to the left
    // and below; all three give 0.
    Pixel(900, 899).tbReserved = 200;
    EXPECT_EQ(session->HitTest(384, 384), 0);
    EXPECT_EQ(session->HitTest(-50, 384), 0);
    EXPECT_EQ(session->HitTest(384, 900), 0);
}

} // namespace
} // namespace tembrook::test
