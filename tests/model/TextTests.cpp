/*
 * Checks the steps that turn a file's bytes into values: decoding to text, splitting into lines
 * and fields, and reading numbers from them. Small inputs are compared with results written out
 * here. Large ones are compared with a slower reference instead: DecodeText with Qt's own decoder,
 * and the reader that works in blocks with DecodeText over the whole file.
 */
#include "platform/NumberStream.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace tembrook;

// The name becomes part of the test name, so it may hold only letters, digits and underscores.
// Line and fields are UTF-8.
struct CsvCase {
    const char* name;
    const char* line;
    std::vector<const char*> fields;
};

class CsvSplit : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvSplit, SplitsAsTheReadingRulesSay)
{
    const CsvCase& c = GetParam();
    const QStringList got = SplitCsv(QString::fromUtf8(c.line));
    QStringList want;
    for (const char* f : c.fields) want.append(QString::fromUtf8(f));
    EXPECT_EQ(got, want);
}

// Each comma outside quotes adds a field, so a lone comma gives two empty ones, while an empty
// line gives none at all.
INSTANTIATE_TEST_SUITE_P(Cases, CsvSplit, testing::Values(
    CsvCase{"empty_line_has_no_fields", "", {}},
    CsvCase{"plain", "1,abc,2", {"1", "abc", "2"}},
    CsvCase{"blanks_kept", " 1 , a b ", {" 1 ", " a b "}},
    CsvCase{"trailing_comma_adds_empty_field", "a,b,", {"a", "b", ""}},
    CsvCase{"lone_comma", ",", {"", ""}},
    CsvCase{"quoted_with_comma", "\"a,b\",c", {"a,b", "c"}},
    CsvCase{"doubled_quote", "\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
    CsvCase{"unterminated_quote_runs_to_end", "\"abc,def", {"abc,def"}},
    CsvCase{"japanese", "1,札幌川町,北", {"1", "札幌川町", "北"}}),
    [](const testing::TestParamInfo<CsvCase>& info) { return info.param.name; });

TEST(SplitLines, AcceptsEveryLineEnd)
{
    // "\r\n" counts as one line end, not two. An end after the last line adds no empty line, but a
    // second one does.
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n"), (QStringList{"a"}));
    EXPECT_EQ(SplitLines("a\r\n\r\n"), (QStringList{"a", ""}));
    EXPECT_TRUE(SplitLines("").isEmpty());
}

TEST(DecodeText, ByteOrderMarkOrCodePage932)
{
    // The same character, U+6771, under each of three marks: UTF-8, then UTF-16 with the low byte
    // first (71 67) and with the high byte first (67 71). The mark itself must not appear in the
    // text.
    EXPECT_EQ(DecodeText(QByteArray("\xEF\xBB\xBF\xE6\x9D\xB1", 6)), QString::fromUtf8("東"));
    EXPECT_EQ(DecodeText(QByteArray("\xFF\xFE\x71\x67", 4)), QString::fromUtf8("東"));
    EXPECT_EQ(DecodeText(QByteArray("\xFE\xFF\x67\x71", 4)), QString::fromUtf8("東"));
    // 0x5C stays a backslash; NEC and IBM extensions decode as Windows reads them.
    EXPECT_EQ(DecodeText(QByteArray("\x93\x8C\x5C", 3)), QString::fromUtf8("東\\"));
    EXPECT_EQ(DecodeText(QByteArray("\x87\x40", 2)), QString::fromUtf8("①"));
    EXPECT_EQ(DecodeText(QByteArray("\xFB\xFC", 2)), QString::fromUtf8("髙"));
}

// Large texts take the table decoder: it must read every text, valid or damaged,
// exactly as the system's decoder does.
TEST(DecodeText, LargeTextsDecodeAsTheSystemDecoderDoes)
{
    // A new decoder for each call, so that a lead byte left over from one text cannot leak into
    // the next. The QString return type matters: the decoder's call gives a lazy result that
    // refers to the decoder, and it must be converted before that temporary is gone.
    const auto system = [](const QByteArray& b) -> QString { return QStringDecoder("Shift_JIS")(b); };
    QByteArray everyPair;
    for (int lead = 0x81; lead <= 0xFC; ++lead)
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            // Lead bytes are 81 to 9F and E0 to FC, and 7F is not a second byte. The line ends
            // added after every seventh value mix single bytes in between the pairs.
            if ((lead > 0x9F && lead < 0xE0) || trail == 0x7F) continue;
            everyPair.append(static_cast<char>(lead)).append(static_cast<char>(trail)).append(trail % 7 == 0 ? ",1\r\n" : "");
        }
    QByteArray forest;
    while (forest.size() < 100000) forest.append("1,2,3,4,0.42,17,71,\x83\x4A\x83\x89\x83\x7D\x83\x63,\x90\x6C\x8D\x48\x97\xD1\r\n");
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(932);
    QByteArray noise(70000, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"every pair", everyPair},
        {"forest lines", forest},
        {"random bytes", noise},
        {"lead byte at the end", forest + "\x93"},
        {"invalid pair inside", forest + "\x85\x40" + forest},
        {"byte with no character", forest + "\xFD\xFE\xFF" + forest},
    };
    for (const auto& [name, bytes] : cases) EXPECT_EQ(DecodeText(bytes), system(bytes)) << name;
}

