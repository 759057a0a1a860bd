// Setters and primitives on the QPainter canvas, with the worked examples.
#include "CanvasTestApp.h"
#include "canvas/XYImage.h"
#include <QPainter>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace tembrook;
using namespace tembrook::test;

namespace {

constexpr QRgb White = 0xFFFFFFFF;

// The fixture holds no state. Every test builds its own canvas, so neither settings nor ink carry
// over from one test to the next.
class XYImageTest : public ::testing::Test {};

// Bounding box of the pixels that are not white.
QRect Inked(const QImage& img, QRgb background = White)
{
    // A default QRect is null, and uniting it with a pixel gives just that pixel, so the first
    // inked pixel starts the box. A picture with no ink returns the null box, for which isEmpty()
    // is true.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
}

int CountColour(const QImage& img, QRgb colour)
{
    // The comparison is exact and includes alpha. An opaque qRgb value therefore matches a pixel
    // of an RGB32 picture, while a blended shade of the same colour is not counted.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == colour;
    return n;
}

} // namespace

TEST_F(XYImageTest, InitGraphSizesThePictureAndSetsDefaults)
{
    TXYImage img(300, 200);
    // The size set last counts: after InitGraph the picture is 320 by 240, not the constructor's
    // 300 by 200.
    img.SetSize(320, 240);
    img.InitGraph(A3_);
    EXPECT_EQ(img.Picture().size(), QSize(320, 240));
    EXPECT_EQ(img.Picture().format(), QImage::Format_RGB32);
    EXPECT_FALSE(img.State().GraphOpen);
    EXPECT_EQ(img.State().LineColor, BLACK_);
    EXPECT_EQ(img.State().LineStyle, SOLID_);
    EXPECT_EQ(img.State().LineWidth, 1.0f);
    EXPECT_EQ(img.State().SymbolHeight, 3.5f);
    EXPECT_EQ(img.State().SymbolSpace, 1.75f);
    EXPECT_EQ(img.State().JwcPath, "GR_TEMP.JWC");
    EXPECT_EQ(img.State().JwcLayer, 16);
    EXPECT_EQ(img.State().JwcMemo.size(), 32u);
    EXPECT_EQ(img.State().CurX, 0.0f);
    EXPECT_EQ(img.Pen().color(), QColor(Qt::black));
    EXPECT_EQ(img.Pen().width(), img.State().PenWidthPx(1.0f));
    EXPECT_EQ(img.Brush().style(), Qt::NoBrush);
    EXPECT_EQ(img.Font().family(), QStringLiteral("Noto Sans CJK JP"));
    // A paper size outside the enum is refused with an exception, not mapped to a default. Unknown
    // colours and brush styles are treated differently: they fall back to black and to no brush.
    EXPECT_THROW(img.InitGraph(static_cast<TPaperSize>(7)), std::invalid_argument);
}

