// Own layers on the map: vector files written by GDAL's ogr2ogr (from GeoJSON
// the test writes), read for a region that declares its coordinate system and
// for one that does not, kept in a plan, and drawn on the screen and on the
// page as poppler renders it.
#include "map/MapFixture.h"
#include "readers/ExternalReader.h"

#include "gis/OwnLayerLoad.h"
#include "map/MapExport.h"
#include "map/MapScene.h"
#include "plan/Plan.h"

#include <QImage>

using namespace tembrook;
using namespace tembrook::test;

namespace {

// The fixture's region laid on UTM zone 54 with 250 m pixels: world column c
// lies at easting 500125 + 250 c, world row y (upward) at northing 3550125 + 250 y.
constexpr double Easting(double column) { return 500125 + 250 * column; }
constexpr double Northing(double row) { return 3550125 + 250 * row; }
constexpr QRgb LayerColour = 0x12ABCD;

class OwnLayer : public TMapRegionFixture {
protected:
    void SetUp() override
    {
        TMapRegionFixture::SetUp();
        if (!HasProgram(QStringLiteral("ogr2ogr"))) GTEST_SKIP() << "gdal-bin is not installed";
        Declare();
    }
    void Declare() { region->Grid = TRegionGrid{QStringLiteral("EPSG:32654"), {500000, 250, 0, 4000000, 0, -250}}; }

    QString File(const QString& name) const { return dir.filePath(name); }

    // GeoJSON of a square ring around world columns/rows lo..hi and a point at
    // (px, py), in UTM 54 (crs given) or as plain numbers (world coordinates).
    QByteArray GeoJson(double lo, double hi, double px, double py, bool utm) const
    {
        const auto x = [utm](double c) { return utm ? Easting(c) : c; };
        const auto y = [utm](double r) { return utm ? Northing(r) : r; };
        const QString ring = QStringLiteral("[[%1,%3],[%2,%3],[%2,%4],[%1,%4],[%1,%3]]")
                                 .arg(x(lo), 0, 'f', 3)
                                 .arg(x(hi), 0, 'f', 3)
                                 .arg(y(lo), 0, 'f', 3)
                                 .arg(y(hi), 0, 'f', 3);
        const QString crs = utm ? QStringLiteral(R"("crs":{"type":"name","properties":{"name":"urn:ogc:def:crs:EPSG::32654"}},)")
                                : QString();
        return QStringLiteral(R"({"type":"FeatureCollection",%1"features":[)"
                              R"({"type":"Feature","properties":{"name":"area"},"geometry":{"type":"Polygon","coordinates":[%2]}},)"
                              R"({"type":"Feature","properties":{"name":"site"},"geometry":{"type":"Point","coordinates":[%3,%4]}}]})")
            .arg(crs, ring)
            .arg(x(px), 0, 'f', 3)
            .arg(y(py), 0, 'f', 3)
            .toUtf8();
    }

    // ogr2ogr's copy of the GeoJSON as name (its driver by the suffix), with the extra arguments.
    QString Convert(const QString& name, const QByteArray& geojson, QStringList extra = {})
    {
        const QString source = File(name + QStringLiteral(".geojson"));
        WriteFile(source.toStdString(), geojson);
        const QString target = File(name);
        const QString driver = name.endsWith(QStringLiteral(".shp")) ? QStringLiteral("ESRI Shapefile") : QStringLiteral("GPKG");
        QStringList args{QStringLiteral("-f"), driver};
        args << extra << target << source;
        const TReaderRun run = RunReader(QStringLiteral("ogr2ogr"), args);
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        return target;
    }

    // Pixels of exactly the layer's colour in a picture.
    static int LayerPixels(const QImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == LayerColour;
        return n;
    }

