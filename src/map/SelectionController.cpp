#include "map/SelectionController.h"

#include "map/BaseMap.h"
#include "map/MapRaster.h"
#include "map/ReachMap.h"

#include <algorithm>

namespace tembrook {

namespace {
// Status panel 0 naming municipality m, or asking for a click where there is none.
QString PlaceText(const TRegion& region, int m)
{
    return IsMunicipality(m) ? QStringLiteral(" 市町村名: %1 %2").arg(m).arg(region.ShichosonData[static_cast<std::size_t>(m)].Name)
                             : QStringLiteral(" 市町村の指定: マウスでクリック");
}
} // namespace

TSelectionController::TSelectionController(const TRegion& region, TXYImage& mapImg, TXYImage& tempImg,
                                           TStatusPanels& status, TBusinessLists& lists, QObject* parent)
    : QObject(parent), region(region), selection(region), mapImg(mapImg), tempImg(tempImg), status(status), lists(lists)
{
    state.View = mapImg.View();
}

// ---- controls --------------------------------------------------------------

void TSelectionController::SetKindShown(int kind, bool shown)
{
    if (kind < 0 || kind >= KindCount || state.Kinds[static_cast<std::size_t>(kind)] == shown) return;
    state.Kinds[static_cast<std::size_t>(kind)] = shown;
    if (IsMunicipality(state.Shichoson))
        WriteNearbyList();
    else
        MarkAll();
    OptionChanged();
}

void TSelectionController::SetReachIndex(int index)
{
    index = std::clamp(index, 0, static_cast<int>(ReachThresholds.size()) - 1);
    if (state.ReachIndex == index) return;
    state.ReachIndex = index;
    OptionChanged();
}

void TSelectionController::SetCircleShown(bool shown)
{
    if (state.Circle == shown) return;
    state.Circle = shown;
    OptionChanged();
}

void TSelectionController::SetNamesShown(bool shown)
{
    if (state.Names == shown) return;
    state.Names = shown;
    UpdateLabel();
    emit StateChanged(state);
}

void TSelectionController::SetHarvestMap(const std::optional<THarvestMapOptions>& harvest)
{
    state.Mode = harvest ? TMapMode::Harvest : TMapMode::Reach;
    if (harvest) state.Harvest = *harvest;
    classesFor = -1;  // the predictions may have changed since
    OptionChanged();
}

void TSelectionController::SetBordersShown(bool shown)
{
    if (state.Borders == shown) return;
    state.Borders = shown;
    OptionChanged();
}

void TSelectionController::SetBoundaries(std::shared_ptr<const TRegionBoundaries> traced)
{
    boundaries = std::move(traced);
    if (state.Borders) RedrawMap();
}

void TSelectionController::OptionChanged()
{
    RedrawMap();
    emit StateChanged(state);
}

// ---- painting --------------------------------------------------------------

void TSelectionController::ArrangeMap(double ratio)
{
    view.SetPictureSize(mapImg.Width(), mapImg.Height());
    state.View = view.Screen(ratio);
    mapImg.SetView(state.View);
    classesFor = -1;  // painted anew at the new size
    if (!IsMunicipality(state.Shichoson)) MarkAll();
    RedrawMap();
    UpdateLabel();
}

void TSelectionController::MarkAll()
{
    // The count and the colour legend; the scene marks the businesses.
    KojoMarkAll(region, state.Kinds, status, {});
}

void TSelectionController::PaintClassesLayer(bool blankFromFile)
{
    const int a = IsMunicipality(state.Shichoson) ? state.Shichoson : 0;
    if (ClassesFit(a)) {
        mapImg.Picture() = classes;
        return;
    }
    if (state.Mode == TMapMode::Harvest) {
        Scene().PaintClasses(mapImg);
    } else {
        const TResult<> painted = a != 0        ? DrawReachMap(region, a, mapImg, tempImg, status, cacheWriter.get())
                                  : blankFromFile ? RestoreBlankMap(region, mapImg, tempImg, &Features())
                                                  : DrawBaseMap(region, mapImg, true, &Features());
        if (!painted) emit Warning(painted.Error());
    }
    classes = mapImg.Picture();
    classesFor = a;
    classesView = mapImg.View();
    classesMode = state.Mode;
    classesKm = state.Km();
    classesHarvest = state.Harvest;
}

const TRasterLayer& TSelectionController::Features()
{
    // The raster does not change under a controller: worked out once, for every whole-map painting.
    if (!features) features = std::make_unique<TRasterLayer>(FeatureLayer(region));
    return *features;
}

bool TSelectionController::ClassesFit(int a) const
{
    if (classesFor != a || classesView != mapImg.View() || classesMode != state.Mode ||
        classes.size() != QSize(mapImg.Picture().width(), mapImg.Picture().height()))
        return false;
    // The harvest map outlines the reach; the distance classes do not depend on it.
    return state.Mode == TMapMode::Reach || (classesKm == state.Km() && classesHarvest == state.Harvest);
}

void TSelectionController::RedrawMap()
{
    Repaint(false);
}

void TSelectionController::Repaint(bool blankFromFile)
{
    if (!painting) return;
    mapImg.SetView(state.View);
    PaintClassesLayer(blankFromFile);
    Scene().PaintScreenOverlay(mapImg, boundaries.get());
    emit MapChanged();
}

// ---- view ------------------------------------------------------------------

bool TSelectionController::ZoomAbout(QPointF at, double factor)
{
    if (!view.ZoomAbout(at, factor)) return false;
    state.View = view.Screen(state.View.Ratio);
    RedrawMap();
    UpdateLabel();
    emit StateChanged(state);
    return true;
}

bool TSelectionController::PanBy(QPointF delta)
{
    if (!view.PanBy(delta)) return false;
    state.View = view.Screen(state.View.Ratio);
    RedrawMap();
    UpdateLabel();
    emit StateChanged(state);
    return true;
}

bool TSelectionController::ResetView()
{
    if (!view.Reset()) return false;
    state.View = view.Screen(state.View.Ratio);
    RedrawMap();
    UpdateLabel();
    emit StateChanged(state);
    return true;
}

bool TSelectionController::ZoomToSelection()
{
    if (!IsMunicipality(state.Shichoson)) return false;
    const TShichoson& s = region.ShichosonData[static_cast<std::size_t>(state.Shichoson)];
    // The circle's square in whole-region picture pixels, a twentieth wider on each side.
    const float r = ReachRadius(state.Km(), RegionKmPerPixel(region)) * 1.1f;
    TScreenView whole = state.View;
    whole.Scale = 1;
    whole.OffsetX = whole.OffsetY = 0;
    const TMapGeometry g(mapImg.Width(), mapImg.Height(), whole);
    const float x = static_cast<float>(s.CenterX), y = static_cast<float>(s.CenterY);
    const QRectF box = QRectF(QPointF(g.PixelX(x - r), g.PixelY(y - r)), QPointF(g.PixelX(x + r), g.PixelY(y + r))).normalized();
    if (!view.Frame(box)) return false;
    state.View = view.Screen(state.View.Ratio);
    RedrawMap();
    UpdateLabel();
    emit StateChanged(state);
    return true;
}

// ---- selection -------------------------------------------------------------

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
    ShowMouseInfo(x, y);  // the label stays with the pointer
}

