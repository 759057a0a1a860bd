#include "BusinessFixture.h"
#include "business/Catalog.h"
#include "business/Kojo.h"
#include "business/KojoSelect.h"
#include "business/Seihin.h"

namespace tembrook::test {
namespace {

constexpr int Km100 = 1;  // KenikiRG item of 100 km

// A selected region: kinds 1 (plywood) and 3 (precut) listed, the others unchecked.
struct SelectFixture : ::testing::Test {
    std::unique_ptr<TRegion> region = MakeRegion();
    TBusinessLists lists;
    TWindowRequests windows;
    TMarkRecorder marks;

    void SetUp() override { windows.Install(lists); }

    void Select(const TKindChecks& checked)
    {
        KojoKyori(*region, region->Kojo, 1);
        KojoSort(region->Kojo);
        lists.Info2Mem.ClearLines(0, 30);
        int line = 0;
        for (int k = 0; k < KindCount; ++k)
            if (checked[static_cast<std::size_t>(k)]) KojoList(region->Kojo, lists, k, line, {});
        windows = {}; // counts from here; the connections made in SetUp count into the same object
    }
    void Click(TBusinessBox box, int line, int keniki = Km100)
    {
        KojoSelect(*region, region->Kojo, lists, box, line, keniki, marks.Marker());
    }
};

// ---- Clicks in the nearby list ----

TEST_F(SelectFixture, PrecutHeaderOpensPrecutPlantsNotTheBlockPositionsKind)
{
    AddBusiness(*region, 1, "合板A", 2);
    AddBusiness(*region, 2, "集成A", 2);
    AddBusiness(*region, 3, "プレA", 3);
    AddBusiness(*region, 3, "プレB", 1);
    Select({false, true, false, true, false});
    lists.SetInfo3PnlVisible(true);

    Click(TBusinessBox::Info2Mem, 5);

    EXPECT_EQ(lists.KojoMem.Line(0), QStringLiteral("=====  プレカット （黄色）  ====="));
    EXPECT_EQ(lists.KojoMem.Line(1), QStringLiteral("  0.0km  プレB"));
    EXPECT_EQ(lists.KojoMem.Line(2), QStringLiteral("100.0km  プレA"));
    EXPECT_EQ(windows.ShowKojo, 1);
    EXPECT_EQ(windows.CloseKojo, 1);  // every click in the nearby list closes the window first
    EXPECT_FALSE(lists.Info3PnlVisible());
    EXPECT_EQ(marks.Marks, (std::vector<std::pair<int, int>>{{1, 3}, {3, 3}}));
}

TEST_F(SelectFixture, EntryShowsUnroundedDistanceAndClosesTheWindow)
{
    AddBusiness(*region, 1, "合板A", 3);
    region->Kojo[1].Spec[1].Kyori = 0;
    Select({false, true, false, false, false});
    region->Kojo[1].Spec[1].Kyori = 123.456;  // as a distance table could give it
    lists.Info2Mem.SetLine(1, KojoEntryText(region->Kojo[1].Spec[1]));
    EXPECT_EQ(lists.Info2Mem.Line(1), QStringLiteral("123.5km  合板A"));

    Click(TBusinessBox::Info2Mem, 1);

    EXPECT_EQ(lists.Info3Mem.Line(0), QStringLiteral("合板A    （丙市 123.456km）"));
    EXPECT_EQ(lists.Info3Mem.Line(1), QString());
    EXPECT_EQ(lists.Info3Mem.Line(2), QStringLiteral("    所  在  地： 合板Aの所在地    電  話： 0123-45-6789"));
    EXPECT_EQ(lists.Info3Mem.Line(3), QStringLiteral("    生産品目： 製材品"));
    EXPECT_TRUE(lists.Info3PnlVisible());
    EXPECT_EQ(windows.CloseKojo, 1);
    EXPECT_EQ(windows.ShowKojo, 0);
}

TEST_F(SelectFixture, LinesThatNameNothingDoNothing)
{
    AddBusiness(*region, 0, "製材A", 2);
    Select({true, false, false, false, false});
    const QStringList before = lists.Info3Mem.Lines();

    Click(TBusinessBox::Info2Mem, 2);  // empty entry line: the kind has one business
    Click(TBusinessBox::Info2Mem, 7);  // beyond every block
    // A header holding none of the five keys (only after the text was altered) must not search forever.
    lists.Info2Mem.SetLine(0, QStringLiteral("=====  ??? ====="));
    Click(TBusinessBox::Info2Mem, 0);
    Click(TBusinessBox::Info2Mem, 1);
    Click(TBusinessBox::SeihinMem, 3);  // empty product line
    lists.SeihinMem.SetLine(1, QStringLiteral("どこにもない社"));
    Click(TBusinessBox::SeihinMem, 1);  // a name that matches no business
    lists.SeihinMem.SetLine(0, QStringLiteral("製材A"));
    Click(TBusinessBox::SeihinMem, 0);  // header line
    lists.KojoMem.SetLine(0, QStringLiteral("no key"));
    lists.KojoMem.SetLine(1, QStringLiteral("text"));
    Click(TBusinessBox::KojoMem, 1);
    Click(TBusinessBox::KojoMem, 0);

    EXPECT_EQ(lists.Info3Mem.Lines(), before);
    EXPECT_FALSE(lists.Info3PnlVisible());
    EXPECT_EQ(windows.ShowKojo, 0);
    for (int j = 1; j <= MaxCatalogs; ++j) EXPECT_FALSE(lists.CatalogAble[j]);
}

TEST_F(SelectFixture, TextOnASeparatorLineHidesTheDetails)
{
    AddBusiness(*region, 0, "製材A", 2);
    Select({true, false, false, false, false});
    lists.SetInfo3PnlVisible(true);
    lists.Info2Mem.SetLine(4, QStringLiteral("typed"));
    Click(TBusinessBox::Info2Mem, 4);
    EXPECT_FALSE(lists.Info3PnlVisible());
}

// ---- The nearby-business window ----

TEST_F(SelectFixture, LimitIsInclusiveAndTheThreeNearestAlwaysShow)
{
    const double distances[] = {120, 130, 140, 100.0, 100.05};
    for (double km : distances) AddBusiness(*region, 2, QString::number(km), 2, km);
    KojoSort(region->Kojo);
    KojoIchiran(region->Kojo, lists, 2, QStringLiteral("=====  集成材 （緑色）  ====="), Km100, marks.Marker());
    // Sorted: 100.0, 100.05, 120, 130, 140. The first three show whatever their distance.
    EXPECT_EQ(lists.KojoMem.Line(1), QStringLiteral("100.0km  100"));
    EXPECT_EQ(lists.KojoMem.Line(2), QStringLiteral("100.0km  100.05"));
    EXPECT_EQ(lists.KojoMem.Line(3), QStringLiteral("120.0km  120"));
    EXPECT_TRUE(lists.KojoMem.Line(4).isEmpty());
    EXPECT_EQ(marks.Marks.size(), 3u);

    // At 150 km every one of them is listed.
    KojoIchiran(region->Kojo, lists, 2, QStringLiteral("=====  集成材 （緑色）  ====="), 2, marks.Marker());
    EXPECT_EQ(lists.KojoMem.Line(5), QStringLiteral("140.0km  140"));

    // 100.05 km is beyond 100 km once it is not among the three nearest.
    for (double km : {1.0, 2.0, 3.0}) AddBusiness(*region, 2, QString::number(km), 2, km);
    KojoSort(region->Kojo);
    KojoIchiran(region->Kojo, lists, 2, QStringLiteral("=====  集成材 （緑色）  ====="), Km100, marks.Marker());
    EXPECT_EQ(lists.KojoMem.Line(4), QStringLiteral("100.0km  100"));
    EXPECT_TRUE(lists.KojoMem.Line(5).isEmpty());
}

TEST_F(SelectFixture, MoreThanEightyWithinTheLimitAreAllMarked)
{
    for (int i = 1; i <= 95; ++i) AddBusiness(*region, 4, QStringLiteral("森%1").arg(i), 1 + i % 3, i * 0.5);
    KojoIchiran(region->Kojo, lists, 4, QStringLiteral("=====  森林組合 （赤色）  ====="), 0, marks.Marker());
    EXPECT_EQ(lists.KojoMem.Count(), 81);
    EXPECT_EQ(lists.KojoMem.Line(80), KojoEntryText(region->Kojo[4].Spec[80]));
    EXPECT_EQ(marks.Marks.size(), 95u);
    // A click on line c shows Spec[c] of the kind named in line 0.
    KojoSelect(*region, region->Kojo, lists, TBusinessBox::KojoMem, 80, 0, marks.Marker());
    EXPECT_EQ(lists.Info3Mem.Line(0), QStringLiteral("森80    （丙市 40km）"));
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

    KojoShosai(*region, region->Kojo, lists, 0, 1, QStringLiteral("12.3"));
    EXPECT_TRUE(lists.CatalogAble[3]);
    EXPECT_TRUE(lists.CatalogAble[9]);
    EXPECT_FALSE(lists.CatalogAble[4]);
    EXPECT_EQ(lists.Info3Mem.Line(0), QStringLiteral("甲製材    （乙村 12.3km）                 製品カタログがあります"));
    CatalogOpen(lists, lists.Info3Mem.Line(0));
    EXPECT_EQ(windows.ShowCatalog, 1);

    KojoShosai(*region, region->Kojo, lists, 0, 2, QStringLiteral("12.3"));
    EXPECT_EQ(lists.Info3Mem.Line(0), QStringLiteral("乙製材    （乙村 12.3km）"));
    CatalogOpen(lists, lists.Info3Mem.Line(0));
    EXPECT_EQ(windows.ShowCatalog, 1);  // nothing flagged: the viewer stays closed

    KojoShosai(*region, region->Kojo, lists, 0, 3, QStringLiteral("12.3"));
    for (int j = 1; j <= MaxCatalogs; ++j) EXPECT_FALSE(lists.CatalogAble[j]) << j;
}

// ---- Clicks in the product list ----

TEST_F(SelectFixture, ProductLineShowsTheLaterKindWithoutDistance)
{
    const QString name = QStringLiteral("両刀木材");
    AddBusiness(*region, 0, name, 1, 5.0, {QStringLiteral("構造材")});
    AddBusiness(*region, 3, name, 2, 7.0, {QStringLiteral("構造材")});
    region->Kojo[3].Spec[1].Seihin = QStringLiteral("プレカット部材");
    lists.SeihinRGIndex = 0;
    SeihinIchiran(region->Kojo, lists);
    ASSERT_EQ(lists.SeihinMem.Line(1), name);
    ASSERT_EQ(lists.SeihinMem.Line(2), name);

    Click(TBusinessBox::SeihinMem, 1);
    EXPECT_EQ(lists.Info3Mem.Line(0), name + QStringLiteral("    （乙村 ---km）"));
    EXPECT_EQ(lists.Info3Mem.Line(3), QStringLiteral("    生産品目： プレカット部材"));
    EXPECT_TRUE(lists.Info3PnlVisible());
}

} // namespace
} // namespace tembrook::test
