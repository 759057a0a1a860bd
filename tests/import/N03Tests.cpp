// Boundary layers shaped as the national boundary data is published: offices
// in N03_002, designated cities in wards, features without a code, features a
// planner leaves out; and prefectures without offices, whose groups the
// import forms itself.
#include "ImportFixture.h"

#include "import/RegionImport.h"
#include "map/MapRaster.h"
#include "map/RegionLoad.h"
#include "platform/TextFile.h"

#include <QTemporaryDir>
#include <map>
#include <set>

namespace tembrook {
namespace {

using testing::TSquareFeature;

// One square feature with its south-west corner in degrees. A null pointer for office, district or
// code leaves that property without a value, and a size of 0 gives a feature without geometry.
TSquareFeature N03(const char* office, const char* district, const char* name, const char* code, double west, double south,
                   double size = 0.05)
{
    return {{{"N03_001", "南北県"}, {"N03_002", office}, {"N03_003", district}, {"N03_004", name}, {"N03_007", code}}, west, south, size};
}

// Two designated cities whose wards share a name (緑区), a district of two
// towns, an unassigned area without a code and two far villages to leave out.
std::vector<TSquareFeature> Prefecture()
{
    // The large squares are 0.05 degrees wide and placed 0.05 apart, so neighbours share sides.
    // The island part covers latitudes 42.96 to 42.97 and so doesn't touch its ward, which begins
    // at 43.00: the two belong together only by their code 01102.
    return {N03("東部振興局", "港市", "緑区", "01101", 141.00, 43.00),
            N03("東部振興局", "港市", "東区", "01102", 141.05, 43.00),
            N03("東部振興局", "港市", "東区", "01102", 141.06, 42.96, 0.01), // an island part of the ward
            N03("東部振興局", "山市", "緑区", "01131", 141.10, 43.00),
            N03("東部振興局", "山市", "西区", "01132", 141.15, 43.00),
            N03("西部振興局", "北郡", "川町", "01201", 141.00, 43.05),
            N03("西部振興局", "北郡", "丘村", "01202", 141.05, 43.05),
            N03("西部振興局", nullptr, "所属未定地", nullptr, 141.10, 43.05),
            N03("西部振興局", "沖郡", "離島村", "01695", 141.20, 43.20),
            N03("西部振興局", "沖郡", "遠島村", "01696", 141.25, 43.20)};
}

// Gives each test its own folder with a complete set of inputs and the options to import them. A
// test changes an option or overwrites an input file first, then calls ImportRegion, and reads the
// result back through Imported.
class N03Import : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        testing::WriteText(Path("n03.geojson"), testing::FeatureCollection(Prefecture()));
        // No feature carries 01100. The code comes into being only when the wards 01101 and 01102
        // are merged into their city, so this line tests that forests are matched after the merge.
        testing::WriteText(Path("forests.csv"), "code,area_ha,species_code,age\n01100,2.0,17,30\n01202,1.0,2,40\n");
        testing::WriteText(Path("businesses.csv"), "kind,name,address,telephone,products,lon,lat\n");
        o.Out = Path("region");
        o.Municipalities = Path("n03.geojson");
        o.Roads = testing::SmallRegionData / "roads.osm";
        o.Forests = Path("forests.csv");
        o.Businesses = Path("businesses.csv");
        o.Where = QStringLiteral("N03_004 NOT IN ('離島村', '遠島村')");
    }
    std::filesystem::path Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }

    // Name -> (group name, ShichosonCode.csv code) of the imported region.
    std::map<QString, std::pair<QString, QString>> Imported()
    {
        // Loads the region from the output folder, so the tests compare what was written and not
        // what the importer held in memory. The import must have succeeded before this is called.
        TStatusPanels status;
        const auto region = LoadRegion(o.Out, status);
        EXPECT_TRUE(CountCenters(*region).isEmpty());
        const auto codes = ReadFileBytes(o.Out / "ShichosonCode.csv");
        std::map<QString, std::pair<QString, QString>> found;
        // The first line holds the column headings and is dropped.
        for (const QString& line : SplitLines(DecodeText(codes.value())).mid(1)) {
            const QStringList f = SplitCsv(line);
            // Field 4 is the highest one read, hence the minimum of five; shorter lines are passed
            // over.
            if (f.size() >= 5) found[f[3]] = {f[1], f[4]};
        }
        // The map is keyed by name, so two municipalities of the same name would fall into one
        // entry and make this count too small. That is how two wards both left as 緑区 would show
        // up.
        EXPECT_EQ(static_cast<int>(found.size()), region->Municipalities);
        return found;
    }

    QTemporaryDir dir;
    TImportOptions o;
};

