#include "canvas/DxfDrawing.h"

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include <QColor>
#include <algorithm>
#include <QRectF>
#include <optional>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>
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

// The font the PDF embeds, which has the kana and kanji of every label.
constexpr const char* StyleFontFile = "TakaoGothic.ttf";
constexpr const char* StyleFontFamily = "TakaoGothic";

// The colour of an AutoCAD colour index: 1..9 the basic colours, 10..249 24
// hues in five shades, each full and half saturated, 250..255 greys.
QRgb IndexRgb(int index)
{
    static constexpr QRgb basic[] = {0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
    static constexpr int greys[] = {0x33, 0x50, 0x69, 0x82, 0xBE, 0xFF};
    static constexpr int shades[] = {255, 204, 153, 127, 76};
    if (index <= 9) return basic[index - 1];
    if (index >= 250) return qRgb(greys[index - 250], greys[index - 250], greys[index - 250]);
    const QColor c = QColor::fromHsv((index / 10 - 1) * 15, index % 2 ? 127 : 255, shades[(index % 10) / 2]);
    return c.rgb();
}

// Nearest index colour: readers of R2000 draw the index alone. A pale colour
// that is not white never becomes white, which would vanish on the sheet, and
// a tinted colour takes a tinted index, not a grey: the pale steps of a
// sequential palette would otherwise all become one grey (index 9).
int IndexColour(QRgb rgb)
{
    int best = 7;
    long bestDistance = -1;
    const bool white = (rgb & 0xFFFFFFu) == 0xFFFFFFu;
    const int chroma = std::max({qRed(rgb), qGreen(rgb), qBlue(rgb)}) - std::min({qRed(rgb), qGreen(rgb), qBlue(rgb)});
    const auto grey = [](int index) { return index == 8 || index == 9 || index >= 250; };
    for (int index = 1; index <= 255; ++index) {
        if (index == 7) continue;  // white or black by the background: not a colour to choose
        if (index == 255 && !white) continue;
        if (chroma >= 8 && grey(index)) continue;
        const QRgb c = IndexRgb(index);
        const long dr = qRed(rgb) - qRed(c), dg = qGreen(rgb) - qGreen(c), db = qBlue(rgb) - qBlue(c);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = index;
            bestDistance = d;
        }
    }
    // Black is index 7 (drawn black on a light sheet).
    return rgb == qRgb(0, 0, 0) || (qRed(rgb) + qGreen(rgb) + qBlue(rgb) < 60) ? 7 : best;
}

// The standard lineweight (hundredths of a mm) nearest a pen's width, kept
// within what prints as a fine to a bold line; -1 (the layer's) without a pen.
int LineWeight(double widthMm)
{
    if (widthMm <= 0) return -1;
    static constexpr int weights[] = {13, 15, 18, 20, 25, 30, 35, 40, 50};
    int best = weights[0];
    for (const int w : weights)
        if (std::abs(w - widthMm * 100) <= std::abs(best - widthMm * 100)) best = w;
    return best;
}

DL_Attributes Attributes(const TDxfDrawing::TElement& e)
{
    const int index = IndexColour(e.Rgb);
    // The true colour too where the index only comes near it (a pale class fill becomes a grey index).
    const int trueColour = (IndexRgb(index) & 0xFFFFFFu) == (e.Rgb & 0xFFFFFFu) || index == 7 ? -1 : int(e.Rgb & 0xFFFFFFu);
    return DL_Attributes(e.Layer, index, trueColour, LineWeight(e.WidthMm), "BYLAYER");
}

// dxflib leaves the style's font file (group 3) empty and puts it where the
// font's family name belongs; readers look for the file in group 3.
std::string WithStyleFont(std::string text)
{
    const std::string written = std::string("  3\n\n  4\n\n1001\nACAD\n1000\n") + StyleFontFile + "\n";
    const std::string meant = std::string("  3\n") + StyleFontFile + "\n  4\n\n1001\nACAD\n1000\n" + StyleFontFamily + "\n";
    if (const std::size_t at = text.find(written); at != std::string::npos) text.replace(at, written.size(), meant);
    return text;
}

