// The importer against the demo region it must reproduce, and against a small
// hand-made region whose roads come from an OpenStreetMap file.
#include "BatchProcess.h"
#include "ImportFixture.h"

#include "demo/OpenDataSources.h"
#include "harvest/BatchHarvest.h"
#include "harvest/PredictHarvest.h"
#include "import/RegionImport.h"
#include "map/Boundaries.h"
#include "map/MapRaster.h"
#include "map/RegionLoad.h"
#include "model/RegionDeclaration.h"
#include "platform/TextFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <unistd.h>

#include <QRegularExpression>

#include <cmath>
#include <numbers>

namespace tembrook {
namespace {

using testing::RunProcess;

// Road lengths the generator adds for winding that a line through pixel centres does not show.
constexpr double Winding = 1.12;

// Makes one generated region in two forms, the program's own files and open-data sources, imports
// the sources and compares both loaded regions. Generating and importing run once for the whole
// suite, so the tests share the objects and must not rely on changing them.
class DemoRoundTrip : public ::testing::Test {
protected:
    // Both forms are written from the same made object, so a difference found later comes from
    // writing, importing or loading, not from two runs of the generator.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        const QString generated = dir->filePath("generated"), sources = dir->filePath("sources");
        const auto made = region::MakeRegion({});
        region::WriteRegion(generated.toStdString(), made, {});
        region::WriteOpenDataSources(sources.toStdString(), made);
        TImportOptions o;
        const std::filesystem::path src = sources.toStdString();
        // Only named here; the import creates the folder itself and refuses one that exists.
        o.Out = dir->filePath("imported").toStdString();
        // Every source the importer can read is given, optional ones included, so no default value
        // hides a loss.
        o.Municipalities = src / "municipalities.gpkg";
        o.Roads = src / "roads.gpkg";
        o.TownHalls = src / "town_halls.gpkg";
        o.Forests = src / "forests.csv";
        o.Businesses = src / "businesses.csv";
        o.LeadTimes = src / "Noki.txt";
        o.Catalogs = src / "catalogs";
        const auto imported = ImportRegion(o);
        ASSERT_TRUE(imported) << imported.Error().toStdString();
        // Copied to the heap because imported ends with this function while the tests still read
        // the report.
        report = new TImportReport(imported.Value());
        TStatusPanels status;
        // release() hands the region over to a raw static pointer; TearDownTestSuite deletes it.
        original = LoadRegion(generated.toStdString(), status).release();
        copy = LoadRegion(o.Out, status).release();
    }
    // The folder goes last, since deleting the QTemporaryDir also removes the files on disk. If
    // the set-up stopped early, some pointers are still null, and deleting null does nothing.
    static void TearDownTestSuite()
    {
        delete original;
        delete copy;
        delete report;
        delete dir;
    }
    // Static because SetUpTestSuite runs before any test object exists; inline lets them be
    // defined inside the class.
    static inline QTemporaryDir* dir = nullptr;
    static inline TRegion* original = nullptr;
    static inline TRegion* copy = nullptr;
    static inline TImportReport* report = nullptr;
};

// Compares the tables by index, so the import must also give each municipality the same number as
// the generator did, not just keep the names.
TEST_F(DemoRoundTrip, KeepsNamesNumbersAndSubprefectures)
{
    // An ASSERT because the loops below read up to MunicipalityCount.
    ASSERT_EQ(copy->Municipalities, MunicipalityCount);
    EXPECT_EQ(copy->Subprefectures, SubprefectureCount);
    for (int m = 1; m <= MunicipalityCount; ++m) {
        EXPECT_EQ(copy->ShichosonData[m].Name, original->ShichosonData[m].Name) << m;
        EXPECT_EQ(copy->ShichosonData[m].ShinkokyokuNo, original->ShichosonData[m].ShinkokyokuNo) << m;
        EXPECT_EQ(copy->ShichosonData[m].GenbokuNoki[1], original->ShichosonData[m].GenbokuNoki[1]) << m;
    }
    // Goes over all the slots of each subprefecture, so a name too many in an unused slot fails as
    // well as a missing one.
    for (int s = 1; s <= SubprefectureCount; ++s)
        for (int k = 1; k <= MaxNumberInSubprefecture; ++k) EXPECT_EQ(copy->ShichosonName[s][k], original->ShichosonName[s][k]);
    const auto declaration = ReadRegionDeclaration(copy->Dir);
    ASSERT_TRUE(declaration);
    EXPECT_TRUE(declaration->Grid.Wkt.contains(QLatin1String("6680"))) << declaration->Grid.Wkt.left(200).toStdString();
    // Seven sources were set in SetUpTestSuite: municipalities, roads, town halls, forests,
    // businesses, lead times and catalogues.
    EXPECT_EQ(declaration->Sources.size(), 7u); // all but the rivers
    // A SHA-256 sum is 256 bits, which makes 64 hexadecimal digits; an empty or cut one fails.
    for (const auto& s : declaration->Sources) EXPECT_EQ(s.Sha256.size(), 64) << s.File.toStdString();
}

// The two rasters need not share an origin or a pixel size, so pixels are matched through map
// coordinates and not by index.
TEST_F(DemoRoundTrip, LandPixelsKeepTheirMunicipality)
{
    // Each land pixel of the generated raster, found by its coordinates in the imported grid.
    const auto& gt = copy->Grid->GeoTransform;
    // land counts the generated land pixels, same those whose number is found again at the same
    // place.
    long land = 0, same = 0;
    for (int j = 0; j < RasterSize; ++j)
        for (int i = 0; i < RasterSize; ++i) {
            // tbReserved holds the municipality number of a pixel, with 0 for sea.
            const int m = original->Pixel(i, j).tbReserved;
            if (m == 0) continue;
            ++land;
            // Pixel 900 lies at the offset itself; pixel 901 is one SourceMetresPerPixel further
            // east.
            const double x = (i - 900) * region::SourceMetresPerPixel + region::SourceEastingOffset;
            const double y = (j - 900) * region::SourceMetresPerPixel + region::SourceNorthingOffset;
            // gt is a GDAL geotransform: 0 and 3 hold the origin, 1 and 5 the pixel's width and
            // height. floor matters left of the origin: -0.3 becomes -1 and is skipped below,
            // where a bare cast would give column 0.
            const int c = static_cast<int>(std::floor((x - gt[0]) / gt[1]));
            const int row = static_cast<int>(std::floor((y - gt[3]) / gt[5]));
            // Already counted as land, so a pixel that falls outside the imported grid lowers the
            // share instead of being ignored.
            if (c < 0 || row < 0 || c >= RasterSize || row >= RasterSize) continue;
            // Geotransform rows count from the top while Pixel() counts from the bottom, so row 0
            // is read at RasterSize - 1.
            if (copy->Pixel(c, RasterSize - 1 - row).tbReserved == m) ++same;
        }
    // Leaves one percent for pixels along borders, where two grids may fall differently. With no
    // land at all the division gives NaN, which also fails the comparison.
    EXPECT_GE(static_cast<double>(same) / land, 0.99) << same << " of " << land;
    // Every municipality has centre pixels in the counted window.
    EXPECT_TRUE(CountCenters(*copy).isEmpty());
}

// Checks the whole distance table and not a sample, as a single broken junction would change only
// some of the pairs.
TEST_F(DemoRoundTrip, RoadDistancesFollowTheSameRoads)
{
    // The generator's lengths carry a winding factor; the lines are the same
    // roads, where crossings shared by two roads may shorten a route a little.
    int compared = 0;
    double worst = 0;
    // Only b below a, so each pair is compared once and the diagonal is left out. 179
    // municipalities make 179 * 178 / 2 = 15931 pairs.
    for (int a = 1; a <= MunicipalityCount; ++a)
        for (int b = 1; b < a; ++b) {
            const double want = original->Kukankyori[a][b], got = copy->Kukankyori[a][b];
            // A pair must be joined in both regions or in neither. This comes first because
            // NoRoadDistance is a marker, and the arithmetic below would treat it as a length.
            ASSERT_EQ(want == NoRoadDistance, got == NoRoadDistance) << a << "-" << b;
            if (want == NoRoadDistance) continue;
            ++compared;
            // The imported length is raised by the winding before comparing. For a wanted 112 km,
            // an imported 100 km gives 0, and 99 km gives 110.88 and so 0.01.
            worst = std::max(worst, std::abs(got * Winding - want) / want);
        }
    // Without this the test would pass when nearly all pairs were skipped as having no road.
    EXPECT_GT(compared, 10000);
    EXPECT_LE(worst, 0.02) << "largest relative difference";
    // Goes into GoogleTest's XML report, so the margin left under the limit can be followed over
    // time.
    RecordProperty("worst_relative_difference", QString::number(worst).toStdString());
    std::printf("road distances: %d pairs, largest relative difference %.4f\n", compared, worst);
}

// Compares the lists entry by entry, so the order of businesses within a kind must survive the
// import too.
TEST_F(DemoRoundTrip, BusinessesLieInTheSameMunicipality)
{
    // A business the importer could not place would be left out with a warning, so an empty list
    // is expected here.
    EXPECT_TRUE(report->Warnings.isEmpty()) << report->Warnings.join('\n').toStdString();
    for (int k = 0; k < KindCount; ++k) {
        const TKojoList& a = original->Kojo[k];
        const TKojoList& b = copy->Kojo[k];
        // Checked before the entries, because the loop reads both lists up to the length of a.
        // Entries count from 1.
        ASSERT_EQ(a.Num, b.Num) << k;
        for (int i = 1; i <= a.Num; ++i) {
            EXPECT_EQ(a.Spec[i].Name, b.Spec[i].Name);
            EXPECT_EQ(a.Spec[i].ShichosonNo, b.Spec[i].ShichosonNo) << a.Spec[i].Name.toStdString();
            EXPECT_EQ(a.Spec[i].Seihin, b.Spec[i].Seihin);
            EXPECT_EQ(a.Spec[i].Catalog, b.Spec[i].Catalog);
            for (int s = 1; s <= 5; ++s) EXPECT_EQ(a.Spec[i].SeihinShubetsu[s], b.Spec[i].SeihinShubetsu[s]);
        }
    }
}

// First compares the stands that go into the prediction, then runs it on both regions. The
// prediction writes its result into the shared regions.
TEST_F(DemoRoundTrip, PredictionsAreIdentical)
{
    for (int m = 1; m <= MunicipalityCount; ++m) {
        const TShichoson& a = original->ShichosonData[m];
        const TShichoson& b = copy->ShichosonData[m];
        ASSERT_EQ(a.HanNum, b.HanNum) << m;
        for (int h = 1; h <= a.HanNum; ++h) {
            // No tolerance: the area must come through the CSV file without a change from
            // rounding.
            EXPECT_EQ(a.HanData[h].Menseki, b.HanData[h].Menseki);
            EXPECT_EQ(a.HanData[h].JushuCode, b.HanData[h].JushuCode);
            EXPECT_EQ(a.HanData[h].Rinrei, b.HanData[h].Rinrei);
        }
    }
    // One settings object serves both regions, so only the regions can make the results differ.
    const THarvestSettings settings = BatchHarvestSettings("builtin", TEMBROOK_WORKBOOK_DIR);
    TStatusPanels status;
    // The first, a middle and the last municipality; predicting all of them twice would take
    // longer without testing the import further.
    for (int m : {1, 90, 179}) {
        PredictHarvest(*original, m, status, settings);
        PredictHarvest(*copy, m, status, settings);
        EXPECT_EQ(original->ShichosonData[m].KeibetsuNum, copy->ShichosonData[m].KeibetsuNum) << m;
    }
}

// ---- The small hand-made region ----

class SmallRegion : public ::testing::Test {
protected:
    // Prepares the sources and options but runs no import, so each test can still change an option
    // or a file. The folder is new for every test.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The businesses next to it are written as UTF-8: the importer has to find out the
        // encoding of each file by itself.
        testing::WriteText(Path("forests.csv"), EncodeCp932(testing::SmallForests())); // Shift-JIS
        testing::WriteText(Path("businesses.csv"), testing::SmallBusinesses());
        o.Out = Path("region");
        // These two come from the source tree and are only read. A test that needs another layer
        // writes a changed copy into dir.
        o.Municipalities = testing::SmallRegionData / "municipalities.geojson";
        o.Roads = testing::SmallRegionData / "roads.osm";
        o.Forests = Path("forests.csv");
        o.Businesses = Path("businesses.csv");
    }
    // fromLatin1 is enough as long as the names are plain ASCII.
    std::filesystem::path Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }

    // Its destructor removes everything below it, the imported region included.
    QTemporaryDir dir;
    TImportOptions o;
};

