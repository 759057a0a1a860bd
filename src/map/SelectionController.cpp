#include "map/SelectionController.h"

#include "map/BaseMap.h"
#include "map/MapRaster.h"
#include "map/ReachMap.h"

#include <algorithm>

namespace tembrook {

TSelectionController::TSelectionController(const TRegion& region, TXYImage& mapImg, TXYImage& tempImg, TStatusPanels& status,
                         TBusinessLists& lists, QObject* parent)
    : QObject(parent), region(region), selection(region), mapImg(mapImg), tempImg(tempImg), status(status), lists(lists)
{
}

void TSelectionController::ArrangeMap()
{
    DrawBaseMap(region, mapImg, true);
    MarkAll();
}

void TSelectionController::MarkAll()
{
    KojoMarkAll(region, mapImg, Options.KojoChecked, status);
}

void TSelectionController::RedrawMap()
{
    const int a = selection.ShichosonNo;
    if (!IsMunicipality(a)) {
        DrawBaseMap(region, mapImg, true);
        MarkAll();
        return;
    }
    DrawReachMap(region, a, mapImg, tempImg, status);
    DrawReachCircle(region, a, mapImg, Options.CircleOn, KenikiKm());
    // The nearest businesses of each kind, as the selection marked them.
    KojoMarkNearest(region, selection.Rows, Options.KojoChecked, MapMarker(region, mapImg));
}

int TSelectionController::KenikiKm() const
{
    const int index = std::clamp(Options.KenikiIndex, 0, static_cast<int>(ReachThresholds.size()) - 1);
    return ReachThresholds[static_cast<std::size_t>(index)];
}

TMapExportOptions TSelectionController::ExportOptions(const QDate& date) const
{
    TMapExportOptions o;
    o.Shichoson = selection.ShichosonNo;
    o.Km = KenikiKm();
    o.Circle = Options.CircleOn;
    o.Kinds = Options.KojoChecked;
    o.Date = date;
    return o;
}

const TMapGeometry& TSelectionController::Geometry()
{
    if (!geometry || geometry->Width() != mapImg.Width() || geometry->Height() != mapImg.Height() ||
        geometry->View() != mapImg.View())
        geometry.emplace(mapImg.Width(), mapImg.Height(), mapImg.View());
    return *geometry;
}

int TSelectionController::HitTest(int x, int y)
{
    return ShichosonAt(region, Geometry(), x, y);
}

void TSelectionController::SetInfo2PnlVisible(bool visible)
{
    info2PnlVisible = visible;
    emit Info2PnlVisibleChanged(visible);
}

void TSelectionController::SelectShichoson(int x, int y)
{
    SelectNumber(HitTest(x, y));
}

void TSelectionController::SelectNumber(int a)
{
    selection.Select(region, a);
    a = selection.ShichosonNo;
    if (a == 0) {
        SetInfo2PnlVisible(false);
        lists.SetInfo3PnlVisible(false);
        RestoreBlankMap(region, mapImg, tempImg);
        MarkAll();
        emit SelectionChanged(0);
        return;
    }
    DrawReachMap(region, a, mapImg, tempImg, status);
    DrawReachCircle(region, a, mapImg, Options.CircleOn, KenikiKm());
    InfoMem.SetLine(0, QStringLiteral("選択された市町村： ") + region.ShichosonData[static_cast<std::size_t>(a)].Name);
    lists.SetInfo3PnlVisible(false);
    KojoBlocks(region, selection.Rows, lists, Options.KojoChecked, MapMarker(region, mapImg));
    SetInfo2PnlVisible(true);
    emit SelectionChanged(a);
}

TMouseLabel TSelectionController::ShowMouseInfo(int x, int y)
{
    TMouseLabel label;
    label.Top = y - 25;
    label.Left = x + 100;
    const int m = HitTest(x, y);
    QString text = m > 0 ? region.ShichosonData[static_cast<std::size_t>(m)].Name : QString();
    if (Options.MouseOn) label.Caption = text;
    if (m > 0) text = QString::number(m) + QStringLiteral(" ") + text;
    status.Set(0, text.isEmpty() ? QStringLiteral(" 市町村の指定: マウスでクリック") : QStringLiteral(" 市町村名: ") + text);
    return label;
}

} // namespace tembrook