TEST_F(XYImageTest, SettersConfigureTheCanvas)
{
    TXYImage img(768, 768);
    MapSetUp(img);
    img.SetLineWidth(0.1f);
    // 0.1 rounds down to a width of 0, which QPainter still draws as a line one pixel wide, so
    // thin lines do not vanish.
    EXPECT_EQ(img.Pen().width(), 0);
    img.SetLineWidth(0.7f);
    EXPECT_EQ(img.Pen().width(), 2);
    img.SetLineColor(GREEN_);
    EXPECT_EQ(img.Pen().color(), QColor(0, 128, 0));
    // 42 is not a colour of the palette. The pen was green just before, so reading black shows
    // that the fallback is applied and the old colour is not kept.
    img.SetLineColor(static_cast<TJwColor>(42));
    EXPECT_EQ(img.Pen().color(), QColor(0, 0, 0));
    img.SetPenColor(qRgb(12, 34, 56));
    EXPECT_EQ(img.Pen().color(), QColor(12, 34, 56));
    img.SetBrushColor(AQUA_);
    EXPECT_EQ(img.Brush().color(), QColor(0, 255, 255));
    // The back colour goes into the same brush as SetBrushColor, so of the two calls the later one
    // decides the fill.
    img.SetBackColor(YELLOW_);
    EXPECT_EQ(img.Brush().color(), QColor(255, 255, 0));
    img.SetSymbolColor(RED_);
    EXPECT_EQ(img.FontColor(), QColor(255, 0, 0));

    img.SetLineStyle(DOT_);
    // NONLINE_ is stored in the state but leaves the pen's style alone. DOT_ is set first so that
    // the kept style differs from a default solid line.
    img.SetLineStyle(NONLINE_);
    EXPECT_EQ(img.Pen().style(), Qt::DotLine);
    EXPECT_EQ(img.State().LineStyle, NONLINE_);
    img.SetLineStyle(LDASHDOTDOT_);
    EXPECT_EQ(img.Pen().style(), Qt::DashDotDotLine);

    // The last pair, 99, lies outside the enum and must give no brush. It follows VERTICAL_, so a
    // setter that ignored unknown values would leave the hatch in place and fail.
    const std::pair<TBrStyle, Qt::BrushStyle> brushes[] = {
        {BSOLID_, Qt::SolidPattern}, {CLEAR_, Qt::NoBrush},        {BDIAGONAL_, Qt::BDiagPattern},
        {FDIAGONAL_, Qt::FDiagPattern}, {CROSS_, Qt::CrossPattern}, {DIAGCROSS_, Qt::DiagCrossPattern},
        {HORIZONTAL_, Qt::HorPattern}, {VERTICAL_, Qt::VerPattern}, {static_cast<TBrStyle>(99), Qt::NoBrush}};
    for (const auto& [style, qt] : brushes) {
        img.SetBrushStyle(style);
        EXPECT_EQ(img.Brush().style(), qt) << int(style);
    }
}

TEST_F(XYImageTest, ClearGraphFillsWithTheBrushAndLeavesThePenWhite)
{
    TXYImage img(200, 100);
    img.InitGraph(A4_);
    // With a hatch set, a clear that used the current style would colour just the hatch lines. The
    // blue pixel at the centre is there to show a solid fill.
    img.SetBrushStyle(VERTICAL_);
    img.SetBrushColor(BLUE_);
    img.ClearGraph();
    EXPECT_EQ(img.Picture().pixel(100, 50), qRgb(0, 0, 255));
    EXPECT_EQ(img.Picture().pixel(0, 0), White);  // the white outline
    EXPECT_EQ(img.State().LineColor, WHITE_);
    // State and brush part ways here: the state still says VERTICAL_, while the QBrush is left at
    // NoBrush, so shapes drawn next are not filled.
    EXPECT_EQ(img.State().BrushStyle, VERTICAL_);
    EXPECT_EQ(img.Brush().style(), Qt::NoBrush);
    // After InitGraph the world origin is the middle of the picture, so this line runs through
    // pixel (100, 50), which was blue a moment ago. It turns white because ClearGraph left the pen
    // white.
    img.Line(-20, 0, 20, 0);
    EXPECT_EQ(img.Picture().pixel(100, 50), White);
}

TEST_F(XYImageTest, CloseGraphWithoutGraphDoesNothing)
{
    TXYImage img(100, 100);
    img.InitGraph(A4_);
    // Green marks the state: CloseGraph resets the back colour to white, so a reset made without
    // an open graph would show here.
    img.SetBackColor(GREEN_);
    img.CloseGraph();
    EXPECT_EQ(img.State().BackColor, GREEN_);
    img.OpenGraph(CRT_);
    img.CloseGraph();
    EXPECT_EQ(img.State().BackColor, WHITE_);
    EXPECT_EQ(img.Brush().color(), QColor(Qt::white));
    EXPECT_FALSE(img.State().GraphOpen);
}

TEST_F(XYImageTest, DrawFromTheCurrentPositionEqualsLine)
{
    TXYImage a(300, 300), b(300, 300);
    a.InitGraph(A4_);
    a.SetLineWidth(1.5f);
    a.Line(10, 20, 30, 20);
    b.InitGraph(A4_);
    b.SetLineWidth(1.5f);
    b.Move(10, 20);
    b.Draw(30, 20);
    EXPECT_EQ(b.State().CurX, 30.0f);
    EXPECT_EQ(b.State().CurY, 20.0f);
    EXPECT_EQ(a.Picture(), b.Picture());
    // Two blank pictures would also compare equal, so the test needs proof that something was
    // drawn.
    EXPECT_FALSE(Inked(a.Picture()).isEmpty());
}

