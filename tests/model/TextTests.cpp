#include "platform/NumberStream.h"
#include "platform/TextFile.h"

#include <gtest/gtest.h>

using namespace tembrook;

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
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n"), (QStringList{"a"}));
    EXPECT_EQ(SplitLines("a\r\n\r\n"), (QStringList{"a", ""}));
    EXPECT_TRUE(SplitLines("").isEmpty());
}

TEST(DecodeText, ByteOrderMarkOrCodePage932)
{
    EXPECT_EQ(DecodeText(QByteArray("\xEF\xBB\xBF\xE6\x9D\xB1", 6)), QString::fromUtf8("東"));
    EXPECT_EQ(DecodeText(QByteArray("\xFF\xFE\x71\x67", 4)), QString::fromUtf8("東"));
    EXPECT_EQ(DecodeText(QByteArray("\xFE\xFF\x67\x71", 4)), QString::fromUtf8("東"));
    // 0x5C stays a backslash; NEC and IBM extensions decode as Windows reads them.
    EXPECT_EQ(DecodeText(QByteArray("\x93\x8C\x5C", 3)), QString::fromUtf8("東\\"));
    EXPECT_EQ(DecodeText(QByteArray("\x87\x40", 2)), QString::fromUtf8("①"));
    EXPECT_EQ(DecodeText(QByteArray("\xFB\xFC", 2)), QString::fromUtf8("髙"));
}

TEST(EncodeCp932, RoundTripsAndFlagsUnmappable)
{
    bool lossless = false;
    EXPECT_EQ(EncodeCp932(QString::fromUtf8("①髙\\"), &lossless), QByteArray("\x87\x40\xFB\xFC\x5C", 5));
    EXPECT_TRUE(lossless);
    EXPECT_EQ(EncodeCp932(QString::fromUtf8("a😀b"), &lossless), QByteArray("a?b"));
    EXPECT_FALSE(lossless);
}

TEST(ParseNumbers, IntegersAndReals)
{
    EXPECT_EQ(ParseInteger(u" 42 "), 42);
    EXPECT_EQ(ParseInteger(u"-7"), -7);
    EXPECT_FALSE(ParseInteger(u"4.2"));
    EXPECT_FALSE(ParseInteger(u""));
    EXPECT_FALSE(ParseInteger(u"99999999999"));
    EXPECT_DOUBLE_EQ(*ParseReal(u"12.5"), 12.5);
    EXPECT_DOUBLE_EQ(*ParseReal(u"3"), 3.0);
    EXPECT_FALSE(ParseReal(u"1,5"));
    EXPECT_FALSE(ParseReal(u"nan"));
    EXPECT_FALSE(ParseReal(u"abc"));
}

TEST(NumberStream, SkipsBlanksTabsAndRestOfLine)
{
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
