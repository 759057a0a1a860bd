#include "map/BaseMap.h"

#include "canvas/PictureFile.h"
#include "map/MapPicture.h"
#include "map/MapRaster.h"
#include "map/MapSetup.h"
#include "map/RasterLayer.h"

#include <optional>
#include <system_error>

namespace tembrook {

void PaintBaseMap(const TRasterLayer& features, TXYImage& mapImg, bool clear)
{
    TDrawPass pass(mapImg, A4_, MapWindow);
    if (clear) mapImg.ClearGraph();
    mapImg.SetLineWidth(0.7f);
    DrawRasterLayer(mapImg, features);
}

TResult<> DrawBaseMap(const TRegion& region, TXYImage& mapImg, bool clear)
{
    const TRasterLayer features = FeatureLayer(region);
    PaintBaseMap(features, mapImg, clear);
    if (IsBlankMapStored(region)) return {};
    // The file keeps one pixel per screen pixel of the whole region, however the screen shows it.
    std::optional<TXYImage> plain;
    if (!mapImg.View().IsPlain()) {
        plain.emplace(mapImg.PlainWidth(), mapImg.PlainHeight());
        PaintBaseMap(features, *plain, true);
    }
    return SaveBmpPicture((plain ? *plain : mapImg).Picture(), region.Dir / BlankMapFile);
}

bool IsBlankMapStored(const TRegion& region)
{
    // Written when missing, and again when a damaged copy stands in its place.
    const auto blank = region.Dir / BlankMapFile;
    std::error_code ec;
    return std::filesystem::exists(blank, ec) && IsCompleteBmpFile(blank);
}

TResult<> RestoreBlankMap(const TRegion& region, TXYImage& mapImg, TXYImage& tempImg)
{
    // A sharper or zoomed screen is painted again rather than enlarged from the file.
    if (mapImg.View().IsPlain() && LoadBmpPicture(tempImg, region.Dir / BlankMapFile)) {
        CopyStretched(tempImg, mapImg);
        return {};
    }
    return DrawBaseMap(region, mapImg, true);
}

} // namespace tembrook
