#pragma once
#include "canvas/DrawRecorder.h"

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <QString>
#include <string>
#include <vector>

namespace tembrook {

// The DXF side of a recording pass: collects the elements it is handed, on
// the layer named last, and writes them as an R2000 DXF through dxflib, in
// millimetres on the sheet ($INSUNITS 4). Texts keep their Unicode through
// \U+XXXX escapes (the file is ASCII; its code page, ANSI_932, names the texts'
// script), which CAD programs and ezdxf decode. Colours are the nearest index
// colours, with the true colour beside them (group 420, which readers of
// R2000 alone pass over). Lines carry their pen's weight (0.13..0.5 mm).
// Outlines are LWPOLYLINEs, filled areas SOLIDs or HATCHes.
class TDxfDrawing : public TDrawRecorder {
public:
    // Layer of the elements recorded from now on ("0" until set).
    void SetLayer(const QString& name) override { layer = name.toStdString(); }

    void RecordLine(const TRecordPen& pen, QPointF from, QPointF to) override;
    void RecordCircle(const TRecordPen& pen, QPointF centre, double rx, double ry) override;
    void RecordText(const QString& text, QRgb rgb, QPointF from, QPointF to, double heightMm) override;
    void RecordPoint(const TRecordPen& pen, QPointF at) override;
    // An LWPOLYLINE, closed when the last point repeats the first.
    void RecordPolyline(const TRecordPen& pen, const std::vector<QPointF>& points) override;
    // A SOLID for a four-cornered ring, else a solid-filled HATCH with a
    // polyline boundary path per ring.
    void RecordFill(QRgb rgb, const std::vector<std::vector<QPointF>>& rings) override;

    // The page the file stands for: every recorded position p (sheet mm)
    // becomes (p + offset) * scale + box's lower left corner, sizes are scaled
    // alike, what lies wholly off the box (the drawing's box on the page, mm,
    // y up; the whole page when empty) is left out and lines are cut at its
    // edge; the header's limits and extents are the page. Without a page the
    // sheet's millimetres are written as they are.
    void SetPage(QSizeF pageMm, QPointF offset, double scale, QRectF box = {});

    // The whole file.
    QByteArray FileBytes() const;

    enum class TKind { Line, Circle, Text, Point, Polyline, Fill };
    struct TElement {
        TKind Kind = TKind::Line;
        std::string Layer;
        QRgb Rgb = 0;
        QPointF A, B;          // line ends; text start and end; circle or point position in A
        double Rx = 0, Ry = 0; // circle radii; text height in Rx
        QString Text;
        std::vector<std::vector<QPointF>> Rings; // a polyline's points (one ring), a fill's rings
        double WidthMm = 0;    // the pen's width (lines, circles, polylines); 0: the layer's
    };
    const std::vector<TElement>& Elements() const { return elements; }

private:
    std::vector<TElement> OnPage() const;

    std::string layer = "0";
    std::optional<QSizeF> page;
    QPointF offset;
    double scale = 1;
    QRectF box;
    std::vector<TElement> elements;
};

// "\U+XXXX" for every character outside printable ASCII, as DXF text carries it.
std::string DxfEscape(const QString& text);

} // namespace tembrook