// Goes the whole way a user would: import by the command, check by the command, then load and
// compare with values worked out by hand from the sources.
TEST_F(SmallRegion, RunsThroughTheBatchCommandAndLoads)
{
    const auto run = RunProcess(TEMBROOK_BATCH, {"import", "--out", QString::fromStdString(o.Out.string()), "--municipalities",
                                                 QString::fromStdString(o.Municipalities.string()), "--roads",
                                                 QString::fromStdString(o.Roads.string()), "--forests",
                                                 QString::fromStdString(o.Forests.string()), "--businesses",
                                                 QString::fromStdString(o.Businesses.string())});
    // Nothing below makes sense without the region, so the test stops here and shows what the
    // command said.
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains("municipalities 4")) << run.Out.toStdString();
    // The business at sea is reported with its file and line and left out; default lead times are announced.
    EXPECT_TRUE(run.Err.contains("businesses.csv:5:")) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains("Noki.txt")) << run.Err.toStdString();

    const auto check = RunProcess(TEMBROOK_BATCH, {"check", "--dir", QString::fromStdString(o.Out.string()), "--format", "json"});
    ASSERT_EQ(check.Exit, 0) << check.Err.toStdString();
    // Qt's JSON calls give empty values for anything absent, so output that is no JSON ends as a
    // failed comparison below and not as a crash.
    const QJsonObject first = QJsonDocument::fromJson(check.Out.toUtf8()).object().value("rows").toArray().at(0).toObject();
    EXPECT_EQ(first.value("item").toString(), "municipalities");
    EXPECT_EQ(first.value("count").toInt(), 4);

    TStatusPanels status;
    const auto region = LoadRegion(o.Out, status);
    // The loops and the fixed indices below need exactly these sizes.
    ASSERT_EQ(region->Municipalities, 4);
    ASSERT_EQ(region->Subprefectures, 2);
    // Code order; groups in order of their first code; numbers in the group in code order.
    const char16_t* names[] = {u"東浜町", u"西浜町", u"北山村", u"南島村"};
    const int groups[] = {1, 1, 2, 2};
    for (int m = 1; m <= 4; ++m) {
        EXPECT_EQ(region->ShichosonData[m].Name, QString::fromUtf16(names[m - 1]));
        EXPECT_EQ(region->ShichosonData[m].ShinkokyokuNo, groups[m - 1]);
    }
    // 南島村 is the fourth municipality but the second of group 2, so both indices are 2.
    EXPECT_EQ(region->ShichosonName[2][2], QStringLiteral("南島村"));
    EXPECT_TRUE(CountCenters(*region).isEmpty()); // the island parts and the island all have pixels

    // Distances over the OSM ways (the river way is no road): A-M-B straight east, M-C to the north.
    const double kmPerLon = 111.32 * std::cos(43.05 * std::numbers::pi / 180) * 0.9996, kmPerLat = 111.13 * 0.9996;
    // A degree of longitude is about 81.3 km at this latitude, so 0.10 degrees make 8.13 km. The
    // 0.9996 is UTM's scale on the central meridian, as the lengths are measured on the projected
    // plane.
    EXPECT_NEAR(region->Kukankyori[1][2], 0.10 * kmPerLon, 0.15);
    // First 0.045 degrees east to the junction, 3.66 km, then a slanted 11.12 km north: about 14.8
    // km. It fails if the roads are not joined at the shared node.
    EXPECT_NEAR(region->Kukankyori[1][3], 0.045 * kmPerLon + std::hypot(0.005 * kmPerLon, 0.10 * kmPerLat), 0.15);
    EXPECT_EQ(region->Kukankyori[1][4], NoRoadDistance); // the island has no road
    // The distance to itself is zero even where no road exists; the marker is for pairs only.
    EXPECT_EQ(region->Kukankyori[4][4], 0.0);

    // 01901 stands on two rows of the forests, which are not next to each other.
    EXPECT_EQ(region->ShichosonData[1].HanNum, 2);
    EXPECT_EQ(region->ShichosonData[3].HanData[1].Rinrei, 10); // age 5 read as 10, as every region
    // Two businesses of kind 0 are in the file; the one at sea is dropped.
    EXPECT_EQ(region->Kojo[0].Num, 1);
    EXPECT_EQ(region->Kojo[0].Spec[1].ShichosonNo, 1);
    // The catalogue cell 構造材;羽柄材 is split at the semicolon, and the slots count from 1.
    EXPECT_EQ(region->Kojo[0].Spec[1].SeihinShubetsu[2], QStringLiteral("羽柄材"));
    EXPECT_EQ(region->Kojo[3].Spec[1].ShichosonNo, 3);
    EXPECT_EQ(region->Kojo[4].Spec[1].ShichosonNo, 2);
}

