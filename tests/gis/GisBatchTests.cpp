// tembrook-batch gis on the demo region, read back by GDAL's own programs:
// ogrinfo for the layers, their counts and coordinate systems, ogr2ogr for the
// features and their attributes.
#include "BatchProcess.h"
#include "DemoRegion.h"
#include "WriteFailureSupport.h"

#include "business/Kojo.h"
#include "map/MapRaster.h"
#include "map/ReachMap.h"
#include "map/RegionLoad.h"
#include "platform/FileWrite.h"
#include "platform/TextFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <chrono>
#include <cmath>
#include <numbers>
#include <utility>
#include <map>
#include <ostream>
#include <set>

namespace tembrook {
namespace {

using testing::RunProcess;
using testing::TRun;

class GisBatchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const auto data = testing::DemoRegionDir() / "ShichosonData.csv";
        // Predictions logged by the first run count as fresh for the later ones (2-second file stamps).
        std::filesystem::last_write_time(data, std::chrono::file_clock::now() - std::chrono::hours(1));
        TStatusPanels status;
        region = LoadRegion(testing::DemoRegionDir(), status).release();
        // The centres the markers and the circle stand on, as the batch command counts them.
        EXPECT_TRUE(CountCenters(*region).isEmpty());
    }
    static void TearDownTestSuite()
    {
        delete region;
        region = nullptr;
    }

    TRun Gis(QStringList args) const
    {
        args.prepend("gis");
        args << "--dir" << QString::fromStdString(testing::DemoRegionDir().string());
        return RunProcess(TEMBROOK_BATCH, args);
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // The features of one layer as GeoJSON, as ogr2ogr reads them.
    static QJsonArray Features(const QString& file, const QString& layer)
    {
        const TRun run = RunProcess("ogr2ogr", {"-f", "GeoJSON", "/vsistdout/", file, layer});
        EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
        return QJsonDocument::fromJson(run.Out.toUtf8()).object()["features"].toArray();
    }
    static QJsonObject Feature(const QJsonArray& features, const char* key, int value)
    {
        for (const QJsonValue& f : features)
            if (f["properties"][key].toInt() == value) return f.toObject();
        return {};
    }
    // Layer name -> feature count, from ogrinfo's summary.
    static std::map<QString, int> LayerCounts(const QString& summary)
    {
        std::map<QString, int> counts;
        const QRegularExpression layer(R"(Layer name: (\w+)\n(?:.*\n)*?Feature Count: (\d+))");
        for (auto it = layer.globalMatch(summary); it.hasNext();) {
            const auto m = it.next();
            counts[m.captured(1)] = m.captured(2).toInt();
        }
        return counts;
    }
    static int MarkedBusinesses()
    {
        int n = 0;
        for (const TKojoList& list : region->Kojo)
            for (int i = 1; i <= list.Num; ++i) n += IsMunicipality(list.Spec[i].ShichosonNo) ? 1 : 0;
        return n;
    }

    static inline TRegion* region = nullptr;
    QTemporaryDir dir;
};

TEST_F(GisBatchTest, GeoPackageHoldsEveryMunicipalityAndBusinessWithTheirData)
{
    const QString gpkg = Path("region.gpkg");
    const TRun run = Gis({"--gpkg", gpkg});
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Err, "");
    const TRun info = RunProcess("ogrinfo", {"-so", "-al", gpkg});
    ASSERT_EQ(info.Exit, 0) << info.Err.toStdString();
    EXPECT_EQ(LayerCounts(info.Out), (std::map<QString, int>{{"municipalities", 179}, {"businesses", MarkedBusinesses()}}));
    // Not georeferenced: the system declares pixels (not GeoPackage's undefined one, which declares metres),
    // and every table says what the numbers are.
    EXPECT_TRUE(info.Out.contains(R"(ENGCRS["Raster columns and rows")")) << info.Out.toStdString();
    EXPECT_TRUE(info.Out.contains(R"(LENGTHUNIT["pixel",1])")) << info.Out.toStdString();
    EXPECT_FALSE(info.Out.contains(QRegularExpression(R"re(UNIT\["met(re|er)")re", QRegularExpression::CaseInsensitiveOption)))
        << info.Out.toStdString();
    EXPECT_EQ(info.Out.count("DESCRIPTION=Coordinates are raster columns and rows in pixels"), 2) << info.Out.toStdString();

