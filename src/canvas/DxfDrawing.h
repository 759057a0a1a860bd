#pragma once
#include "canvas/DrawRecorder.h"

#include <QByteArray>
#include <QSizeF>
#include <optional>
#include <QString>
#include <string>
#include <vector>

namespace tembrook {

// The DXF side of a recording pass: collects the elements it is handed, on
// the layer named last, and writes them as an R2000 DXF through dxflib, in
// millimetres on the sheet ($INSUNITS 4). Texts keep their Unicode through
// \U+XXXX escapes (the file's code page stays ANSI_1252), which CAD programs
// and ezdxf decode. Colours are the nearest index colours (R2000 has no true
// colour). Outlines are LWPOLYLINEs, filled areas SOLIDs or HATCHes.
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
    // becomes (p + offset) * scale, sizes are scaled alike, what lies wholly
    // off the page (0, 0)-(pageMm) is left out and lines are cut at its edge;
    // the header's limits and extents are the page. Without a page the sheet's
    // millimetres are written as they are.
    void SetPage(QSizeF pageMm, QPointF offset, double scale);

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
    };
    const std::vector<TElement>& Elements() const { return elements; }

private:
    std::vector<TElement> OnPage() const;

    std::string layer = "0";
    std::optional<QSizeF> page;
    QPointF offset;
    double scale = 1;
    std::vector<TElement> elements;
};

// "\U+XXXX" for every character outside printable ASCII, as DXF text carries it.
std::string DxfEscape(const QString& text);

} // namespace tembrook