// The objects dxflib writes (the root dictionary and what it holds) name no
// owner; readers then mend them. Each entry of a dictionary is owned by that
// dictionary, the root by nothing.
std::string WithObjectOwners(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t codeEnd = text.find('\n', at);
        if (codeEnd == std::string::npos) break;
        const std::size_t valueEnd = text.find('\n', codeEnd + 1);
        if (valueEnd == std::string::npos) break;
        pairs.emplace_back(text.substr(at, codeEnd - at), text.substr(codeEnd + 1, valueEnd - codeEnd - 1));
        at = valueEnd + 1;
    }
    auto code = [](const std::string& c) { return std::atoi(c.c_str()); };
    std::size_t objects = 0;
    while (objects < pairs.size() && !(code(pairs[objects].first) == 2 && pairs[objects].second == "OBJECTS")) ++objects;
    std::map<std::string, std::string> owner;
    std::string current;
    for (std::size_t k = objects; k < pairs.size(); ++k) {
        if (code(pairs[k].first) == 5) current = pairs[k].second;
        if (code(pairs[k].first) == 350) owner.emplace(pairs[k].second, current);
    }
    std::string out;
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        out += pairs[k].first + '\n' + pairs[k].second + '\n';
        const bool handleOfObject = k > objects && code(pairs[k].first) == 5 && code(pairs[k - 1].first) == 0;
        const bool ownerFollows = k + 1 < pairs.size() && code(pairs[k + 1].first) == 330;
        if (handleOfObject && !ownerFollows) {
            const auto it = owner.find(pairs[k].second);
            out += "330\n" + (it == owner.end() ? std::string("0") : it->second) + '\n';
        }
    }
    return out;
}

// Twice the signed area: positive for a counter-clockwise ring.
double TwiceArea(const std::vector<QPointF>& ring)
{
    double twice = 0;
    for (std::size_t i = 1; i < ring.size(); ++i)
        twice += ring[i - 1].x() * ring[i].y() - ring[i].x() * ring[i - 1].y();
    return twice;
}

// The ring's corners once each: without the closing point that repeats the first.
std::vector<QPointF> OpenRing(const std::vector<QPointF>& ring)
{
    std::vector<QPointF> corners = ring;
    if (corners.size() > 1 && corners.front() == corners.back()) corners.pop_back();
    return corners;
}

void WritePolyline(DL_Dxf& dxf, TMemoryWriter& w, const TDxfDrawing::TElement& e, const DL_Attributes& attributes)
{
    if (e.Rings.empty() || e.Rings.front().size() < 2) return;
    const std::vector<QPointF>& points = e.Rings.front();
    const bool closed = points.size() > 3 && points.front() == points.back();
    const std::vector<QPointF> corners = closed ? OpenRing(points) : points;
    dxf.writePolyline(w, DL_PolylineData(int(corners.size()), 0, 0, closed ? 1 : 0), attributes);
    for (const QPointF& p : corners) dxf.writeVertex(w, DL_VertexData(p.x(), p.y(), 0, 0));
    dxf.writePolylineEnd(w);
}

// A solid-filled HATCH: every ring a closed polyline path, outer rings
// (counter-clockwise) marked external; the odd-parity style leaves holes empty.
void WriteHatch(TMemoryWriter& w, const std::vector<std::vector<QPointF>>& rings, const DL_Attributes& attributes)
{
    w.entity("HATCH");
    w.dxfString(100, "AcDbEntity");
    w.entityAttributes(attributes);
    w.dxfString(100, "AcDbHatch");
    w.dxfReal(10, 0);
    w.dxfReal(20, 0);
    w.dxfReal(30, 0);
    w.dxfReal(210, 0);
    w.dxfReal(220, 0);
    w.dxfReal(230, 1);
    w.dxfString(2, "SOLID");
    w.dxfInt(70, 1);  // solid fill
    w.dxfInt(71, 0);  // not associative
    w.dxfInt(91, int(rings.size()));
    for (const std::vector<QPointF>& ring : rings) {
        const std::vector<QPointF> corners = OpenRing(ring);
        w.dxfInt(92, TwiceArea(ring) > 0 ? 3 : 2);  // polyline, external or not
        w.dxfInt(72, 0);                            // no bulges
        w.dxfInt(73, 1);                            // closed
        w.dxfInt(93, int(corners.size()));
        for (const QPointF& p : corners) {
            w.dxfReal(10, p.x());
            w.dxfReal(20, p.y());
        }
        w.dxfInt(97, 0);  // no source objects
    }
    w.dxfInt(75, 0);  // odd parity
    w.dxfInt(76, 1);  // predefined pattern
    w.dxfInt(98, 0);  // no seed points
}

