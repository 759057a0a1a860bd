/*
 * Follows the data of the building members from text to table and back. A parsed yield table and
 * the log counts give the largest possible number of members, while the required numbers come from
 * a file per municipality; both meet in TBuzaiData, which the grid functions turn into rows of
 * text. Entered cells take the opposite way through ParseMemberColumn. Parsers return either a
 * value or an error text, and the tests check that the text leads the user to the file, line or
 * member size at fault.
 */
#include "MembersFixture.h"
#include "members/Buzai.h"
#include "members/BuzaiGrid.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace tembrook {
namespace {

// A yield that tells every (class, size) apart.
TKidori DistinctKidori()
{
    // The digits spell out the position: class 10 with size (2, 1, 4) holds 10214. The indices j,
    // k and l stay below 10, so no two places share a number and a swapped index shows up.
    TKidori kidori;
    for (int d = KidoriFirstClass; d <= KidoriLastClass; ++d)
        ForEachMemberSize([&](int j, int k, int l) { MemberAt(kidori[d], j, k, l) = d * 1000 + j * 100 + k * 10 + l; });
    return kidori;
}

TEST(Kidori, ReadsSixteenGroupsAfterThreeHeaderLines)
{
    const auto parsed = ParseKidori(KidoriText(DistinctKidori()), "Kidori.txt");
    ASSERT_TRUE(parsed.Ok()) << parsed.Error().toStdString();
    const TKidori expected = DistinctKidori();
    for (int d = KidoriFirstClass; d <= KidoriLastClass; ++d)
        ForEachMemberSize([&](int j, int k, int l) {
            EXPECT_EQ(MemberAt(parsed.Value()[d], j, k, l), MemberAt(expected[d], j, k, l)) << d << j << k << l;
        });
}

TEST(Kidori, LineBreaksAreFreeWithinTheNumbers)
{
    // Breaks the line after every number. The 999 is the number that heads a group and must not be
    // counted among its 30 yields.
    QByteArray oneALine = "a\nb\nc\n";
    for (int d = KidoriFirstClass; d <= KidoriLastClass; ++d) {
        oneALine += "999\n";
        for (int n = 0; n < 30; ++n) oneALine += QByteArray::number(n) + "\n";
    }
    const auto parsed = ParseKidori(oneALine, "Kidori.txt");
    ASSERT_TRUE(parsed.Ok());
    // The sizes run with the depth fastest, so (2, 1, 4) is number 2 * 10 + 1 * 5 + 4 = 29, the
    // last of the group.
    EXPECT_EQ(MemberAt(parsed.Value()[KidoriLastClass], 2, 1, 4), 29);
    EXPECT_EQ(MemberAt(parsed.Value()[KidoriFirstClass], 0, 0, 0), 0);
}

struct TBadKidori {
    const char* name;
    QByteArray text;
};

class BadKidori : public testing::TestWithParam<TBadKidori> {};

TEST_P(BadKidori, MessageNamesTheFile)
{
    TMembersFixture fixture;
    fixture.WriteFile("Kidori.txt", GetParam().text);
    const auto read = ReadKidori(KidoriFile(fixture.region->Dir));
    EXPECT_FALSE(read.Ok());
    EXPECT_TRUE(read.Error().contains("Kidori.txt")) << read.Error().toStdString();
}

// Cutting the end off leaves the last group without all its numbers.
QByteArray Truncated() { QByteArray t = KidoriText(UniformKidori()); return t.left(t.size() - 10); }
// Replaces each 420 in the text, so that a number turns into something unreadable.
QByteArray WithWord() { QByteArray t = KidoriText(UniformKidori()); return t.replace("420", "4x0"); }

INSTANTIATE_TEST_SUITE_P(Members, BadKidori,
                         testing::Values(TBadKidori{"empty", ""}, TBadKidori{"headerOnly", "a\nb\nc\n"},
                                         TBadKidori{"truncated", Truncated()}, TBadKidori{"nonNumeric", WithWord()},
                                         TBadKidori{"decimal", QByteArray("a\nb\nc\n1.5")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Kidori, MissingFileNamesIt)
{
    const auto read = ReadKidori("/nonexistent/dir/Kidori.txt");
    EXPECT_FALSE(read.Ok());
    EXPECT_TRUE(read.Error().contains("/nonexistent/dir/Kidori.txt"));
}

TEST(CapMembers, SumsLogsTimesYieldsAndCoreDriedOnlyForLarch)
{
    // Classes 6 and 21 are the first and last of the table, so 3 + 5 = 8 logs count for every
    // species. A class taken from outside would add 1000 logs and spoil the sums.
    TKeibetsuNum logs{};
    for (int s = 0; s < SpeciesCount; ++s) {
        logs[static_cast<std::size_t>(s)][5] = 1000;  // below the table: ignored
        logs[static_cast<std::size_t>(s)][6] = 3;
        logs[static_cast<std::size_t>(s)][21] = 5;
        logs[static_cast<std::size_t>(s)][22] = 1000; // above the table: ignored
    }
    const TMembers cap = ComputeCapMembers(logs, UniformKidori());
    EXPECT_EQ(MemberAt(cap[0], 0, 0, 3), 8 * 1);
    EXPECT_EQ(MemberAt(cap[0], 1, 1, 4), 8 * 2);
    // The other two species get the same 8 * 2 = 16 for the second kind of member, but zero for
    // all sizes of the first kind.
    for (int s : {1, 2}) {
        EXPECT_EQ(MemberAt(cap[static_cast<std::size_t>(s)], 1, 0, 0), 16);
        ForEachMemberSize([&](int j, int k, int l) {
            if (j == 0) EXPECT_EQ(MemberAt(cap[static_cast<std::size_t>(s)], j, k, l), 0);
        });
    }
}

TEST(CapMembers, GlulamDepthsDivideTheLaminaeOfDepthIndexZero)
{
    TKidori kidori;
    // Laminae per log differ by depth; only depth index 0 counts.
    for (int l = 0; l < MemberDepthCount; ++l) {
        // The 999 is a decoy: reading the yield at the member's own depth would give far larger
        // results.
        MemberAt(kidori[10], 2, 0, l) = l == 0 ? 10 : 999;
        MemberAt(kidori[10], 2, 1, l) = l == 0 ? 20 : 999;
    }
    TKeibetsuNum logs{};
    logs[1][10] = 10; // width 105: 100 laminae; width 120: 200 laminae
    const TMembers cap = ComputeCapMembers(logs, kidori);
    // The counts equal the laminae divided by 4, 7, 8, 9 and 10 with the remainder dropped: 100 /
    // 7 gives 14 and 200 / 7 gives 28.
    const int expected105[] = {25, 14, 12, 11, 10};
    const int expected120[] = {50, 28, 25, 22, 20};
    for (int l = 0; l < MemberDepthCount; ++l) {
        EXPECT_EQ(MemberAt(cap[1], 2, 0, l), expected105[l]) << "depth index " << l;
        EXPECT_EQ(MemberAt(cap[1], 2, 1, l), expected120[l]) << "depth index " << l;
    }
}

TEST(CapMembers, SaturatesInsteadOfWrapping)
{
    TKeibetsuNum logs{};
    TKidori kidori;
    for (int d = KidoriFirstClass; d <= KidoriLastClass; ++d) {
        // A single class already yields 2,000,000,000 * 1000, far beyond an int, and sixteen of
        // them are summed. The result must stop at INT_MAX, as a wrapped one could look small or
        // negative.
        logs[0][static_cast<std::size_t>(d)] = 2'000'000'000;
        MemberAt(kidori[d], 1, 0, 0) = 1000;
    }
    EXPECT_EQ(MemberAt(ComputeCapMembers(logs, kidori)[0], 1, 0, 0), INT_MAX);
}

TEST(MembersFile, IsNamedByThreeDigitNumber)
{
    EXPECT_EQ(MembersFile("/r", 7), std::filesystem::path("/r/Members/MNum007.txt"));
    EXPECT_EQ(MembersFile("/r", 179), std::filesystem::path("/r/Members/MNum179.txt"));
}

TEST(MembersFile, NinetyCrLfLinesWithCountInFiveCharacters)
{
    TMembers members{};
    MemberAt(members[2], 2, 1, 4) = 123;
    MemberAt(members[0], 1, 0, 2) = 123456;
    const QByteArray text = FormatMembers(members);
    const QList<QByteArray> lines = text.split('\n');
    // Splitting at the line feeds leaves an empty piece after the last one, hence 91.
    ASSERT_EQ(lines.size(), 91); // 90 lines, each ending in CR LF
    EXPECT_TRUE(lines.last().isEmpty());
    for (int i = 0; i < 90; ++i) EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    EXPECT_EQ(lines[0], "0 0 0 0     0\r");
    EXPECT_EQ(lines[12], "0 1 0 2 123456\r");
    EXPECT_EQ(lines[89], "2 2 1 4   123\r");
}

TEST(MembersFile, SaveCreatesTheFolderAndReadsBack)
{
    TMembersFixture fixture;
    TMembers members{};
    ForEachMemberSize([&](int j, int k, int l) {
        // Gives every species and size its own value, so reading back in another order would not
        // pass.
        for (int s = 0; s < SpeciesCount; ++s) MemberAt(members[static_cast<std::size_t>(s)], j, k, l) = s * 100 + j * 10 + k * 5 + l;
    });
    ASSERT_TRUE(SaveMembers(fixture.region->Dir, 179, members));
    const auto read = ReadMembers(MembersFile(fixture.region->Dir, 179));
    ASSERT_TRUE(read.Ok()) << read.Error().toStdString();
    EXPECT_EQ(read.Value(), members);
    // Nothing but the file itself is left in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(fixture.region->Dir / "Members")) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(MembersFile, MissingFileMeansNoRequirements)
{
    // Unlike a missing yield table, this is no error: the result is all zeros.
    const auto read = ReadMembers("/nonexistent/Members/MNum001.txt");
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read.Value(), TMembers{});
}

TEST(MembersFile, IgnoresTheFirstFourNumbersAndTheRestOfTheLine)
{
    QByteArray text = FormatMembers(TMembers{});
    // Replaces the 13 characters before the first CR LF. The position in the file decides which
    // member a line belongs to, so 42 lands at (0, 0, 0) despite the nines.
    text.replace(0, 13, "9 9 9 9 42 anything after");
    const auto read = ParseMembers(text, "MNum007.txt");
    ASSERT_TRUE(read.Ok()) << read.Error().toStdString();
    EXPECT_EQ(MemberAt(read.Value()[0], 0, 0, 0), 42);
}

struct TBadMembers {
    const char* name;
    QByteArray text;
    // Counted from 1, as in the message, whereas LineReplaced counts from 0.
    int line;
};

class BadMembersFile : public testing::TestWithParam<TBadMembers> {};

TEST_P(BadMembersFile, IsRefusedNamingFileAndLine)
{
    const auto read = ParseMembers(GetParam().text, "Members/MNum007.txt");
    EXPECT_FALSE(read.Ok());
    EXPECT_TRUE(read.Error().contains("Members/MNum007.txt")) << read.Error().toStdString();
    EXPECT_TRUE(read.Error().contains(QStringLiteral(" %1 行目").arg(GetParam().line))) << read.Error().toStdString();
}

// Splits at the line feed only, so the replacement has to bring its own CR.
QByteArray LineReplaced(int index, const QByteArray& line)
{
    QList<QByteArray> lines = FormatMembers(TMembers{}).split('\n');
    lines[index] = line;
    return lines.join('\n');
}

INSTANTIATE_TEST_SUITE_P(
    Members, BadMembersFile,
    testing::Values(TBadMembers{"empty", "", 1}, TBadMembers{"shortFile", FormatMembers(TMembers{}).left(15 * 89), 90},
                    TBadMembers{"fourFields", LineReplaced(4, "0 0 0 4\r"), 5},
                    TBadMembers{"wordCount", LineReplaced(30, "1 0 0 0 ten\r"), 31},
                    TBadMembers{"wordIndex", LineReplaced(0, "a 0 0 0 1\r"), 1},
                    TBadMembers{"negative", LineReplaced(89, "2 2 1 4    -3\r"), 90}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadBuzai, FailureLeavesTheHeldDataAlone)
{
    TMembersFixture fixture;
    TBuzaiData data;
    ASSERT_TRUE(LoadBuzai(*fixture.region, TMembersFixture::No, data).Ok());
    // Marks the held data with a value that loading did not produce, so a reset or partly replaced
    // table differs from the copy in before.
    MemberAt(data.Members[1], 1, 0, 0) = 5;
    fixture.WriteFile("Members/MNum007.txt", "0 0 0 0 x\r\n");
    const TBuzaiData before = data;
    const QString error = LoadBuzai(*fixture.region, TMembersFixture::No, data).Error();
    EXPECT_TRUE(error.contains("MNum007.txt")) << error.toStdString();
    EXPECT_EQ(data.Members, before.Members);
    EXPECT_EQ(data.capMembers, before.capMembers);
}

TEST(MemberGrid, LayoutOfLabelsWidthsAndDepths)
{
    TBuzaiData data;
    MemberAt(data.Members[2], 2, 1, 3) = 17;
    MemberAt(data.capMembers[2], 2, 1, 3) = 99;
    const TGridText grid = MemberGridText(data, 2);
    // One heading row and 3 * 2 * 5 = 30 member rows.
    ASSERT_EQ(grid.size(), 31u);
    EXPECT_EQ(grid[0], QStringList({"", "幅(mm)", "せい(mm)", "必要量(本)", "最大量(本)"}));
    EXPECT_EQ(grid[1][0], "コアドライ");
    EXPECT_EQ(grid[2][0], "（カラマツ");
    EXPECT_EQ(grid[3][0], "     のみ）");
    EXPECT_EQ(grid[11][0], "心去り");
    EXPECT_EQ(grid[21][0], "集成材");
    EXPECT_EQ(grid[4][0], "");
    // A width stands only in the first of its five rows; the rows below leave the cell empty.
    for (int row : {1, 11, 21}) EXPECT_EQ(grid[static_cast<std::size_t>(row)][1], "105");
    for (int row : {6, 16, 26}) EXPECT_EQ(grid[static_cast<std::size_t>(row)][1], "120");
    EXPECT_EQ(grid[2][1], "");
    // The first depth equals the width, 105 or 120; the other depths are the same for both.
    EXPECT_EQ(grid[1][2], "105");
    EXPECT_EQ(grid[6][2], "120");
    EXPECT_EQ(grid[30][2], "300");
    // The row is 1 + 2 * 10 + 1 * 5 + 3 = 29, one above the 300 mm row that ends the grid.
    EXPECT_EQ(grid[MemberRow(2, 1, 3)], QStringList({"", "", "270", "17", "99"}));
    EXPECT_EQ(grid[5][3], "0");
}

struct TRowHeight {
    int row;
    std::optional<int> species;
    int height;
};

class MemberRowHeights : public testing::TestWithParam<TRowHeight> {};

TEST_P(MemberRowHeights, Height)
{
    EXPECT_EQ(MemberRowHeight(GetParam().row, GetParam().species), GetParam().height);
}

// Height 0 hides a row. Rows 1 to 10 belong to the first kind of member and vanish for species 1
// and 2; for species 0 or none chosen, rows such as 7 and 10 are hidden while 1 and 6 remain. The
// heading and the rows from 11 on keep 20.
INSTANTIATE_TEST_SUITE_P(Members, MemberRowHeights,
                         testing::Values(TRowHeight{7, std::nullopt, 0}, TRowHeight{10, 0, 0}, TRowHeight{8, 1, 0},
                                         TRowHeight{1, std::nullopt, 20}, TRowHeight{6, 0, 24}, TRowHeight{1, 1, 0},
                                         TRowHeight{6, 2, 0}, TRowHeight{11, 1, 20}, TRowHeight{0, 2, 20},
                                         TRowHeight{30, 0, 20}));

TEST(MemberColumn, EmptyCellsAreZeroAndBlanksAllowed)
{
    // Row 11 is the first row of the second kind, size (1, 0, 0).
    const auto column = ParseMemberColumn([](int row) { return row == 11 ? QString(" 12 ") : QString(); });
    ASSERT_TRUE(column.Ok());
    EXPECT_EQ(MemberAt(column.Value(), 1, 0, 0), 12);
    EXPECT_EQ(MemberAt(column.Value(), 2, 1, 4), 0);
}

class BadMemberCell : public testing::TestWithParam<const char*> {};

TEST_P(BadMemberCell, IsRefusedNamingTheMemberSize)
{
    const QString bad = QString::fromUtf8(GetParam());
    // Only row 13 is bad and the rest hold a valid 3, so the error has to name exactly this size.
    const auto column = ParseMemberColumn([&](int row) { return row == MemberRow(1, 0, 2) ? bad : QStringLiteral("3"); });
    EXPECT_FALSE(column.Ok());
    EXPECT_TRUE(column.Error().contains(QStringLiteral("心去り 幅105mm せい240mm"))) << column.Error().toStdString();
    EXPECT_TRUE(column.Error().contains(bad));
}

// Besides words, decimals and negatives, this covers a unit after the number, a value too large
// for an int and full-width digits, which are refused although they look like 12.
INSTANTIATE_TEST_SUITE_P(Members, BadMemberCell, testing::Values("abc", "1.5", "-1", "12本", "99999999999", "１２"));

} // namespace
} // namespace tembrook
