// The map page off the screen: boundaries traced from the raster, and the
// exported documents as poppler, librsvg and ezdxf read them.
#include "MapFixture.h"
#include "map/Boundaries.h"
#include "map/MapExport.h"
#include "map/MapRaster.h"
#include "map/ReachMap.h"
#include "readers/ExternalReader.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <set>
#include <gtest/gtest.h>

using namespace tembrook;
using namespace tembrook::test;

namespace {

// Each test draws the fixture's region with municipality 1 selected, writes it into the temporary
// folder and reads the result back with another program or with Qt.
class MapExport : public TMapRegionFixture {
protected:
    void SetUp() override
    {
        // The base creates the region and paints its blocks, so it has to run before the lines
        // below use the region.
        TMapRegionFixture::SetUp();
        // Blocks lie 120 pixels apart, so the members of a group never touch and each group is
        // outlined as three polygons.
        for (int no : {1, 2, 6}) region->ShichosonData[static_cast<std::size_t>(no)].ShinkokyokuNo = 1;
        for (int no : {3, 4, 5}) region->ShichosonData[static_cast<std::size_t>(no)].ShinkokyokuNo = 2;
        (void)CountCenters(*region); // the fixture leaves some municipalities empty on purpose
        // Municipality 1 is the one with distances to the other blocks in the fixture; from any
        // other, only the way back to 1 is set.
        state.Shichoson = 1;
    }
    QString File(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Checks only that the export reports success; the calling test judges the contents. The
    // function returns void because ASSERT_TRUE needs that.
    void Export(const char* name)
    {
        // A fixed date keeps the output the same from day to day; the PDF test looks for it as
        // 2027/04/01.
        const auto written = ExportMap(File(name).toStdString(), TMapScene(*region, state), QDate(2027, 4, 1));
        ASSERT_TRUE(written) << written.Error().toStdString();
    }

    TMapState state;
};

// Shoelace sum over consecutive points. The ring must repeat its first point at the end, as no
// closing edge is added here. For (0,0), (80,0), (80,80), (0,80), (0,0) the terms are 0, 6400,
// 6400 and 0, and half of 12800 is 6400. The absolute value makes the direction of the ring
// irrelevant.
double RingArea(const TRing& ring)
{
    double twice = 0;
    for (std::size_t i = 1; i < ring.size(); ++i)
        twice += ring[i - 1].x() * ring[i].y() - ring[i].x() * ring[i - 1].y();
    return std::abs(twice) / 2;
}

TEST_F(MapExport, BoundariesOutlineEachMunicipalityAndSubprefecture)
{
    const auto traced = TraceBoundaries(*region);
    ASSERT_TRUE(traced) << traced.Error().toStdString();
    // Only municipalities with pixels get a shape: six blocks, six shapes, although the region has
    // many more numbers.
    ASSERT_EQ(traced->Municipalities.size(), std::size(Blocks));
    for (const TAreaShape& m : traced->Municipalities) {
        ASSERT_EQ(m.Polygons.size(), 1u) << m.Number;
        const TRing& ring = m.Polygons[0].Outer;
        // Four corners plus the repeated first one, so points along a straight edge must have been
        // merged.
        EXPECT_EQ(ring.size(), 5u) << m.Number;  // a square, closed
        // 80 x 80 = 6400 holds only for an outline along the pixels' edges; one through the pixel
        // centres would enclose 79 x 79 = 6241.
        EXPECT_DOUBLE_EQ(RingArea(ring), BlockSize * BlockSize) << m.Number;
        EXPECT_EQ(m.Subprefecture, region->ShichosonData[static_cast<std::size_t>(m.Number)].ShinkokyokuNo);
    }
    // Block 1 covers columns 400..479 and rows 800..879: its outline runs along the pixels' outer edges.
    const TRing& first = traced->Municipalities[0].Polygons[0].Outer;
    double minX = 1e9, maxY = -1e9;
    for (const QPointF& p : first) {
        minX = std::min(minX, p.x());
        maxY = std::max(maxY, p.y());
    }
    // Pixel centres lie on whole numbers, so the edges are half a pixel out: 400 - 0.5 here and
    // 879 + 0.5 below.
    EXPECT_DOUBLE_EQ(minX, 399.5);
    EXPECT_DOUBLE_EQ(maxY, 879.5);
    ASSERT_EQ(traced->Subprefectures.size(), 2u);
    EXPECT_EQ(traced->Subprefectures[0].Polygons.size(), 3u);  // three separate squares
}

TEST_F(MapExport, BoundariesAreTracedOncePerRaster)
{
    const auto first = RegionBoundaries(*region);
    const auto again = RegionBoundaries(*region);
    ASSERT_TRUE(first && again);
    // Comparing addresses, not contents, tells a kept trace from an equal one made afresh.
    EXPECT_EQ(first.Value().get(), again.Value().get());
    // A municipality grows by a pixel: a new raster, a new trace.
    Pixel(480, 800).tbReserved = 1;
    // The pixel was written straight into the raster and nobody announced it, so the call has to
    // notice the change by itself.
    const auto changed = RegionBoundaries(*region);
    ASSERT_TRUE(changed);
    EXPECT_NE(changed.Value().get(), first.Value().get());
    // Pixel 480,800 adjoins column 479 of block 1, so it joins that outline and the area grows
    // from 6400 to 6401.
    EXPECT_GT(RingArea(changed.Value()->Municipalities[0].Polygons[0].Outer), BlockSize * BlockSize);
}

TEST_F(MapExport, PdfHasSelectableNamesInAnEmbeddedFont)
{
    // A missing reader skips the test instead of failing it, so the suite also runs on machines
    // without these tools.
    if (!HasProgram(QStringLiteral("pdftotext"))) GTEST_SKIP() << "poppler-utils is not installed";
    Export("map.pdf");
    const TReaderRun info = RunReader(QStringLiteral("pdfinfo"), {File("map.pdf")});
    ASSERT_EQ(info.ExitCode, 0) << info.Err.toStdString();
    EXPECT_TRUE(info.Out.contains("Pages:           1"));
    // A4 on its side: 297 x 210 mm is 841.9 x 595.3 points, which pdfinfo rounds.
    EXPECT_TRUE(info.Out.contains("842 x 595 pts (A4)")) << info.Out.toStdString();

    // The dash sends the text to standard output, where the run captures it.
    const TReaderRun text = RunReader(QStringLiteral("pdftotext"), {File("map.pdf"), QStringLiteral("-")});
    ASSERT_EQ(text.ExitCode, 0);
    const QString words = QString::fromUtf8(text.Out);
    for (const char* expected : {"町1", "100km", "第二製材", "第六製材", "三合板", "2027/04/01", "50 km", "製材", "合板"})
        EXPECT_TRUE(words.contains(QString::fromUtf8(expected))) << expected << "\n" << words.toStdString();

    const TReaderRun fonts = RunReader(QStringLiteral("pdffonts"), {File("map.pdf")});
    ASSERT_EQ(fonts.ExitCode, 0);
    // pdffonts prints one row per font, so the name and the "yes" must stand in the same row. The
    // name is searched for within the row because an embedded subset carries a prefix before it.
    bool embedded = false;
    for (const QByteArray& line : fonts.Out.split('\n'))
        if (line.contains("Takao") && line.contains(" yes ")) embedded = true;
    EXPECT_TRUE(embedded) << fonts.Out.toStdString();
}

TEST_F(MapExport, SvgRendersWithRsvgAndKeepsTextAsText)
{
    if (!HasProgram(QStringLiteral("rsvg-convert"))) GTEST_SKIP() << "librsvg2-bin is not installed";
    Export("map.svg");
    // Python's XML parser: every label is one <text>, so a search for a whole label finds it.
    const TReaderRun parsed = RunReader(SystemPython(),
                                        {QStringLiteral("-c"),
                                         QStringLiteral("import json, sys, xml.etree.ElementTree as ET\n"
                                                        "texts = [e.text for e in ET.parse(sys.argv[1]).iter('{http://www.w3.org/2000/svg}text')]\n"
                                                        "print(json.dumps(texts))\n"),
                                         File("map.svg")});
    ASSERT_EQ(parsed.ExitCode, 0) << parsed.Err.toStdString();
    QStringList texts;
    // json.dumps escapes everything beyond ASCII, so the Japanese labels arrive intact whatever
    // encoding Python uses for its output.
    for (const QJsonValue& t : QJsonDocument::fromJson(parsed.Out).array()) texts << t.toString();
    // The list compares whole strings, so a label split over two text elements would not be found.
    for (const char* label : {"町1の道路距離 100km 圏と最寄りの木材関連事業体（各種別 3 件）", "半径 100km の円（直線距離）", "第二製材", "50km 未満"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(label))) << label << "\n" << texts.join(u'|').toStdString();
    const TReaderRun run =
        RunReader(QStringLiteral("rsvg-convert"), {QStringLiteral("-o"), File("map-svg.png"), File("map.svg")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QImage rendered(File("map-svg.png"));
    ASSERT_FALSE(rendered.isNull());
    // 297 mm at 96 dots per inch is 1122.5 pixels, rounded up.
    EXPECT_EQ(rendered.width(), 1123);
    // The selected municipality is painted in its page class colour somewhere on the page.
    bool selectedColour = false;
    // Every second pixel each way is enough, since an area of 2 x 2 pixels always contains a
    // sample. The masks drop the alpha byte, and the loops end at the first match.
    for (int y = 0; y < rendered.height() && !selectedColour; y += 2)
        for (int x = 0; x < rendered.width() && !selectedColour; x += 2)
            selectedColour = (rendered.pixel(x, y) & 0xFFFFFF) == (PageReachColor(*region, 0) & 0xFFFFFF);
    EXPECT_TRUE(selectedColour);
}

TEST_F(MapExport, DxfHasNamedLayersThatEzdxfAudits)
{
    if (!HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    Export("map.dxf");
    QString error;
    const QJsonObject report = ReadDxfWithEzdxf(File("map.dxf"), &error);
    // An empty report means the reader itself failed; the reason is then in the error text.
    ASSERT_FALSE(report.isEmpty()) << error.toStdString();
    // ezdxf can mend a faulty drawing as it reads, so all three counts must be zero: nothing was
    // wrong and nothing had to be repaired.
    EXPECT_EQ(report[QStringLiteral("errors")].toInt(), 0);
    EXPECT_EQ(report[QStringLiteral("fixes")].toInt(), 0);
    EXPECT_EQ(report[QStringLiteral("recovered")].toInt(), 0);
    // In DXF, unit code 4 means millimetres.
    EXPECT_EQ(report[QStringLiteral("insunits")].toInt(), 4);
    const QJsonObject layers = report[QStringLiteral("layers")].toObject();
    EXPECT_EQ(layers[QStringLiteral("boundaries")].toInt(), 6);     // six squares, each one closed outline
    EXPECT_EQ(layers[QStringLiteral("subprefectures")].toInt(), 6); // their two groups of three
    // The classes the picture shows are filled areas (the picture itself is left out), and the
    // legend's swatches are exactly their colours.
    std::set<int> outlines, classes, swatches;
    // Each row holds the entity's type, layer, colour and closed flag, in that order.
    for (const QJsonValue& shape : report[QStringLiteral("shapes")].toArray()) {
        const QJsonArray a = shape.toArray();
        const QString type = a[0].toString(), layer = a[1].toString();
        if (type == "LWPOLYLINE" && (layer == "boundaries" || layer == "subprefectures")) outlines.insert(a[3].toInt());
        if ((type == "HATCH" || type == "SOLID") && layer == "classes") classes.insert(a[2].toInt());
        if (type == "SOLID" && layer == "legend") swatches.insert(a[2].toInt());
    }
    // Equality with {1} fails for an open outline and also when no outline was collected at all.
    EXPECT_EQ(outlines, std::set<int>{1}) << "every outline closed";
    EXPECT_EQ(report[QStringLiteral("types")].toObject()[QStringLiteral("LINE")].toInt(), 4 + 4 + 4 + 3 + 4 * 4 + 1)
        << "lines only for the frame, the legend's box, the scale bar, the legend's three lines of what the DXF holds "
           "(municipality and subprefecture borders, circle; roads, coast and rivers are in the picture only), the "
           "swatches' borders and the north arrow's shaft";
    QStringList legendTexts;
    for (const QJsonValue& t : report[QStringLiteral("texts")].toArray()) legendTexts << t.toString();
    // Whole strings are compared here, so the bare 境界 is refused while a longer label containing
    // it may stay.
    for (const char* pictureOnly : {"道路", "海岸線・河川", "境界"})
        EXPECT_FALSE(legendTexts.contains(QString::fromUtf8(pictureOnly))) << pictureOnly;
    // The selection itself, 10 km, 50 km and 149.9 km give four classes; 150 km and the
    // municipality without a road are not painted.
    EXPECT_EQ(classes.size(), 4u);
    EXPECT_EQ(classes, swatches);
    EXPECT_EQ(layers[QStringLiteral("circle")].toInt(), 1);
    EXPECT_EQ(layers[QStringLiteral("markers")].toInt(), 3 * 2);  // two sawmills, one plywood mill: shape and outline
    // As many labels as the fixture has businesses: two of kind 0 and one of kind 1.
    EXPECT_EQ(layers[QStringLiteral("labels")].toInt(), 3);
    EXPECT_GT(layers[QStringLiteral("texts")].toInt(), 5);
    QStringList texts;
    for (const QJsonValue& t : report[QStringLiteral("texts")].toArray()) texts << t.toString();
    EXPECT_TRUE(texts.contains(QStringLiteral("町1の道路距離 100km 圏と最寄りの木材関連事業体（各種別 3 件）"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("第六製材")));
}

TEST_F(MapExport, PngAndDrawingFileAreWritten)
{
    Export("map.png");
    const QImage picture(File("map.png"));
    EXPECT_EQ(picture.size(), QSize(1782, 1260));  // 297 x 210 mm at 6 dots per mm
    Export("map.jwc");
    QFile jwc(File("map.jwc"));
    ASSERT_TRUE(jwc.open(QIODevice::ReadOnly));
    const QByteArray bytes = jwc.readAll();
    // The counts checked next begin at byte 200. Six squares have 24 edges, drawn once as
    // municipalities and once in their groups, and four swatches take 16 lines: 24 + 24 + 4 + 4 +
    // 4 + 16 + 3 + 5 = 84.
    EXPECT_TRUE(bytes.startsWith("jw_cad(c)data"));
    // Lines: 24 + 24 boundary lines, 4 for the frame, 4 for the legend's box, 4 for the scale bar, 4 per
    // legend swatch, 3 for the legend's lines (what the picture alone shows is not listed), 5 for the north arrow.
    EXPECT_TRUE(bytes.mid(200, 200).startsWith("84,1,")) << bytes.mid(200, 40).toStdString();
}

TEST_F(MapExport, UnknownFormatAndMissingFolderFailWithoutAFile)
{
    // The first name fails by its extension, the second has a known format but no folder to be
    // written in. ExportMap is called directly because Export insists on success.
    for (const char* name : {"map.bmp", "no/such/folder/map.pdf"}) {
        const auto written = ExportMap(File(name).toStdString(), TMapScene(*region, state), QDate(2027, 4, 1));
        EXPECT_FALSE(written) << name;
        EXPECT_FALSE(QFile::exists(File(name))) << name;
    }
}

} // namespace
