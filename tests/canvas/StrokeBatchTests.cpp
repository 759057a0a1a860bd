// The stroke batch must leave exactly the pixels of the same Line calls.
#include "CanvasTestApp.h"
#include "canvas/StrokeBatch.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <random>

using namespace tembrook;
using namespace tembrook::test;

namespace {

// Paints the same strokes twice, with TXYImage::Line on one image and through a TStrokeBatch on
// another, and compares the results. The painters are templates over the sink, so both sides run
// one sequence of calls. BeginMap prepares both images alike, and pen width and style are set
// before the batch is built. Every batch sits in a block of its own, because picture and state are
// read only after its destructor has run.
enum class TColouring { Palette, DirectRgb };

// The pen is given in millimetres, so its width in pixels also depends on W and H.
struct TMapCase {
    const char* Name;
    int W, H;
    float PenMm;
    TColouring Colouring;
};

// Cheap deterministic hash for a fake municipality raster.
std::uint32_t Mix(std::uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

// One stroke per raster pixel as the maps paint them: regions of colour with
// holes, on rows near both picture edges and across all columns. Works on a
// TXYImage and on a TStrokeBatch alike.
template <class TSink>
void PaintRaster(TSink& sink, TColouring colouring)
{
    const TJwColor palette[] = {RED_, GREEN_, BLUE_};
    for (int j = 0; j < 1800; ++j) {
        if (j >= 260 && j < 1540 && j % 7 != 0) continue;  // keep the test quick, keep both edges
        for (int i = 0; i < 1800; ++i) {
            // Blocks of 37 columns by 29 rows share the first two terms. The term (i * j) % 5
            // splits a block into up to five hash values, so colours and holes can change from one
            // stroke to the next.
            const std::uint32_t region = Mix((i / 37) * 131 + (j / 29) * 7919 + (i * j) % 5);
            if (region % 9 == 0) continue;  // outside every municipality
            if (colouring == TColouring::Palette)
                sink.SetLineColor(palette[region % 3]);
            else
                sink.SetPenColor(region & 0xFFFFFF);
            // At 768 / 1799 pixels per unit the stroke is 0.04 pixel long, so it stays in one
            // pixel unless it straddles a rounding boundary. About 2.3 neighbouring strokes share
            // a column and the last one painted shows, so the batch has to keep their order.
            sink.Line(i - 0.05f, float(j), i + 0.05f, float(j));
        }
    }
}

// Strokes of every short extent and some long ones, anywhere on and off the
// picture, in random colours.
template <class TSink>
void PaintRandom(TSink& sink, unsigned seed, float worldW, float worldH)
{
    // The same seed gives both sinks the same strokes, as no random draw depends on the sink.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(-0.05f * worldW, 1.05f * worldW), y(-0.05f * worldH, 1.05f * worldH);
    std::uniform_real_distribution<float> edge(-60.0f, 60.0f);  // QPainter rounds some strokes differently here
    std::uniform_real_distribution<float> shortStep(-7.0f, 7.0f);
    std::uniform_int_distribution<int> pick(0, 99);
    const auto nearEdge = [&](float size) { return edge(rng) + (pick(rng) < 50 ? 0.0f : size); };
    for (int n = 0; n < 30000; ++n) {
        if (pick(rng) < 30) sink.SetLineColor(static_cast<TJwColor>(pick(rng) % 7));
        if (pick(rng) < 10) sink.SetPenColor(static_cast<QRgb>(rng() & 0xFFFFFF));
        // One number steers both coordinates: below 20 only x is near an edge, 20 to 29 puts the
        // start near a corner, 30 to 49 only y is near an edge, and from 50 on neither is chosen
        // to be.
        const int where = pick(rng);
        const float x0 = where < 30 ? nearEdge(worldW) : x(rng);
        const float y0 = where >= 20 && where < 50 ? nearEdge(worldH) : y(rng);
        const bool longStroke = pick(rng) < 3;
        // Seven units are about three pixels on a 768 map. Half of the short strokes keep y1 equal
        // to y0 and are horizontal, like those of the raster.
        const float x1 = longStroke ? x(rng) : x0 + shortStep(rng);
        const float y1 = longStroke ? y(rng) : y0 + (pick(rng) < 50 ? 0.0f : shortStep(rng));
        sink.Line(x0, y0, x1, y1);
    }
}

void BeginMap(TXYImage& img, float penMm)
{
    MapSetUp(img);
    img.SetLineWidth(penMm);
}

class StrokeBatchMap : public ::testing::TestWithParam<TMapCase> {
protected:
};

} // namespace

TEST_P(StrokeBatchMap, SamePixelsAsLines)
{
    const TMapCase c = GetParam();
    TXYImage byLine(c.W, c.H), byBatch(c.W, c.H);

    BeginMap(byLine, c.PenMm);
    PaintRaster(byLine, c.Colouring);
    // Saved for comparison, because a batch must also leave the position and pen colour that the
    // last Line call would leave.
    const float endX = byLine.State().CurX, endY = byLine.State().CurY;
    const QColor endPen = byLine.Pen().color();

    BeginMap(byBatch, c.PenMm);
    {
        TStrokeBatch batch(byBatch);
        PaintRaster(batch, c.Colouring);
    }
    EXPECT_EQ(byBatch.State().CurX, endX);
    EXPECT_EQ(byBatch.State().CurY, endY);
    EXPECT_EQ(byBatch.Pen().color(), endPen);
    ASSERT_EQ(byBatch.Picture().size(), byLine.Picture().size());
    // Counting lets a failure tell how many pixels are off, not just that some are.
    int differing = 0;
    for (int y = 0; y < c.H; ++y)
        for (int x = 0; x < c.W; ++x) differing += byBatch.Picture().pixel(x, y) != byLine.Picture().pixel(x, y);
    EXPECT_EQ(differing, 0);
}

// With an A4 sheet fitted, the pens round to 2, 3, 3, 4, 0, 1, 6 and 2 pixels. On 1001 x 613 the
// height governs: 613 / 210.01 = 2.92 dots per millimetre, so 2.0 mm gives 5.84 and thus 6.
INSTANTIATE_TEST_SUITE_P(
    Maps, StrokeBatchMap,
    ::testing::Values(TMapCase{"Base768", 768, 768, 0.7f, TColouring::Palette},
                      TMapCase{"Reach768", 768, 768, 1.0f, TColouring::DirectRgb},
                      TMapCase{"Base1152", 1152, 1152, 0.7f, TColouring::Palette},
                      TMapCase{"Reach1152", 1152, 1152, 1.0f, TColouring::DirectRgb},
                      TMapCase{"OddThinnest", 1001, 613, 0.1f, TColouring::Palette},
                      TMapCase{"OddOnePixel", 1001, 613, 0.45f, TColouring::DirectRgb},
                      TMapCase{"OddWide", 1001, 613, 2.0f, TColouring::Palette},
                      TMapCase{"TallOddWide", 357, 1111, 1.6f, TColouring::DirectRgb}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(StrokeBatch, RandomStrokesWithEveryPen)
{
    struct TPenCase {
        float Mm;
        TLineStyle Style;
    };
    // At 768 / 297 dots per millimetre the solid pens come to 0, 1, 2, 3, 3, 5, 6 and 7 pixels, so
    // odd and even widths both occur.
    const TPenCase pens[] = {{0, SOLID_},    {0.4f, SOLID_}, {0.7f, SOLID_}, {1.0f, SOLID_},
                             {1.2f, SOLID_}, {1.9f, SOLID_}, {2.5f, SOLID_}, {2.7f, SOLID_},
                             {0, DOT_},      {1.0f, DASH_},  {0.7f, DASHDOTDOT_}};
    unsigned seed = 1;
    for (const TPenCase& pen : pens) {
        for (const QSize size : {QSize(768, 768), QSize(1152, 1152), QSize(333, 517)}) {
            TXYImage byLine(size.width(), size.height()), byBatch(size.width(), size.height());
            BeginMap(byLine, pen.Mm);
            byLine.SetLineStyle(pen.Style);
            PaintRandom(byLine, seed, 1799, 1799);
            BeginMap(byBatch, pen.Mm);
            byBatch.SetLineStyle(pen.Style);
            {
                TStrokeBatch batch(byBatch);
                PaintRandom(batch, seed, 1799, 1799);
            }
            EXPECT_TRUE(byBatch.Picture() == byLine.Picture())
                << "pen " << pen.Mm << " mm, style " << int(pen.Style) << ", " << size.width() << "x" << size.height();
            // Both images of a pair share a seed, and each pen and size gets its own: 11 pens on 3
            // sizes use 1 to 33.
            ++seed;
        }
    }
}

TEST(StrokeBatch, RecordsLikeLinesWhileRecording)
{
    TXYImage img(300, 300);
    img.InitGraph(A4_);
    img.OpenGraph(JWC_);
    {
        TStrokeBatch batch(img);
        batch.SetLineColor(GREEN_);
        batch.Line(0, 0, 1, 0);
        batch.Line(0, 1, 1, 1);
    }
    // Pixels alone would not show a stroke that was painted but left out of the drawing's list.
    ASSERT_EQ(img.State().Drawing.Lines().size(), 2u);
    EXPECT_EQ(img.State().Drawing.Lines()[1].Color, GREEN_);
    EXPECT_EQ(img.State().LineColor, GREEN_);
    // Discards the two recorded lines while the graph is still open, so no drawing file is
    // written.
    img.InitGraph(A4_);
}

TEST(StrokeBatch, RepeatedStrokeAfterALongOneDrawsAgain)
{
    const auto paint = [](auto& sink) {
        sink.SetLineColor(RED_);
        sink.Line(899.95f, 900, 900.05f, 900);
        sink.SetLineColor(BLUE_);
        sink.Line(800, 900, 1000, 900);  // long: drawn through the canvas
        sink.SetLineColor(RED_);
        // A batch that skips a stroke equal to its last short one has to forget that stroke when a
        // long one is drawn in between; otherwise the blue would stay on top here.
        sink.Line(899.95f, 900, 900.05f, 900);  // same pixels as the first: must still be drawn
    };
    TXYImage byLine(768, 768), byBatch(768, 768);
    BeginMap(byLine, 1.0f);
    paint(byLine);
    BeginMap(byBatch, 1.0f);
    {
        TStrokeBatch batch(byBatch);
        paint(batch);
    }
    // A fixed colour is checked too, because equal pictures would not reveal that both are wrong
    // alike. World 900 maps to 900 * 768 / 1799 = 384.2 across and 383.8 down, which both round to
    // 384.
    EXPECT_EQ(byBatch.Picture().pixel(384, 384), qRgb(255, 0, 0));
    EXPECT_TRUE(byBatch.Picture() == byLine.Picture());
}