// With only primary roads let through, the way to the third municipality disappears while the one
// between the first two stays.
TEST_F(SmallRegion, RoadFilterLeavesOutTheOtherWays)
{
    // An expression over the attributes of the road layer, here the OSM highway tag.
    o.RoadFilter = QStringLiteral("highway = 'primary'");
    const auto imported = ImportRegion(o);
    ASSERT_TRUE(imported) << imported.Error().toStdString();
    EXPECT_EQ(imported.Value().Unreachable, 2); // the village lost its road; the island has none
    TStatusPanels status;
    const auto region = LoadRegion(o.Out, status);
    // Guards against a filter that simply drops every road, which the check below would not
    // notice.
    EXPECT_LT(region->Kukankyori[1][2], NoRoadDistance);
    EXPECT_EQ(region->Kukankyori[1][3], NoRoadDistance);
}

// Exports the imported region to a GeoPackage and has a separate program read it, so a mistake
// made alike in the project's writing and reading cannot cancel out.
TEST_F(SmallRegion, GisLayersCarryTheRegionsCoordinates)
{
    ASSERT_TRUE(ImportRegion(o));
    const QString gpkg = dir.filePath("small.gpkg");
    const auto run = RunProcess(TEMBROOK_BATCH, {"gis", "--gpkg", gpkg, "--dir", QString::fromStdString(o.Out.string()), "--select", "1"});
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    // GDAL's own reader: a UTM system, and outlines where the sources put them.
    const auto info = RunProcess("ogrinfo", {"-ro", "-so", gpkg, "municipalities"});
    EXPECT_TRUE(info.Out.contains("UTM zone 54N")) << info.Out.toStdString();
    // Where PROJ puts the corners of the sources (zone 54, central meridian 141 E), within a few pixels.
    const QRegularExpression extent(R"(Extent: \(([-0-9.]+), ([-0-9.]+)\) - \(([-0-9.]+), ([-0-9.]+)\))");
    // The four captures are west, south, east and north, in the order ogrinfo prints them.
    const auto match = extent.match(info.Out);
    ASSERT_TRUE(match.hasMatch()) << info.Out.toStdString();
    // UTM gives its central meridian an easting of 500000 m, and the west edge of the sources lies
    // on it.
    EXPECT_NEAR(match.captured(1).toDouble(), 500000, 200); // 141.00 E
    EXPECT_NEAR(match.captured(3).toDouble(), 523630, 200); // 141.29 E
    EXPECT_NEAR(match.captured(2).toDouble(), 4755262, 200); // 42.95 N
    // A municipality number beyond the declared four is a bad argument.
    EXPECT_EQ(RunProcess(TEMBROOK_BATCH, {"reach", "5", "--dir", QString::fromStdString(o.Out.string())}).Exit, 1);
}

