#include "map/ReachMap.h"

#include "canvas/StrokeBatch.h"
#include "map/BaseMap.h"
#include "map/MapPicture.h"
#include "map/MapRaster.h"
#include "map/MapSetup.h"
#include "platform/DosStamp.h"
#include "platform/Message.h"
#include "platform/UiHooks.h"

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
    return FileDosStamp(ReachCacheFile(region, a)) > FileDosStamp(region.File("ShichosonName.csv"));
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

void PaintReachClasses(const TRegion& region, int a, TXYImage& mapImg)
{
    std::array<int, 256> classOf{};
    classOf.fill(4);
    for (int m = 1; m <= MunicipalityCount; ++m) classOf[static_cast<std::size_t>(m)] = ReachClass(region, a, m);

    MapSetup(mapImg);
    {
        TStrokeBatch strokes(mapImg);
        int current = -1;
        for (int i = ScanColumnFirst; i <= ScanColumnLast; ++i) {
            const float x0 = static_cast<float>(i) - 0.05f;
            const float x1 = static_cast<float>(i) + 0.05f;
            for (int j = ScanRowFirst; j <= ScanRowLast; ++j) {
                const int m = region.Pixel(i, j).tbReserved;
                if (m == 0) continue;
                const int c = classOf[static_cast<std::size_t>(m)];
                if (c == 4) continue;
                if (c != current) {
                    strokes.SetPenColor(ReachClassColor(c));
                    current = c;
                }
                strokes.Line(x0, static_cast<float>(j), x1, static_cast<float>(j));
            }
        }
    }
    mapImg.CloseGraph();
}

void StoreReachCache(const TRegion& region, int a, const QImage& picture)
{
    const auto file = ReachCacheFile(region, a);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const auto saved = SaveBmpPicture(picture, file);
    if (!saved) ShowMessage(saved.Error());
}
} // namespace

void DrawReachMap(const TRegion& region, int a, TXYImage& mapImg, TXYImage& tempImg, TStatusPanels& status)
{
    if (IsReachCacheValid(region, a) && LoadBmpPicture(tempImg, ReachCacheFile(region, a))) {
        CopyStretched(tempImg, mapImg);
        return;
    }
    TStatusText progress(status, 1, QStringLiteral(" ") + region.ShichosonData[static_cast<std::size_t>(a)].Name +
                                        QStringLiteral("の領域マップ作成中....."));
    TWaitCursor wait;
    ProcessPendingEvents();
    DrawBaseMap(region, mapImg, true);
    PaintReachClasses(region, a, mapImg);
    DrawBaseMap(region, mapImg, false);
    StoreReachCache(region, a, mapImg.Picture());
}

float ReachRadius(int km)
{
    return static_cast<float>(km / KmPerPixel);
}

void DrawReachCircle(const TRegion& region, int a, TXYImage& mapImg, bool show, int km)
{
    MapSetup(mapImg);
    if (show) {
        mapImg.SetLineWidth(0.1f);
        mapImg.SetLineColor(RED_);
        const float r = ReachRadius(km);
        const TShichoson& s = region.ShichosonData[static_cast<std::size_t>(a)];
        mapImg.Circle(static_cast<float>(s.CenterX), static_cast<float>(s.CenterY), r, r);
    }
    mapImg.CloseGraph();
}

} // namespace tembrook
