/*
 * Collects lines, circles, texts and points and serialises them into one binary drawing file. The
 * Add methods settle layer, text size and flattening at once, so FileBytes only lays out finished
 * records: header, settings tables, elements, then layer and group names. Texts are split into
 * fixed-size records and a shared text area, tied together by a running offset. WriteJwcFile saves
 * the result and empties the lists for the next drawing.
 */
#include "canvas/DrawJwc.h"
#include "platform/Round.h"
#include "platform/FileWrite.h"
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace tembrook {

namespace {

constexpr std::size_t MemoBytes = 32;
constexpr std::size_t MaxTextBytes = 255;
constexpr std::size_t HeaderRecordBytes = 200;

// Layer names of the first layer group, 8 CP932 bytes each: the kinds of the
// automatic layers (lines, circles, points by pen; texts by size).
constexpr const char* LayerNames[16] = {
    " \x90\xFC P-1 ", " \x90\xFC P-2 ", " \x90\xFC P-3 ", " \x90\xFC 4-6 ",
    " \x89\x7E P-1 ", " \x89\x7E P-2 ", " \x89\x7E P-3 ", " \x89\x7E 4-6 ",
    " \x93\x5F P-1 ", " \x93\x5F P-2 ", " \x93\x5F P-3 ", " \x93\x5F 4-6 ",
    " \x95\xB6 1-2 ", " \x95\xB6 3-5 ", " \x95\xB6 6-8 ", " \x95\xB6 9-10",
};
constexpr char GroupName[] = "\x83\x4F\x83\x89\x83\x74";  // グラフ

// Four tables by text size 0..10: the character sizes are in 0.1 mm.
constexpr std::int16_t SizeTables[4][11] = {
    {0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3},
    {0, 21, 25, 30, 35, 42, 50, 59, 71, 84, 100},
    {0, 21, 25, 30, 35, 42, 50, 59, 71, 84, 100},
    {0, 0, 0, 0, 2, 2, 2, 2, 4, 4, 4},
};

// Appends numbers low byte first whatever the host's byte order: U16(0x1234) writes 34 12.
class TByteWriter {
public:
    std::string Bytes;
    void Fill(std::size_t n, char c) { Bytes.append(n, c); }
    void Raw(std::string_view s) { Bytes.append(s); }
    void U8(std::uint8_t v) { Bytes.push_back(static_cast<char>(v)); }
    void U16(std::uint16_t v)
    {
        U8(static_cast<std::uint8_t>(v & 0xFF));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v)
    {
        U16(static_cast<std::uint16_t>(v & 0xFFFF));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
};

// A 200-byte header record: text, one 0x00, blanks, and a line feed last.
std::string HeaderRecord(std::string text)
{
    // Cutting at 199 leaves room for the line feed, so a record is 200 bytes for any text. A
    // 13-byte text gets one zero, 185 blanks and the line feed.
    text.resize(std::min(text.size(), HeaderRecordBytes - 1));
    text.push_back('\0');
    text.resize(HeaderRecordBytes - 1, ' ');
    text.push_back('\n');
    return text;
}

std::uint8_t LayerByte(int layer) { return static_cast<std::uint8_t>(layer); }

bool IsFixedLayer(int layer) { return layer >= 0 && layer <= 15; }

} // namespace

std::string PrepareJwcMemo(std::string_view cp932)
{
    std::string memo(cp932);
    if (memo.size() > 30) {
        memo.resize(30);
        // Never end on the first byte of a two-byte character.
        std::size_t i = 0;
        // The walk starts at the front because a second byte can also exceed 0x80, so the last
        // byte alone does not tell. One letter followed by fifteen two-byte characters is cut to
        // 30 bytes, loses the split character's first byte and is left with 29.
        while (i < memo.size()) {
            const bool lead = static_cast<unsigned char>(memo[i]) > 0x80;
            if (lead && i == memo.size() - 1) {
                memo.pop_back();
                break;
            }
            i += lead ? 2 : 1;
        }
    }
    // The length must be even here, or adding two bytes at a time would step over 32. 29 bytes
    // become 30, then one full-width space completes the memo.
    if (memo.size() % 2 == 1) memo.push_back(' ');
    while (memo.size() < MemoBytes) memo.append("\x81\x40");
    return memo;
}

int JwcTextSize(float heightMm)
{
    double h = heightMm;
    if (!(h >= 2.1)) h = 2.1;  // also NaN
    if (h > 10) h = 10;
    // Four sizes per doubling of the height: 2.1 mm gives 1, 4.2 gives 5, 8.4 gives 9 and the
    // upper limit of 10 gives 10.
    return RoundHalfEven(4 * std::log2(h / 2.1) + 1);
}

int JwcLineLayer(int layer, TJwColor colour)
{
    if (IsFixedLayer(layer)) return layer;
    // Colours 1 to 3 have a layer each, 0 to 2; the rest share layer 3.
    return (colour >= 1 && colour <= 4) ? colour - 1 : 3;
}

int JwcCircleLayer(int layer, TJwColor colour)
{
    if (IsFixedLayer(layer)) return layer;
    // Colours 1 to 4 go to layers 4 to 7, and higher ones stay on 7.
    return std::min(colour + 3, 7);
}

int JwcPointLayer(int layer, TJwColor colour)
{
    if (IsFixedLayer(layer)) return layer;
    return std::min(colour + 7, 11);
}

int JwcTextLayer(int layer, int sizeNumber)
{
    if (IsFixedLayer(layer)) return layer;
    // Integer division groups the sizes as LayerNames does: 1-2 on layer 12, 3-5 on 13, 6-8 on 14,
    // 9-10 on 15.
    return sizeNumber / 3 + 12;
}

void TJwcDrawing::Clear()
{
    lines.clear();
    circles.clear();
    texts.clear();
    points.clear();
    textBytes = 0;
    textOffset = 0;
}

void TJwcDrawing::AddJwcLine(TLineStyle style, TJwColor colour, int layer, float x0, float y0, float x1, float y1)
{
    lines.push_back({x0, y0, x1, y1, style, colour, LayerByte(JwcLineLayer(layer, colour))});
}

void TJwcDrawing::AddJwcCircle(TLineStyle style, TJwColor colour, int layer, float cx, float cy, float rx, float ry)
{
    // The ratio of the radii as a 16-bit field: magnitudes only (a mirrored
    // world gives negative radii), the flattest representable ellipse when it
    // does not fit or when the x radius is 0, a circle when both radii are 0.
    const double ax = std::fabs(double(rx)), ay = std::fabs(double(ry));
    std::int16_t flattening = 10000;
    if (ax == 0) {
        flattening = ay == 0 ? 10000 : std::numeric_limits<std::int16_t>::max();
    } else {
        const double scaled = ay / ax * 10000;
        // The limit is tested before the conversion, as a larger value would not fit the 16-bit
        // field. Radii 50 and 25 give 5000.
        flattening = scaled > std::numeric_limits<std::int16_t>::max()
                         ? std::numeric_limits<std::int16_t>::max()
                         : static_cast<std::int16_t>(RoundHalfEven(scaled));
    }
    circles.push_back({cx, cy, rx, flattening, style, colour, LayerByte(JwcCircleLayer(layer, colour))});
}

void TJwcDrawing::AddJwcText(std::string_view text, int layer, float x0, float y0, float x1, float y1, float height)
{
    const int size = JwcTextSize(height);
    // The record takes the offset before it advances. Texts of 5 and 3 bytes start at 0 and 6 and
    // bring textBytes to 10.
    TJwcText record{x0, y0, x1, y1, textOffset, static_cast<std::uint8_t>(size),
                    LayerByte(JwcTextLayer(layer, size)), std::string(text.substr(0, MaxTextBytes))};
    // The extra byte is the zero that FileBytes writes after each text.
    const auto length = static_cast<std::uint32_t>(record.Bytes.size() + 1);
    textOffset = static_cast<std::uint16_t>(textOffset + length);  // wraps past 65535
    textBytes += length;
    texts.push_back(std::move(record));
}

void TJwcDrawing::AddJwcPoint(TJwColor colour, int layer, float x, float y)
{
    points.push_back({x, y, LayerByte(JwcPointLayer(layer, colour)), colour});
}

std::string TJwcDrawing::FileBytes(std::string_view memo, TPaperSize paper) const
{
    TByteWriter w;
    // 4725 is the size of all fixed parts; the factors are the record sizes below. A changed
    // layout needs these numbers changed too, though they affect only the allocation.
    w.Bytes.reserve(4725 + 22 * lines.size() + 32 * circles.size() + 24 * texts.size() + textBytes +
                    12 * points.size());

    // Header record 1: title, memo, page label.
    constexpr std::string_view title = "jw_cad(c)data.......a.f.m...............";
    static_assert(title.size() == 40);
    w.Raw(title);
    std::string memo32(memo.substr(0, MemoBytes));
    // Forces exactly 32 bytes, so a memo of another length cannot shift the fields after it.
    memo32.resize(MemoBytes, ' ');
    w.Raw(memo32);
    w.Raw("\x81\x40" "A");
    w.U8(static_cast<std::uint8_t>('0' + paper));
    w.Raw(" (1/  1)");
    w.Fill(20, '\0');
    w.Fill(95, ' ');
    w.Raw("\n");

    // Header record 2: counts and fixed settings.
    char counts[256];
    // The counts stand in the order in which the element records follow.
    std::snprintf(counts, sizeof counts, "%zu,%zu,%zu,%zu,0,3,2,1,2,1,0,%d,1,5,5,5,3,5,120,0,1,1,2,2,3,5,5,0,0,0",
                  lines.size(), circles.size(), texts.size(), points.size(), static_cast<int>(paper));
    w.Raw(HeaderRecord(counts));
    w.Raw(HeaderRecord("5.000000e-001"));
    char area[64];
    // At least four hex digits: a text area of 10 bytes prints as 000A.
    std::snprintf(area, sizeof area, "0000:0000,0000:%04X", static_cast<unsigned>(textBytes));
    w.Raw(HeaderRecord(area));

    w.Fill(909, '\0');
    for (const auto& table : SizeTables)
        for (const std::int16_t v : table) w.U16(static_cast<std::uint16_t>(v));
    for (int group = 0; group < 16; ++group) w.F32(1.0f);
    w.Fill(16, '\x01');
    w.Fill(256, '\x01');
    w.Fill(16, '\x01');
    w.Fill(256, '\x01');
    for (int j = 0; j < 16; ++j) w.U8(static_cast<std::uint8_t>(16 * j));

    // Records are written field by field, so struct padding never reaches the file.
    for (const TJwcLine& l : lines) {
        w.F32(l.X0);
        w.F32(l.Y0);
        w.F32(l.X1);
        w.F32(l.Y1);
        w.U8(l.Style);
        w.U8(l.Color);
        w.U8(l.Layer);
        w.Fill(3, '\0');
    }
    for (const TJwcCircle& c : circles) {
        w.F32(c.Cx);
        w.F32(c.Cy);
        w.F32(c.Rx);
        w.U16(static_cast<std::uint16_t>(c.Flattening));
        w.Fill(12, '\0');
        w.U8(c.Style);
        w.U8(c.Color);
        w.U8(c.Layer);
        w.Fill(3, '\0');
    }
    for (const TJwcText& t : texts) {
        w.F32(t.X0);
        w.F32(t.Y0);
        w.F32(t.X1);
        w.F32(t.Y1);
        w.U16(t.Offset);
        w.Fill(2, '\0');
        w.U8(t.Size);
        w.U8(t.Layer);
        w.Fill(2, '\0');
    }
    // Must keep the order of the records above, because their offsets were counted in that order.
    for (const TJwcText& t : texts) {
        w.Raw(t.Bytes);
        w.U8(0);
    }
    for (const TJwcPoint& p : points) {
        w.F32(p.X);
        w.F32(p.Y);
        // Layer comes before colour here, the reverse of lines and circles.
        w.U8(p.Layer);
        w.U8(p.Color);
        w.Fill(2, '\0');
    }

    for (const char* name : LayerNames) w.Raw(std::string_view(name, 8));
    w.Fill(15 * 16 * 8, '\0');
    w.Raw(GroupName);
    // Fills the 6-byte group name up to 16 bytes; a name of another length needs another count.
    w.Fill(16 - 6, '\0');
    w.Fill(15 * 16, '\0');
    // A member is not moved implicitly on return; without std::move the whole file would be
    // copied.
    return std::move(w.Bytes);
}

void TJwcDrawing::WriteJwcFile(const std::filesystem::path& path, std::string_view memo, TPaperSize paper)
{
    const std::string bytes = FileBytes(memo, paper);
    const auto written = WriteFileAtomically(path, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // Throwing before Clear keeps the elements, so the caller can try again.
    if (!written) throw TJwcWriteError(written.Error().toStdString());
    Clear();
}

} // namespace tembrook