// The shoelace formula: half the absolute sum of the cross products of neighbouring points. There
// is no step from the last point back to the first, so the ring must repeat its first point at the
// end. The ring (0,0), (1,0), (1,1), (0,1), (0,0) sums to 2 and gives 1. The direction does not
// matter, and an empty ring gives 0.
double RingArea(const TRing& ring)
{
    double twice = 0;
    for (std::size_t i = 1; i < ring.size(); ++i) twice += ring[i - 1].x() * ring[i].y() - ring[i].x() * ring[i - 1].y();
    return std::abs(twice) / 2;
}

// Compares two independent measures of the same land: the number of pixels of each municipality
// and the area inside its traced outline.
TEST_F(SmallRegion, TracedOutlinesEndWhereTheLandEnds)
{
    // The coast drawn on sea pixels was traced as land: every outline grew by
    // most of a pixel into the sea. Exactly traced, an outline holds its pixels.
    ASSERT_TRUE(ImportRegion(o));
    TStatusPanels status;
    const auto region = LoadRegion(o.Out, status);
    // Indexed by municipality number, 1 to 4; slot 0 is not used.
    std::vector<long> pixels(5, 0);
    for (std::size_t k = 0; k < region->Bitmap.size(); ++k) {
        const TTrueColorBitmap& p = region->Bitmap[k];
        if (p.tbReserved) ++pixels[p.tbReserved];
        else EXPECT_TRUE(p.tbRed == 0 && p.tbGreen == 0 && p.tbBlue == 0) << "a coloured sea pixel at " << k;
        // Ends the loop at the first coloured sea pixel, so a bad raster gives one failure and not
        // one for each pixel.
        if (!p.tbReserved && (p.tbRed || p.tbGreen || p.tbBlue)) break;
    }
    const auto traced = TraceBoundaries(*region, 0);
    ASSERT_TRUE(traced) << traced.Error().toStdString();
    for (const TAreaShape& m : traced.Value().Municipalities) {
        double area = 0;
        for (const TPolygon& polygon : m.Polygons) {
            area += RingArea(polygon.Outer);
            // Holes belong to the outer ring they lie in and are not land of the municipality, so
            // they come off.
            for (const TRing& hole : polygon.Holes) area -= RingArea(hole);
        }
        // The outlines are in pixel units, where a pixel has area 1, so area and count compare
        // directly. The tolerance is 16 pixels; a coast shifted by most of a pixel all along would
        // exceed it.
        EXPECT_NEAR(area, static_cast<double>(pixels[static_cast<std::size_t>(m.Number)]), 16) << "municipality " << m.Number;
    }
}

