#include "canvas/DxfDrawing.h"

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include <QColor>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <set>

namespace tembrook {

namespace {

// dxflib writes through a file stream; this writer keeps the text in memory
// so the file itself goes through the checked write path.
class TMemoryWriter : public DL_WriterA {
public:
    TMemoryWriter() : DL_WriterA("", DL_Codes::AC1015) {}
    void dxfReal(int gc, double value) const override
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.10g", value);
        std::string s = text;
        if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
        Pair(gc, s);
    }
    void dxfInt(int gc, int value) const override { Pair(gc, std::to_string(value)); }
    void dxfHex(int gc, int value) const override
    {
        char text[32];
        std::snprintf(text, sizeof text, "%0X", value);
        Pair(gc, text);
    }
    void dxfString(int gc, const char* value) const override { Pair(gc, value ? value : ""); }
    void dxfString(int gc, const std::string& value) const override { Pair(gc, value); }

    const std::string& Text() const { return text; }

private:
    void Pair(int gc, const std::string& value) const
    {
        char code[16];
        std::snprintf(code, sizeof code, "%3d\n", gc);
        text += code;
        text += value;
        text += '\n';
    }
    mutable std::string text;
};

// Nearest of the seven basic index colours, for readers without true colour.
int IndexColour(QRgb rgb)
{
    struct TIndex {
        int Index;
        QRgb Rgb;
    };
    static constexpr TIndex basic[] = {{1, 0xFF0000}, {2, 0xFFFF00}, {3, 0x00FF00}, {4, 0x00FFFF},
                                       {5, 0x0000FF}, {6, 0xFF00FF}, {7, 0x000000}};
    int best = 7;
    long bestDistance = -1;
    for (const TIndex& c : basic) {
        const long dr = qRed(rgb) - qRed(c.Rgb), dg = qGreen(rgb) - qGreen(c.Rgb), db = qBlue(rgb) - qBlue(c.Rgb);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = c.Index;
            bestDistance = d;
        }
    }
    return best;
}

DL_Attributes Attributes(const TDxfDrawing::TElement& e)
{
    return DL_Attributes(e.Layer, IndexColour(e.Rgb), static_cast<int>(e.Rgb & 0xFFFFFFu), -1, "BYLAYER");
}

} // namespace

std::string DxfEscape(const QString& text)
{
    std::string out;
    for (const char32_t c : text.toUcs4()) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\U+%04X", static_cast<unsigned>(c));
            out += escape;
        }
    }
    return out;
}

void TDxfDrawing::RecordLine(const TRecordPen& pen, QPointF from, QPointF to)
{
    elements.push_back({TKind::Line, layer, pen.Rgb, from, to, 0, 0, {}});
}

void TDxfDrawing::RecordCircle(const TRecordPen& pen, QPointF centre, double rx, double ry)
{
    elements.push_back({TKind::Circle, layer, pen.Rgb, centre, centre, std::abs(rx), std::abs(ry), {}});
}

void TDxfDrawing::RecordText(const QString& text, QRgb rgb, QPointF from, QPointF to, double heightMm)
{
    elements.push_back({TKind::Text, layer, rgb, from, to, heightMm, 0, text});
}

void TDxfDrawing::RecordPoint(const TRecordPen& pen, QPointF at)
{
    elements.push_back({TKind::Point, layer, pen.Rgb, at, at, 0, 0, {}});
}

QByteArray TDxfDrawing::FileBytes() const
{
    std::set<std::string> layers{"0"};
    for (const TElement& e : elements) layers.insert(e.Layer);

    DL_Dxf dxf;
    TMemoryWriter w;
    dxf.writeHeader(w);
    w.dxfString(9, "$INSUNITS");
    w.dxfInt(70, 4);  // millimetres
    w.sectionEnd();

    w.sectionTables();
    dxf.writeVPort(w);
    w.tableLinetypes(3);
    dxf.writeLinetype(w, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
    dxf.writeLinetype(w, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
    dxf.writeLinetype(w, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
    w.tableEnd();
    w.tableLayers(static_cast<int>(layers.size()));
    for (const std::string& name : layers)
        dxf.writeLayer(w, DL_LayerData(name, 0), DL_Attributes("", 7, -1, 100, "CONTINUOUS"));
    w.tableEnd();
    w.tableStyle(1);
    dxf.writeStyle(w, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
    w.tableEnd();
    dxf.writeView(w);
    dxf.writeUcs(w);
    w.tableAppid(1);
    dxf.writeAppid(w, "ACAD");
    w.tableEnd();
    dxf.writeDimStyle(w, 1, 1, 1, 1, 1);
    dxf.writeBlockRecord(w);
    w.tableEnd();
    w.sectionEnd();

    w.sectionBlocks();
    dxf.writeBlock(w, DL_BlockData("*Model_Space", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(w, "*Model_Space");
    dxf.writeBlock(w, DL_BlockData("*Paper_Space", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(w, "*Paper_Space");
    dxf.writeBlock(w, DL_BlockData("*Paper_Space0", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(w, "*Paper_Space0");
    w.sectionEnd();

    w.sectionEntities();
    for (const TElement& e : elements) {
        const DL_Attributes attributes = Attributes(e);
        switch (e.Kind) {
        case TKind::Line:
            dxf.writeLine(w, DL_LineData(e.A.x(), e.A.y(), 0, e.B.x(), e.B.y(), 0), attributes);
            break;
        case TKind::Circle:
            if (std::abs(e.Rx - e.Ry) <= 1e-9 * std::max(e.Rx, e.Ry)) {
                dxf.writeCircle(w, DL_CircleData(e.A.x(), e.A.y(), 0, e.Rx), attributes);
            } else {
                // Major axis along the longer radius.
                const bool wide = e.Rx >= e.Ry;
                const double major = wide ? e.Rx : e.Ry, minor = wide ? e.Ry : e.Rx;
                if (major <= 0) break;
                dxf.writeEllipse(w,
                                 DL_EllipseData(e.A.x(), e.A.y(), 0, wide ? major : 0, wide ? 0 : major, 0,
                                                minor / major, 0, 2 * std::numbers::pi),
                                 attributes);
            }
            break;
        case TKind::Text: {
            const double angle = std::atan2(e.B.y() - e.A.y(), e.B.x() - e.A.x()) * 180 / std::numbers::pi;
            dxf.writeText(w,
                          DL_TextData(e.A.x(), e.A.y(), 0, e.A.x(), e.A.y(), 0, e.Rx, 1.0, 0, 0, 0,
                                      DxfEscape(e.Text), "Standard", e.A == e.B ? 0.0 : angle),
                          attributes);
            break;
        }
        case TKind::Point:
            dxf.writePoint(w, DL_PointData(e.A.x(), e.A.y(), 0), attributes);
            break;
        }
    }
    w.sectionEnd();
    dxf.writeObjects(w);
    dxf.writeObjectsEnd(w);
    w.dxfEOF();
    return QByteArray::fromStdString(w.Text());
}

} // namespace tembrook
