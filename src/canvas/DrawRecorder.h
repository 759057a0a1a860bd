#pragma once
#include "canvas/GraphTypes.h"

#include <QPointF>
#include <QRgb>
#include <QString>

namespace tembrook {

// The pen an element was drawn with: the drawing-file colour and style, and
// the colour the canvas really used (a map colour outside the seven).
struct TRecordPen {
    TLineStyle Style = SOLID_;
    TJwColor Colour = BLACK_;
    QRgb Rgb = 0;  // 0xRRGGBB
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
};

} // namespace tembrook