// Such a village would be missing from the raster altogether; the importer gives it a pixel and
// says so in a warning.
TEST_F(SmallRegion, AMunicipalitySmallerThanAPixelGetsOne)
{
    // A village of a few metres: no pixel centre lies in it.
    QByteArray layer = ReadFileBytes(o.Municipalities).value();
    // Puts one more feature before the end of the list, with the comma that JSON needs. It depends
    // on how the file's last lines are laid out: if the text is not found nothing is added, and
    // the count of five below fails.
    layer.replace("\n]\n}", ",\n{ \"type\": \"Feature\", \"properties\": { \"N03_004\": \"粒村\", \"N03_007\": \"01905\", \"subprefecture\": \"西部\" }, "
                             "\"geometry\": { \"type\": \"Polygon\", \"coordinates\": [ [ [141.23, 43.15], [141.23003, 43.15], [141.23003, 43.15003], "
                             "[141.23, 43.15003], [141.23, 43.15] ] ] } }\n]\n}");
    testing::WriteText(Path("m.geojson"), layer);
    o.Municipalities = Path("m.geojson");
    const auto imported = ImportRegion(o);
    ASSERT_TRUE(imported) << imported.Error().toStdString();
    const QString said = imported.Value().Warnings.join('\n');
    // The warning must name code and name, so the user can find the village in the source.
    EXPECT_TRUE(said.contains(QStringLiteral("市町村 01905 粒村 は地図で 1 画素"))) << said.toStdString();
    TStatusPanels status;
    const auto region = LoadRegion(o.Out, status);
    ASSERT_EQ(region->Municipalities, 5);
    EXPECT_TRUE(CountCenters(*region).isEmpty());
    // Total counts the pixels, so the village got exactly one.
    EXPECT_EQ(region->ShichosonData[5].Total, 1);
    // Its one pixel lies where the village is.
    const auto& gt = region->Grid->GeoTransform;
    // The added 0.5 moves from the edge of the pixel to its middle before the geotransform turns
    // the column into an easting.
    const double column = (region->ShichosonData[5].CenterX + 0.5) * gt[1] + gt[0];
    // 0.23 degrees east of the central meridian is about 18672 m here, so roughly 518672 is
    // expected.
    EXPECT_NEAR(column, 500000 + (141.23 - 141) * 111320 * std::cos(43.15 * std::numbers::pi / 180) * 0.9996, 100);
}

