#pragma once
#include "canvas/DrawRecorder.h"

#include <QByteArray>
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
    std::string layer = "0";
    std::vector<TElement> elements;
};

// "\U+XXXX" for every character outside printable ASCII, as DXF text carries it.
std::string DxfEscape(const QString& text);

} // namespace tembrook