TEST_F(XYImageTest, LineGoesBetweenTheMappedPixels)
{
    TXYImage img(768, 768);
    MapSetUp(img);
    img.SetLineWidth(0.1f);  // thinnest pen
    img.Line(100, 900, 700, 900);
    const int row = img.PixelY(900);
    // A QRect made from two points includes both of them. Equality therefore means that both end
    // pixels are inked and that the line is exactly one row high.
    EXPECT_EQ(Inked(img.Picture()), QRect(QPoint(img.PixelX(100), row), QPoint(img.PixelX(700), row)));
}

TEST_F(XYImageTest, CurrentPositionAfterEachPrimitive)
{
    TXYImage img(400, 300);
    img.InitGraph(A4_);
    img.Move(5, 6);
    img.Circle(50, 50, 10, 10);
    img.Point(-50, -50);
    // Circle and Point leave the position where Move put it, whereas Rectangle below moves it to
    // its second corner, (30, 40).
    EXPECT_EQ(img.State().CurX, 5.0f);
    EXPECT_EQ(img.State().CurY, 6.0f);
    img.Rectangle(-10, -20, 30, 40);
    EXPECT_EQ(img.State().CurX, 30.0f);
    EXPECT_EQ(img.State().CurY, 40.0f);
}

TEST_F(XYImageTest, RectangleOutlinesBetweenTheCornerPixels)
{
    TXYImage img(400, 300);
    img.InitGraph(A4_);
    img.SetLineWidth(0);
    img.Rectangle(30, -20, -10, 40);  // any corner order
    // World y grows upward and pixel y downward, so the larger world y, 40, gives the top edge of
    // the box.
    const QRect box(QPoint(img.PixelX(-10), img.PixelY(40)), QPoint(img.PixelX(30), img.PixelY(-20)));
    EXPECT_EQ(Inked(img.Picture()), box);
    EXPECT_EQ(img.Picture().pixel(box.center()), White);  // no fill with the clear brush

    img.SetBrushStyle(BSOLID_);
    img.SetBrushColor(YELLOW_);
    img.Rectangle(-10, -20, 30, 40);
    EXPECT_EQ(img.Picture().pixel(box.center()), qRgb(255, 255, 0));
}

TEST_F(XYImageTest, CircleIsAnOutlineInTheMappedBox)
{
    TXYImage img(400, 300);
    img.InitGraph(A4_);
    img.SetLineWidth(0);
    // A solid red brush is set on purpose: the white centre checked below then shows that Circle
    // ignores the brush, unlike Rectangle.
    img.SetBrushStyle(BSOLID_);
    img.SetBrushColor(RED_);
    img.Circle(0, 0, 30, 20);
    const QRect box(QPoint(img.PixelX(-30), img.PixelY(20)), QPoint(img.PixelX(30), img.PixelY(-20)));
    EXPECT_EQ(Inked(img.Picture()), box);
    EXPECT_EQ(img.Picture().pixel(box.center()), White);  // never filled
}

TEST_F(XYImageTest, PointIsTwoCirclesOfPaperRadii)
{
    TXYImage a(768, 768), b(768, 768);
    MapSetUp(a);
    a.Point(900, 900);
    MapSetUp(b);
    // Dividing by Xfactor turns a length on paper into world units. r is about 1.938, so the two
    // radii are 2r = 3.8766 and 3r = 5.8149, and they keep their size on paper whatever the world
    // scale.
    const float r = 0.32f / b.State().Xfactor;
    EXPECT_NEAR(2 * r, 3.876633f, 1e-5f);
    EXPECT_NEAR(3 * r, 5.8149495f, 1e-5f);
    b.Circle(900, 900, 3.876633f, 3.876633f);
    b.Circle(900, 900, 5.8149495f, 5.8149495f);
    EXPECT_EQ(a.Picture(), b.Picture());
    EXPECT_FALSE(Inked(a.Picture()).isEmpty());
}