// Follows the two optional columns from the CSV through the side table Stands.csv into the
// prediction, and then checks that the cache notices when only that table changes.
TEST_F(SmallRegion, StandValuesReachThePredictionAndItsCache)
{
    // Replaces the forests from SetUp. An empty cell means that the default applies, so the rows
    // give a site index, a density and neither.
    testing::WriteText(Path("forests.csv"), "code,area_ha,species_code,age,site_index,trees_per_ha\r\n"
                                            "01901,2.50,17,35,22,\r\n"
                                            "01901,1.00,17,35,,1500\r\n"
                                            "01902,1.25,23,50,,\r\n");
    ASSERT_TRUE(ImportRegion(o));
    const QByteArray stands = ReadFileBytes(o.Out / "Stands.csv").value();
    EXPECT_EQ(SplitLines(DecodeText(stands)).size(), 4) << stands.toStdString();
    TStatusPanels status;
    const auto region = LoadRegion(o.Out, status);
    EXPECT_EQ(region->ShichosonData[1].HanData[1].SiteIndex, 22);
    EXPECT_EQ(region->ShichosonData[1].HanData[2].TreesPerHa, 1500);
    EXPECT_EQ(region->ShichosonData[2].HanData[1].SiteIndex, 0); // the default

    // Hides the fixture's dir from here on; this one is the region's folder as text.
    const QString dir = QString::fromStdString(o.Out.string());
    const auto first = RunProcess(TEMBROOK_BATCH, {"predict", "1", "--dir", dir, "--format", "json"});
    ASSERT_EQ(first.Exit, 0) << first.Err.toStdString();
    // Both ranges mix given and default values: the first stand has 22 with the default 2500, the
    // second the default 17 with 1500.
    EXPECT_TRUE(first.Err.contains(QStringLiteral("地位指数 17〜22 m・植栽本数 1500〜2500 本/ha (小班の値)"))) << first.Err.toStdString();
    const auto second = RunProcess(TEMBROOK_BATCH, {"predict", "2", "--dir", dir});
    // The only stand here gave neither value, so single numbers marked as defaults appear instead
    // of ranges.
    EXPECT_TRUE(second.Err.contains(QStringLiteral("地位指数 17 m・植栽本数 2500 本/ha (既定値)"))) << second.Err.toStdString();

    // The same stands with the defaults predict other logs; a changed side table is no cached answer.
    QByteArray defaults = stands;
    // Empties just the two given values and leaves the rest of the table as the importer wrote it.
    defaults.replace(",22,", ",,").replace(",1500", ",");
    // Written behind the importer's back: nothing else in the region changes, so a cache that
    // looked only at the other files would return the old answer.
    testing::WriteText(o.Out / "Stands.csv", defaults);
    const auto again = RunProcess(TEMBROOK_BATCH, {"predict", "1", "--dir", dir, "--format", "json"});
    ASSERT_EQ(again.Exit, 0) << again.Err.toStdString();
    // Other stand values must give other logs; equal output would mean that the first answer was
    // served again.
    EXPECT_NE(again.Out, first.Out) << "the cache was used for other stand values";
    EXPECT_TRUE(again.Err.contains(QStringLiteral("(既定値)"))) << again.Err.toStdString();
}

