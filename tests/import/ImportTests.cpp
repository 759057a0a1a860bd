// The importer against the demo region it must reproduce, and against a small
// hand-made region whose roads come from an OpenStreetMap file.
#include "BatchProcess.h"
#include "ImportFixture.h"

#include "demo/OpenDataSources.h"
#include "harvest/BatchHarvest.h"
#include "harvest/PredictHarvest.h"
#include "import/RegionImport.h"
#include "map/MapRaster.h"
#include "map/RegionLoad.h"
#include "model/RegionDeclaration.h"
#include "platform/TextFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <QRegularExpression>

#include <cmath>
#include <numbers>

namespace tembrook {
namespace {

using testing::RunProcess;

// Road lengths the generator adds for winding that a line through pixel centres does not show.
constexpr double Winding = 1.12;

class DemoRoundTrip : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        const QString generated = dir->filePath("generated"), sources = dir->filePath("sources");
        const auto made = region::MakeRegion({});
        region::WriteRegion(generated.toStdString(), made, {});
        region::WriteOpenDataSources(sources.toStdString(), made);
        TImportOptions o;
        const std::filesystem::path src = sources.toStdString();
        o.Out = dir->filePath("imported").toStdString();
        o.Municipalities = src / "municipalities.gpkg";
        o.Roads = src / "roads.gpkg";
        o.TownHalls = src / "town_halls.gpkg";
        o.Forests = src / "forests.csv";
        o.Businesses = src / "businesses.csv";
        o.LeadTimes = src / "Noki.txt";
        o.Catalogs = src / "catalogs";
        const auto imported = ImportRegion(o);
        ASSERT_TRUE(imported) << imported.Error().toStdString();
        report = new TImportReport(imported.Value());
        TStatusPanels status;
        original = LoadRegion(generated.toStdString(), status).release();
        copy = LoadRegion(o.Out, status).release();
    }
    static void TearDownTestSuite()
    {
        delete original;
        delete copy;
        delete report;
        delete dir;
    }
    static inline QTemporaryDir* dir = nullptr;
    static inline TRegion* original = nullptr;
    static inline TRegion* copy = nullptr;
    static inline TImportReport* report = nullptr;
};

TEST_F(DemoRoundTrip, KeepsNamesNumbersAndSubprefectures)
{
    ASSERT_EQ(copy->Municipalities, MunicipalityCount);
    EXPECT_EQ(copy->Subprefectures, SubprefectureCount);
    for (int m = 1; m <= MunicipalityCount; ++m) {
        EXPECT_EQ(copy->ShichosonData[m].Name, original->ShichosonData[m].Name) << m;
        EXPECT_EQ(copy->ShichosonData[m].ShinkokyokuNo, original->ShichosonData[m].ShinkokyokuNo) << m;
        EXPECT_EQ(copy->ShichosonData[m].GenbokuNoki[1], original->ShichosonData[m].GenbokuNoki[1]) << m;
    }
    for (int s = 1; s <= SubprefectureCount; ++s)
        for (int k = 1; k <= MaxNumberInSubprefecture; ++k) EXPECT_EQ(copy->ShichosonName[s][k], original->ShichosonName[s][k]);
    const auto declaration = ReadRegionDeclaration(copy->Dir);
    ASSERT_TRUE(declaration);
    EXPECT_TRUE(declaration->Grid.Wkt.contains(QLatin1String("6680"))) << declaration->Grid.Wkt.left(200).toStdString();
    EXPECT_EQ(declaration->Sources.size(), 7u); // all but the rivers
    for (const auto& s : declaration->Sources) EXPECT_EQ(s.Sha256.size(), 64) << s.File.toStdString();
}

TEST_F(DemoRoundTrip, LandPixelsKeepTheirMunicipality)
{
    // Each land pixel of the generated raster, found by its coordinates in the imported grid.
    const auto& gt = copy->Grid->GeoTransform;
    long land = 0, same = 0;
    for (int j = 0; j < RasterSize; ++j)
        for (int i = 0; i < RasterSize; ++i) {
            const int m = original->Pixel(i, j).tbReserved;
            if (m == 0) continue;
            ++land;
            const double x = (i - 900) * region::SourceMetresPerPixel + region::SourceEastingOffset;
            const double y = (j - 900) * region::SourceMetresPerPixel + region::SourceNorthingOffset;
            const int c = static_cast<int>(std::floor((x - gt[0]) / gt[1]));
            const int row = static_cast<int>(std::floor((y - gt[3]) / gt[5]));
            if (c < 0 || row < 0 || c >= RasterSize || row >= RasterSize) continue;
            if (copy->Pixel(c, RasterSize - 1 - row).tbReserved == m) ++same;
        }
    EXPECT_GE(static_cast<double>(same) / land, 0.99) << same << " of " << land;
    // Every municipality has centre pixels in the counted window.
    EXPECT_TRUE(CountCenters(*copy).isEmpty());
}

