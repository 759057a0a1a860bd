// The plan model: one state the window binds to, whose plan is what a file
// saves, and whose modified mark follows the open file.
#include "plan/PlanModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tembrook {
namespace {

TPlan SomePlan()
{
    TPlan plan;
    plan.RegionDir = "/nowhere/region"; // no requirement files: only what the model holds
    plan.Shichoson = 12;
    plan.ReachKm = 150;
    plan.Kinds = {false, true, true, false, false};
    plan.Chakko = QDate(2027, 6, 1);
    plan.Jushu = 1;
    TMembers members{};
    MemberAt(members[1], 0, 1, 2) = 40;
    plan.Members = members;
    return plan;
}

TEST(PlanModel, AppliedPlanComesBackWholeAndEachChangeIsSignalled)
{
    TPlanModel model;
    QSignalSpy map(&model, &TPlanModel::MapChanged);
    QSignalSpy changed(&model, &TPlanModel::PlanChanged);
    const TPlan plan = SomePlan();
    model.Apply(plan);
    EXPECT_TRUE(model.Plan() == plan);
    EXPECT_EQ(map.count(), 1); // selection, reach and kinds in one change
    EXPECT_GE(changed.count(), 1);

    // The rest of the view is not the plan's: no PlanChanged for it.
    changed.clear();
    model.SetCircleShown(false);
    model.SetView(TScreenView{2, 10, 20, 1});
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(map.count(), 3);
    EXPECT_TRUE(model.Plan() == plan);
}

TEST(PlanModel, RequirementsBelongToTheirMunicipality)
{
    TPlanModel model;
    model.Apply(SomePlan());
    ASSERT_TRUE(model.EditedMembers().has_value());
    model.AddMarked({12, 1});
    model.SetMunicipality(13);
    EXPECT_FALSE(model.EditedMembers().has_value()); // typed for 12, not for 13
    EXPECT_TRUE(model.Map().Marked.empty());
    EXPECT_FALSE(model.Plan().Members.has_value());
}

TEST(PlanModel, ModifiedFollowsTheOpenFile)
{
    TPlanModel model;
    model.Apply(SomePlan());
    EXPECT_FALSE(model.Modified()); // no file open
    model.SetSaved(QStringLiteral("/plans/a.tembrook"), model.Plan());
    EXPECT_FALSE(model.Modified());
    model.SetKindShown(0, true);
    EXPECT_TRUE(model.Modified());
    model.SetKindShown(0, false);
    EXPECT_FALSE(model.Modified()); // back as saved
    model.SetStart(QDate(2028, 1, 1));
    EXPECT_TRUE(model.Modified());
    model.SetSaved(model.File(), model.Plan());
    EXPECT_FALSE(model.Modified());
}

} // namespace
} // namespace tembrook