    // Municipality 7: the region's data and the prediction the log cache holds.
    const QJsonObject seven = Feature(Features(gpkg, "municipalities"), "number", 7);
    const TShichoson& m = region->ShichosonData[7];
    EXPECT_EQ(seven["properties"]["name"].toString(), m.Name);
    EXPECT_EQ(seven["properties"]["subprefecture"].toInt(), m.ShinkokyokuNo);
    EXPECT_EQ(seven["properties"]["sub_compartments"].toInt(), m.HanNum);
    EXPECT_FALSE(seven["properties"].toObject().contains("distance_km"));
    const auto log = ReadTextLines(NumberedFile(testing::DemoRegionDir(), "Logs", "KNum", 7, ".txt"));
    ASSERT_TRUE(static_cast<bool>(log));
    std::array<double, SpeciesCount> logs{};
    for (const QString& line : *log) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if (words.size() == 3) logs[static_cast<std::size_t>(words[0].toInt())] += words[2].toDouble();
    }
    EXPECT_GT(logs[0], 0);
    EXPECT_EQ(seven["properties"]["logs_larch"].toDouble(), logs[0]);
    EXPECT_EQ(seven["properties"]["logs_todo_fir"].toDouble(), logs[1]);
    EXPECT_EQ(seven["properties"]["logs_sugi"].toDouble(), logs[2]);
    EXPECT_EQ(seven["properties"]["harvest_logs"].toDouble(), logs[0] + logs[1] + logs[2]);
    // The harvest map's classes order the municipalities by their logs, five of them, 0 for none.
    std::vector<std::pair<double, int>> classes;
    for (const QJsonValue& f : Features(gpkg, "municipalities"))
        classes.emplace_back(f["properties"]["harvest_logs"].toDouble(), f["properties"]["harvest_class"].toInt());
    std::sort(classes.begin(), classes.end());
    std::set<int> used;
    for (std::size_t i = 0; i < classes.size(); ++i) {
        EXPECT_EQ(classes[i].second == 0, classes[i].first == 0) << classes[i].first;
        if (i > 0) EXPECT_LE(classes[i - 1].second, classes[i].second) << classes[i].first;
        used.insert(classes[i].second);
    }
    for (int k = 1; k <= 5; ++k) EXPECT_TRUE(used.count(k)) << k;
    EXPECT_EQ(seven["geometry"]["type"].toString(), "MultiPolygon");

    // Businesses at their marker positions, with a catalogue where the region has one.
    const QJsonArray businesses = Features(gpkg, "businesses");
    bool catalogueSeen = false;
    for (int kind = 0; kind < KindCount; ++kind) {
        const TSpec& spec = region->Kojo[static_cast<std::size_t>(kind)].Spec[1];
        const TShichoson& place = region->ShichosonData[static_cast<std::size_t>(spec.ShichosonNo)];
        const QPoint at = QPoint(place.CenterX, place.CenterY) + KojoMarkOffset(kind);
        QJsonObject found;
        for (const QJsonValue& b : businesses)
            if (b["properties"]["kind"].toInt() == kind && b["properties"]["name"].toString() == spec.Name) found = b.toObject();
        ASSERT_FALSE(found.isEmpty()) << kind;
        EXPECT_EQ(std::as_const(found)["geometry"]["coordinates"][0].toDouble(), at.x()) << kind;
        EXPECT_EQ(std::as_const(found)["geometry"]["coordinates"][1].toDouble(), at.y()) << kind;
        EXPECT_EQ(std::as_const(found)["properties"]["telephone"].toString(), spec.Denwa);
        EXPECT_EQ(std::as_const(found)["properties"]["address"].toString(), spec.Shozaichi);
        EXPECT_EQ(std::as_const(found)["properties"]["municipality"].toInt(), spec.ShichosonNo);
        EXPECT_EQ(std::as_const(found)["properties"]["catalogues"].isNull(), !spec.Catalog) << kind;
    }
    for (const QJsonValue& b : businesses) catalogueSeen |= !b["properties"]["catalogues"].isNull();
    EXPECT_TRUE(catalogueSeen) << "the demo region lists catalogues";
}