TEST_F(XYImageTest, BusinessMarkerExample)
{
    TXYImage img(768, 768);
    MapSetUp(img);
    img.SetSymbol(5.0f, 2.5f, 2.5f, 0);
    // The step vectors are the symbol's sizes in world units. The character step of 2.5 gives
    // 15.143 along the line, and the height of 5 gives twice that, 30.286, across it.
    const TStepVectors v = img.State().StepVectors(1);
    EXPECT_FLOAT_EQ(v.Ax, 15.143097f);
    EXPECT_FLOAT_EQ(v.Uy, 30.286194f);
    EXPECT_EQ(img.State().SymbolFontPoints(), 11);
    EXPECT_EQ(TPixel(img.PixelX(900), img.PixelY(900)), TPixel(384, 384));

    img.Move(892.42847f, 884.85693f);  // the text line's start
    EXPECT_EQ(img.State().SymbolTextCorner(), TPixel(381, 374));

    img.Move(900, 900);
    img.OpenGraph(JWC_);  // record the text to see where its line starts
    // MIDDLE_ centres the text's length on the position: one character is 15.143 long, so it
    // starts at 900 - 7.571 = 892.428 and ends at 907.572. The offset of -0.5 is in text heights:
    // 900 - 0.5 * 30.286 = 884.857.
    img.SymbolXY(QStringLiteral("●"), MIDDLE_, 0, -0.5f);
    EXPECT_FLOAT_EQ(img.State().CurX, 907.57153f);
    EXPECT_FLOAT_EQ(img.State().CurY, 884.85693f);
    ASSERT_EQ(img.State().Drawing.Texts().size(), 1u);
    EXPECT_FLOAT_EQ(img.State().Drawing.Texts()[0].X0, img.State().JwcX(892.42847f));
    EXPECT_FLOAT_EQ(img.State().Drawing.Texts()[0].Y0, img.State().JwcY(884.85693f));
    // The drawing stores text as Shift-JIS, where this single character takes two bytes.
    EXPECT_EQ(img.State().Drawing.Texts()[0].Bytes, "\x81\x9C");
    // The picture keeps its ink through this call; the glyph checks below depend on that.
    img.InitGraph(A4_);  // drop the recording

    // The glyph lies below and right of the text's top left corner, within one
    // 15-pixel (11 point) text cell.
    const QRect ink = Inked(img.Picture());
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 381);
    EXPECT_GE(ink.top(), 374);
    EXPECT_LE(ink.right(), 381 + 16);
    EXPECT_LE(ink.bottom(), 374 + 22);
    EXPECT_EQ(img.Font().pixelSize(), 15);
    EXPECT_EQ(img.Picture().pixel(ink.center()), qRgb(0, 0, 0));  // symbol colour black
}

TEST_F(XYImageTest, SymbolAdvancesByCharactersNotBytes)
{
    TXYImage img(400, 300);
    // Both strings have two characters, but the second needs two bytes for each in Shift-JIS.
    // Either way the position moves 2 * 2.0 = 4, from 10 to 14.
    for (const QString& s : {QStringLiteral("AB"), QStringLiteral("木材")}) {
        img.InitGraph(A4_);
        img.SetSymbol(3.5f, 1.75f, 2.0f, 0);
        img.Move(10, 10);
        img.Symbol(s);
        EXPECT_FLOAT_EQ(img.State().CurX, 14.0f) << s.toStdString();
        EXPECT_FLOAT_EQ(img.State().CurY, 10.0f);
    }
    EXPECT_FALSE(Inked(img.Picture()).isEmpty());
}

TEST_F(XYImageTest, EmptyTextChangesNothing)
{
    TXYImage img(400, 300);
    img.InitGraph(A4_);
    img.Move(3, 4);
    const int pixelSize = img.Font().pixelSize();
    // The new height would change the font's pixel size if it were applied. Empty text returns
    // without touching the font, so the size read beforehand must still hold.
    img.SetSymbol(9, 1, 1, 0);
    img.Symbol(QString());
    img.SymbolXY(QString(), LAST_, 2, 2);
    EXPECT_EQ(img.State().CurX, 3.0f);
    EXPECT_EQ(img.State().CurY, 4.0f);
    EXPECT_EQ(img.Font().pixelSize(), pixelSize);
    EXPECT_TRUE(Inked(img.Picture()).isEmpty());
}

