#pragma once
#include "canvas/GraphTypes.h"

#include <QPointF>
#include <QRgb>
#include <QString>
#include <vector>

namespace tembrook {

// The pen an element was drawn with: the drawing-file colour and style, the
// colour the canvas really used (a map colour outside the seven) and its width.
struct TRecordPen {
    TLineStyle Style = SOLID_;
    TJwColor Colour = BLACK_;
    QRgb Rgb = 0;          // 0xRRGGBB
    float WidthMm = 0;     // on the sheet
};

// Receives every element the drawing file records, at the same moments, in
// millimetres on the sheet (origin at its lower left corner, y upward). The
// DXF output is one; the drawing file itself keeps its own lists.
class TDrawRecorder {
public:
    virtual ~TDrawRecorder() = default;
    // Names the layer of the elements that follow (DXF layers); ignored by default.
    virtual void SetLayer(const QString& name) { (void)name; }
    virtual void RecordLine(const TRecordPen& pen, QPointF from, QPointF to) = 0;
    // rx, ry: radii in sheet millimetres.
    virtual void RecordCircle(const TRecordPen& pen, QPointF centre, double rx, double ry) = 0;
    // The text line runs from `from` to `to`; heightMm is the text height.
    virtual void RecordText(const QString& text, QRgb rgb, QPointF from, QPointF to, double heightMm) = 0;
    virtual void RecordPoint(const TRecordPen& pen, QPointF at) = 0;
    // A polyline through points, closed when the last point repeats the
    // first; by default its segments as lines.
    virtual void RecordPolyline(const TRecordPen& pen, const std::vector<QPointF>& points)
    {
        for (std::size_t i = 1; i < points.size(); ++i) RecordLine(pen, points[i - 1], points[i]);
    }
    // An area filled with rgb: closed rings, the ground inside an odd number
    // of them filled (outer rings and their holes). Nothing by default: the
    // drawing file has no fills.
    virtual void RecordFill(QRgb rgb, const std::vector<std::vector<QPointF>>& rings)
    {
        (void)rgb;
        (void)rings;
    }
};

} // namespace tembrook
