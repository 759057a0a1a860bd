/*
 * Checks the arithmetic and text behind the resource table, without opening a window. The cases
 * follow the calculation upward: rounding a quotient up to whole logs, summing the logs a
 * requirement uses in each diameter class, and formatting use against resource as a percentage.
 * The table test then combines these steps, and the last one checks that rows of uneven cells line
 * up as text.
 */
#include "MembersFixture.h"
#include "members/BuzaiGrid.h"
#include "members/Shigen.h"

#include <clocale>
#include <gtest/gtest.h>

namespace tembrook {
namespace {

struct TRoundUpCase {
    double x;
    std::int64_t expected;
};

class RoundUpCases : public testing::TestWithParam<TRoundUpCase> {};

TEST_P(RoundUpCases, TruncatesThenAddsOneForAFraction)
{
    EXPECT_EQ(RoundUp(GetParam().x), GetParam().expected);
}

// 80 / 6 is 13.33 and becomes 14, while the exact quotient 12 / 4 stays 3. The 1e10 case needs a
// result wider than 32 bits.
INSTANTIATE_TEST_SUITE_P(Members, RoundUpCases,
                         testing::Values(TRoundUpCase{80.0 / 6, 14}, TRoundUpCase{12.0 / 4, 3}, TRoundUpCase{0.0, 0},
                                         TRoundUpCase{0.0001, 1}, TRoundUpCase{2.5, 3}, TRoundUpCase{1e10, 10'000'000'000}));

TEST(LogUse, GlulamCountsLaminaeAndRoundsUpPerSize)
{
    TKidori kidori;
    // Ten members of 8 laminae need 80 laminae, and 80 / 6 rounds up to 14 logs. Class 10 also
    // yields the other size, so its total is 14 + 3 = 17.
    MemberAt(kidori[10], 2, 0, 2) = 6; // 6 laminae per log; depth index 2 takes 8 laminae
    MemberAt(kidori[10], 1, 1, 3) = 4;
    MemberAt(kidori[11], 0, 0, 0) = 4;
    TMembers members{};
    MemberAt(members[0], 2, 0, 2) = 10; // 80 laminae / 6 -> 14 logs
    MemberAt(members[0], 1, 1, 3) = 12; // exactly 3 logs
    MemberAt(members[0], 0, 0, 0) = 13; // 3.25 -> 4 logs
    const TLogUse use = LogUse(members, kidori, 0);
    EXPECT_EQ(use[10], 14 + 3);
    EXPECT_EQ(use[11], 4);
    EXPECT_EQ(use[12], 0);
}

// The requirement is charged in full to each yielding class, not shared out: 7 members at 3 per
// log take 2.33, so 3 logs, in each of classes 7, 9 and 20. Zero and negative yields must add
// nothing.
TEST(LogUse, EverySizeAddsToEveryClassThatYieldsIt)
{
    TKidori kidori;
    for (int d : {7, 9, 20}) MemberAt(kidori[d], 1, 0, 1) = 3;
    MemberAt(kidori[8], 1, 0, 1) = 0;  // does not yield the size
    MemberAt(kidori[15], 1, 0, 1) = -2; // nor does a negative entry
    TMembers members{};
    MemberAt(members[2], 1, 0, 1) = 7;
    MemberAt(members[1], 1, 0, 1) = 1000; // another species: not counted
    const TLogUse use = LogUse(members, kidori, 2);
    for (int d = KidoriFirstClass; d <= KidoriLastClass; ++d)
        EXPECT_EQ(use[d], (d == 7 || d == 9 || d == 20) ? 3 : 0) << "class " << d;
}

struct TRatioCase {
    int resource;
    int use;
    const char* text;
};

class UseRatio : public testing::TestWithParam<TRatioCase> {};

TEST_P(UseRatio, Text)
{
    EXPECT_EQ(UseRatioText(GetParam().resource, GetParam().use), QString::fromLatin1(GetParam().text));
}

// With no logs, any use reads NG, but no use at all is still 0 percent. Short percentages are
// padded to eight characters; longer ones such as 25000.00000 keep all their digits.
INSTANTIATE_TEST_SUITE_P(Members, UseRatio,
                         testing::Values(TRatioCase{200, 50, "25.00000"}, TRatioCase{0, 0, " 0.00000"},
                                         TRatioCase{0, 1, " NG"}, TRatioCase{3, 1, "33.33333"},
                                         TRatioCase{3, 2, "66.66667"}, TRatioCase{1, 250, "25000.00000"},
                                         TRatioCase{7, 0, " 0.00000"}));

TEST(UseRatio, PointEvenWhenTheSystemLocaleUsesAComma)
{
    // The name is copied into a string because a later setlocale call may overwrite the buffer it
    // returned.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const QString text = UseRatioText(200, 50);
    // The locale is process-wide, so it is restored before the check and later tests do not
    // inherit the decimal comma.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(text, "25.00000");
}

TEST(ShigenTable, RowsAsTheCellsRead)
{
    TKeibetsuNum logs{};
    logs[1][6] = 200;
    logs[1][21] = 1234567;
    logs[1][7] = 0;
    TKidori kidori;
    // One piece per log makes 50 members use 50 logs in both class 6 and class 7. Class 6 holds
    // 200 logs and reads 25 percent; class 7 holds none and reads NG.
    MemberAt(kidori[6], 1, 0, 0) = 1;
    MemberAt(kidori[7], 1, 0, 0) = 1;
    TMembers members{};
    MemberAt(members[1], 1, 0, 0) = 50;
    const TGridText grid = ShigenTable(logs, members, kidori, 1);
    // One header row plus classes 6 to 21, so row r shows class r + 5 and row 16 is class 21, 420
    // mm.
    ASSERT_EQ(grid.size(), 17u);
    EXPECT_EQ(grid[0], QStringList({"径級(mm)", "資源量(本)", "使用量(本)", "使用割合(%)"}));
    EXPECT_EQ(grid[1], QStringList({"120", "     200", "    50", "25.00000"}));
    EXPECT_EQ(grid[2], QStringList({"140", "       0", "    50", " NG"}));
    EXPECT_EQ(grid[3], QStringList({"160", "       0", "     0", " 0.00000"}));
    EXPECT_EQ(grid[16], QStringList({"420", " 1234567", "     0", " 0.00000"}));
}

// The resource table's text lines keep their columns once a count reaches a million.
TEST(AlignedLines, ColumnsLineUpWhateverTheWidthOfACell)
{
    const TGridText rows{{QStringLiteral("100"), QStringLiteral("12"), QStringLiteral("   50.00000")},
                         {QStringLiteral("120"), QStringLiteral("1000000"), QStringLiteral(" NG")},
                         {QStringLiteral("140"), QStringLiteral("0"), QStringLiteral("12345678.12345")}};
    const QStringList lines = AlignedLines(rows);
    ASSERT_EQ(lines.size(), 3);
    for (const QString& line : lines) {
        // Three cells give two tabs per line, so comparing the first and last tab positions and
        // the length covers each column edge.
        EXPECT_EQ(line.indexOf(u'\t'), lines[0].indexOf(u'\t')) << line.toStdString();
        EXPECT_EQ(line.lastIndexOf(u'\t'), lines[0].lastIndexOf(u'\t')) << line.toStdString();
        EXPECT_EQ(line.size(), lines[0].size()) << line.toStdString();
    }
    const QStringList cells = lines[1].split(u'\t');
    EXPECT_EQ(cells[1].trimmed(), QStringLiteral("1000000"));
    EXPECT_EQ(cells[2].trimmed(), QStringLiteral("NG"));
}

} // namespace
} // namespace tembrook
