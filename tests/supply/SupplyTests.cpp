// Reach sets, summed supply, contributions, woodsheds and the harvest map's
// classes on small regions built in the test.
#include "map/HarvestMap.h"
#include "supply/ReachSupply.h"
#include "supply/SupplyTables.h"
#include "supply/Woodshed.h"
#include "export/TableWriters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

using namespace tembrook;

namespace {

// Every pair without a road, except the ones set.
std::unique_ptr<TRegion> Roadless()
{
    // Municipality numbers start at 1 and index the tables directly, so the loops run from 1 to
    // MunicipalityCount inclusive.
    auto region = std::make_unique<TRegion>();
    for (int a = 1; a <= MunicipalityCount; ++a) {
        region->ShichosonData[std::size_t(a)].Name = QStringLiteral("町%1").arg(a);
        // The zero on the diagonal keeps each municipality within its own reach even when it has
        // no road at all.
        for (int b = 1; b <= MunicipalityCount; ++b) region->Kukankyori[a][b] = a == b ? 0.0 : NoRoadDistance;
    }
    return region;
}

// Sets both directions, because the matrix holds each ordered pair separately and a reach may be
// asked for from either end.
void Road(TRegion& region, int a, int b, double km)
{
    region.Kukankyori[a][b] = km;
    region.Kukankyori[b][a] = km;
}

// Takes indexes, not measures: species 0 to 2 in these tests, and d as the diameter class, of
// which class 3 is reported as diameter 60 further down.
void SetLogs(TRegion& region, int no, int species, int d, int logs)
{
    region.ShichosonData[std::size_t(no)].KeibetsuNum[std::size_t(species)][std::size_t(d)] = logs;
}

// Keeps the order of the members, so comparing the result checks the sorting as well as the
// membership.
std::vector<int> Numbers(const std::vector<TReachMember>& members)
{
    std::vector<int> numbers;
    for (const TReachMember& m : members) numbers.push_back(m.No);
    return numbers;
}

// Name becomes the last part of the generated test name, so it must be unique and hold only
// characters GoogleTest accepts there.
struct TReachCase {
    const char* Name;
    int No;
    int Km;
    std::vector<int> Expected; // in order: no, then by distance and number
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TReachCase; failures then show this text.
void PrintTo(const TReachCase& c, std::ostream* out)
{
    *out << c.Name << ": " << c.No << " within " << c.Km << " km";
}

class ReachSetTest : public ::testing::TestWithParam<TReachCase> {};

// Roads from 10: 20 at 49.9, 30 at 50 (not under 50), 40 and 41 at 99.9, 50 at 149.99, 60 at 150;
// 70 has no road (999) and is never within reach.
TEST_P(ReachSetTest, TakesRoadDistancesStrictlyUnderTheReach)
{
    auto region = Roadless();
    Road(*region, 10, 20, 49.9);
    Road(*region, 10, 30, 50);
    Road(*region, 10, 41, 99.9);
    Road(*region, 10, 40, 99.9);
    Road(*region, 10, 50, 149.99);
    Road(*region, 10, 60, 150);
    const TReachCase& c = GetParam();
    EXPECT_EQ(Numbers(ReachSet(*region, c.No, c.Km)), c.Expected);
}

// 70 has no road and yields just itself, while 0 and 180 are not municipality numbers and yield an
// empty set instead of an error.
INSTANTIATE_TEST_SUITE_P(Reaches, ReachSetTest,
                         ::testing::Values(TReachCase{"Km50", 10, 50, {10, 20}},
                                           TReachCase{"Km100", 10, 100, {10, 20, 30, 40, 41}},
                                           TReachCase{"Km150", 10, 150, {10, 20, 30, 40, 41, 50}},
                                           TReachCase{"IslandKeepsItself", 70, 150, {70}},
                                           TReachCase{"NotAMunicipality", 0, 150, {}},
                                           TReachCase{"BeyondTheTable", 180, 150, {}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ReachSupply, SumsTheMembersPerSpeciesAndClassAndNothingElse)
{
    auto region = Roadless();
    Road(*region, 1, 2, 30);
    Road(*region, 1, 3, 120);
    SetLogs(*region, 1, 0, 6, 200'000'000);
    SetLogs(*region, 2, 0, 6, 2'000'000'000); // a sum past the largest Integer must not wrap
    SetLogs(*region, 2, 2, 28, 7);
    SetLogs(*region, 3, 1, 10, 5);
    SetLogs(*region, 4, 1, 10, 1000); // no road from 1

    // Under 100 km, 1 reaches itself and 2 (30 km); 3 at 120 km stays out, which is why species 1
    // sums to 0 here.
    const TReachSupply near = ReachSupply(*region, 1, 100);
    EXPECT_EQ(near.Logs[0][6], 2'200'000'000LL);
    EXPECT_EQ(near.Logs[2][28], 7);
    EXPECT_EQ(near.Logs[1][10], 0);
    // The sums are 64-bit; narrowing them to the region's table type stops at the largest int, so
    // 2,200,000,000 becomes 2,147,483,647.
    EXPECT_EQ(ClampedKeibetsu(near.Logs)[0][6], 2'147'483'647);

    // The wider reach adds 3 and its 5 logs; 4 remains outside whatever the reach, so its 1000
    // logs must not appear.
    const TReachSupply far = ReachSupply(*region, 1, 150);
    EXPECT_EQ(far.Logs[1][10], 5);
    EXPECT_EQ(SpeciesTotals(far.Logs), (TSpeciesLogs{2'200'000'000LL, 5, 7}));
    // All logs of species 0 lie in class 6, just below the range that starts at 7, so nothing is
    // counted.
    EXPECT_EQ(SpeciesLogs(far.Logs, 0, 7, 28), 0);
}

TEST(ReachSupply, ContributionsComeLargestFirstWithTheirShares)
{
    auto region = Roadless();
    Road(*region, 1, 2, 30);
    Road(*region, 1, 3, 20);
    SetLogs(*region, 1, 0, 6, 10);
    SetLogs(*region, 2, 1, 8, 60);
    SetLogs(*region, 3, 2, 8, 30);
    // By distance the order would be 1, 3, 2; by logs it is 2 (60), 3 (30), 1 (10), so the
    // expected rows tell the two sortings apart.
    const std::vector<TContribution> rows = Contributions(*region, ReachSupply(*region, 1, 50));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].No, 2);
    EXPECT_EQ(rows[1].No, 3);
    EXPECT_EQ(rows[2].No, 1);
    // Shares are percentages of the whole reach: 60 of 10 + 60 + 30 = 100 logs.
    EXPECT_DOUBLE_EQ(rows[0].Share, 60.0);
    EXPECT_DOUBLE_EQ(rows[0].Distance, 30.0);
    EXPECT_EQ(rows[0].Logs, (TSpeciesLogs{0, 60, 0}));
}

TEST(ReachSupply, JsonCarriesTheReachBesideThePredictRows)
{
    auto region = Roadless();
    Road(*region, 5, 6, 42.5);
    SetLogs(*region, 6, 1, 3, 12);
    const TTable table = SupplyLogTable(*region, ReachSupply(*region, 5, 50), 1);
    const QJsonObject json = QJsonDocument::fromJson(TableJson(table)).object();
    EXPECT_EQ(json["km"].toInt(), 50);
    const QJsonArray members = json["municipalities"].toArray();
    // 5 itself comes first at distance 0, so the neighbour 6 is the second member.
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members[1].toObject()["number"].toInt(), 6);
    EXPECT_EQ(members[1].toObject()["name"].toString(), QStringLiteral("町6"));
    EXPECT_DOUBLE_EQ(members[1].toObject()["distance"].toDouble(), 42.5);
    const QJsonArray rows = json["rows"].toArray();
    ASSERT_EQ(rows.size(), ClassCount); // one species asked for
    // With a single species the rows follow the class index from 0, so row 3 is class 3, where the
    // 12 logs were set.
    EXPECT_EQ(rows[3].toObject()["species"].toInt(), 1);
    EXPECT_EQ(rows[3].toObject()["diameter"].toInt(), 60);
    EXPECT_EQ(rows[3].toObject()["logs"].toInt(), 12);
}

TEST(Woodshed, SharesTheReachAmongThePlantsOfTheKindInIt)
{
    auto region = Roadless();
    Road(*region, 1, 2, 40);
    Road(*region, 1, 3, 80);
    Road(*region, 2, 3, 45);
    SetLogs(*region, 1, 0, 6, 300);
    SetLogs(*region, 2, 1, 6, 100);
    SetLogs(*region, 3, 2, 6, 50);
    TKojoList& saws = region->Kojo[0];
    // Plants are numbered from 1 up to Num, whereas the resulting vector starts at 0: sheds[0]
    // belongs to Spec[1].
    saws.Num = 4;
    saws.Spec[1].ShichosonNo = 1;
    saws.Spec[2].ShichosonNo = 2;
    saws.Spec[3].ShichosonNo = 3;
    saws.Spec[4].ShichosonNo = 0; // its municipality was not found
    region->Kojo[1].Num = 1;
    region->Kojo[1].Spec[1].ShichosonNo = 1; // another kind never shares

    const std::vector<TWoodshed> sheds = Woodsheds(*region, 0, 50);
    // The plant without a municipality still gets an entry, which keeps positions aligned with the
    // plant list.
    ASSERT_EQ(sheds.size(), 4u);
    // Under 50 km plant 1 reaches 2 (40 km) but not 3 (80 km), so 300 + 100 = 400 logs are split
    // between two plants.
    EXPECT_EQ(sheds[0].Sharing, (std::vector<int>{1, 2}));
    EXPECT_EQ(sheds[0].Total, 400);
    EXPECT_DOUBLE_EQ(sheds[0].PerPlant(), 200.0);
    // Plant 2 lies within 50 km of both others (40 and 45 km), so 450 logs divided by three plants
    // give 150 each.
    EXPECT_EQ(sheds[1].Sharing, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(sheds[1].Logs, (TSpeciesLogs{300, 100, 50}));
    EXPECT_DOUBLE_EQ(sheds[1].PerPlant(), 150.0);
    EXPECT_EQ(sheds[3].No, 0);
    EXPECT_TRUE(sheds[3].Sharing.empty());

    // A plant without a municipality shows empty cells, not zeros.
    const TTable table = WoodshedTable(*region, 0, 50);
    ASSERT_EQ(table.Rows.size(), 4u);
    EXPECT_FALSE(table.Rows[3][3].Number.has_value());
    // The last column holds the logs per plant; the fallback of -1 makes an empty cell fail the
    // comparison.
    EXPECT_EQ(table.Rows[0].back().Number.value_or(-1), 200.0);
}

TEST(HarvestClasses, QuintilesOfTheMunicipalitiesWithLogs)
{
    auto region = Roadless();
    for (int m = 1; m <= 10; ++m) SetLogs(*region, m, 0, 5, m * 10); // 10 .. 100
    SetLogs(*region, 11, 2, 20, 1000);
    // Ten larch values in five classes give two to each: 10 and 20 in class 0, up to 90 and 100 in
    // class 4. The 1000 sugi logs at 11 must not shift these bounds.
    const THarvestClasses larch = HarvestClasses(*region, {0, 0, ClassCount - 1});
    ASSERT_EQ(larch.Count, 5);
    EXPECT_EQ(larch.Lower[0], 10);
    EXPECT_EQ(larch.Upper[0], 20);
    EXPECT_EQ(larch.Lower[4], 90);
    EXPECT_EQ(larch.Upper[4], 100);
    EXPECT_EQ(larch.ClassOf[1], 0);
    EXPECT_EQ(larch.ClassOf[10], 4);
    EXPECT_EQ(larch.ClassOf[11], -1); // sugi only: no larch
    EXPECT_EQ(larch.ClassOf[12], -1);

    // A diameter range that misses the larch leaves only the sugi municipality.
    const THarvestClasses large = HarvestClasses(*region, {-1, 10, 28});
    // Species -1 takes in every species, but the larch sits in class 5, below the range 10 to 28.
    // One municipality is left with logs, so the five classes shrink to one.
    EXPECT_EQ(large.Count, 1);
    EXPECT_EQ(large.ClassOf[11], 0);
    EXPECT_EQ(large.ClassOf[1], -1);
    // The legend has one entry more than there are classes.
    EXPECT_EQ(HarvestLegendEntries(large).size(), 2u);
}

TEST(HarvestClasses, EqualValuesShareAClass)
{
    auto region = Roadless();
    for (int m = 1; m <= 9; ++m) SetLogs(*region, m, 1, 5, 7);
    SetLogs(*region, 10, 1, 5, 8);
    // Nine values of 7 and one of 8 would put several quintile bounds inside the run of sevens;
    // equal values are never split, so two classes remain.
    const THarvestClasses classes = HarvestClasses(*region, {});
    EXPECT_EQ(classes.Count, 2);
    // The streamed m names the municipality when a comparison in the loop fails.
    for (int m = 1; m <= 9; ++m) EXPECT_EQ(classes.ClassOf[std::size_t(m)], 0) << m;
    EXPECT_EQ(classes.ClassOf[10], 1);
}

} // namespace