TEST_F(DemoRoundTrip, RoadDistancesFollowTheSameRoads)
{
    // The generator's lengths carry a winding factor; the lines are the same
    // roads, where crossings shared by two roads may shorten a route a little.
    int compared = 0;
    double worst = 0;
    for (int a = 1; a <= MunicipalityCount; ++a)
        for (int b = 1; b < a; ++b) {
            const double want = original->Kukankyori[a][b], got = copy->Kukankyori[a][b];
            ASSERT_EQ(want == NoRoadDistance, got == NoRoadDistance) << a << "-" << b;
            if (want == NoRoadDistance) continue;
            ++compared;
            worst = std::max(worst, std::abs(got * Winding - want) / want);
        }
    EXPECT_GT(compared, 10000);
    EXPECT_LE(worst, 0.02) << "largest relative difference";
    RecordProperty("worst_relative_difference", QString::number(worst).toStdString());
    std::printf("road distances: %d pairs, largest relative difference %.4f\n", compared, worst);
}

TEST_F(DemoRoundTrip, BusinessesLieInTheSameMunicipality)
{
    EXPECT_TRUE(report->Warnings.isEmpty()) << report->Warnings.join('\n').toStdString();
    for (int k = 0; k < KindCount; ++k) {
        const TKojoList& a = original->Kojo[k];
        const TKojoList& b = copy->Kojo[k];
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

TEST_F(DemoRoundTrip, PredictionsAreIdentical)
{
    for (int m = 1; m <= MunicipalityCount; ++m) {
        const TShichoson& a = original->ShichosonData[m];
        const TShichoson& b = copy->ShichosonData[m];
        ASSERT_EQ(a.HanNum, b.HanNum) << m;
        for (int h = 1; h <= a.HanNum; ++h) {
            EXPECT_EQ(a.HanData[h].Menseki, b.HanData[h].Menseki);
            EXPECT_EQ(a.HanData[h].JushuCode, b.HanData[h].JushuCode);
            EXPECT_EQ(a.HanData[h].Rinrei, b.HanData[h].Rinrei);
        }
    }
    const THarvestSettings settings = BatchHarvestSettings("builtin", TEMBROOK_WORKBOOK_DIR);
    TStatusPanels status;
    for (int m : {1, 90, 179}) {
        PredictHarvest(*original, m, status, settings);
        PredictHarvest(*copy, m, status, settings);
        EXPECT_EQ(original->ShichosonData[m].KeibetsuNum, copy->ShichosonData[m].KeibetsuNum) << m;
    }
}

// ---- The small hand-made region ----

class SmallRegion : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        testing::WriteText(Path("forests.csv"), EncodeCp932(testing::SmallForests())); // Shift-JIS
        testing::WriteText(Path("businesses.csv"), testing::SmallBusinesses());
        o.Out = Path("region");
        o.Municipalities = testing::SmallRegionData / "municipalities.geojson";
        o.Roads = testing::SmallRegionData / "roads.osm";
        o.Forests = Path("forests.csv");
        o.Businesses = Path("businesses.csv");
    }
    std::filesystem::path Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }

    QTemporaryDir dir;
    TImportOptions o;
};

