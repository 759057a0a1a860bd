#include "BusinessFixture.h"
#include "business/Kojo.h"
#include "business/KojoTip.h"
#include "business/Selection.h"
#include "canvas/XYImage.h"

#include <cmath>
#include <limits>

namespace tembrook::test {
namespace {

QStringList NamesOf(const TKojo& kojo, int kind)
{
    QStringList names;
    const TKojoList& list = kojo[static_cast<std::size_t>(kind)];
    for (int i = 1; i <= list.Num; ++i) names << list.Spec[i].Name;
    return names;
}
QStringList NamesOf(const TRegion& region, int kind) { return NamesOf(region.Kojo, kind); }

// The selection flow's use of the block writer: empty the list, then one block per checked kind.
void WriteBlocks(const TRegion& region, TBusinessLists& lists, const TKindChecks& checked, const TKojoMarker& mark)
{
    lists.Info2Mem.ClearLines(0, 30);
    int line = 0;
    for (int k = 0; k < KindCount; ++k)
        if (checked[static_cast<std::size_t>(k)]) KojoList(region.Kojo, lists, k, line, mark);
}

// ---- Distances and sorting ----

TEST(KojoKyori, TakesTheRowOfTheSelectedMunicipality)
{
    auto region = MakeRegion();
    AddBusiness(*region, 0, "here", 1, -1);
    AddBusiness(*region, 0, "near", 2, -1);
    AddBusiness(*region, 2, "unroaded", 4, -1);
    AddBusiness(*region, 4, "nowhere", 0, -1);  // municipality name matched none
    KojoKyori(*region, region->Kojo, 1);
    EXPECT_EQ(region->Kojo[0].Spec[1].Kyori, 0.0);
    EXPECT_EQ(region->Kojo[0].Spec[2].Kyori, 12.34);
    EXPECT_EQ(region->Kojo[2].Spec[1].Kyori, 999.0);
    EXPECT_EQ(region->Kojo[4].Spec[1].Kyori, 999.0);
}

struct TSortCase {
    const char* Label;
    std::vector<double> Distances;  // of A, B, C ... in list order
    const char* Expected;           // names after sorting
    friend void PrintTo(const TSortCase& c, std::ostream* os) { *os << c.Label; }
};

class KojoSortOrder : public ::testing::TestWithParam<TSortCase> {};

TEST_P(KojoSortOrder, FollowsTheExchangeRule)
{
    auto region = MakeRegion();
    const TSortCase& c = GetParam();
    for (std::size_t i = 0; i < c.Distances.size(); ++i)
        AddBusiness(*region, 3, QString(QChar(u'A' + static_cast<char16_t>(i))), 1, c.Distances[i]);
    KojoSort(region->Kojo);
    EXPECT_EQ(NamesOf(*region, 3).join(QString()), QString::fromLatin1(c.Expected));
}

const double NaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Cases, KojoSortOrder,
                         ::testing::Values(
                             // The exchange moves A behind B: the sort is unstable.
                             TSortCase{"EqualMinimaExchanged", {5, 5, 3}, "CBA"},
                             TSortCase{"FirstOfEqualMinimaTaken", {3, 2, 2}, "BCA"},
                             TSortCase{"AlreadySorted", {0, 1, 999}, "ABC"},
                             TSortCase{"Single", {7}, "A"},
                             // An unordered comparison replaces the candidate, so NaN does not sort last.
                             TSortCase{"NotANumber", {NaN, 2, 1}, "CAB"}),
                         [](const auto& info) { return std::string(info.param.Label); });

// A, C in municipality 2 and B in 3: from 1 they are 12.34, 100, 12.34 km away,
// from 3 88, 0, 88 km.
TEST(Selection, SortsItsOwnCopyInPlaceFromTheLastOrder)
{
    auto region = MakeRegion();
    for (const char* name : {"A", "B", "C"}) AddBusiness(*region, 0, QString::fromLatin1(name), name[0] == 'B' ? 3 : 2);
    TSelection selection(*region);

    selection.Select(*region, 1);
    EXPECT_EQ(selection.ShichosonNo, 1);
    EXPECT_EQ(NamesOf(selection.Kojo, 0).join(QString()), QStringLiteral("ACB"));
    EXPECT_EQ(selection.Kojo[0].Spec[3].Kyori, 100.0);

    // The tie between A and C is broken by the order selecting 1 left, not the file order.
    selection.Select(*region, 3);
    EXPECT_EQ(NamesOf(selection.Kojo, 0).join(QString()), QStringLiteral("BCA"));
    TSelection fresh(*region);
    fresh.Select(*region, 3);
    EXPECT_EQ(NamesOf(fresh.Kojo, 0).join(QString()), QStringLiteral("BAC"));

    // Clearing keeps the last order and distances.
    for (int cleared : {0, MunicipalityCount + 1, -1}) {
        selection.Select(*region, cleared);
        EXPECT_EQ(selection.ShichosonNo, 0) << cleared;
        EXPECT_EQ(NamesOf(selection.Kojo, 0).join(QString()), QStringLiteral("BCA")) << cleared;
        EXPECT_EQ(selection.Kojo[0].Spec[3].Kyori, 88.0) << cleared;
    }

    // The region's lists stay in file order without distances.
    EXPECT_EQ(NamesOf(*region, 0).join(QString()), QStringLiteral("ABC"));
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(region->Kojo[0].Spec[i].Kyori, 0.0);
}

// ---- Blocks of the nearby list ----

TEST(KojoList, EntryTextFormat)
{
    TSpec spec;
    spec.Name = QStringLiteral("北材木店");
    spec.Kyori = 12.34;
    EXPECT_EQ(KojoEntryText(spec), QStringLiteral(" 12.3km  北材木店"));
    spec.Kyori = 999.0;
    spec.Catalog = true;
    EXPECT_EQ(KojoEntryText(spec), QStringLiteral("999.0km  北材木店（カタログ有）"));
    spec.Kyori = 0.0;
    EXPECT_EQ(KojoEntryText(spec), QStringLiteral("  0.0km  北材木店（カタログ有）"));
}

TEST(KojoList, PlywoodAndPrecutOnlyStartAtMultiplesOfFive)
{
    auto region = MakeRegion();
    for (int k = 0; k < KindCount; ++k)
        for (int i = 1; i <= 4; ++i) AddBusiness(*region, k, QStringLiteral("K%1-%2").arg(k).arg(i), 1 + i % 3);
    region->Kojo[1].Spec[2].Catalog = true;
    KojoKyori(*region, region->Kojo, 1);
    KojoSort(region->Kojo);
    TBusinessLists lists;
    TMarkRecorder marks;
    WriteBlocks(*region, lists, {false, true, false, true, false}, marks.Marker());

    EXPECT_EQ(lists.Info2Mem.Line(0), QStringLiteral("=====  合板 （黒色）  ====="));
    EXPECT_EQ(lists.Info2Mem.Line(5), QStringLiteral("=====  プレカット （黄色）  ====="));
    for (int b = 0; b < 2; ++b) {
        const int kind = b == 0 ? 1 : 3;
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(lists.Info2Mem.Line(5 * b + i), KojoEntryText(region->Kojo[kind].Spec[i])) << "line " << 5 * b + i;
        EXPECT_TRUE(lists.Info2Mem.Line(5 * b + 4).isEmpty());
    }
    for (int line = 10; line < lists.Info2Mem.Count(); ++line) EXPECT_TRUE(lists.Info2Mem.Line(line).isEmpty());
    // The three listed businesses of each block are marked, in list order.
    ASSERT_EQ(marks.Marks.size(), 6u);
    EXPECT_EQ(marks.Marks[0], std::make_pair(region->Kojo[1].Spec[1].ShichosonNo, 1));
    EXPECT_EQ(marks.Marks[5], std::make_pair(region->Kojo[3].Spec[3].ShichosonNo, 3));
}

TEST(KojoList, AllFiveKindsEndAtTheLastUsableLine)
{
    auto region = MakeRegion();
    for (int k = 0; k < KindCount; ++k)
        for (int i = 1; i <= 3; ++i) AddBusiness(*region, k, QStringLiteral("K%1-%2").arg(k).arg(i), 2);
    TBusinessLists lists;
    TWindowRequests windows;
    windows.Install(lists);
    WriteBlocks(*region, lists, {true, true, true, true, true}, {});
    ASSERT_EQ(lists.Info2Mem.Count(), 24);
    EXPECT_EQ(lists.Info2Mem.Line(20), QStringLiteral("=====  森林組合 （赤色）  ====="));
    EXPECT_EQ(lists.Info2Mem.Line(23), KojoEntryText(region->Kojo[4].Spec[3]));
    EXPECT_GE(windows.CloseKojo, 1);  // a new list closes the nearby-business window
}

TEST(KojoList, NoKindCheckedLeavesTheListEmpty)
{
    auto region = MakeRegion();
    AddBusiness(*region, 0, "a", 1);
    TBusinessLists lists;
    WriteBlocks(*region, lists, {false, false, false, false, false}, {});
    for (const QString& line : lists.Info2Mem.Lines()) EXPECT_TRUE(line.isEmpty());
}

TEST(KojoList, KindWithFewerThanThreeBusinessesLeavesEntriesEmpty)
{
    auto region = MakeRegion();
    AddBusiness(*region, 2, "only", 2, 12.34);
    TBusinessLists lists;
    TMarkRecorder marks;
    int line = 0;
    KojoList(region->Kojo, lists, 2, line, marks.Marker());
    EXPECT_EQ(line, 5);
    EXPECT_EQ(lists.Info2Mem.Line(1), QStringLiteral(" 12.3km  only"));
    EXPECT_TRUE(lists.Info2Mem.Line(2).isEmpty());
    EXPECT_TRUE(lists.Info2Mem.Line(3).isEmpty());
    EXPECT_EQ(marks.Marks, (std::vector<std::pair<int, int>>{{2, 2}}));
}

// ---- Overlay of all businesses ----

TEST(KojoMarkAll, CountsCheckedKindsAndMarksInMunicipalityOrder)
{
    auto region = MakeRegion();
    AddBusiness(*region, 0, "s3", 3);
    AddBusiness(*region, 0, "s1", 1);
    AddBusiness(*region, 0, "lost", 0);  // counted, never marked
    AddBusiness(*region, 1, "p2", 2);
    AddBusiness(*region, 4, "f1", 1);
    TStatusPanels status;
    TMarkRecorder marks;
    EXPECT_EQ(KojoMarkAll(*region, {true, false, false, false, true}, status, marks.Marker()), 4);
    EXPECT_EQ(status.Text(2), QStringLiteral(" 全事業体数: 4"));
    EXPECT_EQ(status.Text(1), QStringLiteral(" 製材: 水色、合板: 黒色、集成材: 緑色、プレカット: 黄色、森林組合: 赤色"));
    EXPECT_EQ(marks.Marks, (std::vector<std::pair<int, int>>{{1, 0}, {3, 0}, {1, 4}}));

    marks.Marks.clear();
    EXPECT_EQ(KojoMarkAll(*region, {false, false, false, false, false}, status, marks.Marker()), 0);
    EXPECT_EQ(status.Text(2), QStringLiteral(" 全事業体数: 0"));
    EXPECT_TRUE(marks.Marks.empty());
}

} // namespace
} // namespace tembrook::test

