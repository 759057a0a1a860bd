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
    int c = 1;
    for (int km : region.Radii) {
        if (d < km) return c;
        ++c;
    }
    return region.Radii.Beyond();
}

QRgb ReachClassColor(int reachClass)
{
    // The designed three (under 50, 100, 150 km) go on in darker steps of the same blue for a fourth and
    // fifth radius; the fifth stops short of another full step so the light-blue sawmill marker stays apart.
    static constexpr std::array<QRgb, TReachRadii::MaxCount + 1> colours{
        qRgb(119, 255, 119), qRgb(205, 205, 255), qRgb(179, 179, 255),
        qRgb(153, 153, 255), qRgb(127, 127, 255), qRgb(110, 110, 255)};
    return (reachClass >= 0 && reachClass <= TReachRadii::MaxCount) ? colours[static_cast<std::size_t>(reachClass)]
                                                                    : qRgb(255, 255, 255);
}

std::filesystem::path ReachCacheFile(const TRegion& region, int a)
{
    // Pictures of other radii have classes of their own: their radii are in the name, so they never mix.
    const std::string radii =
        region.Radii == DefaultReachRadii ? std::string() : "-" + region.Radii.Text(QStringLiteral("-")).toStdString();
    return NumberedFile(region.Dir, "Maps", "CMap", a, (radii + ".bmp").c_str());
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

QRgb PageReachColor(const TRegion& region, int reachClass)
{
    return PageReachClassColor(reachClass, region.Radii.Count());
}

QImage ReachLayerPicture(const TRegion& region, int a, const TFeatureWidths& widths)
{
    std::array<QRgb, 256> colourOf{};
    colourOf.fill(0xFFFFFFFFu);
    if (region.HasMunicipality(a))
        for (int m = 1; m <= region.Municipalities; ++m)
            colourOf[static_cast<std::size_t>(m)] = 0xFF000000u | PageReachColor(region, ReachClass(region, a, m));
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
