// The drawing-file lists and writer, byte for byte.
#include "JwcBytes.h"
#include "canvas/DrawJwc.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>
#include <fstream>

using namespace tembrook;
using namespace tembrook::test;

namespace {

// The text is 27 bytes of Shift-JIS: nine two-byte characters, a space and four more two-byte
// characters. PrepareJwcMemo pads it to 32, the width of the memo field at offset 40.
const std::string DefaultMemo =
    PrepareJwcMemo("\x81\x73\x82\x66\x82\x92\x82\x81\x82\x90\x82\x88\x82\x89\x82\x83\x81\x74\x20"
                   "\x8F\x6F\x97\xCD\x90\x7D\x96\xCA");  // 《Ｇｒａｐｈｉｃ》 出力図面

std::string ReadAll(const std::filesystem::path& p)
{
    // Binary mode keeps newline translation from changing bytes on platforms that do it, which
    // would break the comparison with FileBytes.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(DrawJwc, EmptyDrawingLayout)
{
    const std::string f = TJwcDrawing().FileBytes(DefaultMemo, A4_);
    // The fixed parts add up to this: four 200-byte records, 909 zero bytes, 88 of size tables, 64
    // of floats, 544 of 01, 16 single bytes, 2048 of layer names and 256 of group names.
    ASSERT_EQ(f.size(), 4725u);
    // Header record 1.
    EXPECT_EQ(f.substr(0, 40), "jw_cad(c)data.......a.f.m...............");
    EXPECT_EQ(f.substr(40, 32), DefaultMemo);
    // A full-width space in Shift-JIS, then "A4 (1/  1)"; the paper digit is therefore the byte at
    // 72 + 3 = 75.
    EXPECT_EQ(Hex(f.substr(72, 12)), "81 40 41 34 20 28 31 2F 20 20 31 29");
    EXPECT_EQ(f.substr(84, 20), std::string(20, '\0'));
    EXPECT_EQ(f.substr(104, 95), std::string(95, ' '));
    EXPECT_EQ(f[199], '\n');
    // Header record 2.
    const std::string counts = "0,0,0,0,0,3,2,1,2,1,0,4,1,5,5,5,3,5,120,0,1,1,2,2,3,5,5,0,0,0";
    EXPECT_EQ(f.substr(200, counts.size()), counts);
    // A NUL ends the counts, and spaces fill the rest up to the newline at 399, so the record
    // stays 200 bytes long however many digits the counts take.
    EXPECT_EQ(f[200 + counts.size()], '\0');
    EXPECT_EQ(f.substr(201 + counts.size(), 198 - counts.size()), std::string(198 - counts.size(), ' '));
    EXPECT_EQ(f[399], '\n');
    // Header record 3.
    EXPECT_EQ(f.substr(400, 14), std::string("5.000000e-001") + '\0');
    EXPECT_EQ(f.substr(414, 185), std::string(185, ' '));
    EXPECT_EQ(f[599], '\n');
    // Header record 4.
    EXPECT_EQ(f.substr(600, 20), std::string("0000:0000,0000:0000") + '\0');
    EXPECT_EQ(f[799], '\n');
    EXPECT_EQ(f.substr(800, 909), std::string(909, '\0'));
    // Size tables.
    const int tables[4][11] = {{0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3},
                               {0, 21, 25, 30, 35, 42, 50, 59, 71, 84, 100},
                               {0, 21, 25, 30, 35, 42, 50, 59, 71, 84, 100},
                               {0, 0, 0, 0, 2, 2, 2, 2, 4, 4, 4}};
    // Each table holds eleven 16-bit numbers, 22 bytes, so entry 4 of the last table lies at 1709
    // + 66 + 8 = 1783.
    for (int t = 0; t < 4; ++t)
        for (int k = 0; k < 11; ++k) EXPECT_EQ(U16At(f, 1709 + 22 * t + 2 * k), tables[t][k]) << t << "," << k;
    // These bytes are 1.0 as a little-endian 32-bit float, once for each of the 16 groups.
    for (int g = 0; g < 16; ++g) EXPECT_EQ(Hex(f.substr(1797 + 4 * g, 4)), "00 00 80 3F");
    EXPECT_EQ(f.substr(1861, 544), std::string(544, '\x01'));
    for (int j = 0; j < 16; ++j) EXPECT_EQ(U8At(f, 2405 + j), 16 * j);
    // Layer names of group 0, then empty groups, then the group names.
    EXPECT_EQ(Hex(f.substr(2421, 8)), "20 90 FC 20 50 2D 31 20");
    EXPECT_EQ(Hex(f.substr(2421 + 3 * 8, 8)), "20 90 FC 20 34 2D 36 20");
    EXPECT_EQ(Hex(f.substr(2421 + 7 * 8, 8)), "20 89 7E 20 34 2D 36 20");
    EXPECT_EQ(Hex(f.substr(2421 + 8 * 8, 8)), "20 93 5F 20 50 2D 31 20");
    // A layer name has exactly eight bytes and no terminator: "9-10" takes the place of the
    // trailing space that the shorter names end with.
    EXPECT_EQ(Hex(f.substr(2421 + 15 * 8, 8)), "20 95 B6 20 39 2D 31 30");
    // 16 groups of 16 names of 8 bytes make 2048; group 0 fills the first 128 and the others stay
    // zero.
    EXPECT_EQ(f.substr(2421 + 128, 2048 - 128), std::string(2048 - 128, '\0'));
    EXPECT_EQ(Hex(f.substr(4469, 16)), "83 4F 83 89 83 74 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(f.substr(4485), std::string(240, '\0'));
}

TEST(DrawJwc, EveryPaperSizeInTheLabelAndCounts)
{
    for (TPaperSize ps : {A0_, A1_, A2_, A3_, A4_}) {
        const std::string f = TJwcDrawing().FileBytes(DefaultMemo, ps);
        EXPECT_EQ(U8At(f, 75), '0' + ps);
        // The first 24 characters are eleven one-digit counts with their commas, then the paper
        // number and its comma. The paper is thus the twelfth count.
        EXPECT_EQ(f.substr(200, 24), "0,0,0,0,0,3,2,1,2,1,0," + std::to_string(ps) + ",");
    }
}

TEST(DrawJwc, SectionsFollowEachOtherAtTheirOffsets)
{
    TJwcDrawing d;
    d.AddJwcLine(DASH_, GREEN_, 16, 1, 2, 3, 4);
    d.AddJwcLine(SOLID_, BLUE_, 7, 5, 6, 7, 8);
    d.AddJwcCircle(DOT_, BLACK_, 16, 10, 20, 4, 2);
    d.AddJwcText("AB", 16, 1, 1, 2, 1, 3.5f);
    d.AddJwcText("\x89\x7E", 2, 3, 3, 4, 3, 8.4f);  // 円
    d.AddJwcPoint(YELLOW_, 16, 50, 60);
    const std::string f = d.FileBytes(DefaultMemo, A3_);
    // The elements go in at 2421, between the fixed tables and the layer names. A line takes 22
    // bytes, a circle 32, a text 24 and a point 12, and the strings sit in their own area between
    // texts and points. Here that is 44 + 32 + 48 + 6 + 12 = 142 bytes, so the names move to 2563.
    const std::size_t lines = 2421, circles = lines + 2 * 22, texts = circles + 32, area = texts + 2 * 24,
                      points = area + 6, names = points + 12;
    ASSERT_EQ(f.size(), 4725u + 2 * 22 + 32 + 2 * 24 + 6 + 12);
    EXPECT_EQ(f.substr(200, 30), "2,1,2,1,0,3,2,1,2,1,0,3,1,5,5,");
    // The last field is the size of the text area in hexadecimal: "AB" and one two-byte character,
    // each with its NUL, make 6.
    EXPECT_EQ(f.substr(600, 20), std::string("0000:0000,0000:0006") + '\0');

    EXPECT_EQ(F32At(f, lines), 1.0f);
    EXPECT_EQ(F32At(f, lines + 12), 4.0f);
    EXPECT_EQ(Hex(f.substr(lines + 16, 6)), "03 03 02 00 00 00");  // dash, green, layer 2
    // An explicit layer is written as given: 7 here, where layer 16 let the green line's colour
    // choose 2.
    EXPECT_EQ(Hex(f.substr(lines + 22 + 16, 6)), "01 06 07 00 00 00");

    EXPECT_EQ(F32At(f, circles), 10.0f);
    EXPECT_EQ(F32At(f, circles + 4), 20.0f);
    EXPECT_EQ(F32At(f, circles + 8), 4.0f);
    // The y radius over the x radius in ten-thousandths: 2 / 4 gives 5000.
    EXPECT_EQ(U16At(f, circles + 12), 5000);
    EXPECT_EQ(f.substr(circles + 14, 12), std::string(12, '\0'));
    EXPECT_EQ(Hex(f.substr(circles + 26, 6)), "02 02 05 00 00 00");

    EXPECT_EQ(F32At(f, texts + 8), 2.0f);
    EXPECT_EQ(Hex(f.substr(texts + 16, 8)), "00 00 00 00 04 0D 00 00");  // offset 0, size 4, layer 13
    EXPECT_EQ(Hex(f.substr(texts + 24 + 16, 8)), "03 00 00 00 09 02 00 00");  // offset 3, size 9, layer 2
    EXPECT_EQ(Hex(f.substr(area, 6)), "41 42 00 89 7E 00");

    EXPECT_EQ(F32At(f, points), 50.0f);
    EXPECT_EQ(F32At(f, points + 4), 60.0f);
    EXPECT_EQ(Hex(f.substr(points + 8, 4)), "0B 04 00 00");  // layer before colour
    EXPECT_EQ(Hex(f.substr(names, 8)), "20 90 FC 20 50 2D 31 20");
}

TEST(DrawJwc, CountsTextOfTheWorkedExample)
{
    TJwcDrawing d;
    for (int i = 0; i < 10; ++i) d.AddJwcLine(SOLID_, BLACK_, 16, 0, 0, 1, 1);
    d.AddJwcText("a", 16, 0, 0, 1, 0, 3.5f);
    d.AddJwcText("b", 16, 0, 0, 1, 0, 3.5f);
    d.AddJwcPoint(BLACK_, 16, 0, 0);
    const std::string f = d.FileBytes(DefaultMemo, A4_);
    // Ten lines need two digits, which shifts the later counts by one character; the fields have
    // no fixed width.
    const std::string counts = "10,0,2,1,0,3,2,1,2,1,0,4,1,5,5,5,3,5,120,0,1,1,2,2,3,5,5,0,0,0";
    EXPECT_EQ(f.substr(200, counts.size() + 1), counts + '\0');
}

// Name becomes part of the test's name, so it must be unique and made of letters and digits. Out
// is the complete 32-byte result, padding included.
struct TMemoCase {
    const char* Name;
    std::string In, Out;
};

class MemoPreparation : public ::testing::TestWithParam<TMemoCase> {};

TEST_P(MemoPreparation, CutsAndPadsTo32Bytes)
{
    const std::string out = PrepareJwcMemo(GetParam().In);
    EXPECT_EQ(out.size(), 32u);
    EXPECT_EQ(Hex(out), Hex(GetParam().Out));
}

namespace {
std::string Times(std::string_view s, int n)
{
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}
const std::string Fw = "\x82\x60";  // Ａ
const std::string FwSpace = "\x81\x40";
} // namespace

// At most 30 bytes of the memo are kept, and a two-byte character is never split. An odd length
// gets one ASCII space, then full-width spaces fill up to 32. AsciiThenFullWidth keeps 1 + 28 = 29
// bytes, because another character would make 31; a space and one full-width space complete it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoPreparation,
    ::testing::Values(
        TMemoCase{"DefaultMemo", "\x81\x73\x82\x66\x82\x92\x82\x81\x82\x90\x82\x88\x82\x89\x82\x83\x81\x74\x20\x8F\x6F\x97\xCD\x90\x7D\x96\xCA",
                  "\x81\x73\x82\x66\x82\x92\x82\x81\x82\x90\x82\x88\x82\x89\x82\x83\x81\x74\x20\x8F\x6F\x97\xCD\x90\x7D\x96\xCA" + std::string(" ") + FwSpace + FwSpace},
        TMemoCase{"FortyFullWidth", Times(Fw, 40), Times(Fw, 15) + FwSpace},
        TMemoCase{"ThirtyOneAscii", std::string(31, 'x'), std::string(30, 'x') + FwSpace},
        TMemoCase{"AsciiThenFullWidth", "a" + Times(Fw, 20), "a" + Times(Fw, 14) + " " + FwSpace},
        TMemoCase{"ExactlyThirty", std::string(30, 'y'), std::string(30, 'y') + FwSpace},
        TMemoCase{"OneLetter", "z", "z " + Times(FwSpace, 15)}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DrawJwc, TextSizeNumbers)
{
    // The sizes are indexes into the second size table of the header, which holds heights in
    // tenths: 3.5 is 35, at index 4. Heights below the table, and NaN, give 1; heights above it
    // give 10.
    const std::pair<float, int> cases[] = {{3.5f, 4}, {4.2f, 5}, {5.0f, 6}, {8.4f, 9}, {2.1f, 1}, {10.0f, 10},
                                           {1.0f, 1}, {0.0f, 1}, {-3.0f, 1}, {NAN, 1}, {25.0f, 10}};
    for (const auto& [h, size] : cases) EXPECT_EQ(JwcTextSize(h), size) << h;
}

TEST(DrawJwc, AutomaticLayers)
{
    // Layer 16 asks for an automatic layer. Lines share layers 0 to 3, circles 4 to 7, points 8 to
    // 11 and texts 12 to 15, so a colour's circle layer is its line layer plus 4 and its point
    // layer plus 8.
    const int lineLayers[] = {3, 0, 1, 2, 3, 3, 3};
    const int circleLayers[] = {3, 4, 5, 6, 7, 7, 7};
    const int pointLayers[] = {7, 8, 9, 10, 11, 11, 11};
    for (int c = WHITE_; c <= BLUE_; ++c) {
        const auto colour = static_cast<TJwColor>(c);
        EXPECT_EQ(JwcLineLayer(16, colour), lineLayers[c]) << c;
        EXPECT_EQ(JwcCircleLayer(16, colour), circleLayers[c]) << c;
        EXPECT_EQ(JwcPointLayer(16, colour), pointLayers[c]) << c;
        EXPECT_EQ(JwcLineLayer(9, colour), 9);
    }
    const int textLayers[] = {12, 12, 13, 13, 13, 14, 14, 14, 15, 15};
    for (int size = 1; size <= 10; ++size) EXPECT_EQ(JwcTextLayer(16, size), textLayers[size - 1]) << size;
    // Layer 0 is a real choice and does not mean unset; an automatic layer would be 15 for this
    // size.
    EXPECT_EQ(JwcTextLayer(0, 10), 0);
}

TEST(DrawJwc, LongTextIsCutAndOffsetsWrap)
{
    TJwcDrawing d;
    const std::string longText(300, 'q');
    d.AddJwcText(longText, 16, 0, 0, 0, 0, 3.5f);
    EXPECT_EQ(d.Texts()[0].Bytes.size(), 255u);
    // Each stored text costs its bytes and a NUL, so 255 becomes 256.
    EXPECT_EQ(d.TextBytes(), 256u);
    EXPECT_EQ(d.TextOffset(), 256);
    // 256 texts of 256 bytes fill exactly 65536, the first total that a 16-bit offset cannot hold.
    // TextBytes keeps the full total while TextOffset starts again at 0.
    for (int i = 1; i < 256; ++i) d.AddJwcText(longText, 16, 0, 0, 0, 0, 3.5f);
    EXPECT_EQ(d.TextBytes(), 65536u);
    EXPECT_EQ(d.TextOffset(), 0);  // wrapped
    d.AddJwcText("x", 16, 0, 0, 0, 0, 3.5f);
    EXPECT_EQ(d.Texts().back().Offset, 0);
    const std::string f = d.FileBytes(DefaultMemo, A4_);
    // The header gives the full size, not the wrapped one: 65536 + 2 is 10002 in hexadecimal, so
    // the field grows to five digits.
    EXPECT_EQ(f.substr(600, 21), std::string("0000:0000,0000:10002") + '\0');
}

TEST(DrawJwc, CircleFlattening)
{
    struct TCase {
        float Rx, Ry;
        int Flattening;
    };
    const TCase cases[] = {
        {5, 5, 10000},       // circle
        {4, 1, 2500},        // flat
        {1, 3.2767f, 32767}, // the largest that fits
        {1, 4, 32767},       // too tall for 16 bits: the flattest representable
        {0, 2, 32767},       // no x radius
        {0, 0, 10000},       // a dot
        {-4, 2, 5000},       // mirrored world: magnitudes
    };
    TJwcDrawing d;
    for (const TCase& c : cases) d.AddJwcCircle(SOLID_, BLACK_, 16, 0, 0, c.Rx, c.Ry);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(d.Circles()[i].Flattening, cases[i].Flattening) << cases[i].Rx << " " << cases[i].Ry;
    // Only the flattening uses magnitudes; the radius itself keeps its sign.
    EXPECT_EQ(d.Circles()[6].Rx, -4.0f);
}

TEST(DrawJwc, WriteFileFreesTheLists)
{
    QTemporaryDir dir;
    const std::filesystem::path path = dir.filePath("OUT.JWC").toStdString();
    TJwcDrawing d;
    d.AddJwcPoint(BLACK_, 16, 1, 2);
    // Must be taken before the write, which empties the lists it is built from.
    const std::string expected = d.FileBytes(DefaultMemo, A4_);
    d.WriteJwcFile(path, DefaultMemo, A4_);
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_TRUE(d.Points().empty());
    EXPECT_EQ(d.TextBytes(), 0u);
}

TEST(DrawJwc, UnwritableFileThrowsAndKeepsTheLists)
{
    QTemporaryDir dir;
    // The directory "missing" is never created, so the file cannot be opened.
    const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "missing" / "OUT.JWC";
    TJwcDrawing d;
    d.AddJwcLine(SOLID_, BLACK_, 16, 0, 0, 1, 1);
    EXPECT_THROW(d.WriteJwcFile(path, DefaultMemo, A4_), TJwcWriteError);
    EXPECT_FALSE(std::filesystem::exists(path));
    // The elements survive a failed write, so the caller can try again with another path.
    EXPECT_EQ(d.Lines().size(), 1u);
}
