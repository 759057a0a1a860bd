#include "BusinessFixture.h"
#include "business/Kojo.h"
#include "business/Seihin.h"

namespace tembrook::test {
namespace {

const QString Kozo = QStringLiteral("構造材");
const QString Yuka = QStringLiteral("床材");

// Leaves out the heading and drops blank lines, so the list's full length has to be checked
// through Count().
QStringList Names(const TBusinessLists& lists)
{
    QStringList names;
    for (int i = 1; i < lists.SeihinMem.Count(); ++i)
        if (!lists.SeihinMem.Line(i).isEmpty()) names << lists.SeihinMem.Line(i);
    return names;
}

TEST(SeihinIchiran, GroupsByKindInTheListsCurrentOrder)
{
    auto region = MakeRegion();
    AddBusiness(*region, 3, "プレ遠", 3, {Kozo});
    AddBusiness(*region, 0, "製材遠", 3, {Yuka, Kozo});
    AddBusiness(*region, 0, "製材近", 2, {Kozo, QString(), Kozo});  // named twice: listed twice
    AddBusiness(*region, 0, "床だけ", 1, {Yuka});
    AddBusiness(*region, 1, "構造材 ", 1, {QStringLiteral("構造材 ")});  // no exact match
    TBusinessLists lists;
    lists.SeihinRGIndex = 0;

    SeihinIchiran(*region, TBusinessRows(*region, 0), lists);
    EXPECT_EQ(lists.SeihinMem.Line(0), QStringLiteral("===== 構造材 ====="));
    EXPECT_EQ(Names(lists), (QStringList{"製材遠", "製材近", "製材近", "プレ遠"}));
    EXPECT_EQ(lists.SeihinMem.Entry(4).Kind, 3);
    // プレ遠 is the first and only business of kind 3, and its Index is 1, not 0.
    EXPECT_EQ(lists.SeihinMem.Entry(4).Index, 1);

    // After a selection the lists are in distance order, and so is the product list.
    SeihinIchiran(*region, TBusinessRows(*region, 1), lists);
    EXPECT_EQ(Names(lists), (QStringList{"製材近", "製材近", "製材遠", "プレ遠"}));
}

TEST(SeihinIchiran, KeepsTwentySevenAndLeavesNothingBehind)
{
    auto region = MakeRegion();
    for (int i = 1; i <= 30; ++i) AddBusiness(*region, i % KindCount, QStringLiteral("社%1").arg(i), 1, {Kozo});
    AddBusiness(*region, 4, "床屋", 1, {Yuka});
    TBusinessLists lists;
    SeihinIchiran(*region, TBusinessRows(*region, 0), lists);
    // The heading and 27 names; three of the 30 matching businesses are dropped.
    ASSERT_EQ(lists.SeihinMem.Count(), 28);
    EXPECT_EQ(Names(lists).size(), 27);
    EXPECT_EQ(lists.SeihinMem.Line(1), QStringLiteral("社5"));  // sawmills (kind 0) first

    lists.SeihinRGIndex = 9;  // 床材
    SeihinIchiran(*region, TBusinessRows(*region, 0), lists);
    EXPECT_EQ(lists.SeihinMem.Line(0), QStringLiteral("===== 床材 ====="));
    EXPECT_EQ(Names(lists), QStringList{"床屋"});

    lists.SeihinRGIndex = 10;  // 羽目板: nobody
    SeihinIchiran(*region, TBusinessRows(*region, 0), lists);
    EXPECT_EQ(lists.SeihinMem.Line(0), QStringLiteral("===== 羽目板 ====="));
    EXPECT_TRUE(Names(lists).isEmpty());
}

} // namespace
} // namespace tembrook::test
