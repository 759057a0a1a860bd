/*
 * Checks where a bar's count goes and how a bar is cut at the left edge of the chart area, x = 30.
 * A table of cases feeds one parameterised test, which compares the chosen place and box with the
 * expected ones and then checks the box against the case's own obstacles. The cutting test stands
 * apart and shares no state with it.
 */
#include "chart/KoteiLayout.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace tembrook;

namespace {

// The cases fill this aggregate by position, so reordering fields means reordering every case.
struct TCountCase {
    const char* Name;
    QRectF Bar;
    QSizeF Text;
    std::vector<double> LinesX;
    std::vector<QRectF> Taken;
    std::optional<TCountPlace> Want;
    // Left at 0 when Want is empty, as the test returns before reading it.
    double WantLeft = 0;  // of the spot's box, when one is wanted
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TCountCase.
void PrintTo(const TCountCase& c, std::ostream* os) { *os << c.Name; }

class PlaceCountTest : public ::testing::TestWithParam<TCountCase> {};

// Month columns 30..210 with lines every 10 units; bars in the band 43..47.
INSTANTIATE_TEST_SUITE_P(
    Chart, PlaceCountTest,
    ::testing::Values(
        TCountCase{"wide bar holds its count", QRectF(62, 43, 20, 4), QSizeF(4, 3), {60, 70, 80}, {}, TCountPlace::Inside, 70},
        TCountCase{"too low a bar puts it beside", QRectF(62, 43, 20, 4), QSizeF(4, 5), {}, {}, TCountPlace::Left, 57.4},
        TCountCase{"short bar: left of it", QRectF(65, 43, 3, 4), QSizeF(3, 3), {}, {}, TCountPlace::Left, 61.4},
        TCountCase{"a line left of the bar moves the count clear of it", QRectF(72, 43, 3, 4), QSizeF(3, 3), {70},
                   {}, TCountPlace::Left, 66.4},
        TCountCase{"two lines too close: the right side", QRectF(72, 43, 3, 4), QSizeF(3, 3), {70, 67}, {},
                   TCountPlace::Right, 75.6},
        TCountCase{"another count on the left: the right side", QRectF(72, 43, 3, 4), QSizeF(3, 3), {},
                   {QRectF(66, 44, 4, 3)}, TCountPlace::Right, 75.6},
        TCountCase{"the label column is no place for it", QRectF(31, 43, 3, 4), QSizeF(3, 3), {}, {},
                   TCountPlace::Right, 34.6},
        TCountCase{"nowhere free: no count", QRectF(31, 43, 3, 4), QSizeF(3, 3), {}, {QRectF(34, 40, 10, 10)},
                   std::nullopt},
        TCountCase{"beyond the frame is no place either", QRectF(200, 43, 8, 4), QSizeF(9, 3), {}, {},
                   TCountPlace::Left, 190.4}));

TEST_P(PlaceCountTest, KeepsClearOfLinesAndTakenBoxes)
{
    const TCountCase& c = GetParam();
    TCountObstacles obstacles{c.LinesX, c.Taken, QRectF(QPointF(30, 0), QPointF(210, 70))};
    // With the gap of 0.6, a bar at 72 and a text 3 wide give 72 - 0.6 - 3 = 68.4; a line at 70
    // would cross that box, so it moves to 70 - 0.6 - 3 = 66.4.
    const auto spot = PlaceCount(c.Bar, c.Text, obstacles, 0.6);
    ASSERT_EQ(spot.has_value(), c.Want.has_value());
    // Without a spot there is no box to check, and dereferencing either optional would be
    // undefined.
    if (!spot) return;
    EXPECT_EQ(spot->Place, *c.Want);
    EXPECT_NEAR(spot->Box.left(), c.WantLeft, 1e-9);
    EXPECT_NEAR(spot->Box.center().y(), c.Bar.center().y(), 1e-9);
    for (const QRectF& t : c.Taken) EXPECT_FALSE(t.intersects(spot->Box));
    // Lines may cross a count inside its bar; elsewhere they may only touch the box's edge, hence
    // the strict comparisons.
    if (spot->Place != TCountPlace::Inside)
        for (double x : c.LinesX) EXPECT_FALSE(x > spot->Box.left() && x < spot->Box.right()) << x;
}

TEST(ClipBar, CutsAtTheLabelColumnAndSaysSo)
{
    const TBarBox inside = ClipBar(40, 70, 63, 67);
    EXPECT_FALSE(inside.Clipped);
    EXPECT_EQ(inside.Box, QRectF(40, 63, 30, 4));

    const TBarBox earlier = ClipBar(12, 70, 63, 67);
    EXPECT_TRUE(earlier.Clipped);
    EXPECT_EQ(earlier.Box, QRectF(30, 63, 40, 4));

    // The bar ends at 25, before the edge at 30, so nothing remains to draw, yet it still counts
    // as clipped.
    const TBarBox gone = ClipBar(5, 25, 63, 67);
    EXPECT_TRUE(gone.Clipped);
    EXPECT_TRUE(gone.Box.isEmpty());
}

} // namespace
