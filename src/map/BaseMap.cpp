#include "map/BaseMap.h"

#include "canvas/PictureFile.h"
#include "map/MapPicture.h"
#include "map/MapRaster.h"
#include "map/MapSetup.h"
#include "map/RasterLayer.h"

#include <algorithm>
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

QImage AreasWithFeaturesPicture(const TRegion& region, const std::array<QRgb, 256>& colourOf, const TFeatureWidths& widths)
{
    const int width = ScanColumnLast - ScanColumnFirst + 1, height = ScanRowLast - ScanRowFirst + 1;
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const TTrueColorBitmap* source = &region.Pixel(ScanColumnFirst, ScanRowLast - y);
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) row[x] = colourOf[source[x].tbReserved];
    }
    for (int y = 0; y < height; ++y) {
        const TTrueColorBitmap* source = &region.Pixel(ScanColumnFirst, ScanRowLast - y);
        for (int x = 0; x < width; ++x) {
            const TJwColor feature = TabulatedFeatureColor(source[x]);
            if (feature == WHITE_) continue;
            const int w = feature == RED_ ? widths.Roads : feature == BLUE_ ? widths.Water : widths.Borders;
            if (w <= 0) continue;
            const QRgb colour = 0xFF000000u | JwColorRgb(feature);
            // w pixels about the feature's pixel (an even width one more to the right and above).
            const int from = -(w - 1) / 2, to = w / 2;
            for (int v = std::max(0, y - to); v <= std::min(height - 1, y - from); ++v) {
                auto* row = reinterpret_cast<QRgb*>(picture.scanLine(v));
                for (int u = std::max(0, x + from); u <= std::min(width - 1, x + to); ++u) row[u] = colour;
            }
        }
    }
    return picture;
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
