#pragma once
#include "canvas/GraphState.h"
#include "canvas/GraphTypes.h"
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QRgb>
#include <QSize>
#include <QString>
#include <memory>

class QPaintDevice;
class QPainter;

namespace tembrook {

class TStrokeBatch;

// How a picture shows its drawing on the screen: Ratio picture pixels per
// screen pixel (the device pixel ratio), and a zoomed view where pixel p of
// the paper mapping lands on p * Scale + Offset. Pens and texts keep their size.
struct TScreenView {
    double Ratio = 1;
    double Scale = 1;
    double OffsetX = 0, OffsetY = 0;
    // One picture pixel per screen pixel, nothing zoomed: what files keep.
    bool IsPlain() const { return Ratio == 1 && Scale == 1 && OffsetX == 0 && OffsetY == 0; }
    friend bool operator==(const TScreenView&, const TScreenView&) = default;
};

// A picture drawn on in world coordinates through a paper model. Not a widget:
// it owns the picture (QImage, RGB32) and the control size, and draws with a
// QPainter canvas (pen, brush, font). The drawing state belongs to the drawing
// pass under way on the image (TDrawPass), so drawings on several images may
// nest and run on several threads; without a pass the image uses a state of
// its own. Start every drawing with InitGraph, OpenGraph, World and Viewport.
// Lines are drawn without antialiasing so that pixels are reproducible.
class TXYImage {
public:
    TXYImage();
    TXYImage(int width, int height);
    // Draws on device instead of an own picture (a PDF or SVG document, a
    // printer page, a larger picture): the control is the size pixels at the
    // device's top left corner. Call Finish before the device is used.
    TXYImage(QPaintDevice& device, QSize size);
    // Draws through a painter already open on its device (a report page), the
    // control being the size pixels at the painter's origin; the painter's own
    // state is restored at Finish.
    TXYImage(QPainter& painter, QSize size);
    ~TXYImage();
    TXYImage(const TXYImage&) = delete;
    TXYImage& operator=(const TXYImage&) = delete;

    // Control size in pixels; the picture takes it at the next InitGraph.
    void SetSize(int width, int height);
    int Width() const { return width; }
    int Height() const { return height; }
    // The view of the drawings that follow (from the next InitGraph on).
    void SetView(const TScreenView& view) { this->view = view; }
    const TScreenView& View() const { return view; }
    // Size of the picture with one pixel per screen pixel, as files keep it.
    int PlainWidth() const;
    int PlainHeight() const;
    // Another way to sharpness: the picture holds ratio pixels per control
    // pixel (QImage::devicePixelRatio) and the canvas scales everything it
    // draws, so coordinates stay in control pixels. Takes effect at the next
    // InitGraph; for pictures that only show on the screen.
    void SetPaintRatio(double ratio) { paintRatio = ratio; }
    // The picture. Finishes pending canvas painting first.
    const QImage& Picture() const;
    QImage& Picture();

    // Coordinates and state.
    void World(float x0, float y0, float x1, float y1);     // throws std::domain_error on equal bounds
    void Viewport(float x0, float y0, float x1, float y1);  // paper mm
    float GetX(int x) const;
    float GetY(int y) const;
    float GetMinX() const;
    float GetMinY() const;
    float GetMaxX() const;
    float GetMaxY() const;
    float GetXfactor() const;
    float GetYfactor() const;
    float WorldX(int gXX) const;
    float WorldY(int gYY) const;
    int PixelX(float x) const;
    int PixelY(float y) const;

    // Setters: state and canvas.
    void SetBackColor(TJwColor col);
    void SetLineColor(TJwColor col);
    // Pen colour straight from 0xRRGGBB, for colours outside TJwColor;
    // LineColor (and what is recorded) stays as it was.
    void SetPenColor(QRgb rgb);
    // Brush colour straight from 0xRRGGBB; BrushColor stays as it was.
    void SetBrushRgb(QRgb rgb);
    // Font family of texts (documents embed a font that text extraction reads back).
    void SetFontFamily(const QString& family);
    void SetLineWidth(float wid);  // mm
    void SetLineStyle(TLineStyle sty);
    void SetBrushColor(TJwColor col);
    void SetBrushStyle(TBrStyle sty);
    void SetSymbolColor(TJwColor col);
    // Text colour straight from 0xRRGGBB; SymbolColor (and the drawing file's colour) stays as it was.
    void SetSymbolRgb(QRgb rgb);
    void SetSymbol(float height, float width, float space, float angle);  // mm, mm, mm, degrees

