#include "map/BaseMap.h"

#include "canvas/PictureFile.h"
#include "map/MapPicture.h"
#include "map/MapRaster.h"
#include "map/MapSetup.h"
#include "map/RasterLayer.h"

#include <mutex>
#include <optional>
#include <set>
#include <system_error>

namespace tembrook {

namespace {
// Whether no failed BlankMap.bmp write was reported for this folder yet.
bool FirstFailureIn(const std::filesystem::path& dir)
{
    static std::mutex mutex;
    static std::set<std::filesystem::path> reported;
    const std::lock_guard lock(mutex);
    return reported.insert(dir).second;
}
} // namespace

void PaintBaseMap(const TRasterLayer& features, TXYImage& mapImg, bool clear)
{
    TDrawPass pass(mapImg, A4_, MapWindow);
    if (clear) mapImg.ClearGraph();
    mapImg.SetLineWidth(0.7f);
    DrawRasterLayer(mapImg, features);
}

TResult<> DrawBaseMap(const TRegion& region, TXYImage& mapImg, bool clear, const TRasterLayer* kept)
{
    std::optional<TRasterLayer> own;
    if (!kept) own.emplace(FeatureLayer(region));
    const TRasterLayer& features = kept ? *kept : *own;
    PaintBaseMap(features, mapImg, clear);
    if (IsBlankMapStored(region)) return {};
    // The file keeps one pixel per screen pixel of the whole region, however the screen shows it.
    std::optional<TXYImage> plain;
    if (!mapImg.View().IsPlain()) {
        plain.emplace(mapImg.PlainWidth(), mapImg.PlainHeight());
        PaintBaseMap(features, *plain, true);
    }
    const auto saved = SaveBmpPicture((plain ? *plain : mapImg).Picture(), region.Dir / BlankMapFile);
    // Every later painting tries again; the user hears of the folder once.
    if (!saved && FirstFailureIn(region.Dir)) return saved;
    return {};
}

bool IsBlankMapStored(const TRegion& region)
{
    // Written when missing, and again when a damaged copy stands in its place.
    const auto blank = region.Dir / BlankMapFile;
    std::error_code ec;
    return std::filesystem::exists(blank, ec) && IsCompleteBmpFile(blank);
}

TResult<> RestoreBlankMap(const TRegion& region, TXYImage& mapImg, TXYImage& tempImg, const TRasterLayer* features)
{
    // A sharper or zoomed screen is painted again rather than enlarged from the file.
    if (mapImg.View().IsPlain() && LoadBmpPicture(tempImg, region.Dir / BlankMapFile)) {
        CopyStretched(tempImg, mapImg);
        return {};
    }
    return DrawBaseMap(region, mapImg, true, features);
}

} // namespace tembrook
