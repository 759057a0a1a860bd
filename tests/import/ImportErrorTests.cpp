// Sources that cannot make a region: each failure names the file (and the line
// where there is one) and leaves neither the region nor a half-made folder.
#include "ImportFixture.h"

#include "import/RegionImport.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace tembrook {
namespace {

// n square municipalities in a row (each 0.01 degrees), in groups of perGroup.
QByteArray Squares(int n, int perGroup)
{
    // Each adjacent raw string ends at its own )" and the compiler joins the pieces, so the quotes
    // inside the JSON need no escapes.
    QString json = QStringLiteral(R"({"type":"FeatureCollection","features":[)");
    for (int i = 0; i < n; ++i) {
        // Twenty squares to a line, then the next line starts 0.01 degrees further north, so the
        // squares never overlap. Square 25 starts at 141.05, 43.01, and square 179 at 141.19,
        // 43.08.
        const double x = 141 + 0.01 * (i % 20), y = 43 + 0.01 * (i / 20);
        // Each arg() fills the lowest marker still left, so the calls must keep the order of the
        // numbers. A marker used twice, such as %5, is filled in one go. The codes run from 10000
        // and stay distinct. The group name comes from integer division: with 13 to a group,
        // squares 0 to 12 share 局0 and square 13 opens 局1.
        json += QStringLiteral(R"(%1{"type":"Feature","properties":{"N03_004":"町%2","N03_007":"%3","subprefecture":"局%4"},)"
                               R"("geometry":{"type":"Polygon","coordinates":[[[%5,%6],[%7,%6],[%7,%8],[%5,%8],[%5,%6]]]}})")
                    .arg(i ? "," : "")
                    .arg(i)
                    .arg(10000 + i)
                    .arg(i / perGroup)
                    .arg(x, 0, 'f', 2)
                    .arg(y, 0, 'f', 2)
                    .arg(x + 0.01, 0, 'f', 2)
                    .arg(y + 0.01, 0, 'f', 2);
    }
    return (json + QStringLiteral("]}")).toUtf8();
}

// One way to break an import that would otherwise succeed. The cases start from the same good
// sources, so a case should spoil one thing only; otherwise the message checked might come from
// another fault.
struct TBadSource {
    const char* Name;
    // Runs after the good files are written and the options filled in. It either points an option
    // at another file or replaces a file in dir under its old name.
    std::function<void(TImportOptions&, const std::filesystem::path& dir)> Spoil;
    const char* File;    // the file the message must name
    const char* Mention; // and what it must say
};

// Lets GoogleTest show a failing case by its name; without this operator it would print the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const TBadSource& c) { return out << c.Name; }

// Carries the parameter only. The folder and the options are made in the test body, so no case
// sees files that another one spoiled.
class ImportErrors : public ::testing::TestWithParam<TBadSource> {};

// Builds a complete set of good sources, lets the case spoil it, then checks three things: the
// import fails, its message names the file and the reason, and no folder is left behind.
TEST_P(ImportErrors, NameTheFileAndLeaveNothing)
{
    QTemporaryDir tmp;
    const std::filesystem::path dir = tmp.path().toStdString();
    // Written as UTF-8 here; the small region's own tests write the same text as Shift-JIS.
    testing::WriteText(dir / "forests.csv", testing::SmallForests().toUtf8());
    testing::WriteText(dir / "businesses.csv", testing::SmallBusinesses());
    TImportOptions o;
    // Must not exist yet. An existing folder is an error of its own, and the check that nothing
    // was left behind relies on it being absent at the start.
    o.Out = dir / "region";
    o.Municipalities = testing::SmallRegionData / "municipalities.geojson";
    o.Roads = testing::SmallRegionData / "roads.osm";
    // The two CSV files lie in the temporary folder so that a case can overwrite them without
    // touching the options.
    o.Forests = dir / "forests.csv";
    o.Businesses = dir / "businesses.csv";
    // Has to come last before the import: earlier, the good files and paths would overwrite what
    // the case spoiled.
    GetParam().Spoil(o, dir);

    const auto imported = ImportRegion(o);
    // Stops here if the import succeeded, since there would be no error to read below.
    ASSERT_FALSE(imported);
    // The message becomes UTF-8 bytes, the same form as the Japanese literals in the table, so a
    // plain byte search finds them.
    const std::string message = imported.Error().toStdString();
    EXPECT_NE(message.find(GetParam().File), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().Mention), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(o.Out));
    // The import's work folder lies beside the region and its name begins with a dot, so it is
    // listed only with QDir::Hidden. Source files and pipes are not folders and do not count as
    // leftovers.
    const QStringList left = QDir(tmp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

// The lambda at the end turns Name into the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sources, ImportErrors,
    ::testing::Values(
        TBadSource{"MissingNameField", [](TImportOptions& o, auto&) { o.NameField = QStringLiteral("N03_999"); },
                   "municipalities.geojson", "名前の欄 N03_999 がありません"},
        TBadSource{"MissingGroupField", [](TImportOptions& o, auto&) { o.GroupField = QStringLiteral("pref"); },
                   "municipalities.geojson", "グループの欄 pref がありません"},
        TBadSource{"MetresWithoutASystem",
                   [](TImportOptions& o, const std::filesystem::path& dir) {
                       // GeoJSON without a crs member is longitude and latitude; these numbers are not.
                       testing::WriteText(dir / "m.geojson", R"({"type":"FeatureCollection","features":[{"type":"Feature",)"
                                                             R"("properties":{"N03_004":"a","N03_007":"1"},"geometry":{"type":"Polygon",)"
                                                             R"("coordinates":[[[500000,4700000],[501000,4700000],[501000,4701000],[500000,4700000]]]}}]})");
                       o.Municipalities = dir / "m.geojson";
                   },
                   "m.geojson", "経度・緯度ではありません"},
        TBadSource{"TooManyMunicipalities",
                   [](TImportOptions& o, const std::filesystem::path& dir) {
                       // One municipality more than the 179 allowed. Groups of 13 keep the other
                       // limits unbroken: 180 squares make 14 groups, which is still allowed, and
                       // no group comes near 30.
                       testing::WriteText(dir / "many.geojson", Squares(180, 13));
                       o.Municipalities = dir / "many.geojson";
                   },
                   "many.geojson", "市町村が 180 あります. 扱えるのは 179 まで"},
        TBadSource{"TooManyGroups",
                   [](TImportOptions& o, const std::filesystem::path& dir) {
                       // A group for each square: 15 groups, one too many, with far fewer than 179
                       // municipalities and one in each group.
                       testing::WriteText(dir / "groups.geojson", Squares(15, 1));
                       o.Municipalities = dir / "groups.geojson";
                   },
                   "groups.geojson", "扱えるのは 14 まで"},
        TBadSource{"TooManyInAGroup",
                   [](TImportOptions& o, const std::filesystem::path& dir) {
                       // All 31 squares fall into one group, one over its limit of 30, while the
                       // counts of municipalities and groups stay low.
                       testing::WriteText(dir / "big.geojson", Squares(31, 31));
                       o.Municipalities = dir / "big.geojson";
                   },
                   "big.geojson", "扱えるのは 30 まで"},
        TBadSource{"ForestAreaNotANumber",
                   [](TImportOptions&, const std::filesystem::path& dir) {
                       testing::WriteText(dir / "forests.csv", "code,area_ha,species_code,age\n01901,2.5,17,30\n01902,two,17,30\n");
                   },
                   "forests.csv:3:", "area_ha \"two\" は面積"},
        TBadSource{"ForestLineTooShort",
                   [](TImportOptions&, const std::filesystem::path& dir) {
                       // The heading is complete, so the fault belongs to the row that stops after
                       // two of the four required items.
                       testing::WriteText(dir / "forests.csv", "code,area_ha,species_code,age\n01901,2.5\n");
                   },
                   "forests.csv:2:", "項目が 2 個しかありません (4 個必要)"},
        TBadSource{"ForestUnknownCode",
                   [](TImportOptions&, const std::filesystem::path& dir) {
                       testing::WriteText(dir / "forests.csv", "code,area_ha,species_code,age\n01901,2.5,17,30\n09999,1,17,30\n");
                   },
                   "forests.csv:3:", "コード 09999 は地域の市町村ではありません"},
        TBadSource{"MoreSubCompartmentsThanTheModelHolds",
                   [](TImportOptions&, const std::filesystem::path& dir) {
                       QByteArray csv = "code,area_ha,species_code,age\n";
                       for (int i = 0; i < 1001; ++i) csv += "01902,1.0,17,30\n";
                       testing::WriteText(dir / "forests.csv", csv);
                   },
                   "forests.csv:1002:", "小班が 1000 を超えます"},
        TBadSource{"BusinessKindOutOfRange",
                   [](TImportOptions&, const std::filesystem::path& dir) {
                       // The kind is a proper number, so it is its range that is refused, not its
                       // form.
                       testing::WriteText(dir / "businesses.csv", "kind,name,address,telephone,products,lon,lat\n7,x,a,t,p,141.05,43.05\n");
                   },
                   "businesses.csv:2:", "kind \"7\""},
        TBadSource{"BusinessMissingColumn",
                   [](TImportOptions&, const std::filesystem::path& dir) {
                       // The row has as many items as the heading, so the missing column is the
                       // only fault, and it is reported at the heading's line.
                       testing::WriteText(dir / "businesses.csv", "kind,name,address,telephone,products,lon\n0,x,a,t,p,141.05\n");
                   },
                   "businesses.csv:1:", "列 lat がありません"},
        TBadSource{"RoadsUnreadable", [](TImportOptions& o, const std::filesystem::path& dir) { o.Roads = dir / "none.osm"; },
                   "none.osm", "ファイルがありません"},
        // Named pipes would wait for a writer for ever: each reader refuses them.
        TBadSource{"MunicipalitiesAPipe",
                   [](TImportOptions& o, const std::filesystem::path& dir) {
                       // Creating the pipe does not block; opening it for reading would, as
                       // nothing ever writes to it. The temporary path lives until the end of the
                       // full expression, so c_str() stays valid during the call.
                       ASSERT_EQ(::mkfifo((dir / "m.geojson").c_str(), 0600), 0);
                       o.Municipalities = dir / "m.geojson";
                   },
                   "m.geojson", "通常のファイルでもフォルダでもありません"},
        TBadSource{"TownHallsAPipe",
                   [](TImportOptions& o, const std::filesystem::path& dir) {
                       // The other cases set no town halls; this one adds the optional layer just
                       // to make it unreadable.
                       ASSERT_EQ(::mkfifo((dir / "halls.geojson").c_str(), 0600), 0);
                       o.TownHalls = dir / "halls.geojson";
                   },
                   "halls.geojson", "通常のファイルでもフォルダでもありません"},
        TBadSource{"ForestsAPipe",
                   [](TImportOptions&, const std::filesystem::path& dir) {
                       // The good file is already there, and mkfifo fails with EEXIST on an
                       // existing name.
                       std::filesystem::remove(dir / "forests.csv");
                       ASSERT_EQ(::mkfifo((dir / "forests.csv").c_str(), 0600), 0);
                   },
                   "forests.csv", "ファイルを読めません"},
        TBadSource{"LeadTimesAPipe",
                   [](TImportOptions& o, const std::filesystem::path& dir) {
                       // Lead times are optional too, and a path that is given but unreadable must
                       // fail rather than fall back to the defaults.
                       ASSERT_EQ(::mkfifo((dir / "Noki.txt").c_str(), 0600), 0);
                       o.LeadTimes = dir / "Noki.txt";
                   },
                   "Noki.txt", "ファイルを読めません"},
        // Values no forest register holds: the prediction would saturate or mean nothing.
        TBadSource{"ForestAreaAbsurd",
                   [](TImportOptions&, const std::filesystem::path& dir) {
                       // Still a finite double, so it parses as a number and only a check of the
                       // range can catch it.
                       testing::WriteText(dir / "forests.csv", "code,area_ha,species_code,age\n01901,1e308,17,30\n");
                   },
                   "forests.csv:2:", "area_ha \"1e308\""},
        TBadSource{"ForestAgeAbsurd",
                   [](TImportOptions&, const std::filesystem::path& dir) {
                       // Fits a 32-bit integer, so the value is not refused for overflow but for
                       // being no plausible age.
                       testing::WriteText(dir / "forests.csv", "code,area_ha,species_code,age\n01901,1,17,30\n01901,1,17,1000000000\n");
                   },
                   "forests.csv:3:", "age \"1000000000\""},
        TBadSource{"ForestAgeNegative",
                   [](TImportOptions&, const std::filesystem::path& dir) {
                       testing::WriteText(dir / "forests.csv", "code,area_ha,species_code,age\n01901,1,17,-3\n");
                   },
                   "forests.csv:2:", "age \"-3\""},
        TBadSource{"ForestSpeciesNegative",
                   [](TImportOptions&, const std::filesystem::path& dir) {
                       testing::WriteText(dir / "forests.csv", "code,area_ha,species_code,age\n01901,1,-1,30\n");
                   },
                   "forests.csv:2:", "species_code \"-1\""},
        TBadSource{"ForestSiteIndexAbsurd",
                   [](TImportOptions&, const std::filesystem::path& dir) {
                       testing::WriteText(dir / "forests.csv", "code,area_ha,species_code,age,site_index\n01901,1,17,30,16\n01901,1,17,30,170\n");
                   },
                   "forests.csv:3:", "site_index \"170\""},
        TBadSource{"ForestDensityAbsurd",
                   [](TImportOptions&, const std::filesystem::path& dir) {
                       // Positive, yet refused: the density has a lower bound above 2, not just
                       // above zero.
                       testing::WriteText(dir / "forests.csv", "code,area_ha,species_code,age,trees_per_ha\n01901,1,17,30,2\n");
                   },
                   "forests.csv:2:", "trees_per_ha \"2\""},
        TBadSource{"ForestsLargerThanTheMunicipality",
                   [](TImportOptions&, const std::filesystem::path& dir) {
                       // The island is 0.04 degrees square, about 1,450 ha.
                       testing::WriteText(dir / "forests.csv", "code,area_ha,species_code,age\n01904,900,17,30\n01904,900,17,30\n");
                   },
                   "forests.csv:3:", "市町村 01904 南島村 の小班の面積の合計 1800.0 ha"},
        TBadSource{"LeadTimesGarbage",
                   [](TImportOptions& o, const std::filesystem::path& dir) {
                       testing::WriteText(dir / "Noki.txt", "heading\r\n1 55 55 50 44 30 25 23 23 26 30 39 50\r\n2 x y\r\n");
                       o.LeadTimes = dir / "Noki.txt";
                   },
                   "Noki.txt:3:", "整数ではない値があります"},
        TBadSource{"CsvNeitherUtf8NorShiftJis",
                   [](TImportOptions&, const std::filesystem::path& dir) {
                       // Windows-1252: "é" then a comma is no Shift-JIS pair.
                       testing::WriteText(dir / "businesses.csv", "kind,name,address,telephone,products,lon,lat\n0,Caf\xE9,a,t,p,141.05,43.05\n");
                   },
                   "businesses.csv:2:", "UTF-8 でも Shift-JIS でもありません (ファイルの 51 バイト目, 0xe9)"},
        TBadSource{"MunicipalitiesMissing", [](TImportOptions& o, const std::filesystem::path& dir) { o.Municipalities = dir / "none.gpkg"; },
                   "none.gpkg", "ファイルがありません"},
        TBadSource{"TwoMunicipalitiesInOnePixel",
                   [](TImportOptions& o, const std::filesystem::path& dir) {
                       // Two squares of a few metres side by side, in a region of some 20 km.
                       testing::WriteText(dir / "m.geojson", testing::FeatureCollection(
                                                                 {{{{"N03_004", "大町"}, {"N03_007", "01901"}}, 141.0, 43.0, 0.2},
                                                                  {{{"N03_004", "粒村"}, {"N03_007", "01902"}}, 141.3, 43.1, 0.00002},
                                                                  {{{"N03_004", "砂村"}, {"N03_007", "01903"}}, 141.30002, 43.1, 0.00002}}));
                       // 0.00002 degrees of latitude is about 2 m. The fixture writes six
                       // decimals, so such small sides survive in the file.
                       o.Municipalities = dir / "m.geojson";
                       // A heading without rows. The usual forests give 01902 a stand of 1.25 ha,
                       // far more than a village of a few square metres holds, and the check on
                       // total area could then speak up first.
                       testing::WriteText(dir / "forests.csv", "code,area_ha,species_code,age\n");
                   },
                   "m.geojson", "は小さく, 画素 (一辺"},
        TBadSource{"BadRoadFilter", [](TImportOptions& o, auto&) { o.RoadFilter = QStringLiteral("highway ==== 1"); }, "roads.osm",
                   "not a valid attribute filter"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Names no source at all, yet the error must be about the folder: the output is checked before the
// sources are missed.
TEST(ImportOutput, AnExistingFolderIsNeverTouched)
{
    QTemporaryDir tmp;
    TImportOptions o;
    // The temporary folder itself is the output, so it exists before the import starts.
    o.Out = tmp.path().toStdString();
    testing::WriteText(o.Out / "keep.txt", "mine");
    const auto imported = ImportRegion(o);
    ASSERT_FALSE(imported);
    EXPECT_TRUE(imported.Error().contains(QStringLiteral("フォルダがすでにあります")));
    // Comparing the content shows that the file was neither removed nor written anew with
    // something else.
    EXPECT_EQ(ReadFileBytes(o.Out / "keep.txt").value(), QByteArray("mine"));
}

} // namespace
} // namespace tembrook