TEST_F(SmallRegion, AKilledImportIsCleanedUpByTheNext)
{
    // An import killed at any moment leaves only its work folder; the next
    // import into the same folder (named with a trailing slash) removes it.
    const QString out = QString::fromStdString(o.Out.string()) + QLatin1Char('/');
    // Both runs use these same arguments, so the second one looks for leftovers of exactly this
    // output folder.
    const QStringList args = {"import", "--out", out, "--municipalities", QString::fromStdString(o.Municipalities.string()),
                              "--roads", QString::fromStdString(o.Roads.string()), "--forests", QString::fromStdString(o.Forests.string()),
                              "--businesses", QString::fromStdString(o.Businesses.string())};
    QProcess killed;
    killed.start(TEMBROOK_BATCH, args);
    ASSERT_TRUE(killed.waitForStarted());
    // Read while the process runs, because the work folder's name contains it and processId()
    // gives 0 once it has ended.
    const qint64 pid = killed.processId();
    const auto work = ImportWorkFolder(o.Out, pid);
    // Polls every 0.1 ms, for about two seconds at least, so the kill comes soon after the folder
    // appears and before the short import is done.
    for (int i = 0; i < 20000 && !std::filesystem::exists(work); ++i) ::usleep(100);
    ASSERT_TRUE(std::filesystem::exists(work)) << work;
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    // Waits until the process is really gone, so the next import finds a dead process behind the
    // folder.
    killed.waitForFinished();
    // SIGKILL cannot be caught, so the import had no chance to tidy up. If the folder is gone, the
    // import won the race and the rest would test nothing.
    ASSERT_TRUE(std::filesystem::exists(work)) << "nothing to clean up: the import finished first";
    // The region's own folder does not appear before the import is complete.
    EXPECT_FALSE(std::filesystem::exists(o.Out));

    const auto run = RunProcess(TEMBROOK_BATCH, args);
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    // The message names the killed process, which shows that the folder found was the one left
    // above.
    EXPECT_TRUE(run.Err.contains(QStringLiteral("中断された取り込み (プロセス %1) の作業フォルダを削除しました").arg(pid)))
        << run.Err.toStdString();
    EXPECT_FALSE(std::filesystem::exists(work));
    EXPECT_TRUE(std::filesystem::exists(o.Out / "ShichosonName.csv"));
    const QStringList left = QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // Lists hidden folders as well, so a work folder left by the second import would show up here.
    EXPECT_EQ(left, QStringList{QStringLiteral("region")});
}

