/*
 * Tests how businesses are measured, ordered, listed and marked for a selected municipality.
 * TBusinessRows holds the rows of each kind sorted by distance and then by line in the file.
 * NearbyKindBlocks, KojoList, KojoMarkNearest and MarkerTip work from those rows, while
 * KojoMarkAll needs no selection and takes only the region. Most expected values rest on the
 * fixture's roads: from municipality 1 it is 0 km to 1, 12.34 km to 2, 100 km to 3, and 4 has no
 * road. Rows refer to region entries by kind and index, so sorting must leave the region's own
 * order alone.
 */
#include "BusinessFixture.h"
#include "business/Kojo.h"
#include "business/BusinessTip.h"
#include "business/Selection.h"

#include <optional>
#include "canvas/XYImage.h"

#include <cmath>
#include <limits>

namespace tembrook::test {
namespace {

// Reads the names in the region's own order, with entries counted from 1 to Num inclusive. It
// serves to show that selecting has not rearranged the region.
QStringList FileNames(const TRegion& region, int kind)
{
    QStringList names;
    const TKojoList& list = region.Kojo[static_cast<std::size_t>(kind)];
    for (int i = 1; i <= list.Num; ++i) names << list.Spec[i].Name;
    return names;
}

// ---- Distances and order ----

TEST(KojoKyori, TakesTheRowOfTheSelectedMunicipalityAndKnowsNoRoad)
{
    auto region = MakeRegion();
    AddBusiness(*region, 0, "here", 1);
    AddBusiness(*region, 0, "near", 2);
    AddBusiness(*region, 2, "unroaded", 4);
    AddBusiness(*region, 4, "nowhere", 0);  // municipality name matched none
    const TBusinessRows rows(*region, 1);
    // Kyori is an optional, so a distance of 0.0 is a real value and differs from an empty one.
    // The selected municipality's own businesses are at 0 km, not unmeasured.
    EXPECT_EQ(rows.OfKind(0)[0].Kyori, 0.0);
    EXPECT_EQ(rows.OfKind(0)[1].Kyori, 12.34);
    EXPECT_FALSE(rows.OfKind(2)[0].Reachable());
    EXPECT_FALSE(rows.OfKind(4)[0].Reachable());
    EXPECT_EQ(rows.OfKind(0)[1].Line, 2);
    // Find takes the kind and the index counted from 1, and returns a pointer into the rows
    // themselves, which must not be kept once they are rebuilt. An index past the end or a kind
    // beyond 4 gives null.
    EXPECT_EQ(rows.Find(0, 2), &rows.OfKind(0)[1]);
    EXPECT_EQ(rows.Find(0, 3), nullptr);
    EXPECT_EQ(rows.Find(5, 1), nullptr);
}

struct TOrderCase {
    const char* Label;
    std::vector<double> Distances;  // of A, B, C ... in file order; NoRoadDistance for no road
    const char* Expected;           // names in the lists' order
    // GoogleTest finds this function by argument-dependent lookup and prints the label when a case
    // fails, instead of the raw bytes of the struct.
    friend void PrintTo(const TOrderCase& c, std::ostream* os) { *os << c.Label; }
};

class RowOrder : public ::testing::TestWithParam<TOrderCase> {};

// Each distance creates one business, named A, B, C by its position. For {5, 5, 3} C comes first
// with 3 km, then A and B, whose tie keeps the file order: "CAB".
TEST_P(RowOrder, DistanceThenLineInTheFile)
{
    auto region = MakeRegion();
    const TOrderCase& c = GetParam();
    for (std::size_t i = 0; i < c.Distances.size(); ++i)
        AddBusinessAt(*region, 3, QString(QChar(u'A' + static_cast<char16_t>(i))), c.Distances[i]);
    EXPECT_EQ(NamesOf(*region, TBusinessRows(*region, 1), 3).join(QString()), QString::fromLatin1(c.Expected));
}

// NaN compares false with every number, itself included. Left in as a distance it would break the
// consistent ordering a sort relies on, so it has to count as no road.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// The labels become part of the test names, so they must be unique and consist of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RowOrder,
                         ::testing::Values(TOrderCase{"TiesKeepTheFileOrder", {5, 5, 3}, "CAB"},
                                           TOrderCase{"ThreeWayTie", {2, 2, 2}, "ABC"},
                                           TOrderCase{"AlreadySorted", {0, 1, 998.9}, "ABC"},
                                           TOrderCase{"Single", {7}, "A"},
                                           // No road, or a distance that is not a number, goes last in file order.
                                           TOrderCase{"NoRoadLast", {NoRoadDistance, 2, NoRoadDistance, 1}, "DBAC"},
                                           TOrderCase{"NotANumberIsNoRoad", {NaN, 2, 1}, "CBA"}),
                         [](const auto& info) { return std::string(info.param.Label); });

// A, C in municipality 2 and B in 3: from 1 they are 12.34, 100, 12.34 km away,
// from 3 88, 0, 88 km.
TEST(Selection, OrderDoesNotDependOnWhatWasSelectedBefore)
{
    auto region = MakeRegion();
    for (const char* name : {"A", "B", "C"}) AddBusiness(*region, 0, QString::fromLatin1(name), name[0] == 'B' ? 3 : 2);
    TSelection selection(*region);

    selection.Select(*region, 1);
    EXPECT_EQ(selection.ShichosonNo, 1);
    EXPECT_EQ(NamesOf(*region, selection.Rows, 0).join(QString()), QStringLiteral("ACB"));
    EXPECT_EQ(selection.Rows.OfKind(0)[2].Kyori, 100.0);

    selection.Select(*region, 3);
    EXPECT_EQ(NamesOf(*region, selection.Rows, 0).join(QString()), QStringLiteral("BAC"));
    // A selection that never saw municipality 1 must end with equal rows. Sorting the previous
    // result further, instead of starting from the file order, could let an earlier selection show
    // through in the ties.
    TSelection fresh(*region);
    fresh.Select(*region, 3);
    EXPECT_EQ(fresh.Rows.OfKind(0), selection.Rows.OfKind(0));

    // Clearing leaves unmeasured rows in file order.
    for (int cleared : {0, MunicipalityCount + 1, -1}) {
        // Zero, a number past the last municipality and a negative one all clear the selection.
        // ShichosonNo becomes 0 and does not keep the invalid number.
        selection.Select(*region, cleared);
        EXPECT_EQ(selection.ShichosonNo, 0) << cleared;
        EXPECT_FALSE(selection.Rows.Measured()) << cleared;
        EXPECT_EQ(NamesOf(*region, selection.Rows, 0).join(QString()), QStringLiteral("ABC")) << cleared;
        EXPECT_FALSE(selection.Rows.OfKind(0)[2].Kyori) << cleared;
    }
    // After all these selections the region still has its file order; only the rows were sorted.
    EXPECT_EQ(FileNames(*region, 0).join(QString()), QStringLiteral("ABC"));
}

TEST(BusinessRows, AllKindsMergeByDistanceThenLine)
{
    auto region = MakeRegion();
    AddBusiness(*region, 3, "P far", 3);  // line 1, 100 km
    AddBusiness(*region, 0, "S near", 2); // line 2, 12.34 km
    AddBusiness(*region, 1, "G near", 2); // line 3, 12.34 km
    AddBusiness(*region, 0, "S island", 4);
    const TBusinessRows rows(*region, 1);
    QStringList names;
    for (const TBusinessRow& row : rows.All({true, true, false, true, true})) names << SpecOf(*region, row).Name;
    EXPECT_EQ(names, QStringList({"S near", "G near", "P far", "S island"}));
    names.clear();
    for (const TBusinessRow& row : rows.All({false, true, true, true, true})) names << SpecOf(*region, row).Name;
    EXPECT_EQ(names, QStringList({"G near", "P far"}));
}

// ---- Blocks of the nearby list ----

TEST(KojoList, EntryTextFormat)
{
    auto region = MakeRegion();
    AddBusiness(*region, 0, QStringLiteral("北材木店"));
    // The flag is set in the region for all four cases, yet two of them expect no suffix: the text
    // follows the Catalog value carried by the row.
    region->Kojo[0].Spec[1].Catalog = true;
    // The distance has one decimal and is padded to five places, so 12.34 becomes " 12.3" and 0
    // becomes "  0.0". Rounding may carry: 998.95 is written as 999.0. An empty distance turns
    // into words instead.
    const struct {
        std::optional<double> km;
        bool catalog;
        const char* text;
    } cases[] = {{12.34, false, " 12.3km  北材木店"},
                 {998.95, true, "999.0km  北材木店（カタログ有）"},
                 {0.0, true, "  0.0km  北材木店（カタログ有）"},
                 {std::nullopt, false, "道路でつながっていません  北材木店"}};
    for (const auto& c : cases)
        EXPECT_EQ(RowEntryText(*region, TBusinessRow{0, 1, 1, c.km, c.catalog}), QString::fromUtf8(c.text));
}

TEST(KojoList, PlywoodAndPrecutOnlyStartAtMultiplesOfFive)
{
    auto region = MakeRegion();
    for (int k = 0; k < KindCount; ++k)
        for (int i = 1; i <= 4; ++i) AddBusiness(*region, k, QStringLiteral("K%1-%2").arg(k).arg(i), 1 + i % 3);
    region->Kojo[1].Spec[2].Catalog = true;
    const TBusinessRows rows(*region, 1);
    TBusinessLists lists;
    TMarkRecorder marks;
    NearbyKindBlocks(*region, rows, lists, {false, true, false, true, false}, marks.Marker());

    EXPECT_EQ(lists.Info2Mem.Line(0), QStringLiteral("=====  合板 （黒色）  ====="));
    EXPECT_EQ(lists.Info2Mem.Line(5), QStringLiteral("=====  プレカット （黄色）  ====="));
    EXPECT_TRUE(lists.Info2Mem.Entry(5).IsHeader());
    EXPECT_EQ(lists.Info2Mem.Entry(5).Kind, 3);
    for (int b = 0; b < 2; ++b) {
        const int kind = b == 0 ? 1 : 3;
        for (int i = 1; i <= 3; ++i) {
            const TBusinessRow& row = rows.OfKind(kind)[static_cast<std::size_t>(i - 1)];
            EXPECT_EQ(lists.Info2Mem.Line(5 * b + i), RowEntryText(*region, row)) << "line " << 5 * b + i;
            EXPECT_EQ(lists.Info2Mem.Entry(5 * b + i).Index, row.Index) << "line " << 5 * b + i;
        }
        EXPECT_TRUE(lists.Info2Mem.Line(5 * b + 4).isEmpty());
        // Kind -1 marks a line that stands for no business, which is how a click on a separator is
        // told from a click on an entry.
        EXPECT_EQ(lists.Info2Mem.Entry(5 * b + 4).Kind, -1);
    }
    for (int line = 10; line < lists.Info2Mem.Count(); ++line) EXPECT_TRUE(lists.Info2Mem.Line(line).isEmpty());
    // The three listed businesses of each block are marked, in list order.
    ASSERT_EQ(marks.Marks.size(), 6u);
    // A mark is a pair of municipality and kind. Two blocks of three give six marks; number 0 is
    // the nearest business of kind 1 and number 5 the third of kind 3. The fourth business of each
    // kind is neither listed nor marked.
    EXPECT_EQ(marks.Marks[0], std::make_pair(SpecOf(*region, rows.OfKind(1)[0]).ShichosonNo, 1));
    EXPECT_EQ(marks.Marks[5], std::make_pair(SpecOf(*region, rows.OfKind(3)[2]).ShichosonNo, 3));

    // The next selection's blocks replace every line and entry.
    NearbyKindBlocks(*region, rows, lists, {true, false, false, false, false}, {});
    EXPECT_EQ(lists.Info2Mem.Line(5), QString());
    EXPECT_EQ(lists.Info2Mem.Entry(5).Kind, -1);
}

TEST(KojoList, AllFiveKindsEndAtTheLastUsableLine)
{
    auto region = MakeRegion();
    for (int k = 0; k < KindCount; ++k)
        for (int i = 1; i <= 3; ++i) AddBusiness(*region, k, QStringLiteral("K%1-%2").arg(k).arg(i), 2);
    TBusinessLists lists;
    TWindowRequests windows;
    windows.Install(lists);
    const TBusinessRows rows(*region, 1);
    NearbyKindBlocks(*region, rows, lists, {true, true, true, true, true}, {});
    ASSERT_EQ(lists.Info2Mem.Count(), 24);
    EXPECT_EQ(lists.Info2Mem.Line(20), QStringLiteral("=====  森林組合 （赤色）  ====="));
    EXPECT_EQ(lists.Info2Mem.Line(23), RowEntryText(*region, rows.OfKind(4)[2]));
    EXPECT_GE(windows.CloseKojo, 1);  // a new list closes the nearby-business window
}

TEST(KojoList, NoKindCheckedLeavesTheListEmpty)
{
    auto region = MakeRegion();
    AddBusiness(*region, 0, "a", 1);
    TBusinessLists lists;
    NearbyKindBlocks(*region, TBusinessRows(*region, 1), lists, {false, false, false, false, false}, {});
    for (const QString& line : lists.Info2Mem.Lines()) EXPECT_TRUE(line.isEmpty());
}

TEST(KojoList, KindWithFewerThanThreeBusinessesLeavesEntriesEmpty)
{
    auto region = MakeRegion();
    AddBusiness(*region, 2, "only", 2);
    TBusinessLists lists;
    TMarkRecorder marks;
    // KojoList takes the line by reference, writes its block there and moves it on to the next
    // block. It advances by five even with a single business, since the following blocks must keep
    // starting at multiples of five.
    int line = 0;
    KojoList(*region, TBusinessRows(*region, 1), lists, 2, line, marks.Marker());
    EXPECT_EQ(line, 5);
    EXPECT_EQ(lists.Info2Mem.Line(1), QStringLiteral(" 12.3km  only"));
    EXPECT_TRUE(lists.Info2Mem.Line(2).isEmpty());
    EXPECT_TRUE(lists.Info2Mem.Line(3).isEmpty());
    EXPECT_EQ(marks.Marks, (std::vector<std::pair<int, int>>{{2, 2}}));
}

// Municipality 4 has no road to 1: its businesses are listed last, in words, and never marked.
TEST(KojoList, UnreachableBusinessesAreListedInWordsAndNotMarked)
{
    auto region = MakeRegion();
    AddBusiness(*region, 0, "島の製材", 4);
    AddBusiness(*region, 0, "遠くの製材", 3);
    AddBusiness(*region, 0, "行方不明", 0);
    TBusinessLists lists;
    TMarkRecorder marks;
    // Sorted from municipality 1, the business at 100 km leads, although it is second in the file.
    // The two without a road follow in file order, whether their municipality is cut off (4) or
    // unknown (0).
    const TBusinessRows rows(*region, 1);
    NearbyKindBlocks(*region, rows, lists, {true, false, false, false, false}, marks.Marker());
    EXPECT_EQ(lists.Info2Mem.Lines().mid(1, 3),
              QStringList({"100.0km  遠くの製材", "道路でつながっていません  島の製材", "道路でつながっていません  行方不明"}));
    EXPECT_EQ(marks.Marks, (std::vector<std::pair<int, int>>{{3, 0}}));
    // The recorder adds to its list, so it is emptied to show the marks of the next call alone.
    // KojoMarkNearest is given no lists: it has to find the same nearest businesses from the rows.
    marks.Marks.clear();
    KojoMarkNearest(*region, rows, {true, true, true, true, true}, marks.Marker());
    EXPECT_EQ(marks.Marks, (std::vector<std::pair<int, int>>{{3, 0}}));
}

// Three lines per kind, also when more businesses lie as far as the third: its
// line says how many more and its tooltip names them. Ties are by the shown 0.1 km.
TEST(KojoList, TiesPastTheThirdAreCountedOnItsLineAndNamedInItsTip)
{
    // In the case rounded to 0.1 km the order is C 5, D 19.96, B 20, A 20.04, E 20.06. B takes the
    // third line and A is counted, as both read 20.0. E reads 20.1 and is no tie. D reads 20.0 too
    // but has a line of its own, so it is not counted. Businesses without a road have no distance
    // to share, so they never tie.
    const struct {
        const char* label;
        std::vector<double> km;  // of A, B, C ... in file order
        const char* third;       // the third line as the list shows it
        const char* tip;
    } cases[] = {
        {"two more at the third's distance", {35.1, 10, 35.1, 35.1, 35.1, 40},
         " 35.1km  C（ほか同距離 2 件）", "同じ距離の事業体: D、E"},
        {"four at one distance", {10, 10, 10, 10, 12}, " 10.0km  C（ほか同距離 1 件）", "同じ距離の事業体: D"},
        {"equal when written to 0.1 km", {20.04, 20, 5, 19.96, 20.06}, " 20.0km  B（ほか同距離 1 件）", "同じ距離の事業体: A"},
        {"no tie", {1, 2, 3, 4}, "  3.0km  C", ""},
        {"no road is no tie", {1, 2, NoRoadDistance, NoRoadDistance}, "道路でつながっていません  C", ""},
    };
    for (const auto& c : cases) {
        auto region = MakeRegion();
        for (std::size_t i = 0; i < c.km.size(); ++i)
            AddBusinessAt(*region, 0, QString(QChar(u'A' + static_cast<char16_t>(i))), c.km[i]);
        TBusinessLists lists;
        NearbyKindBlocks(*region, TBusinessRows(*region, 1), lists, {true, false, false, false, false}, {});
        EXPECT_EQ(lists.Info2Mem.Line(3), QString::fromUtf8(c.third)) << c.label;
        // The tip belongs to the entry of the third line, the only one that carries a count.
        // Without a tie it stays empty.
        EXPECT_EQ(lists.Info2Mem.Entry(3).Tip, QString::fromUtf8(c.tip)) << c.label;
        EXPECT_TRUE(lists.Info2Mem.Line(4).isEmpty()) << c.label << ": the block keeps its three lines";
        EXPECT_TRUE(lists.Info2Mem.Entry(2).Tip.isEmpty()) << c.label;
    }
}

// ---- Overlay of all businesses ----

TEST(KojoMarkAll, CountsCheckedKindsAndMarksInMunicipalityOrder)
{
    // With kinds 0 and 4 checked the count is s3, s1, lost and f1, that is 4; p2 belongs to an
    // unchecked kind. Marks go kind by kind and by municipality within a kind, so s1 is marked
    // before s3 although it comes later in the file.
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

    // With no kind checked the panel must be rewritten to 0 and not keep the earlier total.
    marks.Marks.clear();
    EXPECT_EQ(KojoMarkAll(*region, {false, false, false, false, false}, status, marks.Marker()), 0);
    EXPECT_EQ(status.Text(2), QStringLiteral(" 全事業体数: 0"));
    EXPECT_TRUE(marks.Marks.empty());
}

} // namespace
} // namespace tembrook::test

