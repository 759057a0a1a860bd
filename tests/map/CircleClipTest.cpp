// A printed map cuts the reach circle at its frame: every piece lies inside,
// cut ends lie on the frame, and nothing of the circle inside is lost.
#include "map/CircleClip.h"

#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

namespace tembrook {
namespace {

// Wider than high, so a circle of radius 40 about the middle is cut by top and bottom but not by
// the sides.
const QRectF Frame(0, 0, 100, 60);

bool Inside(QPointF p, double slack = 1e-9)
{
    return p.x() >= Frame.left() - slack && p.x() <= Frame.right() + slack && p.y() >= Frame.top() - slack &&
           p.y() <= Frame.bottom() + slack;
}
// Measures the distance to the four edge lines without their extent, so it proves a point is on
// the frame only together with Inside.
bool OnFrame(QPointF p)
{
    return std::abs(p.x() - Frame.left()) < 1e-9 || std::abs(p.x() - Frame.right()) < 1e-9 ||
           std::abs(p.y() - Frame.top()) < 1e-9 || std::abs(p.y() - Frame.bottom()) < 1e-9;
}
// Adds up the chords between points, which comes out slightly below the true arc length. Fewer
// than two points give 0.
double Length(const std::vector<QPointF>& arc)
{
    double l = 0;
    for (std::size_t i = 1; i < arc.size(); ++i) l += std::hypot(arc[i].x() - arc[i - 1].x(), arc[i].y() - arc[i - 1].y());
    return l;
}

TEST(CircleClip, PiecesInsideTheFrameWithTheirLengthAndEndsOnIt)
{
    const double pi = std::numbers::pi;
    // Whole is false with no arcs both when the circle misses the frame and when it surrounds it.
    // For the two arcs, sin of the half angle is 30/40, so each spans about 1.696 rad and measures
    // 67.8, together 135.7. At the right edge acos(10/20) is 60 degrees, so 240 degrees remain,
    // about 83.8.
    const struct {
        const char* name;
        QPointF centre;
        double radius;
        bool whole;
        std::size_t arcs;
        double length; // of the circle inside the frame
    } cases[] = {
        {"wholly inside", {50, 30}, 20, true, 0, 0},
        {"touching the frame from inside", {50, 30}, 30, true, 0, 0},
        {"frame inside the circle", {50, 30}, 200, false, 0, 0},
        {"wholly outside", {300, 30}, 20, false, 0, 0},
        {"half over the left edge", {0, 30}, 20, false, 1, pi * 20},
        {"quarter in the corner", {0, 0}, 20, false, 1, pi * 20 / 2},
        {"cut by top and bottom: two arcs", {50, 30}, 40, false, 2, 40 * 2 * (2 * std::asin(30.0 / 40))},
        {"cut by the right edge", {90, 30}, 20, false, 1, 20 * 2 * (pi - std::acos(10.0 / 20))},
        {"cut by the left edge, across the start angle", {10, 30}, 20, false, 1, 20 * 2 * (pi - std::acos(10.0 / 20))},
    };
    for (const auto& c : cases) {
        const TCircleClip clip = ClipCircle(c.centre, c.radius, Frame, 0.001);
        EXPECT_EQ(clip.Whole, c.whole) << c.name;
        ASSERT_EQ(clip.Arcs.size(), c.arcs) << c.name;
        double length = 0;
        for (const auto& arc : clip.Arcs) {
            for (const QPointF& p : arc) {
                EXPECT_TRUE(Inside(p)) << c.name;
                EXPECT_NEAR(std::hypot(p.x() - c.centre.x(), p.y() - c.centre.y()), c.radius, 0.01) << c.name;
            }
            EXPECT_TRUE(OnFrame(arc.front()) && OnFrame(arc.back())) << c.name << ": a piece ends where the frame cuts it";
            length += Length(arc);
        }
        // Where no arc is expected, both lengths and the tolerance are 0, which still passes.
        EXPECT_NEAR(length, c.length, c.length * 1e-3) << c.name;
    }
}

} // namespace
} // namespace tembrook