TEST_F(XYImageTest, SymbolBoxOutlinesInRedAndRestoresThePen)
{
    TXYImage img(400, 300);
    img.InitGraph(A4_);
    // Green and dashed differ from the red outline, so a pen that was not restored after the box
    // would be noticed.
    img.SetLineColor(GREEN_);
    img.SetLineStyle(DASH_);
    img.SymbolBox(true);
    img.Move(-20, 0);
    // Recording is on while the box is drawn, because the outline has to be kept out of the
    // drawing and recording has to continue afterwards for the text.
    img.OpenGraph(JWC_);
    img.Symbol(QStringLiteral("ABC"));
    EXPECT_GT(CountColour(img.Picture(), qRgb(255, 0, 0)), 20);
    EXPECT_EQ(img.State().LineColor, GREEN_);
    EXPECT_EQ(img.State().LineStyle, DASH_);
    EXPECT_EQ(img.Pen().color(), QColor(0, 128, 0));
    EXPECT_EQ(img.Pen().style(), Qt::DashLine);
    EXPECT_TRUE(img.State().Recording);
    EXPECT_TRUE(img.State().Drawing.Lines().empty());  // the outline is not recorded
    EXPECT_EQ(img.State().Drawing.Texts().size(), 1u);
    img.InitGraph(A4_);
}

TEST_F(XYImageTest, LastPlacementEndsAtThePosition)
{
    TXYImage img(400, 300);
    img.InitGraph(A4_);
    img.Move(40, 30);
    // With the default space of 1.75 the two characters take 3.5. The text starts that far before
    // the position and ends on it, so the position does not change.
    img.SymbolXY(QStringLiteral("終点"), LAST_, 0, 0);
    EXPECT_FLOAT_EQ(img.State().CurX, 40.0f);
    EXPECT_FLOAT_EQ(img.State().CurY, 30.0f);
}

TEST_F(XYImageTest, VerticalText)
{
    TXYImage img(768, 768);
    img.InitGraph(A4_);
    img.SetSymbol(5, 2.5f, 2.5f, 90);
    img.Move(0, 0);
    // This is the height of the text cell in pixels, 1.25 times the symbol height. At 90 degrees
    // the top of the text points left, so the corner lies t pixels left of the centre, 384, and
    // not above it.
    const float t = 5 * img.State().DotsPerMm * 1.25f;
    EXPECT_EQ(img.State().SymbolTextCorner(), TPixel(384 - static_cast<int>(std::lround(t)), 384));
    img.Symbol(QStringLiteral("AB"));
    EXPECT_NEAR(img.State().CurX, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(img.State().CurY, 5.0f);  // runs upward
    const QRect ink = Inked(img.Picture());
    EXPECT_LE(ink.right(), 384);   // left of the position
    EXPECT_LE(ink.bottom(), 384);  // and upward
    // Ink has to reach past half the cell height, which an empty picture or a few stray pixels at
    // the position would not do.
    EXPECT_LT(ink.left(), 384 - t / 2);

    img.Move(0, 0);
    img.SymbolXY(QStringLiteral("A"), FIRST_, 0, 1);  // one height across the line: to the left
    EXPECT_FLOAT_EQ(img.State().CurX, -5.0f);
}

TEST_F(XYImageTest, DrawsOnAPictureOfAnyFormat)
{
    TXYImage img(200, 100);
    img.InitGraph(A4_);
    QImage palette(200, 100, QImage::Format_Indexed8);
    // The table holds white alone, so black cannot be stored in this picture, and QPainter does
    // not paint on indexed images. Line can succeed only by converting the picture first, which
    // the format check confirms.
    palette.setColorTable({qRgb(255, 255, 255)});
    palette.fill(0);
    img.Picture() = palette;  // as a loaded palette bitmap would be
    img.SetLineWidth(0);
    img.Line(-50, 0, 50, 0);
    EXPECT_EQ(img.Picture().format(), QImage::Format_RGB32);
    EXPECT_EQ(img.Picture().pixel(100, 50), qRgb(0, 0, 0));
}
