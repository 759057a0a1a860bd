/*
 * Keeps the selected municipality in region.ShichosonNo (0 for none) and repaints the screen
 * picture to match it. A click runs through HitTest to SelectNumber, which stores the number and
 * then either restores the blank map or measures distances, draws the reach map and lists the
 * nearest businesses. RedrawMap repaints from the stored number and leaves the shown lists alone.
 * In both, the map goes down before the circle and the markers, which lie over it.
 */
#include "map/MapSession.h"

#include "map/BaseMap.h"
#include "map/MapRaster.h"
#include "map/ReachMap.h"

#include <algorithm>

namespace tembrook {

TMapSession::TMapSession(TRegion& region, TXYImage& mapImg, TXYImage& tempImg, TStatusPanels& status,
                         TBusinessLists& lists)
    : region(region), mapImg(mapImg), tempImg(tempImg), status(status), lists(lists)
{
}

void TMapSession::ArrangeMap()
{
    DrawBaseMap(region, mapImg, true);
    MarkAll();
}

void TMapSession::MarkAll()
{
    KojoMarkAll(region, mapImg, Options.KojoChecked, status);
}

void TMapSession::RedrawMap()
{
    const int a = region.ShichosonNo;
    if (!IsMunicipality(a)) {
        DrawBaseMap(region, mapImg, true);
        MarkAll();
        return;
    }
    // Nothing is measured or sorted again here, so region must still hold the distances and order
    // SelectNumber made for this municipality.
    DrawReachMap(region, a, mapImg, tempImg, status);
    DrawReachCircle(region, a, mapImg, Options.CircleOn, KenikiKm());
    // The nearest businesses of each kind, as the selection marked them; their
    // list lines go to a scratch list so the shown lists stay untouched.
    TBusinessLists scratch;
    int line = 0;
    const TKojoMarker mark = MapMarker(region, mapImg);
    for (int kind = 0; kind < KindCount; ++kind)
        if (Options.KojoChecked[static_cast<std::size_t>(kind)]) KojoList(region, scratch, kind, line, mark);
}

int TMapSession::KenikiKm() const
{
    // An index out of range takes the nearest end, so -1 gives the first radius.
    const int index = std::clamp(Options.KenikiIndex, 0, static_cast<int>(ReachThresholds.size()) - 1);
    return ReachThresholds[static_cast<std::size_t>(index)];
}

TMapExportOptions TMapSession::ExportOptions(const QDate& date) const
{
    TMapExportOptions o;
    o.Shichoson = IsMunicipality(region.ShichosonNo) ? region.ShichosonNo : 0;
    o.Km = KenikiKm();
    o.Circle = Options.CircleOn;
    o.Kinds = Options.KojoChecked;
    o.Date = date;
    return o;
}

const TMapGeometry& TMapSession::Geometry()
{
    // Built on first use and again only when the picture's size or view differs, so repeated hover
    // tests reuse it. emplace replaces the object: don't hold the returned reference across a
    // resize or zoom.
    if (!geometry || geometry->Width() != mapImg.Width() || geometry->Height() != mapImg.Height() ||
        geometry->View() != mapImg.View())
        geometry.emplace(mapImg.Width(), mapImg.Height(), mapImg.View());
    return *geometry;
}

int TMapSession::HitTest(int x, int y)
{
    return ShichosonAt(region, Geometry(), x, y);
}

void TMapSession::SetInfo2PnlVisible(bool visible)
{
    // Stored before the callback runs, so a handler that reads the flag sees the new value.
    info2PnlVisible = visible;
    if (OnInfo2PnlVisibleChange) OnInfo2PnlVisibleChange(visible);
}

void TMapSession::SelectShichoson(int x, int y)
{
    SelectNumber(HitTest(x, y));
}

void TMapSession::SelectNumber(int a)
{
    // Any number that is no municipality clears the selection, and the branch below returns before
    // anything indexes by it.
    if (!IsMunicipality(a)) a = 0;
    region.ShichosonNo = a;
    if (a == 0) {
        SetInfo2PnlVisible(false);
        lists.SetInfo3PnlVisible(false);
        RestoreBlankMap(region, mapImg, tempImg);
        MarkAll();
        return;
    }
    // The distances must be there before the sort, and both before the KojoList calls below.
    KojoKyori(region, a);
    KojoSort(region);
    DrawReachMap(region, a, mapImg, tempImg, status);
    DrawReachCircle(region, a, mapImg, Options.CircleOn, KenikiKm());
    InfoMem.SetLine(0, QStringLiteral("選択された市町村： ") + region.ShichosonData[static_cast<std::size_t>(a)].Name);
    lists.Info2Mem.ClearLines(0, 30);
    // One counter serves all the kinds, so that their lines can follow each other in the same
    // memo.
    int line = 0;
    lists.SetInfo3PnlVisible(false);
    const TKojoMarker mark = MapMarker(region, mapImg);
    for (int kind = 0; kind < KindCount; ++kind)
        if (Options.KojoChecked[static_cast<std::size_t>(kind)]) KojoList(region, lists, kind, line, mark);
    SetInfo2PnlVisible(true);
    if (PredictHarvest) PredictHarvest(a);
}

TMouseLabel TMapSession::ShowMouseInfo(int x, int y)
{
    TMouseLabel label;
    label.Top = y - 25;
    label.Left = x + 100;
    const int m = HitTest(x, y);
    QString text = m > 0 ? region.ShichosonData[static_cast<std::size_t>(m)].Name : QString();
    if (Options.MouseOn) label.Caption = text;
    // The caption was taken above, so the number goes to the status panel only.
    if (m > 0) text = QString::number(m) + QStringLiteral(" ") + text;
    status.Set(0, text.isEmpty() ? QStringLiteral(" 市町村の指定: マウスでクリック") : QStringLiteral(" 市町村名: ") + text);
    return label;
}

} // namespace tembrook
