#pragma once
// Painting in paper millimetres on any device: texts in the document font at
// a size in points, lines and boxes, tables and pictures, converted to the
// device's pixels here so that fonts are laid out at the device's resolution.
#include "canvas/DrawingExport.h"
#include "export/Table.h"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace tembrook {


class TReportCanvas {
public:
    // The page of widthMm x heightMm drawn as large as fits at the device's top left.
    TReportCanvas(QPainter& painter, double widthMm, double heightMm);

    QPainter& Painter() { return painter; }
    double PxPerMm() const { return scale; }
    QPointF Px(double xMm, double yMm) const { return {xMm * scale, yMm * scale}; }
    QRectF Px(const QRectF& mm) const;

    // Text with its top left at (x, y) mm; returns the width in mm.
    double Text(double x, double y, double points, const QString& text, bool bold = false,
                QColor colour = Qt::black);
    // Text inside a box, aligned as asked (vertically centred).
    void TextIn(const QRectF& boxMm, double points, const QString& text, Qt::Alignment align,
                QColor colour = Qt::black, bool bold = false);
    double TextWidth(double points, const QString& text, bool bold = false);
    // The text shortened with "…" in the middle to fit widthMm.
    QString Elided(double points, const QString& text, double widthMm);

    void Line(double x0, double y0, double x1, double y1, double widthMm = 0.2, QColor colour = Qt::black,
              Qt::PenStyle style = Qt::SolidLine);
    void Box(const QRectF& mm, QColor fill, QColor edge = Qt::transparent, double widthMm = 0.15);

    // A table in the box's width from y; a row is rowMm high. Number columns are
    // right-aligned; alert cells are filled and set in the alert colours.
    // Returns the y below the table.
    double Table(const TTable& table, double x, double y, double widthMm, double rowMm, double points,
                 const std::vector<double>& columnShares);

    // A drawing (a map or chart page) painted straight onto the page in the box
    // at target (mm), as large as fits and clipped to the box: vectors and
    // pictures stay as they are drawn, with no recording in between.
    void Drawing(const QRectF& targetMm, const TDrawingPage& page, const TDrawing& draw);
    // Part of a drawing at a chosen size: the page drawn sizeMm large with its
    // point `from` (mm of that size from its top left) at the target's top
    // left, shown only inside the target.
    void DrawingPart(const QRectF& targetMm, QSizeF sizeMm, QPointF from, const TDrawingPage& page, const TDrawing& draw);

private:
    QFont Font(double points, bool bold);

    QPainter& painter;
    double scale = 1;  // device pixels per mm
};

} // namespace tembrook