// GEOS (through GDAL's Python bindings) reads the municipalities as a
// coverage: valid polygons, outer rings counter-clockwise and holes clockwise,
// no two neighbours overlapping, no gap or part smaller than a real lake.
TEST_F(GisBatchTest, MunicipalitiesTileTheLandWithoutGapsOrOverlaps)
{
    const QString gpkg = Path("region.gpkg");
    ASSERT_EQ(Gis({"--gpkg", gpkg}).Exit, 0);
    const TRun check = RunProcess("/usr/bin/python3", {COVERAGE_CHECK, gpkg, "municipalities", "number"});
    EXPECT_EQ(check.Exit, 0) << check.Out.toStdString() << check.Err.toStdString();
    EXPECT_EQ(check.Out, "");
}

// A GIS joins each business to the municipality whose polygon holds its
// point (GEOS through GDAL's Python bindings): that must be its own, also where
// simplifying the outline moved a border near the marker's spot.
TEST_F(GisBatchTest, EveryBusinessPointLiesInItsOwnMunicipality)
{
    const QString gpkg = Path("region.gpkg");
    ASSERT_EQ(Gis({"--gpkg", gpkg}).Exit, 0);
    const char* script = R"PY(
import sys
from osgeo import ogr
ogr.UseExceptions()
source = ogr.Open(sys.argv[1])
areas = [(f.GetField('number'), f.GetGeometryRef().Clone()) for f in source.GetLayerByName('municipalities')]
for b in source.GetLayerByName('businesses'):
    point = b.GetGeometryRef()
    holders = [n for n, g in areas if g.Contains(point)]
    if holders != [b.GetField('municipality')]:
        print(b.GetField('kind'), b.GetField('municipality'), holders)
)PY";
    const TRun check = RunProcess("/usr/bin/python3", {"-c", script, gpkg});
    EXPECT_EQ(check.Exit, 0) << check.Err.toStdString();
    EXPECT_EQ(check.Out, "") << "kind, municipality, the polygons that hold the point";
}

TEST_F(GisBatchTest, SelectionAddsDistancesClassesAndTheReachCircle)
{
    const QString gpkg = Path("reach.gpkg"), geojson = Path("reach.geojson");
    const TRun run = Gis({"--gpkg", gpkg, "--select", "7", "--km", "50", "--geojson", geojson});
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    const QJsonArray municipalities = Features(gpkg, "municipalities");
    ASSERT_EQ(municipalities.size(), 179);
    std::set<QString> classes;
    for (const QJsonValue& f : municipalities) {
        const int m = f["properties"]["number"].toInt();
        const QString reachClass = f["properties"]["reach_class"].toString();
        classes.insert(reachClass);
        const double d = region->Distance(7, m);
        if (m == 7) {
            EXPECT_EQ(reachClass, "selected");
        } else {
            const QString expected = d < 50 ? "50" : d < 100 ? "100" : d < 150 ? "150" : "beyond";
            EXPECT_EQ(reachClass, expected) << m;
        }
        if (d >= NoRoadDistance) EXPECT_TRUE(f["properties"]["distance_km"].isNull()) << m;
        else EXPECT_NEAR(f["properties"]["distance_km"].toDouble(), d, 1e-9) << m;
    }
    EXPECT_EQ(classes, (std::set<QString>{"selected", "50", "100", "150", "beyond"}));

    // The map's circle: 50 km around the centre of 7.
    const QJsonArray circle = Features(gpkg, "reach_circle");
    ASSERT_EQ(circle.size(), 1);
    EXPECT_EQ(circle[0]["properties"]["km"].toInt(), 50);
    const TShichoson& centre = region->ShichosonData[7];
    const QJsonArray ring = circle[0]["geometry"]["coordinates"][0].toArray();
    ASSERT_GT(ring.size(), 100);
    for (const QJsonValue& p : ring)
        EXPECT_NEAR(std::hypot(p[0].toDouble() - centre.CenterX, p[1].toDouble() - centre.CenterY), ReachRadius(50), 1e-3);

    // The GeoJSON file: one collection of the same features, each naming its layer.
    const TRun info = RunProcess("ogrinfo", {"-so", "-al", geojson});
    ASSERT_EQ(info.Exit, 0) << info.Err.toStdString();
    EXPECT_TRUE(info.Out.contains(QStringLiteral("Feature Count: %1").arg(179 + MarkedBusinesses() + 1 + 3))) << info.Out.toStdString();
    std::map<QString, int> perLayer;
    for (const QJsonValue& f : Features(geojson, "reach")) ++perLayer[f["properties"]["layer"].toString()];
    EXPECT_EQ(perLayer, (std::map<QString, int>{
                            {"municipalities", 179}, {"businesses", MarkedBusinesses()}, {"reach_circle", 1}, {"reach_classes", 3}}));
    // Raster units said in the file itself, for readers that would take them for degrees.
    const QJsonObject collection = QJsonDocument::fromJson(ReadFileBytes(geojson.toStdString()).value_or(QByteArray())).object();
    EXPECT_TRUE(collection["description"].toString().startsWith("Coordinates are raster columns and rows in pixels"));
    EXPECT_FALSE(collection.contains("crs"));
}

