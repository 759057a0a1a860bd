// Paper fit, the three mappings and their inverses, on the shared state and
// on plain TGraphState values.
#include "CanvasTestApp.h"
#include "canvas/GraphState.h"
#include "canvas/XYImage.h"
#include <gtest/gtest.h>
#include <cmath>
#include <stdexcept>

using namespace tembrook;

namespace {

// Checks how a TGraphState turns world units into millimetres on a centred A4 sheet, those into
// pixels, and pixels back into world units. The calls build on each other: FitPaper fixes the dots
// per millimetre and the margins, World sets the window and spreads it over the sheet, and
// Viewport then moves the window to another area. World has to come before Viewport, because it
// resets the viewport and Viewport fails without a window. MapState follows that order for a
// square map of 1799 units.
TGraphState MapState(int w, int h)
{
    TGraphState s;
    s.FitPaper(A4_, w, h);
    s.World(0, 0, 1799, 1799);
    s.Viewport(-148.5f, -148.5f, 148.5f, 148.5f);
    return s;
}

} // namespace

TEST(GraphState, MainMapExample)
{
    // The width governs: 768 / 297 = 2.5859 dots per millimetre. The sheet is 297 / sqrt(2) =
    // 210.01 mm high, not 210, hence 105.005 for half of it. Margins are in millimetres: (768 -
    // 543.06) / 2 = 112.47 pixels, divided by 2.5859, is 43.49.
    const TGraphState s = MapState(768, 768);
    EXPECT_FLOAT_EQ(s.PaperWidthPx, 768.0f);
    EXPECT_FLOAT_EQ(s.DotsPerMm, 2.5858586f);
    EXPECT_FLOAT_EQ(s.MarginX, 0.0f);
    EXPECT_FLOAT_EQ(s.MarginY, 43.494644f);
    EXPECT_FLOAT_EQ(s.PaperY1, 105.005356f);
    EXPECT_FLOAT_EQ(s.Xfactor, 0.16509172f);
    EXPECT_FLOAT_EQ(s.Yfactor, 0.16509172f);
    // 1799 is odd, so x*768/1799 is never a tie and llround is exact here.
    for (int v = 0; v <= 1799; ++v) {
        ASSERT_EQ(s.PixelX(float(v)), std::llround(v * 768.0 / 1799)) << "x " << v;
        ASSERT_EQ(s.PixelY(float(v)), std::llround(768 - v * 768.0 / 1799)) << "y " << v;
    }
    EXPECT_EQ(s.WorldX(0), 0.0f);
    EXPECT_EQ(s.WorldY(0), 1799.0f);
    EXPECT_EQ(s.WorldX(384), 899.5f);
    EXPECT_EQ(s.WorldY(384), 899.49994f);
    EXPECT_EQ(s.PixelX(0), 0);
    EXPECT_EQ(s.PixelY(0), 768);  // one past the last row: world y 0 lies on the bottom edge
}

TEST(GraphState, ProcessChartExample)
{
    TGraphState s;
    s.FitPaper(A4_, 675, 240);
    s.World(0, 0, 210, 80);
    // The viewport runs past the sheet's edges at +-148.5 mm into the side margins. World x 0 lies
    // at -290 mm, so it lands on 337.5 - 290 * 1.1428 = 6.09, pixel 6.
    s.Viewport(-290, -100, 290, 100);
    EXPECT_NEAR(s.PaperWidthPx, 339.41f, 0.01f);
    EXPECT_FLOAT_EQ(s.DotsPerMm, 1.1427988f);
    EXPECT_FLOAT_EQ(s.MarginX, 146.82758f);
    EXPECT_FLOAT_EQ(s.MarginY, 0.0f);
    EXPECT_FLOAT_EQ(s.Xfactor, 2.7619047f);
    EXPECT_FLOAT_EQ(s.Yfactor, 2.5f);
    EXPECT_EQ(s.PixelX(0), 6);
    EXPECT_EQ(s.PixelX(105), 337);
    EXPECT_EQ(s.PixelX(210), 669);
    EXPECT_EQ(s.PixelY(0), 234);
    EXPECT_EQ(s.PixelY(40), 120);
    EXPECT_EQ(s.PixelY(80), 6);
    EXPECT_NEAR(s.WorldX(337), 105.0f, 0.35f);  // a pixel is 1 / (1.1428 * 2.7619) world units wide
    EXPECT_NEAR(s.WorldY(120), 40.0f, 0.35f);
    EXPECT_EQ(s.PenWidthPx(0.7f), 1);
    EXPECT_EQ(s.PenWidthPx(2.0f), 2);
    // 0.4 * 1.1428 = 0.46 rounds down to 0, so a thin pen can have width 0.
    EXPECT_EQ(s.PenWidthPx(0.4f), 0);
}

TEST(GraphState, InitGraphAloneMapsPaperMillimetres)
{
    TGraphState s;
    s.FitPaper(A4_, 768, 768);
    EXPECT_FLOAT_EQ(s.Xfactor, 1.0f);
    EXPECT_FLOAT_EQ(s.Yfactor, 1.0f);
    EXPECT_EQ(TPixel(s.PixelX(0), s.PixelY(0)), TPixel(384, 384));
    // 384 - 105.005356 * 2.5858586 = 112.47, so the top edge falls on row 112 and the bottom edge,
    // at 655.53, on row 656.
    EXPECT_EQ(TPixel(s.PixelX(-148.5f), s.PixelY(105.005356f)), TPixel(0, 112));
    EXPECT_EQ(TPixel(s.PixelX(148.5f), s.PixelY(-105.005356f)), TPixel(768, 656));
    EXPECT_FLOAT_EQ(s.JwcScale, 518.0f / 297.0f);
}

