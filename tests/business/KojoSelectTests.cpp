#include "BusinessFixture.h"
#include "business/Catalog.h"
#include "business/Kojo.h"
#include "business/KojoSelect.h"
#include "business/Seihin.h"

namespace tembrook::test {
namespace {

constexpr int Km100 = 100;  // KenikiRG's 100 km

// A region with municipality 1 selected and the nearby list written for the checked kinds.
struct SelectFixture : ::testing::Test {
    std::unique_ptr<TRegion> region = MakeRegion();
    TBusinessRows rows;
    TBusinessLists lists;
    TWindowRequests windows;
    TMarkRecorder marks;

    void SetUp() override { windows.Install(lists); }

    void Select(const TKindChecks& checked, int a = 1)
    {
        rows = TBusinessRows(*region, a);
        NearbyKindBlocks(*region, rows, lists, checked, {});
        windows = {}; // counts from here; the connections made in SetUp count into the same object
    }
    void Click(TBusinessBox box, int line, int keniki = Km100)
    {
        KojoSelect(*region, rows, lists, box, line, keniki, marks.Marker());
    }
};

// ---- Clicks in the nearby list ----

TEST_F(SelectFixture, PrecutHeaderOpensPrecutPlantsNotTheBlockPositionsKind)
{
    AddBusiness(*region, 1, "合板A", 2);
    AddBusiness(*region, 2, "集成A", 2);
    AddBusiness(*region, 3, "プレA", 3);
    AddBusiness(*region, 3, "プレB", 1);
    AddBusiness(*region, 3, "プレ島", 4);
    Select({false, true, false, true, false});
    lists.SetInfo3PnlVisible(true);

    Click(TBusinessBox::Info2Mem, 5);

    EXPECT_EQ(lists.KojoMem.Line(0), QStringLiteral("=====  プレカット （黄色）  ====="));
    EXPECT_EQ(lists.KojoMem.Line(1), QStringLiteral("  0.0km  プレB"));
    EXPECT_EQ(lists.KojoMem.Line(2), QStringLiteral("100.0km  プレA"));
    EXPECT_EQ(lists.KojoMem.Line(3), QStringLiteral("道路でつながっていません  プレ島"));
    EXPECT_EQ(windows.ShowKojo, 1);
    EXPECT_EQ(windows.CloseKojo, 1);  // every click in the nearby list closes the window first
    EXPECT_FALSE(lists.Info3PnlVisible());
    // The island's plant is listed among the three but not marked as near.
    EXPECT_EQ(marks.Marks, (std::vector<std::pair<int, int>>{{1, 3}, {3, 3}}));
}

TEST_F(SelectFixture, EntryShowsUnroundedDistanceAndClosesTheWindow)
{
    AddBusinessAt(*region, 1, "合板A", 123.456);
    Select({false, true, false, false, false});
    EXPECT_EQ(lists.Info2Mem.Line(1), QStringLiteral("123.5km  合板A"));

    Click(TBusinessBox::Info2Mem, 1);

    EXPECT_EQ(lists.Info3Mem.Line(0), QStringLiteral("合板A    （町5 123.456km）"));
    EXPECT_EQ(lists.Info3Mem.Line(1), QString());
    EXPECT_EQ(lists.Info3Mem.Line(2), QStringLiteral("    所  在  地： 合板Aの所在地    電  話： 0123-45-6789"));
    EXPECT_EQ(lists.Info3Mem.Line(3), QStringLiteral("    生産品目： 製材品"));
    EXPECT_TRUE(lists.Info3PnlVisible());
    EXPECT_EQ(windows.CloseKojo, 1);
    EXPECT_EQ(windows.ShowKojo, 0);
}

TEST_F(SelectFixture, DetailsOfABusinessNoRoadReachesSaySo)
{
    AddBusiness(*region, 0, "島の製材", 4);
    Select({true, false, false, false, false});
    Click(TBusinessBox::Info2Mem, 1);
    EXPECT_EQ(lists.Info3Mem.Line(0), QStringLiteral("島の製材    （丁町 道路でつながっていません）"));
}

// A click selects the row the line was written for; what the line reads does not matter.
TEST_F(SelectFixture, LinesThatShowNoBusinessDoNothing)
{
    AddBusiness(*region, 0, "製材A", 2);
    Select({true, false, false, false, false});
    const QStringList before = lists.Info3Mem.Lines();

    Click(TBusinessBox::Info2Mem, 2);  // empty entry line: the kind has one business
    Click(TBusinessBox::Info2Mem, 4);  // separator
    Click(TBusinessBox::Info2Mem, 7);  // beyond every block
    Click(TBusinessBox::Info2Mem, 99); // beyond the list
    Click(TBusinessBox::SeihinMem, 3);  // empty product list
    lists.SeihinMem.SetLine(1, QStringLiteral("製材A")); // text alone names no row
    Click(TBusinessBox::SeihinMem, 1);
    Click(TBusinessBox::KojoMem, 0);
    Click(TBusinessBox::KojoMem, 1);

    EXPECT_EQ(lists.Info3Mem.Lines(), before);
    EXPECT_FALSE(lists.Info3PnlVisible());
    EXPECT_EQ(windows.ShowKojo, 0);
    for (int j = 1; j <= MaxCatalogs; ++j) EXPECT_FALSE(lists.CatalogAble[j]);
}

// ---- The nearby-business window ----

TEST_F(SelectFixture, LimitIsInclusiveAndTheThreeNearestAlwaysShow)
{
    for (double km : {120.0, 130.0, 140.0, 100.0, 100.05}) AddBusinessAt(*region, 2, QString::number(km), km);
    rows = TBusinessRows(*region, 1);
    KojoIchiran(*region, rows, lists, 2, Km100, marks.Marker());
    // Sorted: 100.0, 100.05, 120, 130, 140. The first three show whatever their distance.
    EXPECT_EQ(lists.KojoMem.Line(0), QStringLiteral("=====  集成材 （緑色）  ====="));
    EXPECT_EQ(lists.KojoMem.Line(1), QStringLiteral("100.0km  100"));
    EXPECT_EQ(lists.KojoMem.Line(2), QStringLiteral("100.0km  100.05"));
    EXPECT_EQ(lists.KojoMem.Line(3), QStringLiteral("120.0km  120"));
    EXPECT_TRUE(lists.KojoMem.Line(4).isEmpty());
    EXPECT_EQ(marks.Marks.size(), 3u);

    // At 150 km every one of them is listed.
    KojoIchiran(*region, rows, lists, 2, 150, marks.Marker());
    EXPECT_EQ(lists.KojoMem.Line(5), QStringLiteral("140.0km  140"));

    // 100.05 km is beyond 100 km once it is not among the three nearest.
    for (double km : {1.0, 2.0, 3.0}) AddBusinessAt(*region, 2, QString::number(km), km);
    rows = TBusinessRows(*region, 1);
    KojoIchiran(*region, rows, lists, 2, Km100, marks.Marker());
    EXPECT_EQ(lists.KojoMem.Line(4), QStringLiteral("100.0km  100"));
    EXPECT_TRUE(lists.KojoMem.Line(5).isEmpty());
}

// The kind window once dropped every business after its 80th line without a word.
TEST_F(SelectFixture, MoreThanEightyWithinTheLimitAreAllListedAndMarked)
{
    for (int i = 1; i <= 95; ++i) AddBusinessAt(*region, 4, QStringLiteral("森%1").arg(i), i * 0.5);
    rows = TBusinessRows(*region, 1);
    KojoIchiran(*region, rows, lists, 4, 50, marks.Marker());
    ASSERT_EQ(lists.KojoMem.Count(), 96); // the header and all 95
    for (int i = 1; i <= 95; ++i)
        EXPECT_EQ(lists.KojoMem.Line(i), RowEntryText(*region, rows.OfKind(4)[static_cast<std::size_t>(i - 1)])) << i;
    EXPECT_EQ(marks.Marks.size(), 95u);
    Click(TBusinessBox::KojoMem, 95);
    EXPECT_TRUE(lists.Info3Mem.Line(0).startsWith(QStringLiteral("森95    （"))) << lists.Info3Mem.Line(0).toStdString();

    // A shorter list afterwards: the window's designed 80 lines again, nothing left over.
    KojoIchiran(*region, rows, lists, 2, 50, marks.Marker());
    EXPECT_EQ(lists.KojoMem.Count(), 81);
}

// ---- Details and catalogue flags ----

TEST(KyoriText, ShortestGeneralForm)
{
    const std::pair<double, const char*> cases[] = {
        {12.3, "12.3"}, {45.0, "45"}, {123.456, "123.456"}, {0.0, "0"}, {999.0, "999"}, {100.05, "100.05"}, {0.1 + 0.2, "0.3"}};
    for (const auto& [km, text] : cases) EXPECT_EQ(KyoriText(km), QString::fromLatin1(text)) << km;
}

TEST_F(SelectFixture, CatalogueFlagsFollowTheNameShownLast)
{
    AddBusiness(*region, 0, "甲製材", 2);
    AddBusiness(*region, 0, "乙製材", 2);
    AddBusiness(*region, 0, QString(), 2);  // a nameless row must not own the unused catalogue entries
    AddCatalog(*region, 3, "甲製材", 11);
    AddCatalog(*region, 9, "甲製材", 12);
    AddCatalog(*region, 4, "乙製材x", 13);
    rows = TBusinessRows(*region, 1);

    KojoShosai(*region, rows, lists, *rows.Find(0, 1));
    EXPECT_TRUE(lists.CatalogAble[3]);
    EXPECT_TRUE(lists.CatalogAble[9]);
    EXPECT_FALSE(lists.CatalogAble[4]);
    EXPECT_EQ(lists.Info3Mem.Line(0), QStringLiteral("甲製材    （乙村 12.34km）                 製品カタログがあります"));
    CatalogOpen(lists, lists.Info3Mem.Line(0));
    EXPECT_EQ(windows.ShowCatalog, 1);

    KojoShosai(*region, rows, lists, *rows.Find(0, 2));
    EXPECT_EQ(lists.Info3Mem.Line(0), QStringLiteral("乙製材    （乙村 12.34km）"));
    CatalogOpen(lists, lists.Info3Mem.Line(0));
    EXPECT_EQ(windows.ShowCatalog, 1);  // nothing flagged: the viewer stays closed

    KojoShosai(*region, rows, lists, *rows.Find(0, 3));
    for (int j = 1; j <= MaxCatalogs; ++j) EXPECT_FALSE(lists.CatalogAble[j]) << j;
}

// ---- Clicks in the product list ----

// The product list names one business per line; a click shows that line's row,
// with the distance the nearby list gives it under the same selection.
TEST_F(SelectFixture, ProductLineShowsTheDistanceOfTheSelection)
{
    const QString name = QStringLiteral("両刀木材");
    AddBusiness(*region, 0, name, 1, {QStringLiteral("構造材")});
    AddBusiness(*region, 3, name, 2, {QStringLiteral("構造材")});
    region->Kojo[3].Spec[1].Seihin = QStringLiteral("プレカット部材");
    lists.SeihinRGIndex = 0;

    const struct {
        int selected;
        int line;
        QString first;
        QString products;
    } cases[] = {
        {0, 1, name + QStringLiteral("    （甲町 ---km）"), QStringLiteral("    生産品目： 製材品")},
        {0, 2, name + QStringLiteral("    （乙村 ---km）"), QStringLiteral("    生産品目： プレカット部材")},
        {1, 2, name + QStringLiteral("    （乙村 12.34km）"), QStringLiteral("    生産品目： プレカット部材")},
        {3, 1, name + QStringLiteral("    （甲町 100km）"), QStringLiteral("    生産品目： 製材品")},
        {4, 2, name + QStringLiteral("    （乙村 道路でつながっていません）"), QStringLiteral("    生産品目： プレカット部材")},
    };
    for (const auto& c : cases) {
        rows = TBusinessRows(*region, c.selected);
        SeihinIchiran(*region, rows, lists);
        ASSERT_EQ(lists.SeihinMem.Line(1), name);
        ASSERT_EQ(lists.SeihinMem.Line(2), name);
        Click(TBusinessBox::SeihinMem, c.line);
        EXPECT_EQ(lists.Info3Mem.Line(0), c.first) << c.selected << " " << c.line;
        EXPECT_EQ(lists.Info3Mem.Line(3), c.products) << c.selected << " " << c.line;
        EXPECT_TRUE(lists.Info3PnlVisible());
    }
}

} // namespace
} // namespace tembrook::test