// A large file is decoded in blocks as it is read: a pair split between two
// blocks, a damaged pair or a byte-order mark must read as the whole-file decode reads them.
TEST(ReadTextLineViews, LargeFilesReadAsTheirWholeBytesDecode)
{
    QTemporaryDir dir;
    QByteArray line = "1,2,3,4,0.42,17,71,\x83\x4A\x83\x89\x83\x7D\x83\x63\r\n";
    QByteArray forest;
    while (forest.size() < 1500000) forest.append(line);
    QByteArray split = forest;
    // Offset 262143 is the last byte of the first 256 KB, so 93 ends one block and 8C begins the
    // next. The lines are 29 bytes long and the offset falls after "0.42", so no other pair is cut
    // apart.
    split.insert(256 * 1024 - 1, "\x93\x8C"); // a pair across the first block boundary
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"plain", forest},
        {"pair across blocks", split},
        {"damaged pair late", forest + "\x85\x40\r\n"},
        {"lead byte at the end", forest + "\x93"},
        {"UTF-8 mark", "\xEF\xBB\xBF" + forest},
    };
    for (const auto& [name, bytes] : cases) {
        const auto path = std::filesystem::path(dir.path().toStdString()) / "large.csv";
        QFile out(QString::fromStdString(path.string()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closed before reading, since bytes still in the buffer would be missing from the file.
        out.close();
        const auto text = ReadTextLineViews(path);
        ASSERT_TRUE(text) << name;
        EXPECT_EQ(text->Text, DecodeText(bytes)) << name;
        EXPECT_EQ(text->Lines.size(), SplitLines(DecodeText(bytes)).size()) << name;
    }
}

TEST(EncodeCp932, RoundTripsAndFlagsUnmappable)
{
    // Starts as false and is true before the second call, so both checks prove that the function
    // sets it.
    bool lossless = false;
    EXPECT_EQ(EncodeCp932(QString::fromUtf8("①髙\\"), &lossless), QByteArray("\x87\x40\xFB\xFC\x5C", 5));
    EXPECT_TRUE(lossless);
    // The emoji takes two UTF-16 units in a QString but becomes a single "?".
    EXPECT_EQ(EncodeCp932(QString::fromUtf8("a😀b"), &lossless), QByteArray("a?b"));
    EXPECT_FALSE(lossless);
}

TEST(ParseNumbers, IntegersAndReals)
{
    EXPECT_EQ(ParseInteger(u" 42 "), 42);
    EXPECT_EQ(ParseInteger(u"-7"), -7);
    EXPECT_FALSE(ParseInteger(u"4.2"));
    EXPECT_FALSE(ParseInteger(u""));
    // Too large for a 32-bit integer: it gives no value and is not cut to fit.
    EXPECT_FALSE(ParseInteger(u"99999999999"));
    EXPECT_DOUBLE_EQ(*ParseReal(u"12.5"), 12.5);
    EXPECT_DOUBLE_EQ(*ParseReal(u"3"), 3.0);
    EXPECT_FALSE(ParseReal(u"1,5"));
    EXPECT_FALSE(ParseReal(u"nan"));
    EXPECT_FALSE(ParseReal(u"abc"));
}

TEST(NumberStream, SkipsBlanksTabsAndRestOfLine)
{
    // The first SkipLine passes the header, the second the label after 3. At the end of the data
    // NextInteger gives no value, which differs from reading a 0.
    TNumberStream in(QByteArray("header line\r\n 1\t\t2   3 label text\r\n4"));
    in.SkipLine();
    EXPECT_EQ(in.NextInteger(), 1);
    EXPECT_EQ(in.NextInteger(), 2);
    EXPECT_EQ(in.NextInteger(), 3);
    in.SkipLine();
    EXPECT_EQ(in.NextInteger(), 4);
    EXPECT_FALSE(in.NextInteger());
    TNumberStream bad(QByteArray("x1"));
    EXPECT_FALSE(bad.NextInteger());
}