TEST(GraphState, WorldWithoutViewportFillsTheSheet)
{
    TGraphState s;
    s.FitPaper(A4_, 768, 768);
    s.Viewport(-10, -10, 10, 10);
    // World drops the viewport set just before. Had it stayed, x 10 would fall 10 mm right of the
    // centre, near pixel 410 instead of 768.
    s.World(0, 0, 10, 10);
    EXPECT_EQ(TPixel(s.PixelX(0), s.PixelY(0)), TPixel(0, 656));
    EXPECT_EQ(TPixel(s.PixelX(10), s.PixelY(10)), TPixel(768, 112));
}

TEST(GraphState, ReversedWorldMirrorsTheAxis)
{
    TGraphState s = MapState(768, 768);
    s.World(1799, 0, 0, 1799);
    s.Viewport(-148.5f, -148.5f, 148.5f, 148.5f);
    EXPECT_EQ(s.PixelX(1799), 0);
    EXPECT_EQ(s.PixelX(0), 768);
}

// Exactly one margin is zero in each case. A control with width / height above sqrt(2), such as
// 1000 / 400, has margins at the sides; below it they are at top and bottom.
struct TFitCase {
    const char* Name;
    int W, H;
    bool MarginXZero, MarginYZero;
};

class PaperFit : public ::testing::TestWithParam<TFitCase> {};

TEST_P(PaperFit, CentresTheSheet)
{
    const TFitCase c = GetParam();
    TGraphState s;
    s.FitPaper(A4_, c.W, c.H);
    EXPECT_EQ(s.MarginX == 0, c.MarginXZero);
    EXPECT_EQ(s.MarginY == 0, c.MarginYZero);
    // The sheet's edges lie symmetrically inside the control.
    const double left = s.PixelX(s.PaperX0), right = s.PixelX(s.PaperX1);
    const double top = s.PixelY(s.PaperY1), bottom = s.PixelY(s.PaperY0);
    EXPECT_NEAR(left, c.W - right, 1.0);
    EXPECT_NEAR(top, c.H - bottom, 1.0);
    // Both edges are rounded on their own, each by up to half a pixel, so their distance may be
    // off by one.
    EXPECT_NEAR(right - left, s.PaperWidthPx, 1.0);
    EXPECT_NEAR(bottom - top, s.PaperHeightPx, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Controls, PaperFit,
                         ::testing::Values(TFitCase{"Wide", 1000, 400, false, true},
                                           TFitCase{"Tall", 400, 1000, true, false},
                                           TFitCase{"Square", 768, 768, true, false},
                                           TFitCase{"ChartStrip", 675, 240, false, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(GraphState, PixelToWorldInvertsTheMapping)
{
    TGraphState chart;
    chart.FitPaper(A4_, 675, 240);
    chart.World(0, 0, 210, 80);
    chart.Viewport(-290, -100, 290, 100);
    // The range takes in pixels left of and beyond the control, so the inverse must not clamp.
    // Only this direction is exact: starting from a world value, rounding to a pixel loses up to
    // half a pixel.
    for (const TGraphState& s : {MapState(768, 768), MapState(1152, 1152), MapState(1001, 613), chart}) {
        for (int g = -20; g <= 1200; ++g) {
            ASSERT_EQ(s.PixelX(s.WorldX(g)), g) << g;
            ASSERT_EQ(s.PixelY(s.WorldY(g)), g) << g;
        }
    }
}

TEST(GraphState, PenWidthFollowsDotsPerMmOnly)
{
    TGraphState s = MapState(768, 768);
    EXPECT_EQ(s.PenWidthPx(0.1f), 0);
    EXPECT_EQ(s.PenWidthPx(0.7f), 2);
    EXPECT_EQ(s.PenWidthPx(1.0f), 3);
    // Xfactor goes from 0.165 to 29.7 here, so a pen width that depended on the window would
    // change visibly.
    s.World(0, 0, 10, 10);
    EXPECT_EQ(s.PenWidthPx(0.7f), 2);
    const TGraphState big = MapState(1152, 1152);
    EXPECT_EQ(big.PenWidthPx(0.7f), 3);
    EXPECT_EQ(big.PenWidthPx(1.0f), 4);
}

TEST(GraphState, DegenerateWorldThrowsAndKeepsTheMapping)
{
    TGraphState s = MapState(768, 768);
    const TGraphState before = s;
    EXPECT_THROW(s.World(5, 0, 5, 10), std::domain_error);
    EXPECT_THROW(s.World(0, 3, 10, 3), std::domain_error);
    // NaN compares unequal to everything, so a test for equal bounds alone would let it through.
    EXPECT_THROW(s.World(0, 0, NAN, 10), std::domain_error);
    EXPECT_EQ(s.MinX, before.MinX);
    EXPECT_EQ(s.MaxX, before.MaxX);
    EXPECT_EQ(s.Xfactor, before.Xfactor);
    EXPECT_EQ(s.PixelX(900), before.PixelX(900));

    TGraphState fresh;  // all zero: no world window yet
    EXPECT_THROW(fresh.Viewport(0, 0, 1, 1), std::domain_error);
}