    int PagePixels(const TMapState& state, const QString& name)
    {
        const QString pdf = File(name + QStringLiteral(".pdf"));
        const auto written = ExportMap(pdf.toStdString(), TMapScene(*region, state), QDate(2027, 4, 1));
        EXPECT_TRUE(written) << written.Error().toStdString();
        const TReaderRun png = RunReader(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                                                                      QStringLiteral("-singlefile"), pdf, File(name)});
        EXPECT_EQ(png.ExitCode, 0) << png.Err.toStdString();
        const QImage page(File(name + QStringLiteral(".png")));
        EXPECT_FALSE(page.isNull());
        return LayerPixels(page);
    }
};

TEST_F(OwnLayer, GeoPackageIsReprojectedKeptInAPlanAndDrawnOnScreenAndPage)
{
    if (!HasProgram(QStringLiteral("pdftoppm"))) GTEST_SKIP() << "poppler-utils is not installed";
    // Stored in longitude and latitude: the reader moves it back into the region's UTM.
    const QString gpkg = Convert(QStringLiteral("sites.gpkg"), GeoJson(300, 1500, 900, 700, true),
                                 {QStringLiteral("-t_srs"), QStringLiteral("EPSG:4326")});
    auto layer = NewOwnLayer(*region, gpkg, 0);
    ASSERT_TRUE(layer) << layer.Error().toStdString();
    ASSERT_EQ(layer->Features->Points.size(), 1u);
    ASSERT_EQ(layer->Features->Polygons.size(), 1u);
    EXPECT_NEAR(layer->Features->Points[0].x(), 900, 1e-3);
    EXPECT_NEAR(layer->Features->Points[0].y(), 700, 1e-3);
    EXPECT_NEAR(BoundsOf(*layer->Features).Left, 300, 1e-3);
    EXPECT_NEAR(BoundsOf(*layer->Features).Top, 1500, 1e-3);
    EXPECT_EQ(layer->Name, QStringLiteral("sites.gpkg"));

    // Through a plan file and back: path, name, style and the shown mark; the features are read again.
    TPlan plan;
    plan.RegionDir = region->Dir;
    TOwnLayer styled = layer.Value();
    styled.Style = {LayerColour, 2.5f, TPointSymbol::Square};
    TOwnLayer hidden = styled;
    hidden.Name = QStringLiteral("hidden copy");
    hidden.Shown = false;
    plan.Layers = {styled, hidden};
    const std::filesystem::path file = File(QStringLiteral("plan.tembrook")).toStdString();
    ASSERT_TRUE(WritePlan(file, plan));
    auto read = ReadPlan(file);
    ASSERT_TRUE(read) << read.Error().toStdString();
    std::vector<TOwnLayer> layers = read->Layers;
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].Path, styled.Path);
    EXPECT_EQ(layers[0].Style, styled.Style);
    EXPECT_TRUE(layers[0].Shown);
    EXPECT_EQ(layers[1].Name, QStringLiteral("hidden copy"));
    EXPECT_FALSE(layers[1].Shown);
    EXPECT_FALSE(layers[0].Features);
    EXPECT_TRUE(LoadOwnLayers(*region, layers).isEmpty());
    ASSERT_TRUE(layers[0].Features);
    EXPECT_EQ(layers[0].Features->Points, layer->Features->Points);

    TMapState state;
    state.Layers = layers;
    // On the screen picture.
    TMapScene(*region, state).PaintScreen(mapImg);
    EXPECT_GT(LayerPixels(mapImg.Picture()), 50);
    // On the exported page, and in its legend under the layer's name; nothing of it once hidden.
    EXPECT_GT(PagePixels(state, QStringLiteral("with")), 200);
    const TReaderRun text = RunReader(QStringLiteral("pdftotext"), {File(QStringLiteral("with.pdf")), QStringLiteral("-")});
    EXPECT_TRUE(QString::fromUtf8(text.Out).contains(QStringLiteral("sites.gpkg"))) << text.Out.toStdString();
    EXPECT_FALSE(QString::fromUtf8(text.Out).contains(QStringLiteral("hidden copy")));
    state.Layers[0].Shown = false;
    EXPECT_EQ(PagePixels(state, QStringLiteral("without")), 0);
}