// The distance classes dissolved: one multipolygon per class, valid, no two
// overlapping, each the union of its municipalities (GEOS through GDAL's Python).
TEST_F(GisBatchTest, ReachClassesAreTheDissolvedMunicipalitiesOfEachClass)
{
    const QString gpkg = Path("classes.gpkg");
    ASSERT_EQ(Gis({"--gpkg", gpkg, "--select", "101"}).Exit, 0);
    std::map<QString, std::array<int, 3>> classes;
    for (const QJsonValue& f : Features(gpkg, "reach_classes")) {
        EXPECT_EQ(f["properties"]["municipality"].toInt(), 101);
        EXPECT_EQ(f["geometry"]["type"].toString(), "MultiPolygon");
        classes[f["properties"]["reach_class"].toString()] = {f["properties"]["km_from"].toInt(), f["properties"]["km_to"].toInt(),
                                                             f["properties"]["municipalities"].toInt()};
    }
    std::array<int, 3> members{};
    for (int m = 1; m <= region->Municipalities; ++m) {
        const int c = ReachClass(*region, 101, m);
        if (c <= 3) ++members[static_cast<std::size_t>(std::max(c, 1) - 1)];
    }
    EXPECT_EQ(classes, (std::map<QString, std::array<int, 3>>{
                           {"50", {0, 50, members[0]}}, {"100", {50, 100, members[1]}}, {"150", {100, 150, members[2]}}}));
    const TRun coverage = RunProcess("/usr/bin/python3", {COVERAGE_CHECK, gpkg, "reach_classes", "reach_class"});
    EXPECT_EQ(coverage.Exit, 0) << coverage.Out.toStdString() << coverage.Err.toStdString();
    const TRun dissolve = RunProcess("/usr/bin/python3", {DISSOLVE_CHECK, gpkg});
    EXPECT_EQ(dissolve.Exit, 0) << dissolve.Out.toStdString() << dissolve.Err.toStdString();
    EXPECT_EQ(dissolve.Out, "");
}

