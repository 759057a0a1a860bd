#include "map/BaseMap.h"

#include "canvas/PictureFile.h"
#include "canvas/StrokeBatch.h"
#include "map/MapPicture.h"
#include "map/MapRaster.h"
#include "map/MapSetup.h"
#include "platform/Message.h"

#include <system_error>

namespace tembrook {

TJwColor FeatureColor(const TTrueColorBitmap& p)
{
    if (p.tbRed != 0) return RED_;
    if (p.tbGreen != 0) return GREEN_;
    if (p.tbBlue != 0) return BLUE_;
    return WHITE_;
}

namespace {


// One short stroke per feature pixel of the scanned window.
void PaintFeatures(const TRegion& region, TXYImage& mapImg)
{
    TStrokeBatch strokes(mapImg);
    TJwColor current = WHITE_;
    bool colourSet = false;
    // Columns outside, rows inside: overlapping strokes must overlap in this order.
    for (int i = ScanColumnFirst; i <= ScanColumnLast; ++i) {
        const float x0 = static_cast<float>(i) - 0.05f;
        const float x1 = static_cast<float>(i) + 0.05f;
        for (int j = ScanRowFirst; j <= ScanRowLast; ++j) {
            const TTrueColorBitmap& p = region.Pixel(i, j);
            if (p.tbReserved != 0) continue;
            const TJwColor colour = FeatureColor(p);
            if (colour == WHITE_) continue;
            if (!colourSet || colour != current) {
                strokes.SetLineColor(colour);
                current = colour;
                colourSet = true;
            }
            strokes.Line(x0, static_cast<float>(j), x1, static_cast<float>(j));
        }
    }
}
} // namespace

void DrawBaseMap(const TRegion& region, TXYImage& mapImg, bool clear)
{
    {
        TDrawPass pass(mapImg, A4_, MapWindow);
        if (clear) mapImg.ClearGraph();
        mapImg.SetLineWidth(0.7f);
        PaintFeatures(region, mapImg);
    }

    const auto blank = region.Dir / BlankMapFile;
    std::error_code ec;
    // Written when missing, and again when a damaged copy stands in its place.
    if (!std::filesystem::exists(blank, ec) || !IsCompleteBmpFile(blank)) {
        const auto saved = SaveBmpPicture(mapImg.Picture(), blank);
        if (!saved) ShowMessage(saved.Error());
    }
}

void RestoreBlankMap(const TRegion& region, TXYImage& mapImg, TXYImage& tempImg)
{
    if (LoadBmpPicture(tempImg, region.Dir / BlankMapFile))
        CopyStretched(tempImg, mapImg);
    else
        DrawBaseMap(region, mapImg, true);
}

} // namespace tembrook