namespace tembrook {
namespace {

// Centres: municipality n at (300 n, 900); kind 1's dot sits 11 up and right of it.
TEST(MarkerTip, NamesEveryBusinessUnderTheDotWithKindAndDistance)
{
    auto region = test::MakeRegion();
    test::AddBusiness(*region, 0, QStringLiteral("東製材"), 2, 12.34);
    test::AddBusiness(*region, 1, QStringLiteral("北合板"), 2, 12.34);
    test::AddBusiness(*region, 0, QStringLiteral("西製材"), 2, 12.34);
    test::AddBusiness(*region, 0, QStringLiteral("遠製材"), 3, 100.0);
    const TKindChecks all{true, true, true, true, true};
    // Distances as the fixture gives them, municipality 1 selected.
    TSelection selection(*region);
    selection.ShichosonNo = 1;

    const struct {
        const char* name;
        float x, y;
        TKindChecks shown;
        QString tip;
    } cases[] = {
        {"centre dot: both sawmills there", 600, 900, all,
         QStringLiteral("東製材（製材工場、12.34km）\n西製材（製材工場、12.34km）")},
        {"plywood dot up and right", 611, 911, all, QStringLiteral("北合板（合板工場、12.34km）")},
        {"edge of the dot", 600 - 13, 900, all,
         QStringLiteral("東製材（製材工場、12.34km）\n西製材（製材工場、12.34km）")},
        {"beside every dot", 600 - 20, 900 + 20, all, QString()},
        {"kind not shown", 611, 911, {true, false, true, true, true}, QString()},
        {"another municipality", 900, 900, all, QStringLiteral("遠製材（製材工場、100km）")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkerTip(selection, MarkerAt(*region, selection.Kojo, c.shown, c.x, c.y)), c.tip) << c.name;

    selection.ShichosonNo = 0; // nothing selected: no distance to give
    EXPECT_EQ(MarkerTip(selection, MarkerAt(*region, selection.Kojo, all, 611, 911)), QStringLiteral("北合板（合板工場）"));
}

} // namespace
} // namespace tembrook