TEST_F(GisBatchTest, WorldFileAndEpsgGeoreferenceEveryCoordinate)
{
    // 25 m pixels, no rotation, the top-left pixel's centre at (400000, 4900000) in UTM zone 54 N.
    const QString world = Path("region.bpw"), gpkg = Path("utm.gpkg"), geojson = Path("utm.geojson");
    ASSERT_TRUE(WriteFileAtomically(world.toStdString(), "25\n0\n0\n-25\n400000\n4900000\n").Ok());
    const TRun run = Gis({"--gpkg", gpkg, "--geojson", geojson, "--world-file", world, "--epsg", "32654", "--select", "7"});
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    const TRun info = RunProcess("ogrinfo", {"-so", "-al", gpkg});
    EXPECT_TRUE(info.Out.contains(R"(ID["EPSG",32654])")) << info.Out.toStdString();
    EXPECT_TRUE(info.Out.contains(R"(LENGTHUNIT["metre",1])")) << info.Out.toStdString();
    EXPECT_FALSE(info.Out.contains("raster columns and rows", Qt::CaseInsensitive)) << info.Out.toStdString();
    const TSpec& spec = region->Kojo[1].Spec[1];
    const TShichoson& place = region->ShichosonData[static_cast<std::size_t>(spec.ShichosonNo)];
    const QPoint at = QPoint(place.CenterX, place.CenterY) + KojoMarkOffset(1);
    QJsonObject found;
    for (const QJsonValue& b : Features(gpkg, "businesses"))
        if (b["properties"]["kind"].toInt() == 1 && b["properties"]["name"].toString() == spec.Name) found = b.toObject();
    ASSERT_FALSE(found.isEmpty());
    EXPECT_DOUBLE_EQ(std::as_const(found)["geometry"]["coordinates"][0].toDouble(), 400000 + 25.0 * at.x());
    EXPECT_DOUBLE_EQ(std::as_const(found)["geometry"]["coordinates"][1].toDouble(), 4900000 - 25.0 * (RasterSize - 1 - at.y()));
    // The circle's radius is 100 km in the system's metres, whatever the map's scale.
    const QJsonArray circle = Features(gpkg, "reach_circle");
    ASSERT_EQ(circle.size(), 1);
    const double cx = 400000 + 25.0 * region->ShichosonData[7].CenterX;
    const double cy = 4900000 - 25.0 * (RasterSize - 1 - region->ShichosonData[7].CenterY);
    for (const QJsonValue& p : circle[0]["geometry"]["coordinates"][0].toArray())
        EXPECT_NEAR(std::hypot(p[0].toDouble() - cx, p[1].toDouble() - cy), 100000, 1e-3);

    // GeoJSON is RFC 7946: WGS 84 longitude and latitude, which ogr2ogr's strict mode accepts as it is.
    const TRun json = RunProcess("ogrinfo", {"-so", "-al", geojson});
    EXPECT_TRUE(json.Out.contains(R"(ID["EPSG",4326])")) << json.Out.toStdString();
    const TRun strict = RunProcess("ogr2ogr", {"-f", "GeoJSON", "-lco", "RFC7946=YES", Path("strict.geojson"), geojson});
    EXPECT_EQ(strict.Exit, 0) << strict.Err.toStdString();
    EXPECT_EQ(strict.Err, "");
    int multipolygons = 0;
    for (const QJsonValue& f : Features(geojson, "utm")) {
        // The same geometry types as the GeoPackage's layers, also for a municipality of one part.
        const QString layer = f["properties"]["layer"].toString();
        if (layer == "municipalities" || layer == "reach_classes") {
            EXPECT_EQ(f["geometry"]["type"].toString(), "MultiPolygon") << f["properties"]["number"].toInt();
            ++multipolygons;
        }
        if (layer == "businesses") {
            const double lon = f["geometry"]["coordinates"][0].toDouble(), lat = f["geometry"]["coordinates"][1].toDouble();
            // UTM zone 54 spans 138..144 degrees east; northing 4.9e6 m is about 44 degrees north.
            EXPECT_TRUE(lon > 138 && lon < 146 && lat > 38 && lat < 45) << lon << " " << lat;
        }
    }
    EXPECT_EQ(multipolygons, 179 + 3);
}

// Georeferenced in degrees: the circle is 150 km on the ground around the centre (a great circle, so its
// radius in degrees of longitude is wider than in latitude).
TEST_F(GisBatchTest, CircleInDegreesIsItsKilometresOnTheGlobe)
{
    const QString world = Path("degrees.wld"), gpkg = Path("degrees.gpkg");
    ASSERT_TRUE(WriteFileAtomically(world.toStdString(), "0.004\n0\n0\n-0.003\n139.5\n45.5\n").Ok());
    const TRun run = Gis({"--gpkg", gpkg, "--world-file", world, "--epsg", "4326", "--select", "7", "--km", "150"});
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    const QJsonArray circle = Features(gpkg, "reach_circle");
    ASSERT_EQ(circle.size(), 1);
    const double lon0 = 139.5 + 0.004 * region->ShichosonData[7].CenterX;
    const double lat0 = 45.5 - 0.003 * (RasterSize - 1 - region->ShichosonData[7].CenterY);
    constexpr double degree = std::numbers::pi / 180;
    for (const QJsonValue& p : circle[0]["geometry"]["coordinates"][0].toArray()) {
        const double lon = p[0].toDouble() * degree, lat = p[1].toDouble() * degree;
        // Haversine on the mean earth radius.
        const double h = std::pow(std::sin((lat - lat0 * degree) / 2), 2) +
                         std::cos(lat) * std::cos(lat0 * degree) * std::pow(std::sin((lon - lon0 * degree) / 2), 2);
        EXPECT_NEAR(2 * 6371.0088 * std::asin(std::sqrt(h)), 150, 1e-6);
    }
}

