// The harvest map on the six-block fixture: each block in the colour of its
// class on the screen picture, the reach's outline around the members only,
// and the page with its legend as poppler reads it.
#include "MapFixture.h"
#include "map/HarvestMap.h"
#include "map/MapExport.h"
#include "map/MapRaster.h"
#include "readers/ExternalReader.h"

#include <QImage>
#include <gtest/gtest.h>
#include <set>

using namespace tembrook;
using namespace tembrook::test;

namespace {

class HarvestMap : public TMapRegionFixture {
protected:
    void SetUp() override
    {
        TMapRegionFixture::SetUp();
        (void)CountCenters(*region);
        // Larch of blocks 1..5: 10, 20, 30, 40, 50 logs; block 6 has none.
        for (int no = 1; no <= 5; ++no) region->ShichosonData[std::size_t(no)].KeibetsuNum[0][8] = no * 10;
    }
    QRgb At(const TXYImage& image, double x, double y) const
    {
        return image.Picture().pixel(MapPixelX(x), MapPixelY(y)) & 0xFFFFFF;
    }
    // Outline-coloured pixels on the ring just inside a block's edge.
    int OutlinePixels(const TXYImage& image, const TBlock& b, QRgb outline) const
    {
        int found = 0;
        for (int x = MapPixelX(b.Column) - 1; x <= MapPixelX(b.Column + BlockSize) + 1; ++x)
            for (int y : {MapPixelY(b.Row), MapPixelY(b.Row + BlockSize - 1)})
                for (int dy = -1; dy <= 1; ++dy)
                    if ((image.Picture().pixel(x, y + dy) & 0xFFFFFF) == (outline & 0xFFFFFF)) ++found;
        return found;
    }
};

TEST_F(HarvestMap, BlocksTakeTheColourOfTheirClassAndTheReachIsOutlined)
{
    const THarvestClasses classes = HarvestClasses(*region, {});
    ASSERT_EQ(classes.Count, 5);
    TXYImage mapImg(768, 768);
    PaintHarvestMap(*region, classes, 1, 100, mapImg);
    for (const TBlock& b : Blocks) {
        const int k = classes.ClassOf[std::size_t(b.No)];
        EXPECT_EQ(k, b.No <= 5 ? b.No - 1 : -1) << b.No;
        EXPECT_EQ(At(mapImg, b.Column + BlockSize / 2, b.Row + BlockSize / 2), HarvestClassColor(k) & 0xFFFFFF) << b.No;
    }
    // Within 100 km of 1: 1, 2 (50 km) and 6 (10 km); 3 (149.9), 4 (150) and 5 (no road) are not.
    const QRgb outline = 0xC51B7D;
    for (const TBlock& b : Blocks) {
        const bool member = b.No == 1 || b.No == 2 || b.No == 6;
        EXPECT_EQ(OutlinePixels(mapImg, b, outline) > 0, member) << b.No;
    }
    // Without a selection there is no outline.
    PaintHarvestMap(*region, classes, 0, 100, mapImg);
    for (const TBlock& b : Blocks) EXPECT_EQ(OutlinePixels(mapImg, b, outline), 0) << b.No;
}

TEST_F(HarvestMap, OneSpeciesAndADiameterRangeCountOnlyThoseLogs)
{
    region->ShichosonData[6].KeibetsuNum[2][20] = 99; // sugi of 400 mm
    EXPECT_EQ(HarvestClasses(*region, {2, 0, ClassCount - 1}).Logs[6], 99);
    EXPECT_EQ(HarvestClasses(*region, {-1, 10, 21}).Logs[6], 99);
    EXPECT_EQ(HarvestClasses(*region, {-1, 10, 21}).Logs[1], 0); // larch of 160 mm is outside
    EXPECT_EQ(HarvestClasses(*region, {}).Logs[1], 10);
    EXPECT_EQ(HarvestLegendTitle({2, 6, 21}), QStringLiteral("予測丸太本数（スギ・120–420mm、5分位）"));
}

TEST_F(HarvestMap, PageShowsTheClassesAndTheirLegend)
{
    if (!HasProgram(QStringLiteral("pdftotext")) || !HasProgram(QStringLiteral("pdftoppm")))
        GTEST_SKIP() << "poppler-utils is not installed";
    TMapState state;
    state.Shichoson = 1;
    state.ReachKm = 100;
    state.Mode = TMapMode::Harvest;
    const QString pdf = dir.filePath(QStringLiteral("harvest.pdf"));
    const auto written = ExportMap(pdf.toStdString(), TMapScene(*region, state), QDate(2027, 4, 1));
    ASSERT_TRUE(written) << written.Error().toStdString();

    const TReaderRun text = RunReader(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_EQ(text.ExitCode, 0);
    const QString words = QString::fromUtf8(text.Out);
    for (const QString& expected : {HarvestLegendTitle({}), QStringLiteral("10 – 10 本"), QStringLiteral("50 – 50 本"),
                                    QStringLiteral("なし"), QStringLiteral("100km 圏の輪郭"), QStringLiteral("予測丸太本数の分布")})
        EXPECT_TRUE(words.contains(expected)) << expected.toStdString() << '\n' << words.toStdString();

    // Rendered by poppler, the page holds each class's colour.
    const TReaderRun png = RunReader(QStringLiteral("pdftoppm"),
                                     {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                      pdf, dir.filePath(QStringLiteral("harvest"))});
    ASSERT_EQ(png.ExitCode, 0) << png.Err.toStdString();
    const QImage page(dir.filePath(QStringLiteral("harvest.png")));
    ASSERT_FALSE(page.isNull());
    std::set<QRgb> colours;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) colours.insert(page.pixel(x, y) & 0xFFFFFF);
    for (int k = -1; k < HarvestClassCount; ++k) EXPECT_TRUE(colours.count(HarvestClassColor(k) & 0xFFFFFF)) << k;
}

} // namespace