void TSelectionController::WriteNearbyList()
{
    KojoBlocks(region, selection.Rows, lists, state.Kinds, {});
}

void TSelectionController::SelectNumber(int a)
{
    selection.Select(region, a);
    a = selection.ShichosonNo;
    state.Shichoson = a;
    state.Marked.clear();
    if (a == 0) {
        PlaceLabel(0, 0, 0); // no selection: no selection label
        SetInfo2PnlVisible(false);
        lists.SetInfo3PnlVisible(false);
        Repaint(true);  // the stored blank map
        MarkAll();
        emit SelectionChanged(0);
        return;
    }
    RedrawMap();
    const TShichoson& s = region.ShichosonData[static_cast<std::size_t>(a)];
    InfoMem.SetLine(0, QStringLiteral("選択された市町村： ") + s.Name);
    lists.SetInfo3PnlVisible(false);
    WriteNearbyList();
    SetInfo2PnlVisible(true);
    // Chosen by name as well as by a click: the status bar and the label name it.
    status.Set(0, PlaceText(region, a));
    PlaceLabel(a, static_cast<float>(s.CenterX), static_cast<float>(s.CenterY));
    emit SelectionChanged(a);
}

void TSelectionController::WriteCachesOnWorker()
{
    if (cacheWriter) return;
    cacheWriter = std::make_unique<TMapCacheWriter>();
    connect(cacheWriter.get(), &TMapCacheWriter::Failed, this, &TSelectionController::Warning);
}

void TSelectionController::WaitForCacheWrites()
{
    if (cacheWriter) cacheWriter->WaitIdle();
}

TKojoMarker TSelectionController::Marker()
{
    return [this](int no, int kind) {
        if (!IsMunicipality(no)) return;
        state.Marked.push_back({no, kind});
        KojoMark(region, mapImg, no, kind);
        emit MapChanged();
    };
}

// ---- hover and label ----------------------------------------------------------

TMouseLabel TSelectionController::ShowMouseInfo(int x, int y)
{
    TMouseLabel label{QString(), x, y};
    const int m = HitTest(x, y);
    if (state.Names && m > 0) label.Caption = region.ShichosonData[static_cast<std::size_t>(m)].Name;
    status.Set(0, PlaceText(region, m));
    emit HoverChanged(label);
    return label;
}

void TSelectionController::ClearHover()
{
    // The status bar names the selection again, as after choosing it.
    status.Set(0, PlaceText(region, selection.ShichosonNo));
    emit HoverChanged(TMouseLabel{});
}

void TSelectionController::PlaceLabel(int m, float x, float y)
{
    labelShichoson = m;
    labelX = x;
    labelY = y;
    labelPlaced = true;
    UpdateLabel();
}

void TSelectionController::UpdateLabel()
{
    if (!labelPlaced) return;
    const TMapGeometry& g = Geometry();
    TMouseLabel label{QString(), g.PixelX(labelX), g.PixelY(labelY)};
    if (state.Names && IsMunicipality(labelShichoson))
        label.Caption = region.ShichosonData[static_cast<std::size_t>(labelShichoson)].Name;
    emit LabelChanged(label);
}

} // namespace tembrook