struct TBadGis {
    const char* Name;
    QStringList Args; // after "gis"; OUT, WORLD, BAD and MISSING stand for the output, a good, a broken and a missing world file
    const char* Message;
};

void PrintTo(const TBadGis& c, std::ostream* out)
{
    *out << c.Name;
}

// Arguments are checked before the region is read: an empty folder will do.
class GisBadArguments : public ::testing::TestWithParam<TBadGis> {
protected:
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_P(GisBadArguments, ExitOneWithTheReasonAndNoFile)
{
    const TBadGis& c = GetParam();
    ASSERT_TRUE(WriteFileAtomically(Path("good.wld").toStdString(), "1\n0\n0\n-1\n0\n0\n").Ok());
    ASSERT_TRUE(WriteFileAtomically(Path("bad.wld").toStdString(), "1\n0\nzero\n-1\n0\n0\n").Ok());
    ASSERT_TRUE(WriteFileAtomically(Path("huge.wld").toStdString(), "1e308\n0\n0\n-1e308\n1e308\n1e308\n").Ok());
    ASSERT_TRUE(WriteFileAtomically(Path("metres.wld").toStdString(), "25\n0\n0\n-25\n400000\n4900000\n").Ok());
    ASSERT_TRUE(WriteFileAtomically(Path("degrees.wld").toStdString(), "0.0003\n0\n0\n-0.0003\n141.5\n43.9\n").Ok());
    ASSERT_EQ(::mkfifo(Path("pipe.wld").toLocal8Bit().constData(), 0600), 0);
    const std::map<QString, QString> files{{"OUT", Path("out.gpkg")},    {"WORLD", Path("good.wld")},
                                           {"BAD", Path("bad.wld")},     {"MISSING", Path("none.wld")},
                                           {"HUGE", Path("huge.wld")},   {"PIPE", Path("pipe.wld")},
                                           {"SAME", Path("./out.gpkg")}, {"METRES", Path("metres.wld")},
                                           {"DEGREES", Path("degrees.wld")}};
    QStringList args;
    for (const QString& a : c.Args) args << (files.count(a) ? files.at(a) : a);
    const TRun run = RunProcess(TEMBROOK_BATCH, QStringList{"gis"} + args + QStringList{"--dir", dir.path()});
    EXPECT_EQ(run.Exit, 1);
    const QString first = run.Err.section('\n', 0, 0);
    EXPECT_TRUE(first.startsWith("tembrook-batch gis: ")) << run.Err.toStdString();
    EXPECT_TRUE(first.contains(QString::fromUtf8(c.Message))) << run.Err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("out.gpkg")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GisBadArguments,
    ::testing::Values(
        TBadGis{"NoGpkg", {"--select", "7"}, "--gpkg is required"},
        TBadGis{"RepeatedOption", {"--gpkg", "OUT", "--gpkg", "WORLD"}, "option --gpkg is given twice"},
        TBadGis{"WorldFileAlone", {"--gpkg", "OUT", "--world-file", "WORLD"}, "--world-file and --epsg go together"},
        TBadGis{"EpsgAlone", {"--gpkg", "OUT", "--epsg", "32654"}, "--world-file and --epsg go together"},
        TBadGis{"UnknownEpsg", {"--gpkg", "OUT", "--world-file", "WORLD", "--epsg", "999999"}, "EPSG code 999999 is unknown"},
        TBadGis{"EpsgText", {"--gpkg", "OUT", "--world-file", "WORLD", "--epsg", "utm"}, "--epsg must be 1..999999, not 'utm'"},
        TBadGis{"BrokenWorldFile", {"--gpkg", "OUT", "--world-file", "BAD", "--epsg", "32654"}, "line 3: 'zero' is not a number"},
        // A world file in the units of another system: every coordinate would be misplaced.
        TBadGis{"MetresForDegrees", {"--gpkg", "OUT", "--world-file", "METRES", "--epsg", "4326"}, "off the globe: EPSG code 4326 counts degrees"},
        TBadGis{"DegreesForMetres", {"--gpkg", "OUT", "--world-file", "DEGREES", "--epsg", "32654"}, "EPSG code 32654 counts metres"},
        TBadGis{"GeocentricEpsg", {"--gpkg", "OUT", "--world-file", "METRES", "--epsg", "4978"}, "neither longitude and latitude nor a map projection"},
        TBadGis{"MissingWorldFile", {"--gpkg", "OUT", "--world-file", "MISSING", "--epsg", "32654"}, "cannot be read"},
        // Finite numbers whose products overflow: every geometry would be null.
        TBadGis{"HugeWorldFile", {"--gpkg", "OUT", "--world-file", "HUGE", "--epsg", "32654"}, "beyond ±1e10"},
        // A named pipe would wait for a writer for ever.
        TBadGis{"PipeAsWorldFile", {"--gpkg", "OUT", "--world-file", "PIPE", "--epsg", "32654"}, "cannot be read"},
        TBadGis{"SameFileTwice", {"--gpkg", "OUT", "--geojson", "SAME"}, "--gpkg and --geojson name the same file"},
        TBadGis{"SelectZero", {"--gpkg", "OUT", "--select", "0"}, "--select must be 1..179, not '0'"},
        TBadGis{"Km", {"--gpkg", "OUT", "--select", "7", "--km", "70"}, "--km must be 50, 100 or 150"},
        TBadGis{"Positional", {"--gpkg", "OUT", "7"}, "unexpected argument '7'"}),
    [](const auto& info) { return std::string(info.param.Name); });

// GDAL is a module loaded on first use: without it the GIS files fail with
// the reason (exit status 3, no file), and what needs no GDAL still works.
TEST_F(GisBatchTest, WithoutTheGdalModuleGisFailsWithTheReasonAndCheckStillRuns)
{
    const QString missing = Path("nowhere") + "/libtembrook_gdal.so";
    ASSERT_TRUE(WriteFileAtomically(Path("region.wld").toStdString(), "1\n0\n0\n-1\n0\n0\n").Ok());
    qputenv("TEMBROOK_GDAL_MODULE", missing.toUtf8());
    const TRun gis = Gis({"--gpkg", Path("region.gpkg")});
    const TRun epsg = Gis({"--gpkg", Path("region.gpkg"), "--world-file", Path("region.wld"), "--epsg", "4326"});
    const TRun check = RunProcess(TEMBROOK_BATCH, {"check", "--dir", QString::fromStdString(testing::DemoRegionDir().string())});
    qunsetenv("TEMBROOK_GDAL_MODULE");
    EXPECT_EQ(gis.Exit, 3);
    EXPECT_TRUE(gis.Err.contains("GDAL is not available") && gis.Err.contains(missing)) << gis.Err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("region.gpkg")));
    EXPECT_EQ(epsg.Exit, 1);
    EXPECT_TRUE(epsg.Err.contains("GDAL is not available")) << epsg.Err.toStdString();
    EXPECT_EQ(check.Exit, 0) << check.Err.toStdString();
    EXPECT_TRUE(check.Out.contains("municipalities 179"));
}

// A full disk: the GeoPackage that stood there stays byte for byte; the message
// names the file and the system's reason; exit status 3.
TEST_F(GisBatchTest, FailedWriteKeepsTheOldFileAndGivesExitThree)
{
    const QString missing = Path("missing") + "/region.gpkg";
    const TRun noFolder = Gis({"--gpkg", missing});
    EXPECT_EQ(noFolder.Exit, 3);
    EXPECT_TRUE(noFolder.Err.contains(missing) && noFolder.Err.contains("No such file or directory")) << noFolder.Err.toStdString();
    EXPECT_FALSE(QFile::exists(missing));

    testing::TFailingWrites fs;
    const auto gpkg = fs.Dir() / "region.gpkg";
    const QByteArray old("last week's GeoPackage");
    ASSERT_TRUE(WriteFileAtomically(gpkg, old).Ok());
    fs.Fill();
    const TRun full = Gis({"--gpkg", QString::fromStdString(gpkg.string())});
    EXPECT_EQ(full.Exit, 3);
    EXPECT_TRUE(full.Err.contains(fs.Reason())) << full.Err.toStdString();
    EXPECT_EQ(ReadFileBytes(gpkg), old);
}

} // namespace
} // namespace tembrook