namespace tembrook {
namespace {

TEST(MarkerTip, NamesEveryBusinessOfTheMarkWithKindAndDistance)
{
    auto region = test::MakeRegion();
    test::AddBusiness(*region, 0, QStringLiteral("東製材"), 2);
    test::AddBusiness(*region, 1, QStringLiteral("北合板"), 2);
    test::AddBusiness(*region, 0, QStringLiteral("西製材"), 2);
    test::AddBusiness(*region, 0, QStringLiteral("遠製材"), 3);
    test::AddBusiness(*region, 0, QStringLiteral("島製材"), 4);
    const TBusinessRows rows(*region, 1);

    // A hit holds the kind, the municipality and the indexes of the businesses sharing the mark.
    // Indexes count within the kind: 西製材 was added third but is the second sawmill, so {0, 2, {1,
    // 2}} names 東製材 and 西製材, one per line. Distances appear unrounded, 12.34 km where the nearby
    // list shows 12.3. An empty hit gives an empty text.
    const struct {
        const char* name;
        TMarkerHit hit;
        QString tip;
    } cases[] = {
        {"both sawmills of one dot", {0, 2, {1, 2}}, QStringLiteral("東製材（製材工場、12.34km）\n西製材（製材工場、12.34km）")},
        {"another kind", {1, 2, {1}}, QStringLiteral("北合板（合板工場、12.34km）")},
        {"no mark", {}, QString()},
        {"another municipality", {0, 3, {3}}, QStringLiteral("遠製材（製材工場、100km）")},
        {"no road", {0, 4, {4}}, QStringLiteral("島製材（製材工場、道路でつながっていません）")},
    };
    for (const auto& c : cases) EXPECT_EQ(MarkerTip(*region, rows, c.hit), c.tip) << c.name;

    // Nothing selected: no distance to give.
    EXPECT_EQ(MarkerTip(*region, TBusinessRows(*region, 0), {1, 2, {1}}), QStringLiteral("北合板（合板工場）"));
}

} // namespace
} // namespace tembrook
