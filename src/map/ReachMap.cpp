#include "map/ReachMap.h"

#include "map/BaseMap.h"
#include "map/ClassPalette.h"
#include "map/MapPicture.h"
#include "map/MapRaster.h"
#include "map/MapSetup.h"
#include "map/RasterLayer.h"
#include "platform/DosStamp.h"
#include "map/MapCacheWriter.h"

#include <algorithm>
#include <system_error>

namespace tembrook {

int ReachClass(const TRegion& region, int a, int m)
{
    if (m == a) return 0;
    const double d = region.Distance(a, m);
    for (int c = 0; c < static_cast<int>(ReachThresholds.size()); ++c)
        if (d < ReachThresholds[static_cast<std::size_t>(c)]) return c + 1;
    return 4;
}

QRgb ReachClassColor(int reachClass)
{
    static constexpr std::array<QRgb, 4> colours{qRgb(119, 255, 119), qRgb(205, 205, 255), qRgb(179, 179, 255),
                                                 qRgb(153, 153, 255)};
    return (reachClass >= 0 && reachClass < 4) ? colours[static_cast<std::size_t>(reachClass)] : qRgb(255, 255, 255);
}

std::filesystem::path ReachCacheFile(const TRegion& region, int a)
{
    return NumberedFile(region.Dir, "Maps", "CMap", a, ".bmp");
}

bool IsReachCacheValid(const TRegion& region, int a)
{
    return CacheIsFresh(ReachCacheFile(region, a), region.File("ShichosonName.csv"));
}

namespace {
// Clears the progress text however painting ends.
class TStatusText {
public:
    TStatusText(TStatusPanels& status, int panel, const QString& text) : status(status), panel(panel)
    {
        status.Set(panel, text);
    }
    ~TStatusText() { status.Set(panel, QString()); }
    TStatusText(const TStatusText&) = delete;
    TStatusText& operator=(const TStatusText&) = delete;

private:
    TStatusPanels& status;
    int panel;
};

TResult<> StoreReachCache(const TRegion& region, int a, const QImage& picture, TMapCacheWriter* writer)
{
    const auto file = ReachCacheFile(region, a);
    if (writer) {
        writer->Write(picture, file);
        return {};
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    return SaveBmpPicture(picture, file);
}
} // namespace

TResult<> DrawReachMap(const TRegion& region, int a, TXYImage& mapImg, TXYImage& tempImg, TStatusPanels& status,
                       TMapCacheWriter* writer)
{
    if (!mapImg.View().IsPlain()) {
        // The cache keeps one pixel per screen pixel of the whole region; a
        // sharper or zoomed screen is painted from the raster instead.
        TResult<> stored;
        if (!IsReachCacheValid(region, a)) {
            TXYImage plain(mapImg.PlainWidth(), mapImg.PlainHeight());
            stored = DrawReachMap(region, a, plain, tempImg, status, writer);
        }
        PaintReachMap(region, a, mapImg);
        return stored;
    }
    if (IsReachCacheValid(region, a) && LoadBmpPicture(tempImg, ReachCacheFile(region, a))) {
        CopyStretched(tempImg, mapImg);
        return {};
    }
    TStatusText progress(status, 1, QStringLiteral(" ") + region.ShichosonData[static_cast<std::size_t>(a)].Name +
                                        QStringLiteral("の領域マップ作成中....."));
    // The blank map comes from the same painting: stored first when missing.
    TResult<> blank;
    if (!IsBlankMapStored(region)) blank = DrawBaseMap(region, mapImg, true);
    PaintReachMap(region, a, mapImg);
    TResult<> cache = StoreReachCache(region, a, mapImg.Picture(), writer);
    return blank ? std::move(cache) : std::move(blank);
}

void PaintReachMap(const TRegion& region, int a, TXYImage& mapImg)
{
    {
        TDrawPass pass(mapImg, A4_, MapWindow);
        mapImg.ClearGraph();
        DrawRasterLayer(mapImg, ReachClassLayer(region, a));
    }
    PaintBaseMap(FeatureLayer(region), mapImg, false);
}

QRgb PageReachColor(int reachClass) { return PageReachClassColor(reachClass, int(ReachThresholds.size())); }

QImage ReachLayerPicture(const TRegion& region, int a, const TFeatureWidths& widths)
{
    std::array<QRgb, 256> colourOf{};
    colourOf.fill(0xFFFFFFFFu);
    if (region.HasMunicipality(a))
        for (int m = 1; m <= region.Municipalities; ++m)
            colourOf[static_cast<std::size_t>(m)] = 0xFF000000u | PageReachColor(ReachClass(region, a, m));
    return AreasWithFeaturesPicture(region, colourOf, widths);
}

double RegionKmPerPixel(const TRegion& region)
{
    return region.Grid ? std::abs(region.Grid->GeoTransform[1]) / 1000.0 : KmPerPixel;
}

float ReachRadius(int km, double kmPerPixel)
{
    return static_cast<float>(km / kmPerPixel);
}

} // namespace tembrook
