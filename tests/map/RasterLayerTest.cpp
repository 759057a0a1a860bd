// The direct painting of the raster's layers against the stroke-by-stroke
// painting it replaces, on the demo region.
#include "DemoRegion.h"

#include "canvas/DrawPass.h"
#include "map/MapRaster.h"
#include "map/MapSetup.h"
#include "map/RasterLayer.h"
#include "model/RegionLoaders.h"

#include <gtest/gtest.h>

namespace tembrook::test {
namespace {

const TRegion& DemoRaster()
{
    static const std::unique_ptr<TRegion> region = [] {
        auto r = std::make_unique<TRegion>();
        r->Dir = testing::DemoRegionDir();
        TStatusPanels status;
        LoadRegionFiles(*r, status);
        if (!LoadMapBitmap(*r, QStringLiteral("ZelmoraNo.bmp"))) throw std::runtime_error("the demo raster is damaged");
        return r;
    }();
    return *region;
}

// First differing pixel, for the failure message.
QString FirstDifference(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("(%1, %2): %3 vs %4").arg(x).arg(y).arg(a.pixel(x, y), 0, 16).arg(b.pixel(x, y), 0, 16);
    return {};
}

enum class TPath { Strokes, Direct };

// The layer painted over a white square picture of side size with the pen
// width the map uses for it.
QImage Painted(const TRasterLayer& layer, int size, float penMm, TPath path)
{
    TXYImage image(size, size);
    {
        TDrawPass pass(image, A4_, MapWindow);
        image.SetLineWidth(penMm);
        if (path == TPath::Strokes)
            StrokeRasterLayer(image, layer);
        else
            EXPECT_TRUE(PaintRasterLayer(image, layer)) << "direct painting applies at " << size;
    }
    return image.Picture().copy();
}

TEST(RasterLayerTest, DirectPaintingEqualsStrokesPixelForPixel)
{
    const TRegion& region = DemoRaster();
    const struct {
        const char* Name;
        TRasterLayer Layer;
        float PenMm;
    } layers[] = {
        {"features", FeatureLayer(region), 0.7f},
        {"classes of 5", ReachClassLayer(region, 5), 1.0f},
        {"classes of 77", ReachClassLayer(region, 77), 1.0f},
        {"classes of 150", ReachClassLayer(region, 150), 1.0f},
    };
    // The designed map, the map on a 1366 x 768 screen, a larger one and an odd one.
    for (const int size : {768, 619, 1024, 703})
        for (const auto& l : layers) {
            const QImage strokes = Painted(l.Layer, size, l.PenMm, TPath::Strokes);
            const QImage direct = Painted(l.Layer, size, l.PenMm, TPath::Direct);
            EXPECT_TRUE(strokes == direct) << l.Name << " at " << size << ": "
                                           << FirstDifference(strokes, direct).toStdString();
        }
}

TEST(RasterLayerTest, TinyPictureIsLeftToTheStrokes)
{
    const TRasterLayer features = FeatureLayer(DemoRaster());
    TXYImage image(60, 60);
    TDrawPass pass(image, A4_, MapWindow);
    EXPECT_FALSE(PaintRasterLayer(image, features));
}

} // namespace
} // namespace tembrook::test