    // Primitives in world coordinates.
    void Move(float x, float y);
    void Line(float x0, float y0, float x1, float y1);
    void Draw(float x, float y);
    // Filled with the brush unless it is CLEAR_; a solid brush is recorded as a fill too.
    void Rectangle(float x0, float y0, float x1, float y1);
    // Lines through points (world), one stroke with joined corners; recorded
    // as lines in the drawing file and as one polyline by the recorder.
    void Polyline(const std::vector<QPointF>& points);
    void Circle(float x, float y, float rx, float ry);
    void Point(float x, float y);
    void SymbolBox(bool drawing);
    void Symbol(const QString& s);
    void SymbolXY(const QString& s, TSymPosition p, float nx, float ny);
    // A picture stretched over the world rectangle (x0, y0)-(x1, y1), without
    // smoothing; never recorded.
    void DrawPicture(float x0, float y0, float x1, float y1, const QImage& image);
    // Areas a picture shows, for the recorder alone (the DXF, which leaves
    // pictures out): rings in world coordinates, filled with rgb as
    // TDrawRecorder::RecordFill fills them. Nothing is drawn.
    void RecordFill(QRgb rgb, const std::vector<std::vector<QPointF>>& rings);
    // A line a picture shows, for the recorder alone: points in world
    // coordinates, with the pen in use. Nothing is drawn.
    void RecordPolyline(const std::vector<QPointF>& points);
    // Whether a recorder other than the drawing file takes what is drawn.
    bool HasRecorder() const;

    // Drawing file.
    void SetJwc(const QString& path, const QString& memo);
    void SetJwcLayer(int layer);
    void JwcDraw(bool drawing);

    // Graph life cycle.
    void ClearGraph();
    void OpenGraph(TGraphDevice device);
    // Throws TJwcWriteError when the drawing file cannot be written; the
    // graph then stays open with its elements, and no file is left at the path.
    void CloseGraph();
    void InitGraph(TPaperSize ps);
    // Ends painting: the picture or the device holds everything drawn so far.
    void Finish() { EndCanvas(); }

    // The drawing state in use: the pass's while one is open, else the image's own.
    TGraphState& State() { return *state; }
    const TGraphState& State() const { return *state; }

    // Canvas objects, for callers and tests that need them.
    const QPen& Pen() const { return pen; }
    const QBrush& Brush() const { return brush; }
    const QFont& Font() const { return font; }
    QColor FontColor() const { return fontColor; }

private:
    friend class TStrokeBatch;
    friend class TDrawPass;
    QPainter& Canvas();      // begun on the picture on first use
    void EndCanvas() const;  // before the picture is read or resized
    void DrawText(const QString& s);
    void AdvanceSymbol(int n);
    void RecordLine(float x0, float y0, float x1, float y1);
    TRecordPen RecordedPen() const;
    QPointF Sheet(QPointF world) const;
    QImage BlankPicture() const;  // white, of the control size at the paint ratio

    int width = 0;
    int height = 0;
    TScreenView view;
    double paintRatio = 1;
    mutable QImage picture;
    QPaintDevice* device = nullptr;  // drawn on instead of picture when set
    mutable std::unique_ptr<QPainter> painter;
    QPainter* borrowed = nullptr;       // a caller's painter, drawn through when set
    mutable bool borrowedSaved = false; // its state saved, to be restored at the end
    QPen pen;
    QBrush brush;
    QFont font;
    QColor fontColor;
    TGraphState ownState;
    TGraphState* state = &ownState;
};

// The width of text in ems as Symbol sets it in the document's fixed-pitch
// font: half-width characters (Latin letters, digits, half-width kana) take
// half an em, every other character a whole one. For laying out labels
// before they are drawn.
double SymbolEms(const QString& text);

} // namespace tembrook
