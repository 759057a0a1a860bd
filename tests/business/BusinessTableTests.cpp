/*
 * Checks the table of businesses: sorting by column, filtering by kind, text and distance, and
 * finding the row of a business. TableFixture sets a filter on a model over a small region, and
 * SetRows feeds the model the rows computed for one municipality. The tests read the results
 * through the filter, so they see the rows that are shown, in the order shown.
 */
#include "BusinessFixture.h"
#include "business/BusinessTableFilter.h"

#include <algorithm>

namespace tembrook::test {
namespace {

// Sawmills (kind 0) in municipalities 3, 2, 4 (no road) and 1, a plywood mill (kind 1) in 2:
// from municipality 1 the distances are 100, 12.34, none, 0 and 12.34.
struct TableFixture {
    // The model is built from *region, so the region must stay declared before it; members are
    // destroyed in reverse order.
    std::unique_ptr<TRegion> region = MakeRegion();
    TBusinessTableModel model{*region};
    TBusinessTableFilter filter;
    TableFixture()
    {
        AddBusiness(*region, 0, QStringLiteral("丙製材"), 3);
        AddBusiness(*region, 0, QStringLiteral("乙製材"), 2);
        AddBusiness(*region, 0, QStringLiteral("丁製材"), 4);
        AddBusiness(*region, 0, QStringLiteral("甲製材"), 1);
        AddBusiness(*region, 1, QStringLiteral("乙合板"), 2);
        // A product text unlike the 製材品 that AddBusiness gives the others lets a search by
        // products find this mill alone.
        region->Kojo[1].Spec[1].Seihin = QStringLiteral("構造用合板");
        model.SetRows(TBusinessRows(*region, 1));
        filter.setSourceModel(&model);
    }
    QStringList Names() const
    {
        QStringList names;
        for (int r = 0; r < filter.rowCount(); ++r)
            names << filter.index(r, TBusinessTableModel::NameColumn).data().toString();
        return names;
    }
};

TEST(BusinessTable, SortsByAnyColumnWithNoRoadLastAndTiesInListOrder)
{
    TableFixture t;
    // The lists' order: distance, then the line in Kojo.csv (乙製材 before 乙合板 at 12.34 km).
    EXPECT_EQ(t.Names(), (QStringList{"甲製材", "乙製材", "乙合板", "丙製材", "丁製材"}));
    // Only the known distances turn round: 100, 12.34, 12.34, 0, then the one without a road. The
    // two at 12.34 km keep their file order.
    t.filter.sort(TBusinessTableModel::DistanceColumn, Qt::DescendingOrder);
    EXPECT_EQ(t.Names(), (QStringList{"丙製材", "乙製材", "乙合板", "甲製材", "丁製材"}));
    t.filter.sort(TBusinessTableModel::DistanceColumn, Qt::AscendingOrder);
    EXPECT_EQ(t.Names(), (QStringList{"甲製材", "乙製材", "乙合板", "丙製材", "丁製材"}));
    t.filter.sort(TBusinessTableModel::KindColumn, Qt::DescendingOrder);
    EXPECT_EQ(t.Names(), (QStringList{"乙合板", "甲製材", "乙製材", "丙製材", "丁製材"}));
    // Collation depends on the locale, so the test checks that the names are sorted and fixes no
    // order.
    t.filter.sort(TBusinessTableModel::MunicipalityColumn, Qt::AscendingOrder);
    QStringList towns;
    for (int r = 0; r < t.filter.rowCount(); ++r)
        towns << t.filter.index(r, TBusinessTableModel::MunicipalityColumn).data().toString();
    EXPECT_TRUE(std::is_sorted(towns.begin(), towns.end(),
                               [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; }))
        << towns.join(u' ').toStdString();
    // A new selection keeps the chosen sort.
    t.filter.sort(TBusinessTableModel::DistanceColumn, Qt::DescendingOrder);
    // From municipality 2 the distances are 88, 0, none, 12.34 and 0 in the order the businesses
    // were added, so 甲製材 moves up to second.
    t.model.SetRows(TBusinessRows(*t.region, 2));
    EXPECT_EQ(t.Names(), (QStringList{"丙製材", "甲製材", "乙製材", "乙合板", "丁製材"}));
}

TEST(BusinessTable, FiltersByKindTextAndReachAndCounts)
{
    struct Case {
        const char* name;
        int kind;
        QString text;
        std::optional<double> km;
        QStringList expected;
    };
    // Kind -1 and an empty limit switch those filters off. The limit includes its own value, so
    // 12.34 keeps both businesses at 12.34 km, and blanks around the text do not count.
    const Case cases[] = {
        {"all", -1, {}, std::nullopt, {"甲製材", "乙製材", "乙合板", "丙製材", "丁製材"}},
        {"one kind", 1, {}, std::nullopt, {"乙合板"}},
        {"name", -1, QStringLiteral("製材"), std::nullopt, {"甲製材", "乙製材", "丙製材", "丁製材"}},
        {"municipality", -1, QStringLiteral("乙村"), std::nullopt, {"乙製材", "乙合板"}},
        {"products", -1, QStringLiteral(" 構造用 "), std::nullopt, {"乙合板"}},
        {"within 12.34 km leaves out no road", -1, {}, 12.34, {"甲製材", "乙製材", "乙合板"}},
        {"within 0 km", -1, {}, 0.0, {"甲製材"}},
        {"all three", 0, QStringLiteral("乙"), 50.0, {"乙製材"}},
        {"nothing", 1, QStringLiteral("丙"), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableFixture t;
        t.filter.SetKind(c.kind);
        t.filter.SetText(c.text);
        t.filter.SetWithinKm(c.km);
        EXPECT_EQ(t.Names(), c.expected);
        EXPECT_EQ(t.filter.CountText(), QStringLiteral("%1 / 5 件").arg(c.expected.size()));
    }
}

TEST(BusinessTable, FindsTheRowOfABusinessUnlessFilteredOut)
{
    TableFixture t;
    t.filter.sort(TBusinessTableModel::DistanceColumn, Qt::DescendingOrder);
    // RowOf takes the kind and the entry in that kind's list, counted from 1, and gives the row as
    // filtered and sorted, or -1.
    EXPECT_EQ(t.filter.RowOf(0, 1), 0); // 丙製材, the farthest
    EXPECT_EQ(t.filter.RowOf(1, 1), 2); // 乙合板
    EXPECT_EQ(t.filter.RowOf(1, 2), -1); // no such business
    t.filter.SetKind(0);
    EXPECT_EQ(t.filter.RowOf(1, 1), -1);
    EXPECT_EQ(t.filter.index(0, TBusinessTableModel::ProductsColumn).data().toString(), QStringLiteral("製材品"));
}

} // namespace
} // namespace tembrook::test