TEST_F(OwnLayer, PlanWithoutLayersStillReadsAndBadLayersAreRefused)
{
    const QByteArray old = R"({"format":"tembrook-plan","version":1,"region":".","municipality":0,"reach_km":100,
        "kinds":[0,1],"construction_start":null,"species":0,"members":null})";
    auto plan = ParsePlan(old, dir.path().toStdString());
    ASSERT_TRUE(plan) << plan.Error().toStdString();
    EXPECT_TRUE(plan->Layers.empty());
    // Nor does a plan without layers gain the key: it stays as older programs wrote it.
    EXPECT_FALSE(PlanJson(plan.Value()).contains("layers"));

    QByteArray bad = old;
    bad.replace(R"("members":null)", R"("members":null,"layers":[{"path":"a.gpkg","colour":"nonsense","width_mm":1}])");
    EXPECT_FALSE(ParsePlan(bad, dir.path().toStdString()));
    bad = old;
    bad.replace(R"("members":null)", R"("members":null,"layers":[{"path":"a.gpkg","colour":"#ff0000","width_mm":99}])");
    EXPECT_FALSE(ParsePlan(bad, dir.path().toStdString()));
    QByteArray relative = old;
    relative.replace(R"("members":null)", R"("members":null,"layers":[{"path":"sub/a.gpkg","colour":"#ff0000","width_mm":1}])");
    plan = ParsePlan(relative, dir.path().toStdString());
    ASSERT_TRUE(plan) << plan.Error().toStdString();
    ASSERT_EQ(plan->Layers.size(), 1u);
    EXPECT_EQ(plan->Layers[0].Path, File(QStringLiteral("sub/a.gpkg")));
    EXPECT_EQ(plan->Layers[0].Name, QStringLiteral("a.gpkg"));
}

TEST_F(OwnLayer, FilesThatCannotBePlacedAreRefusedWithTheirReason)
{
    // A GeoPackage of the undefined system (srs_id 0) and a Shapefile without its .prj say nothing of where they lie.
    const QString bare = Convert(QStringLiteral("bare.gpkg"), GeoJson(300, 1500, 900, 700, false),
                                 {QStringLiteral("-a_srs"), QStringLiteral("None")});
    const QString shapes = Convert(QStringLiteral("lines.shp"), GeoJson(300, 1500, 900, 700, false),
                                   {QStringLiteral("-where"), QStringLiteral("name = 'area'")});
    QFile::remove(File(QStringLiteral("lines.prj")));
    const QString far = Convert(QStringLiteral("far.gpkg"), GeoJson(5000, 6000, 5500, 5500, true));
    const QString placed = Convert(QStringLiteral("placed.gpkg"), GeoJson(300, 1500, 900, 700, true));
    const QString text = File(QStringLiteral("notes.txt"));
    WriteFile(text.toStdString(), "not a map\n");
    struct TCase {
        QString File;
        bool Declared;
        const char16_t* Reason; // empty: accepted
    };
    const TCase cases[] = {
        {bare, true, u"座標系がありません"},
        {shapes, true, u"座標系がありません"},
        {far, true, u"地域の外にあります"},
        {text, true, u"を読めません"},
        {placed, false, u"この地域は座標系を宣言していません"},
        {placed, true, u""},
        // A region without a system takes a file without one as raster columns and rows.
        {bare, false, u""},
    };
    for (const TCase& c : cases) {
        if (c.Declared) Declare();
        else region->Grid.reset();
        const auto read = LoadOwnLayerFeatures(*region, c.File);
        const QString reason = QString::fromUtf16(c.Reason);
        if (reason.isEmpty()) {
            EXPECT_TRUE(read) << c.File.toStdString() << ": " << read.Error().toStdString();
            if (read) EXPECT_NEAR(read.Value()->Points.at(0).x(), 900, 1e-3) << c.File.toStdString();
            continue;
        }
        ASSERT_FALSE(read) << c.File.toStdString();
        EXPECT_TRUE(read.Error().contains(reason)) << read.Error().toStdString();
        EXPECT_TRUE(read.Error().contains(QStringLiteral("何も追加しませんでした"))) << read.Error().toStdString();
    }
}

} // namespace