TEST(ImportWorkFolders, OnlyTheImportsOwnNamesAreRecognised)
{
    // The work folder is a sibling of the output, and its name joins a fixed prefix, the process
    // id and the output's name.
    EXPECT_EQ(ImportWorkFolder("/a/region", 42), std::filesystem::path("/a/.tembrook-import.42.region"));
    EXPECT_EQ(ImportWorkFolderProcess(".tembrook-import.42.region"), 42);
    // Recognised folders get deleted, so near misses must not pass: no output name, no process id,
    // a letter in the id, no leading dot, another layout, and process 0.
    for (const char* other : {".tembrook-import.42", ".tembrook-import..region", ".tembrook-import.4x.region", "tembrook-import.42.r",
                              ".region.import-42", ".tembrook-import.0.region"})
        EXPECT_EQ(ImportWorkFolderProcess(other), std::nullopt) << other;
}

// Reads the texts a user meets, the help, the declaration and the printed report, and looks for
// the facts they must hold.
TEST_F(SmallRegion, HelpAndReportSayWhatTheRegionHolds)
{
    // The species codes and the catalogue words, where a user looks.
    const auto help = RunProcess(TEMBROOK_BATCH, {"help", "import"});
    ASSERT_EQ(help.Exit, 0);
    // fromUtf8 because one of the words is Japanese; the other conversions would garble it.
    for (const char* word : {"17 larch", "23 or 25 Todo fir", "2 sugi", "site_index", "--where", "羽目板"})
        EXPECT_TRUE(help.Out.contains(QString::fromUtf8(word))) << word;

    ASSERT_TRUE(ImportRegion(o));
    // Source paths are absolute, whatever the folder the import ran in.
    const auto declaration = ReadRegionDeclaration(o.Out);
    ASSERT_TRUE(declaration);
    // A relative path would mean something else as soon as a command runs from another folder.
    for (const auto& source : declaration->Sources) EXPECT_TRUE(source.File.startsWith('/')) << source.File.toStdString();
    // The report names the group as imported.
    const QString pdf = dir.filePath("report.pdf");
    const auto report = RunProcess(TEMBROOK_BATCH, {"report", "3", "--pdf", pdf, "--dir", QString::fromStdString(o.Out.string())});
    ASSERT_EQ(report.Exit, 0) << report.Err.toStdString();
    const auto text = RunProcess("pdftotext", {pdf, "-"});
    // Municipality 3 is in the second group, so the heading shows the group's name from the source
    // and its number. pdftotext writes to standard output when given "-".
    EXPECT_TRUE(text.Out.contains(QStringLiteral("振興局 西部 (2)"))) << text.Out.left(300).toStdString();
    // The small forests have no site index column, so the report shows the default.
    EXPECT_TRUE(text.Out.contains(QStringLiteral("地位指数 17 m"))) << text.Out.left(600).toStdString();
}

} // namespace
} // namespace tembrook