TEST_F(SmallRegion, RunsThroughTheBatchCommandAndLoads)
{
    const auto run = RunProcess(TEMBROOK_BATCH, {"import", "--out", QString::fromStdString(o.Out.string()), "--municipalities",
                                                 QString::fromStdString(o.Municipalities.string()), "--roads",
                                                 QString::fromStdString(o.Roads.string()), "--forests",
                                                 QString::fromStdString(o.Forests.string()), "--businesses",
                                                 QString::fromStdString(o.Businesses.string())});
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains("municipalities 4")) << run.Out.toStdString();
    // The business at sea is reported with its file and line and left out; default lead times are announced.
    EXPECT_TRUE(run.Err.contains("businesses.csv:5:")) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains("Noki.txt")) << run.Err.toStdString();

    const auto check = RunProcess(TEMBROOK_BATCH, {"check", "--dir", QString::fromStdString(o.Out.string()), "--format", "json"});
    ASSERT_EQ(check.Exit, 0) << check.Err.toStdString();
    const QJsonObject first = QJsonDocument::fromJson(check.Out.toUtf8()).object().value("rows").toArray().at(0).toObject();
    EXPECT_EQ(first.value("item").toString(), "municipalities");
    EXPECT_EQ(first.value("count").toInt(), 4);

    TStatusPanels status;
    const auto region = LoadRegion(o.Out, status);
    ASSERT_EQ(region->Municipalities, 4);
    ASSERT_EQ(region->Subprefectures, 2);
    // Code order; groups in order of their first code; numbers in the group in code order.
    const char16_t* names[] = {u"東浜町", u"西浜町", u"北山村", u"南島村"};
    const int groups[] = {1, 1, 2, 2};
    for (int m = 1; m <= 4; ++m) {
        EXPECT_EQ(region->ShichosonData[m].Name, QString::fromUtf16(names[m - 1]));
        EXPECT_EQ(region->ShichosonData[m].ShinkokyokuNo, groups[m - 1]);
    }
    EXPECT_EQ(region->ShichosonName[2][2], QStringLiteral("南島村"));
    EXPECT_TRUE(CountCenters(*region).isEmpty()); // the island parts and the island all have pixels

    // Distances over the OSM ways (the river way is no road): A-M-B straight east, M-C to the north.
    const double kmPerLon = 111.32 * std::cos(43.05 * std::numbers::pi / 180) * 0.9996, kmPerLat = 111.13 * 0.9996;
    EXPECT_NEAR(region->Kukankyori[1][2], 0.10 * kmPerLon, 0.15);
    EXPECT_NEAR(region->Kukankyori[1][3], 0.045 * kmPerLon + std::hypot(0.005 * kmPerLon, 0.10 * kmPerLat), 0.15);
    EXPECT_EQ(region->Kukankyori[1][4], NoRoadDistance); // the island has no road
    EXPECT_EQ(region->Kukankyori[4][4], 0.0);

    EXPECT_EQ(region->ShichosonData[1].HanNum, 2);
    EXPECT_EQ(region->ShichosonData[3].HanData[1].Rinrei, 10); // age 5 read as 10, as every region
    EXPECT_EQ(region->Kojo[0].Num, 1);
    EXPECT_EQ(region->Kojo[0].Spec[1].ShichosonNo, 1);
    EXPECT_EQ(region->Kojo[0].Spec[1].SeihinShubetsu[2], QStringLiteral("羽柄材"));
    EXPECT_EQ(region->Kojo[3].Spec[1].ShichosonNo, 3);
    EXPECT_EQ(region->Kojo[4].Spec[1].ShichosonNo, 2);
}

TEST_F(SmallRegion, RoadFilterLeavesOutTheOtherWays)
{
    o.RoadFilter = QStringLiteral("highway = 'primary'");
    const auto imported = ImportRegion(o);
    ASSERT_TRUE(imported) << imported.Error().toStdString();
    EXPECT_EQ(imported.Value().Unreachable, 2); // the village lost its road; the island has none
    TStatusPanels status;
    const auto region = LoadRegion(o.Out, status);
    EXPECT_LT(region->Kukankyori[1][2], NoRoadDistance);
    EXPECT_EQ(region->Kukankyori[1][3], NoRoadDistance);
}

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
    const auto match = extent.match(info.Out);
    ASSERT_TRUE(match.hasMatch()) << info.Out.toStdString();
    EXPECT_NEAR(match.captured(1).toDouble(), 500000, 200); // 141.00 E
    EXPECT_NEAR(match.captured(3).toDouble(), 523630, 200); // 141.29 E
    EXPECT_NEAR(match.captured(2).toDouble(), 4755262, 200); // 42.95 N
    // A municipality number beyond the declared four is a bad argument.
    EXPECT_EQ(RunProcess(TEMBROOK_BATCH, {"reach", "5", "--dir", QString::fromStdString(o.Out.string())}).Exit, 1);
}

} // namespace
} // namespace tembrook