TEST_F(N03Import, WardsBecomeTheirCityGroupedByOffice)
{
    const auto imported = ImportRegion(o);
    ASSERT_TRUE(imported) << imported.Error().toStdString();
    const QString said = imported.Value().Warnings.join('\n');
    EXPECT_TRUE(said.contains(QStringLiteral("コードのない地物 1 個"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("--where で 2 個"))) << said.toStdString();
    using Row = std::pair<QString, QString>;
    // Of the ten features two are filtered out and one has no code. The remaining seven make four
    // municipalities: three parts of 港市, two of 山市 and the two towns. A merged city takes its
    // wards' code with the last digit zero, as 01131 and 01132 give 01130.
    const std::map<QString, Row> want = {{QStringLiteral("港市"), {QStringLiteral("東部振興局"), QStringLiteral("01100")}},
                                         {QStringLiteral("山市"), {QStringLiteral("東部振興局"), QStringLiteral("01130")}},
                                         {QStringLiteral("川町"), {QStringLiteral("西部振興局"), QStringLiteral("01201")}},
                                         {QStringLiteral("丘村"), {QStringLiteral("西部振興局"), QStringLiteral("01202")}}};
    EXPECT_EQ(Imported(), want);
    // The forests line of the city's own code found the merged city.
    TStatusPanels status;
    // Municipalities are numbered from 1 in code order, so number 1 is 01100, and its single
    // forests line gives the one stand expected here.
    EXPECT_EQ(LoadRegion(o.Out, status)->ShichosonData[1].HanNum, 1);
}

TEST_F(N03Import, KeptWardsAreNamedAfterTheirCity)
{
    o.KeepWards = true;
    // With the wards kept there is no municipality 01100, so the fixture's forests file is
    // replaced by one that names a ward.
    testing::WriteText(Path("forests.csv"), "code,area_ha,species_code,age\n01131,2.0,17,30\n");
    const auto imported = ImportRegion(o);
    ASSERT_TRUE(imported) << imported.Error().toStdString();
    const auto got = Imported();
    std::set<QString> names;
    for (const auto& [name, row] : got) names.insert(name);
    // Seven features give six names, because the two parts of 港市東区 share a code. The city's name
    // in front keeps the two 緑区 apart.
    EXPECT_EQ(names, (std::set<QString>{QStringLiteral("港市緑区"), QStringLiteral("港市東区"), QStringLiteral("山市緑区"),
                                         QStringLiteral("山市西区"), QStringLiteral("川町"), QStringLiteral("丘村")}));
    EXPECT_EQ(got.at(QStringLiteral("山市緑区")).second, QStringLiteral("01131"));
}

TEST_F(N03Import, AMunicipalityWithoutGeometryStopsUnlessLeftOut)
{
    auto features = Prefecture();
    features.push_back(N03("西部振興局", "北郡", "空村", "01203", 0, 0, 0)); // null geometry
    testing::WriteText(Path("n03.geojson"), testing::FeatureCollection(features));
    // One line belongs to the town without geometry, so leaving that town out must also skip
    // exactly one forests line, which the second half checks.
    testing::WriteText(Path("forests.csv"), "code,area_ha,species_code,age\n01201,2.0,17,30\n01203,1.0,17,30\n");
    const auto refused = ImportRegion(o);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.Error().contains(QStringLiteral("市町村 01203 空村 に形状がありません"))) << refused.Error().toStdString();
    // A refused import must leave no output folder behind; the second import below writes to the
    // same path.
    EXPECT_FALSE(std::filesystem::exists(o.Out));

    o.LeaveOutEmpty = true;
    const auto imported = ImportRegion(o);
    ASSERT_TRUE(imported) << imported.Error().toStdString();
    const QString said = imported.Value().Warnings.join('\n');
    EXPECT_TRUE(said.contains(QStringLiteral("形状のない市町村 01203 空村 を除きました"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("小班 1 行を読み飛ばしました"))) << said.toStdString();
    EXPECT_EQ(Imported().count(QStringLiteral("空村")), 0u);
}

TEST_F(N03Import, AnInvalidWhereIsRefused)
{
    // This can't be parsed as a condition, so the import has to report the option by name and not
    // just keep or drop every feature.
    o.Where = QStringLiteral("N03_004 ==== 1");
    const auto imported = ImportRegion(o);
    ASSERT_FALSE(imported);
    EXPECT_TRUE(imported.Error().contains(QStringLiteral("--where の条件"))) << imported.Error().toStdString();
}

// ---- Groups formed by the import ----

// rows x columns squares of 0.01 degrees without a group field, districts of
// the first three columns in pairs of rows, and one island far out.
std::vector<TSquareFeature> Towns(int rows, int columns)
{
    // The features hold bare pointers, so the strings must outlive this function, which a local
    // vector would not. The next call clears them: use the result of one call before making
    // another.
    static std::vector<QByteArray> text; // the features point into it
    text.clear();
    // Each town stores three strings and the island three more: for 6 x 9 towns that is 54 * 3 + 3
    // = 165, so the vector never grows while it is being filled.
    text.reserve(static_cast<std::size_t>(rows * columns) * 3 + 3);
    std::vector<TSquareFeature> features;
    // Codes start at 20000 and keep five digits, so sorting them as text or as numbers gives the
    // same order as the town numbers. The test relies on this to get from a municipality back to
    // its square.
    const auto add = [&](int number, const QByteArray& district, double west, double south) {
        text.push_back("町" + QByteArray::number(number));
        const char* name = text.back().constData();
        text.push_back(QByteArray::number(20000 + number));
        const char* code = text.back().constData();
        text.push_back(district);
        features.push_back({{{"N03_003", district.isEmpty() ? nullptr : text.back().constData()}, {"N03_004", name}, {"N03_007", code}},
                            west, south, 0.01});
    };
    // Squares are as wide as their spacing, so the grid has no gaps. Rows 0 and 1 of the first
    // three columns form 郡0, rows 2 and 3 郡1, and so on, six towns each; the other columns have no
    // district.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            add(r * columns + c, c < 3 ? "郡" + QByteArray::number(r / 2) : QByteArray(), 141 + 0.01 * c, 43 + 0.01 * r);
    // The island takes the number after the last town, 54 in a 6 x 9 grid, and lies 0.05 degrees
    // beyond the grid's corner in both directions.
    add(rows * columns, {}, 141 + 0.01 * columns + 0.05, 43 + 0.01 * rows + 0.05);
    return features;
}

TEST(FormedGroups, ContiguousAndWithinTheModel)
{
    QTemporaryDir dir;
    const std::filesystem::path d = dir.path().toStdString();
    constexpr int rows = 6, columns = 9; // 54 towns and the island
    const auto features = Towns(rows, columns);
    testing::WriteText(d / "towns.geojson", testing::FeatureCollection(features));
    testing::WriteText(d / "forests.csv", "code,area_ha,species_code,age\n");
    testing::WriteText(d / "businesses.csv", "kind,name,address,telephone,products,lon,lat\n");
    TImportOptions o;
    o.Out = d / "region";
    o.Municipalities = d / "towns.geojson";
    o.Roads = testing::SmallRegionData / "roads.osm";
    o.Forests = d / "forests.csv";
    o.Businesses = d / "businesses.csv";
    const auto imported = ImportRegion(o);
    ASSERT_TRUE(imported) << imported.Error().toStdString();
    const QString said = imported.Value().Warnings.join('\n');
    EXPECT_TRUE(said.contains(QStringLiteral("グループにまとめました"))) << said.toStdString();
    EXPECT_GT(imported.Value().PixelMetres, 1);

    TStatusPanels status;
    const auto region = LoadRegion(o.Out, status);
    // Fatal on a mismatch, because everything below turns municipality numbers into grid
    // positions.
    ASSERT_EQ(region->Municipalities, rows * columns + 1);
    // A group may hold at most 30 municipalities, as checked below, so 55 need at least two.
    EXPECT_GE(region->Subprefectures, 2);
    EXPECT_LE(region->Subprefectures, SubprefectureCount);
    // Town n is "町n" at row n / columns, column n % columns; number m is code order, so town m - 1.
    std::map<int, std::vector<int>> members;
    for (int m = 1; m <= region->Municipalities; ++m) members[region->ShichosonData[m].ShinkokyokuNo].push_back(m - 1);
    for (const auto& [group, towns] : members) {
        EXPECT_LE(towns.size(), 30u) << group;
        // Contiguous: every town of the group reaches every other through side neighbours
        // of the group (the island reaches across the sea, so it is left out here).
        std::set<int> inGroup(towns.begin(), towns.end()), seen;
        // Besides being across the sea, the island's number would pass for a grid square: from
        // town 45, at the start of the last row, one row further is 45 + 9 = 54.
        inGroup.erase(rows * columns);
        // A group of the island alone has no starting town for the search, and dereferencing
        // begin() of an empty set is undefined.
        if (inGroup.empty()) continue;
        std::vector<int> stack = {*inGroup.begin()};
        while (!stack.empty()) {
            const int t = stack.back();
            stack.pop_back();
            // A town can be pushed by several neighbours; only its first visit goes on, which
            // makes the search end.
            if (!seen.insert(t).second) continue;
            const int r = t / columns, c = t % columns;
            // The column tests stop the search from wrapping round a row's end, where town 8 would
            // otherwise touch town 9. Steps above the first row are negative and dropped; steps
            // below the last are not in the group.
            for (const int u : {c > 0 ? t - 1 : -1, c + 1 < columns ? t + 1 : -1, t - columns, t + columns})
                if (u >= 0 && inGroup.count(u)) stack.push_back(u);
        }
        EXPECT_EQ(seen, inGroup) << "group " << group << " is not contiguous";
        // Named after one of its own.
        const QString name = region->SubprefectureNames[group];
        // Town t is municipality t + 1. The group may carry the plain name of a member or that
        // name followed by ほか.
        const bool own = std::any_of(towns.begin(), towns.end(), [&](int t) {
            return name == region->ShichosonData[t + 1].Name || name == region->ShichosonData[t + 1].Name + QStringLiteral("ほか");
        });
        EXPECT_TRUE(own) << name.toStdString();
    }
    // A district starts as one group and stays together.
    for (int r = 0; r + 1 < rows; r += 2) {
        // The district's first town sets the group that its other five must share. For r = 2 these
        // are municipalities 19 to 21 and, one row on, 28 to 30.
        const int group = region->ShichosonData[r * columns + 1].ShinkokyokuNo;
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(region->ShichosonData[r * columns + c + 1].ShinkokyokuNo, group) << r << "," << c;
            EXPECT_EQ(region->ShichosonData[(r + 1) * columns + c + 1].ShinkokyokuNo, group) << r + 1 << "," << c;
        }
    }
}

} // namespace
} // namespace tembrook
