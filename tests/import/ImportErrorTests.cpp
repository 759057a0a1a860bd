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
    QString json = QStringLiteral(R"({"type":"FeatureCollection","features":[)");
    for (int i = 0; i < n; ++i) {
        const double x = 141 + 0.01 * (i % 20), y = 43 + 0.01 * (i / 20);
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

struct TBadSource {
    const char* Name;
    std::function<void(TImportOptions&, const std::filesystem::path& dir)> Spoil;
    const char* File;    // the file the message must name
    const char* Mention; // and what it must say
};

std::ostream& operator<<(std::ostream& out, const TBadSource& c) { return out << c.Name; }

class ImportErrors : public ::testing::TestWithParam<TBadSource> {};

TEST_P(ImportErrors, NameTheFileAndLeaveNothing)
{
    QTemporaryDir tmp;
    const std::filesystem::path dir = tmp.path().toStdString();
    testing::WriteText(dir / "forests.csv", testing::SmallForests().toUtf8());
    testing::WriteText(dir / "businesses.csv", testing::SmallBusinesses());
    TImportOptions o;
    o.Out = dir / "region";
    o.Municipalities = testing::SmallRegionData / "municipalities.geojson";
    o.Roads = testing::SmallRegionData / "roads.osm";
    o.Forests = dir / "forests.csv";
    o.Businesses = dir / "businesses.csv";
    GetParam().Spoil(o, dir);

    const auto imported = ImportRegion(o);
    ASSERT_FALSE(imported);
    const std::string message = imported.Error().toStdString();
    EXPECT_NE(message.find(GetParam().File), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().Mention), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(o.Out));
    const QStringList left = QDir(tmp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ImportErrors,
    ::testing::Values(
        TBadSource{"MissingNameField", [](TImportOptions& o, auto&) { o.NameField = QStringLiteral("N03_999"); },
                   "municipalities.geojson", "missing name field N03_999"},
        TBadSource{"MissingGroupField", [](TImportOptions& o, auto&) { o.GroupField = QStringLiteral("pref"); },
                   "municipalities.geojson", "missing group field pref"},
        TBadSource{"MetresWithoutASystem",
                   [](TImportOptions& o, const std::filesystem::path& dir) {
                       // GeoJSON without a crs member is longitude and latitude; these numbers are not.
                       testing::WriteText(dir / "m.geojson", R"({"type":"FeatureCollection","features":[{"type":"Feature",)"
                                                             R"("properties":{"N03_004":"a","N03_007":"1"},"geometry":{"type":"Polygon",)"
                                                             R"("coordinates":[[[500000,4700000],[501000,4700000],[501000,4701000],[500000,4700000]]]}}]})");
                       o.Municipalities = dir / "m.geojson";
                   },
                   "m.geojson", "not longitude and latitude"},
        TBadSource{"TooManyMunicipalities",
                   [](TImportOptions& o, const std::filesystem::path& dir) {
                       testing::WriteText(dir / "many.geojson", Squares(180, 13));
                       o.Municipalities = dir / "many.geojson";
                   },
                   "many.geojson", "180 municipalities; the model holds at most 179"},
        TBadSource{"TooManyGroups",
                   [](TImportOptions& o, const std::filesystem::path& dir) {
                       testing::WriteText(dir / "groups.geojson", Squares(15, 1));
                       o.Municipalities = dir / "groups.geojson";
                   },
                   "groups.geojson", "at most 14"},
        TBadSource{"TooManyInAGroup",
                   [](TImportOptions& o, const std::filesystem::path& dir) {
                       testing::WriteText(dir / "big.geojson", Squares(31, 31));
                       o.Municipalities = dir / "big.geojson";
                   },
                   "big.geojson", "at most 30 in a group"},
        TBadSource{"ForestAreaNotANumber",
                   [](TImportOptions&, const std::filesystem::path& dir) {
                       testing::WriteText(dir / "forests.csv", "code,area_ha,species_code,age\n01901,2.5,17,30\n01902,two,17,30\n");
                   },
                   "forests.csv:3:", "area_ha \"two\""},
        TBadSource{"ForestLineTooShort",
                   [](TImportOptions&, const std::filesystem::path& dir) {
                       testing::WriteText(dir / "forests.csv", "code,area_ha,species_code,age\n01901,2.5\n");
                   },
                   "forests.csv:2:", "2 fields; 4 needed"},
        TBadSource{"ForestUnknownCode",
                   [](TImportOptions&, const std::filesystem::path& dir) {
                       testing::WriteText(dir / "forests.csv", "code,area_ha,species_code,age\n01901,2.5,17,30\n09999,1,17,30\n");
                   },
                   "forests.csv:3:", "code 09999 is no municipality"},
        TBadSource{"MoreSubCompartmentsThanTheModelHolds",
                   [](TImportOptions&, const std::filesystem::path& dir) {
                       QByteArray csv = "code,area_ha,species_code,age\n";
                       for (int i = 0; i < 1001; ++i) csv += "01902,1.0,17,30\n";
                       testing::WriteText(dir / "forests.csv", csv);
                   },
                   "forests.csv:1002:", "more than 1000 sub-compartments"},
        TBadSource{"BusinessKindOutOfRange",
                   [](TImportOptions&, const std::filesystem::path& dir) {
                       testing::WriteText(dir / "businesses.csv", "kind,name,address,telephone,products,lon,lat\n7,x,a,t,p,141.05,43.05\n");
                   },
                   "businesses.csv:2:", "kind \"7\""},
        TBadSource{"BusinessMissingColumn",
                   [](TImportOptions&, const std::filesystem::path& dir) {
                       testing::WriteText(dir / "businesses.csv", "kind,name,address,telephone,products,lon\n0,x,a,t,p,141.05\n");
                   },
                   "businesses.csv:1:", "missing column lat"},
        TBadSource{"RoadsUnreadable", [](TImportOptions& o, const std::filesystem::path& dir) { o.Roads = dir / "none.osm"; },
                   "none.osm", "GDAL cannot read it"},
        // Named pipes would wait for a writer for ever: each reader refuses them.
        TBadSource{"MunicipalitiesAPipe",
                   [](TImportOptions& o, const std::filesystem::path& dir) {
                       ASSERT_EQ(::mkfifo((dir / "m.geojson").c_str(), 0600), 0);
                       o.Municipalities = dir / "m.geojson";
                   },
                   "m.geojson", "not a regular file"},
        TBadSource{"TownHallsAPipe",
                   [](TImportOptions& o, const std::filesystem::path& dir) {
                       ASSERT_EQ(::mkfifo((dir / "halls.geojson").c_str(), 0600), 0);
                       o.TownHalls = dir / "halls.geojson";
                   },
                   "halls.geojson", "not a regular file"},
        TBadSource{"ForestsAPipe",
                   [](TImportOptions&, const std::filesystem::path& dir) {
                       std::filesystem::remove(dir / "forests.csv");
                       ASSERT_EQ(::mkfifo((dir / "forests.csv").c_str(), 0600), 0);
                   },
                   "forests.csv", "cannot read the file"},
        TBadSource{"LeadTimesAPipe",
                   [](TImportOptions& o, const std::filesystem::path& dir) {
                       ASSERT_EQ(::mkfifo((dir / "Noki.txt").c_str(), 0600), 0);
                       o.LeadTimes = dir / "Noki.txt";
                   },
                   "Noki.txt", "cannot read the file"},
        TBadSource{"BadRoadFilter", [](TImportOptions& o, auto&) { o.RoadFilter = QStringLiteral("highway ==== 1"); }, "roads.osm",
                   "not a valid attribute filter"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ImportOutput, AnExistingFolderIsNeverTouched)
{
    QTemporaryDir tmp;
    TImportOptions o;
    o.Out = tmp.path().toStdString();
    testing::WriteText(o.Out / "keep.txt", "mine");
    const auto imported = ImportRegion(o);
    ASSERT_FALSE(imported);
    EXPECT_TRUE(imported.Error().contains("exists already"));
    EXPECT_EQ(ReadFileBytes(o.Out / "keep.txt").value(), QByteArray("mine"));
}

} // namespace
} // namespace tembrook
