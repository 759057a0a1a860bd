/*
 * Draws shapes given in world coordinates onto its own picture, a paint device or a borrowed
 * painter, and while recording notes them for a drawing file. Setters such as SetLineColor update
 * both the graph state, which the records use, and the Qt pen, brush or font, which Canvas copies
 * into the painter before each primitive. Lines and symbols start from and move a current position
 * kept in world units. InitGraph sets the paper and defaults, OpenGraph starts recording and
 * CloseGraph writes the file. The painter stays open between calls, so EndCanvas must run before
 * the picture is read or replaced.
 */
#include "canvas/XYImage.h"
#include "canvas/PenStyle.h"
#include "platform/Round.h"
#include "platform/TextFile.h"
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <numbers>
#include <optional>

namespace tembrook {

std::optional<Qt::PenStyle> PenStyleOf(TLineStyle sty)
{
    switch (sty) {
    case SOLID_: return Qt::SolidLine;
    case DOT_: return Qt::DotLine;
    // The long and short variants look the same on the canvas. The difference survives in the
    // graph state's LineStyle, which is what the records take.
    case DASH_:
    case LDASH_: return Qt::DashLine;
    case DASHDOT_:
    case LDASHDOT_: return Qt::DashDotLine;
    case DASHDOTDOT_:
    case LDASHDOTDOT_: return Qt::DashDotDotLine;
    default: return std::nullopt;
    }
}

namespace {

QColor CanvasColor(TJwColor col) { return QColor::fromRgb(0xFF000000u | JwColorRgb(col)); }

Qt::BrushStyle BrushStyleOf(TBrStyle sty)
{
    switch (sty) {
    case BSOLID_: return Qt::SolidPattern;
    case CLEAR_: return Qt::NoBrush;
    case BDIAGONAL_: return Qt::BDiagPattern;
    case FDIAGONAL_: return Qt::FDiagPattern;
    case CROSS_: return Qt::CrossPattern;
    case DIAGCROSS_: return Qt::DiagCrossPattern;
    case HORIZONTAL_: return Qt::HorPattern;
    case VERTICAL_: return Qt::VerPattern;
    }
    return Qt::NoBrush;
}

// Font heights are given in points at 96 pixels per inch, rounded as the
// screen's MulDiv rounds (halves away from zero).
int PointsToPixels(int points)
{
    // The sign is taken off first because integer division truncates toward zero. Adding 36, half
    // of 72, then rounds halves away from zero: 9 points give (864 + 36) / 72 = 12 pixels, and -9
    // gives -12.
    const int sign = points < 0 ? -1 : 1;
    return sign * ((std::abs(points) * 96 + 36) / 72);
}

// The rectangle whose outline (drawn with a one-pixel pen) runs through both
// corner pixels.
QRect RectBetween(int ax, int ay, int bx, int by)
{
    // Corners may come in either order. The plain difference is the width, without adding 1: x
    // values 10 and 14 give width 4, and QPainter draws the right edge at 10 + 4.
    const int left = std::min(ax, bx), top = std::min(ay, by);
    return QRect(left, top, std::max(ax, bx) - left, std::max(ay, by) - top);
}

} // namespace

TXYImage::TXYImage() : TXYImage(0, 0) {}

// A size of 0 by 0 makes a null QImage, on which fill does nothing; the constructors for a foreign
// target rely on this to hold no pixels. For an image without a target, Canvas or InitGraph
// creates the picture later.
TXYImage::TXYImage(int w, int h) : width(w), height(h), picture(w, h, QImage::Format_RGB32)
{
    picture.fill(Qt::white);
    // Square caps and mitred corners: short strokes cover whole pixel blocks
    // and rectangle corners stay square.
    pen = QPen(QColor(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    brush = QBrush(Qt::white, Qt::NoBrush);
    font = QFont(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(PointsToPixels(9));
    fontColor = Qt::black;
}

TXYImage::TXYImage(QPaintDevice& target, QSize size) : TXYImage(0, 0)
{
    // The device is not owned. It must outlive this object, whose destructor may still have to end
    // a painter on it.
    device = &target;
    width = size.width();
    height = size.height();
}

TXYImage::TXYImage(QPainter& target, QSize size) : TXYImage(0, 0)
{
    // The painter stays the caller's: it must be active while drawing goes on and until EndCanvas
    // has restored its settings, at the latest in the destructor.
    borrowed = &target;
    device = target.device(); // for font metrics, and no picture of its own
    width = size.width();
    height = size.height();
}

TXYImage::~TXYImage() { EndCanvas(); }

void TXYImage::SetSize(int w, int h)
{
    // Just notes the size, with negative values taken as 0. The picture keeps its old dimensions
    // until InitGraph compares them and fits the paper anew.
    width = std::max(0, w);
    height = std::max(0, h);
}

QImage TXYImage::BlankPicture() const
{
    // The picture holds more pixels than its nominal size when paintRatio is above 1: width 100 at
    // ratio 1.5 gives 150 pixels. The device pixel ratio set below lets painters go on using 100
    // units. A zero size counts as 1, since QPainter cannot draw on a null image.
    QImage blank(RoundHalfEven(std::max(1, width) * paintRatio), RoundHalfEven(std::max(1, height) * paintRatio),
                 QImage::Format_RGB32);
    blank.setDevicePixelRatio(paintRatio);
    blank.fill(Qt::white);
    return blank;
}

int TXYImage::PlainWidth() const { return RoundHalfEven(width / view.Ratio); }
int TXYImage::PlainHeight() const { return RoundHalfEven(height / view.Ratio); }

const QImage& TXYImage::Picture() const
{
    EndCanvas();
    return picture;
}

QImage& TXYImage::Picture()
{
    // A painter must not stay active while the caller changes or replaces the image. Any later
    // primitive opens a new one and may convert the picture, so pointers to its pixels must be
    // fetched again after drawing, as TStrokeBatch does.
    EndCanvas();
    return picture;
}

// Returns a painter that carries the current pen, brush and font. They are copied on every call,
// so a change to these members shows from the next call on, and a brush that a primitive swaps on
// the painter does not leak into the following one.
QPainter& TXYImage::Canvas()
{
    if (borrowed) {
        // Saved once per drawing session, not per call, so that the single restore in EndCanvas
        // brings back the caller's own settings.
        if (!borrowedSaved) {
            borrowed->save();
            borrowed->setRenderHint(QPainter::Antialiasing, false);
            borrowedSaved = true;
        }
        borrowed->setPen(pen);
        borrowed->setBrush(brush);
        borrowed->setFont(font);
        return *borrowed;
    }
    if (!painter && device) {
        painter = std::make_unique<QPainter>(device);
        painter->setRenderHint(QPainter::Antialiasing, false);
    } else if (!painter) {
        if (picture.isNull()) {
            picture = BlankPicture();
        } else if (picture.format() != QImage::Format_RGB32) {
            picture.convertTo(QImage::Format_RGB32);  // e.g. a loaded palette bitmap QPainter cannot draw on
        }
        painter = std::make_unique<QPainter>(&picture);
        painter->setRenderHint(QPainter::Antialiasing, false);
    }
    painter->setPen(pen);
    painter->setBrush(brush);
    painter->setFont(font);
    return *painter;
}

// Can be called at any time, also twice: each branch clears its own mark, so a second call finds
// nothing to do. Const because the const Picture needs it too.
void TXYImage::EndCanvas() const
{
    if (borrowed && borrowedSaved) {
        borrowed->restore();
        borrowedSaved = false;
    }
    if (painter) {
        painter->end();
        painter.reset();
    }
}

// ---- coordinates -------------------------------------------------------

void TXYImage::World(float x0, float y0, float x1, float y1) { State().World(x0, y0, x1, y1); }
void TXYImage::Viewport(float x0, float y0, float x1, float y1) { State().Viewport(x0, y0, x1, y1); }
float TXYImage::GetX(int x) const { return State().WorldX(x); }
float TXYImage::GetY(int y) const { return State().WorldY(y); }
float TXYImage::GetMinX() const { return State().MinX; }
float TXYImage::GetMinY() const { return State().MinY; }
float TXYImage::GetMaxX() const { return State().MaxX; }
float TXYImage::GetMaxY() const { return State().MaxY; }
float TXYImage::GetXfactor() const { return State().Xfactor; }
float TXYImage::GetYfactor() const { return State().Yfactor; }
float TXYImage::WorldX(int gXX) const { return State().WorldX(gXX); }
float TXYImage::WorldY(int gYY) const { return State().WorldY(gYY); }
int TXYImage::PixelX(float x) const { return State().PixelX(x); }
int TXYImage::PixelY(float y) const { return State().PixelY(y); }

// ---- setters -----------------------------------------------------------

void TXYImage::SetBackColor(TJwColor col)
{
    // Background and brush share one colour in the QBrush, so the last call of SetBackColor,
    // SetBrushColor or SetBrushRgb wins. DrawText uses that colour behind its characters.
    State().BackColor = col;
    brush.setColor(CanvasColor(col));
}

void TXYImage::SetLineColor(TJwColor col)
{
    State().LineColor = col;
    pen.setColor(CanvasColor(col));
}

// The graph state's LineColor stays as it was: drawing-file lines keep the palette colour, while
// the recorder receives both that colour and this RGB value.
void TXYImage::SetPenColor(QRgb rgb) { pen.setColor(QColor::fromRgb(0xFF000000u | rgb)); }

void TXYImage::SetBrushRgb(QRgb rgb) { brush.setColor(QColor::fromRgb(0xFF000000u | rgb)); }

void TXYImage::SetFontFamily(const QString& family) { font.setFamily(family); }

void TXYImage::SetLineWidth(float wid)
{
    State().LineWidth = wid;
    // Width 0 is valid and gives Qt's cosmetic pen, one pixel wide at any scale.
    pen.setWidth(std::max(0, State().PenWidthPx(wid)));
}

void TXYImage::SetLineStyle(TLineStyle sty)
{
    State().LineStyle = sty;
    if (const auto style = PenStyleOf(sty)) pen.setStyle(*style);
}

void TXYImage::SetBrushColor(TJwColor col)
{
    State().BrushColor = col;
    brush.setColor(CanvasColor(col));
}

void TXYImage::SetBrushStyle(TBrStyle sty)
{
    State().BrushStyle = sty;
    brush.setStyle(BrushStyleOf(sty));
}

void TXYImage::SetSymbolColor(TJwColor col)
{
    State().SymbolColor = col;
    fontColor = CanvasColor(col);
}

void TXYImage::SetSymbolRgb(QRgb rgb) { fontColor = QColor::fromRgb(0xFF000000u | rgb); }

void TXYImage::SetSymbol(float height, float width, float space, float angle)
{
    TGraphState& s = State();
    s.SymbolHeight = height;
    s.SymbolWidth = width;
    s.SymbolSpace = space;
    s.SymbolAngle = angle;
}

void TXYImage::SymbolBox(bool drawing) { State().SymbolBoxOn = drawing; }

// ---- primitives --------------------------------------------------------

void TXYImage::Move(float x, float y)
{
    State().CurX = x;
    State().CurY = y;
}

// The current position keeps the world values, not the rounded pixels, so a chain of Draw calls
// gathers no rounding error. TStrokeBatch::Line repeats the position update for the strokes it
// stamps; keep the two alike.
void TXYImage::Line(float x0, float y0, float x1, float y1)
{
    TGraphState& s = State();
    Canvas().drawLine(QPoint(s.PixelX(x0), s.PixelY(y0)), QPoint(s.PixelX(x1), s.PixelY(y1)));
    if (s.Records()) RecordLine(x0, y0, x1, y1);
    s.CurX = x1;
    s.CurY = y1;
}

void TXYImage::Draw(float x, float y) { Line(State().CurX, State().CurY, x, y); }

void TXYImage::Rectangle(float x0, float y0, float x1, float y1)
{
    TGraphState& s = State();
    Canvas().drawRect(RectBetween(s.PixelX(x0), s.PixelY(y0), s.PixelX(x1), s.PixelY(y1)));
    // The drawing list takes no fill, just the four edges below; the recorder gets both, the fill
    // first. The ring repeats its first corner to close itself, and a hatched brush records no
    // fill.
    if (s.Records() && s.Recorder && brush.style() == Qt::SolidPattern)
        s.Recorder->RecordFill(brush.color().rgb() & 0xFFFFFFu,
                               {{Sheet({x0, y0}), Sheet({x1, y0}), Sheet({x1, y1}), Sheet({x0, y1}), Sheet({x0, y0})}});
    if (s.Records()) {
        RecordLine(x0, y0, x1, y0);
        RecordLine(x1, y0, x1, y1);
        RecordLine(x1, y1, x0, y1);
        RecordLine(x0, y1, x0, y0);
    }
    s.CurX = x1;
    s.CurY = y1;
}

void TXYImage::Polyline(const std::vector<QPointF>& points)
{
    // Fewer than two points draw nothing and leave the current position where it was.
    if (points.size() < 2) return;
    TGraphState& s = State();
    QPolygon pixels;
    pixels.reserve(static_cast<int>(points.size()));
    for (const QPointF& p : points) pixels << QPoint(s.PixelX(float(p.x())), s.PixelY(float(p.y())));
    QPainter& canvas = Canvas();
    canvas.setBrush(Qt::NoBrush);
    canvas.drawPolyline(pixels);
    canvas.setBrush(brush);
    if (s.Records()) {
        // The list gets one line per segment, so 5 points give 4 lines, while the recorder gets
        // the polyline once as a whole. RecordLine would pass every segment to the recorder too,
        // doubling the polyline there.
        for (std::size_t i = 1; i < points.size(); ++i)
            s.Drawing.AddJwcLine(s.LineStyle, s.LineColor, s.JwcLayer, s.JwcX(float(points[i - 1].x())),
                                 s.JwcY(float(points[i - 1].y())), s.JwcX(float(points[i].x())), s.JwcY(float(points[i].y())));
        RecordPolyline(points);
    }
    s.CurX = float(points.back().x());
    s.CurY = float(points.back().y());
}

void TXYImage::Circle(float x, float y, float rx, float ry)
{
    TGraphState& s = State();
    const float left = x - rx, bottom = y - ry, right = x + rx, top = y + ry;
    QPainter& canvas = Canvas();
    canvas.setBrush(Qt::NoBrush);  // an outline only, whatever the brush
    canvas.drawEllipse(RectBetween(s.PixelX(left), s.PixelY(bottom), s.PixelX(right), s.PixelY(top)));
    canvas.setBrush(brush);
    if (s.Records()) {
        // Radii are lengths, so they are scaled without any offset. With Xfactor 2 an rx of 5 is
        // 10 on the sheet; the drawing list gets that times JwcScale, the recorder gets the 10.
        const double jx = double(rx) * s.Xfactor * s.JwcScale;
        const double jy = double(ry) * s.Yfactor * s.JwcScale;
        s.Drawing.AddJwcCircle(s.LineStyle, s.LineColor, s.JwcLayer, s.JwcX(x), s.JwcY(y),
                               static_cast<float>(jx), static_cast<float>(jy));
        if (s.Recorder)
            s.Recorder->RecordCircle(TRecordPen{s.LineStyle, s.LineColor, pen.color().rgb() & 0xFFFFFFu, s.LineWidth},
                                     QPointF(s.SheetX(x), s.SheetY(y)), double(rx) * s.Xfactor,
                                     double(ry) * s.Yfactor);
    }
}

void TXYImage::Point(float x, float y)
{
    TGraphState& s = State();
    const bool recording = s.Recording;
    // Recording is off while the two rings are drawn, so the file holds one point instead of two
    // circles. It must be back before Records is asked below.
    s.Recording = false;
    // Dividing by Xfactor keeps the mark's size independent of the world window: at Xfactor 2, r
    // is 0.16 and the rings have radii 0.32 and 0.48, which scale back to 0.64 and 0.96 on the
    // sheet.
    const float r = static_cast<float>(0.32 / s.Xfactor);
    for (int i = 2; i <= 3; ++i) {
        const float ri = static_cast<float>(i * double(r));
        Circle(x, y, ri, ri);
    }
    s.Recording = recording;
    if (s.Records()) {
        s.Drawing.AddJwcPoint(s.LineColor, s.JwcLayer, s.JwcX(x), s.JwcY(y));
        if (s.Recorder)
            s.Recorder->RecordPoint(TRecordPen{s.LineStyle, s.LineColor, pen.color().rgb() & 0xFFFFFFu, s.LineWidth},
                                    QPointF(s.SheetX(x), s.SheetY(y)));
    }
}

TRecordPen TXYImage::RecordedPen() const
{
    return TRecordPen{State().LineStyle, State().LineColor, pen.color().rgb() & 0xFFFFFFu, State().LineWidth};
}

QPointF TXYImage::Sheet(QPointF world) const
{
    return {State().SheetX(float(world.x())), State().SheetY(float(world.y()))};
}

// Paints nothing, so the caller must fill the pixels itself. Rings are expected in world
// coordinates and converted here; rings already passed through Sheet, as Rectangle builds them, go
// straight to the recorder instead.
void TXYImage::RecordFill(QRgb rgb, const std::vector<std::vector<QPointF>>& rings)
{
    TGraphState& s = State();
    if (!s.Records() || !s.Recorder) return;
    std::vector<std::vector<QPointF>> sheet;
    sheet.reserve(rings.size());
    for (const auto& ring : rings) {
        std::vector<QPointF>& out = sheet.emplace_back();
        out.reserve(ring.size());
        for (const QPointF& p : ring) out.push_back(Sheet(p));
    }
    s.Recorder->RecordFill(rgb & 0xFFFFFFu, sheet);
}

// Serves the recorder alone: the pixels and the drawing-file lines are up to the caller, as in
// Polyline.
void TXYImage::RecordPolyline(const std::vector<QPointF>& points)
{
    TGraphState& s = State();
    if (!s.Records() || !s.Recorder) return;
    std::vector<QPointF> sheet;
    sheet.reserve(points.size());
    for (const QPointF& p : points) sheet.push_back(Sheet(p));
    s.Recorder->RecordPolyline(RecordedPen(), sheet);
}

bool TXYImage::HasRecorder() const { return State().Records() && State().Recorder; }

// Does not ask Records itself, so call it just when recording is on. The drawing list and the
// recorder take different coordinates, JwcX and JwcY for one and SheetX and SheetY for the other.
void TXYImage::RecordLine(float x0, float y0, float x1, float y1)
{
    TGraphState& s = State();
    s.Drawing.AddJwcLine(s.LineStyle, s.LineColor, s.JwcLayer, s.JwcX(x0), s.JwcY(y0), s.JwcX(x1), s.JwcY(y1));
    if (s.Recorder)
        s.Recorder->RecordLine(TRecordPen{s.LineStyle, s.LineColor, pen.color().rgb() & 0xFFFFFFu, s.LineWidth},
                               QPointF(s.SheetX(x0), s.SheetY(y0)), QPointF(s.SheetX(x1), s.SheetY(y1)));
}

void TXYImage::DrawPicture(float x0, float y0, float x1, float y1, const QImage& image)
{
    TGraphState& s = State();
    QPainter& canvas = Canvas();
    // The painter outlives this call, so the hints are undone by restore; otherwise they would
    // apply to later primitives.
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // A page keeps the picture's pixels exactly (no JPEG blur on borders and roads).
    canvas.setRenderHint(QPainter::LosslessImageRendering, true);
    // World y grows upward and pixel y downward, so y1 supplies the top edge and y0 the bottom.
    // The picture is not recorded, and the current position does not move.
    canvas.drawImage(QRectF(QPointF(s.PixelX(x0), s.PixelY(y1)), QPointF(s.PixelX(x1), s.PixelY(y0))), image);
    canvas.restore();
}

void TXYImage::DrawText(const QString& s)
{
    TGraphState& st = State();
    // Must come before Canvas, which copies the font into the painter. At least one pixel, because
    // QFont rejects a pixel size of zero or less.
    font.setPixelSize(std::max(1, PointsToPixels(st.SymbolFontPoints())));
    // The angle is rounded to tenths: 12.34 degrees become 123 and the text is turned by 12.3.
    const int orientation = RoundHalfEven(double(st.SymbolAngle) * 10);  // tenths of a degree
    const TPixel corner = st.SymbolTextCorner();
    QPainter& canvas = Canvas();
    canvas.save();
    canvas.setPen(fontColor);
    if (brush.style() == Qt::NoBrush) {
        canvas.setBackgroundMode(Qt::TransparentMode);
    } else {
        canvas.setBackgroundMode(Qt::OpaqueMode);
        canvas.setBackground(brush.color());
    }
    // Moving the origin before turning makes the text rotate about its own corner; in the reverse
    // order the corner itself would swing around the picture's origin.
    canvas.translate(corner.X, corner.Y);
    canvas.rotate(-orientation / 10.0);  // counter-clockwise on screen
    // QPainter places text by its baseline, so the baseline goes one ascent below the corner,
    // measured in the turned axes. The metrics come from the target device when there is one, as
    // its resolution may differ from the screen's.
    const int ascent = device ? QFontMetrics(font, device).ascent() : QFontMetrics(font).ascent();
    canvas.drawText(QPoint(0, ascent), s);
    canvas.restore();
}

void TXYImage::AdvanceSymbol(int n)
{
    TGraphState& s = State();
    const TStepVectors v = s.StepVectors(n);
    const bool recording = s.Recording;
    const TJwColor colour = s.LineColor;
    const TLineStyle style = s.LineStyle;
    if (s.SymbolBoxOn) {
        // The box is a drawing aid, so it is kept out of the records. Its four strokes lead back
        // to the starting point, from which the Move below takes the real step.
        s.Recording = false;
        SetLineColor(RED_);
        SetLineStyle(SOLID_);
        Draw(s.CurX + v.Ax, s.CurY + v.Ay);
        Draw(s.CurX + v.Ux, s.CurY + v.Uy);
        Draw(s.CurX - v.Ax, s.CurY - v.Ay);
        Draw(s.CurX - v.Ux, s.CurY - v.Uy);
    }
    Move(s.CurX + v.Ax, s.CurY + v.Ay);
    if (s.SymbolBoxOn) {
        SetLineStyle(style);
        SetLineColor(colour);
        s.Recording = recording;
    }
}

void TXYImage::Symbol(const QString& str)
{
    if (str.isEmpty()) return;
    TGraphState& s = State();
    DrawText(str);
    // Taken before AdvanceSymbol moves the current position, since the records need both the start
    // and the end of the text.
    const float x0 = s.CurX, y0 = s.CurY, h0 = s.SymbolHeight;
    AdvanceSymbol(static_cast<int>(str.size()));
    if (s.Records()) {
        const QByteArray bytes = EncodeCp932(str);
        s.Drawing.AddJwcText(std::string_view(bytes.constData(), bytes.size()), s.JwcLayer, s.JwcX(x0), s.JwcY(y0),
                             s.JwcX(s.CurX), s.JwcY(s.CurY), h0);
        if (s.Recorder)
            s.Recorder->RecordText(str, fontColor.rgb() & 0xFFFFFFu, QPointF(s.SheetX(x0), s.SheetY(y0)),
                                   QPointF(s.SheetX(s.CurX), s.SheetY(s.CurY)), h0);
    }
}

void TXYImage::SymbolXY(const QString& str, TSymPosition p, float nx, float ny)
{
    if (str.isEmpty()) return;
    TGraphState& s = State();
    const TStepVectors v = s.StepVectors(1);
    // The value of p sets how much of the text lies before the anchor. For 10 characters and nx 0,
    // value 0 starts at the current position, value 1 gives k = 0.5 and c = -5, which centres the
    // text there, and value 2 gives c = -10, so it ends there.
    const float k = static_cast<float>(static_cast<int>(p) * 0.5);
    const float c = static_cast<float>(nx - double(str.size()) * k);
    Move(static_cast<float>(s.CurX + double(c) * v.Ax), static_cast<float>(s.CurY + double(c) * v.Ay));
    // Starts from where the first Move ended, so the shifts along and across the text add up. Both
    // are counted in steps of the current symbol size and angle.
    Move(static_cast<float>(s.CurX + double(ny) * v.Ux), static_cast<float>(s.CurY + double(ny) * v.Uy));
    Symbol(str);
}

// ---- drawing file ------------------------------------------------------

void TXYImage::SetJwc(const QString& path, const QString& memo)
{
    TGraphState& s = State();
    // An empty argument keeps the earlier value. InitGraph puts its own path and memo here, so
    // callers must set theirs after it.
    if (!path.isEmpty()) s.JwcPath = path.toStdString();
    if (!memo.isEmpty()) {
        const QByteArray bytes = EncodeCp932(memo);
        s.JwcMemo = PrepareJwcMemo(std::string_view(bytes.constData(), bytes.size()));
    }
}

// Numbers outside 0 to 15 become 16, the value InitGraph starts with.
void TXYImage::SetJwcLayer(int layer) { State().JwcLayer = (layer >= 0 && layer <= 15) ? layer : 16; }

void TXYImage::JwcDraw(bool drawing)
{
    TGraphState& s = State();
    if (drawing) {
        // Resumes what the last JwcDraw(false) stored. The calls must alternate: pausing twice
        // would store false over the saved state, and recording would not come back.
        s.Recording = s.RecordingSaved;
    } else {
        s.RecordingSaved = s.Recording;
        s.Recording = false;
    }
}

// ---- graph life cycle --------------------------------------------------

void TXYImage::ClearGraph()
{
    // Set before Canvas so that the painter gets the white solid pen. Both settings remain
    // afterwards, so choose the line colour again before drawing on the cleared area.
    SetLineColor(WHITE_);
    SetLineStyle(SOLID_);
    QPainter& canvas = Canvas();
    // The fill is forced to solid on the painter alone, as the brush may be hatched or empty.
    // Afterwards the brush style is none, whatever it was. The rectangle is in pixels and is not
    // recorded.
    canvas.setBrush(QBrush(brush.color(), Qt::SolidPattern));
    canvas.drawRect(QRect(0, 0, width, height));
    brush.setStyle(Qt::NoBrush);
    canvas.setBrush(brush);
}

void TXYImage::OpenGraph(TGraphDevice device)
{
    TGraphState& s = State();
    s.Recording = false;
    s.GraphOpen = true;
    s.Recording = device == JWC_;
    // The list is emptied just for the first opening after InitGraph or a written file. Opening
    // again without closing keeps the shapes gathered so far.
    if (s.Recording && !s.ListsReady) {
        s.Drawing.Clear();
        s.ListsReady = true;
    }
}

void TXYImage::CloseGraph()
{
    TGraphState& s = State();
    if (!s.GraphOpen) return;
    // The file is written if recording is on at this moment, so a pause by JwcDraw(false) must be
    // ended first. The flags change after the write, so a failed one leaves the graph open and the
    // call can be repeated.
    if (s.Recording) {
        s.Drawing.WriteJwcFile(s.JwcPath, s.JwcMemo, s.PaperSize);  // throws, changing nothing, on failure
        s.ListsReady = false;
        s.Recording = false;
    }
    SetBackColor(WHITE_);
    s.GraphOpen = false;
}

void TXYImage::InitGraph(TPaperSize ps)
{
    TGraphState& s = State();
    const float length = PaperLength(ps);  // rejects a size without a sheet before anything changes
    (void)length;
    s.GraphOpen = false;
    s.ListsReady = false;
    s.Drawing.Clear();
    if (!device && (picture.width() != RoundHalfEven(std::max(1, width) * paintRatio) ||
                    picture.height() != RoundHalfEven(std::max(1, height) * paintRatio) ||
                    picture.devicePixelRatio() != paintRatio)) {
        // The open painter points at the picture that is about to be replaced.
        EndCanvas();
        // The old content stays in the top left corner; new area is white.
        QImage resized = BlankPicture();
        if (!picture.isNull()) {
            QPainter copy(&resized);
            copy.drawImage(0, 0, picture);
        }
        picture = resized;
    }
    s.FitPaper(ps, width, height);
    // Applied last in the pixel mapping: at scale 2 and offset 10, a paper position of 50 pixels
    // is drawn at 110.
    s.PixelScale = view.Scale;
    s.PixelOffsetX = view.OffsetX;
    s.PixelOffsetY = view.OffsetY;
    // Everything from here on overwrites earlier settings, including colours, line width and
    // layer, so callers make their choices after InitGraph. The font family is not reset.
    Move(0, 0);
    SetBackColor(WHITE_);
    SetLineColor(BLACK_);
    SetLineWidth(1.0f);
    SetBrushColor(WHITE_);
    SetLineStyle(SOLID_);
    SetSymbolColor(BLACK_);
    SetSymbol(3.5f, 1.75f, 1.75f, 0);
    SymbolBox(false);
    brush.setStyle(Qt::NoBrush);
    SetJwc(QStringLiteral("GR_TEMP.JWC"), QStringLiteral("《Ｇｒａｐｈｉｃ》 出力図面"));
    SetJwcLayer(16);
}

double SymbolEms(const QString& text)
{
    double ems = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Characters below U+1100 and the halfwidth forms U+FF61 to U+FF9F count half an em, the
        // others a whole one: "A7漢字" gives 0.5 + 0.5 + 1 + 1 = 3.
        ems += (u < 0x1100 || (u >= 0xFF61 && u <= 0xFF9F)) ? 0.5 : 1.0;
    }
    return ems;
}

} // namespace tembrook
