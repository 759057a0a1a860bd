#pragma once
#include "canvas/XYImage.h"

#include <QPen>
#include <QRect>
#include <QRgb>
#include <memory>
#include <optional>

namespace tembrook {

// Many short strokes with the current pen at a fraction of the cost of Line:
// a sequence of calls on a batch leaves exactly the pixels the same sequence
// of TXYImage::Line / SetLineColor / SetPenColor calls would leave (same pen
// width and style, later strokes over earlier ones), and updates the current
// position likewise. Strokes spanning at most 2 pixels per axis are stamped
// into the picture from masks that QPainter itself drew once per pen, extent
// and (near the picture's edges, where QPainter rounds some wide strokes
// differently) distance to the edge; any other stroke, and every stroke while
// a drawing file is recorded, goes through Line. While a batch is alive, do not
// call other drawing methods of the image nor change the world window,
// viewport or pen; its pen colour is handed back to the image when it ends.
// How far (pixels) a stroke with pen must start from every edge of the picture
// for its pixels to follow it unchanged.
int StrokeEdgeMargin(const QPen& pen);
// The pixels (relative to its first pixel) that one stroke of extent (dx, dy)
// pixels with pen sets when it starts StrokeEdgeMargin inside the picture,
// if they fill a rectangle; nullopt for other strokes. |dx|, |dy| <= 2.
std::optional<QRect> StrokeFootprint(const QPen& pen, int dx, int dy);

class TStrokeBatch {
public:
    explicit TStrokeBatch(TXYImage& image);
    ~TStrokeBatch();
    TStrokeBatch(const TStrokeBatch&) = delete;
    TStrokeBatch& operator=(const TStrokeBatch&) = delete;

    // Called once per stroke by the maps, so kept inline.
    void SetLineColor(TJwColor col)
    {
        lineColor = col;
        colour = col <= BLUE_ ? palette[col] : 0xFF000000u;
    }
    void SetPenColor(QRgb rgb) { colour = 0xFF000000u | rgb; }
    void Line(float x0, float y0, float x1, float y1);

private:
    struct TImpl;
    void LineThroughCanvas(float x0, float y0, float x1, float y1);
    bool LineNearEdge(int px, int py, int dx, int dy);

    std::unique_ptr<TImpl> impl;
    TJwColor lineColor = BLACK_;  // handed to the drawing state when it matters
    QRgb colour = 0xFF000000u;    // current stroke colour, 0xFFRRGGBB
    QRgb palette[BLUE_ + 1] = {};
};

} // namespace tembrook