void WriteFill(DL_Dxf& dxf, TMemoryWriter& w, const TDxfDrawing::TElement& e, const DL_Attributes& attributes)
{
    std::vector<std::vector<QPointF>> rings;
    for (const auto& ring : e.Rings)
        if (OpenRing(ring).size() >= 3) rings.push_back(ring);
    if (rings.empty()) return;
    if (rings.size() == 1 && OpenRing(rings.front()).size() == 4) {
        // SOLID takes its third and fourth corners crosswise.
        const std::vector<QPointF> c = OpenRing(rings.front());
        dxf.writeSolid(w,
                       DL_SolidData(c[0].x(), c[0].y(), 0, c[1].x(), c[1].y(), 0, c[3].x(), c[3].y(), 0, c[2].x(),
                                    c[2].y(), 0),
                       attributes);
        return;
    }
    WriteHatch(w, rings, attributes);
}

// The part of the segment a-b inside rect (Liang-Barsky), or nothing.
std::optional<std::pair<QPointF, QPointF>> ClipSegment(QPointF a, QPointF b, const QRectF& rect)
{
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const auto edge = [&t0, &t1](double p, double q) {
        if (p == 0) return q >= 0;
        const double t = q / p;
        if (p < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    if (!edge(-dx, a.x() - rect.left()) || !edge(dx, rect.right() - a.x()) || !edge(-dy, a.y() - rect.top()) ||
        !edge(dy, rect.bottom() - a.y()))
        return std::nullopt;
    // Rounding must not leave a cut end a hair outside.
    const auto inside = [&rect](double x, double y) {
        return QPointF(std::clamp(x, rect.left(), rect.right()), std::clamp(y, rect.top(), rect.bottom()));
    };
    return std::pair{inside(a.x() + t0 * dx, a.y() + t0 * dy), inside(a.x() + t1 * dx, a.y() + t1 * dy)};
}

// The smallest rectangle holding the points (QRectF's union skips empty rectangles, so points are no use to it).
QRectF BoundsOf(const std::vector<QPointF>& points)
{
    double left = points.front().x(), right = left, bottom = points.front().y(), top = bottom;
    for (const QPointF& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        bottom = std::min(bottom, p.y());
        top = std::max(top, p.y());
    }
    return QRectF(QPointF(left, bottom), QPointF(right, top));
}

// Four corners, each on an edge of the ring's bounds in x and in y.
bool IsRectangle(const std::vector<QPointF>& ring)
{
    const std::vector<QPointF> corners = OpenRing(ring);
    if (corners.size() != 4) return false;
    const QRectF b = BoundsOf(corners);
    for (const QPointF& p : corners)
        if ((p.x() != b.left() && p.x() != b.right()) || (p.y() != b.top() && p.y() != b.bottom())) return false;
    return true;
}

} // namespace

std::string DxfEscape(const QString& text)
{
    // \U+ takes exactly four hex digits: a character beyond the Basic
    // Multilingual Plane goes as its UTF-16 surrogate pair, which readers join.
    std::string out;
    for (const QChar unit : text) {
        const char16_t c = unit.unicode();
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
    elements.push_back({TKind::Line, layer, pen.Rgb, from, to, 0, 0, {}, {}, pen.WidthMm});
}

void TDxfDrawing::RecordCircle(const TRecordPen& pen, QPointF centre, double rx, double ry)
{
    elements.push_back({TKind::Circle, layer, pen.Rgb, centre, centre, std::abs(rx), std::abs(ry), {}, {}, pen.WidthMm});
}

void TDxfDrawing::RecordText(const QString& text, QRgb rgb, QPointF from, QPointF to, double heightMm)
{
    elements.push_back({TKind::Text, layer, rgb, from, to, heightMm, 0, text});
}

void TDxfDrawing::RecordPoint(const TRecordPen& pen, QPointF at)
{
    elements.push_back({TKind::Point, layer, pen.Rgb, at, at, 0, 0, {}});
}

void TDxfDrawing::RecordPolyline(const TRecordPen& pen, const std::vector<QPointF>& points)
{
    elements.push_back({TKind::Polyline, layer, pen.Rgb, {}, {}, 0, 0, {}, {points}, pen.WidthMm});
}

void TDxfDrawing::RecordFill(QRgb rgb, const std::vector<std::vector<QPointF>>& rings)
{
    elements.push_back({TKind::Fill, layer, rgb, {}, {}, 0, 0, {}, rings});
}

void TDxfDrawing::SetPage(QSizeF pageMm, QPointF offset, double scale, QRectF box)
{
    page = pageMm;
    this->offset = offset;
    this->scale = scale;
    this->box = box.isEmpty() ? QRectF(QPointF(0, 0), pageMm) : box;
}

std::vector<TDxfDrawing::TElement> TDxfDrawing::OnPage() const
{
    if (!page) return elements;
    const QRectF sheet = box;  // QRectF's top() is the least y
    const auto move = [this](QPointF p) { return (p + offset) * scale + box.topLeft(); };
    std::vector<TElement> out;
    out.reserve(elements.size());
    for (TElement e : elements) {
        e.A = move(e.A);
        e.B = move(e.B);
        e.Rx *= scale;
        e.Ry *= scale;
        e.WidthMm *= scale;
        std::vector<QPointF> extent{e.A, e.B};
        if (e.Kind == TKind::Circle) extent = {e.A - QPointF(e.Rx, e.Ry), e.A + QPointF(e.Rx, e.Ry)};
        for (auto& ring : e.Rings)
            for (QPointF& p : ring) {
                p = move(p);
                extent.push_back(p);
            }
        if (!e.Rings.empty()) extent.erase(extent.begin(), extent.begin() + 2); // A and B unused
        const QRectF bounds = BoundsOf(extent);
        if (e.Kind == TKind::Line) {
            const auto inside = ClipSegment(e.A, e.B, sheet);
            if (!inside) continue;
            e.A = inside->first;
            e.B = inside->second;
        } else if (e.Kind == TKind::Fill && e.Rings.size() == 1 && IsRectangle(e.Rings.front())) {
            // A filled rectangle (a bar that starts before the page) is cut at the page's edge.
            const QRectF cut = BoundsOf(e.Rings.front()) & sheet;
            if (cut.isEmpty()) continue;
            e.Rings = {{cut.bottomLeft(), cut.bottomRight(), cut.topRight(), cut.topLeft(), cut.bottomLeft()}};
        } else if (bounds.left() > sheet.right() || bounds.right() < sheet.left() || bounds.bottom() < sheet.top() ||
                   bounds.top() > sheet.bottom()) {  // QRectF's top is the least y
            continue; // wholly off the page
        }
        out.push_back(std::move(e));
    }
    return out;
}

QByteArray TDxfDrawing::FileBytes() const
{
    const std::vector<TElement> shown = OnPage();
    std::set<std::string> layers{"0"};
    for (const TElement& e : shown) layers.insert(e.Layer);

    DL_Dxf dxf;
    TMemoryWriter w;
    dxf.writeHeader(w);
    // Texts are \U+ escapes, so the file is ASCII; the code page says whose they are.
    w.dxfString(9, "$DWGCODEPAGE");
    w.dxfString(3, "ANSI_932");
    w.dxfString(9, "$INSUNITS");
    w.dxfInt(70, 4);  // millimetres
    if (page) {
        // The sheet, for readers that lay the drawing out on a page.
        for (const char* name : {"$LIMMIN", "$EXTMIN"}) {
            w.dxfString(9, name);
            w.dxfReal(10, 0);
            w.dxfReal(20, 0);
            if (name[1] == 'E') w.dxfReal(30, 0);
        }
        for (const char* name : {"$LIMMAX", "$EXTMAX"}) {
            w.dxfString(9, name);
            w.dxfReal(10, page->width());
            w.dxfReal(20, page->height());
            if (name[1] == 'E') w.dxfReal(30, 0);
        }
    }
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
        dxf.writeLayer(w, DL_LayerData(name, 0), DL_Attributes("", 7, -1, 25, "CONTINUOUS"));  // 0.25 mm
    w.tableEnd();
    w.tableStyle(1);
    dxf.writeStyle(w, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, StyleFontFile, ""));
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
    for (const TElement& e : shown) {
        const DL_Attributes attributes = Attributes(e);
        switch (e.Kind) {
        case TKind::Line:
            dxf.writeLine(w, DL_LineData(e.A.x(), e.A.y(), 0, e.B.x(), e.B.y(), 0), attributes);
            break;
        case TKind::Circle:
            // Radii that differ by rounding alone make a CIRCLE: some readers drop an ELLIPSE of ratio 1.
            if (std::abs(e.Rx - e.Ry) <= 1e-4 * std::max(e.Rx, e.Ry)) {
                dxf.writeCircle(w, DL_CircleData(e.A.x(), e.A.y(), 0, (e.Rx + e.Ry) / 2), attributes);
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
        case TKind::Polyline:
            WritePolyline(dxf, w, e, attributes);
            break;
        case TKind::Fill:
            WriteFill(dxf, w, e, attributes);
            break;
        }
    }
    w.sectionEnd();
    dxf.writeObjects(w);
    dxf.writeObjectsEnd(w);
    w.dxfEOF();
    return QByteArray::fromStdString(WithObjectOwners(WithStyleFont(w.Text())));
}

} // namespace tembrook
