/*
 * Turns clicks, option changes and view changes into a repainted map, rewritten lists and signals.
 * Setters change the plan model inside Quietly, which keeps FollowModel from reacting, and then
 * repaint just what they need; a change made elsewhere arrives through FollowModel. Painting runs
 * in two layers: the classes picture, kept for reuse while it still fits, and the overlay drawn
 * over it. The view must reach mapImg before anything asks for Geometry, so the label is updated
 * after the repaint.
 */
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
    // The check also guards the table index, as the name is looked up just for a real
    // municipality. The name is filled in last, so a percent sign in it is not taken for a
    // placeholder.
    return IsMunicipality(m) ? QStringLiteral(" 市町村名: %1 %2").arg(m).arg(region.ShichosonData[static_cast<std::size_t>(m)].Name)
                             : QStringLiteral(" 市町村の指定: マウスでクリック");
}
} // namespace

TSelectionController::TSelectionController(const TRegion& region, TXYImage& mapImg, TXYImage& tempImg,
                                           TStatusPanels& status, TBusinessLists& lists, QObject* parent,
                                           TPlanModel* plan)
    : QObject(parent), region(region), selection(region),
      ownModel(plan ? nullptr : std::make_unique<TPlanModel>()), model(plan ? *plan : *ownModel), mapImg(mapImg),
      tempImg(tempImg), status(status), lists(lists)
{
    // MapChanged is connected after this block, so setting the start values repaints nothing; the
    // first picture comes from ArrangeMap or a later change.
    Quietly([&] {
        model.SetView(mapImg.View());
        // The region's own radii: its choice at start unless the model holds one of them.
        if (!region.Radii.IndexOf(model.Map().ReachKm)) model.SetReachKm(region.Radii.DefaultKm());
    });
    connect(&model, &TPlanModel::MapChanged, this, &TSelectionController::FollowModel);
}

void TSelectionController::FollowModel(const TMapState& now, const TMapState& before)
{
    // Set while one of the controller's own setters changes the model; that setter repaints and
    // signals itself, so following here would do the work twice.
    if (quiet) return;
    // Changed from outside (a control bound to the model, an opened plan).
    if (now.Shichoson != selection.ShichosonNo) {
        // SelectNumber repaints from the whole state and rewrites the list and label, so other
        // fields that changed along with the selection need no handling of their own.
        SelectNumber(now.Shichoson);
    } else {
        if (now.Kinds != before.Kinds) {
            if (IsMunicipality(now.Shichoson))
                WriteNearbyList();
            else
                MarkAll();
        }
        if (now.Kinds != before.Kinds || now.ReachKm != before.ReachKm || now.Circle != before.Circle ||
            now.Borders != before.Borders || now.Mode != before.Mode || now.Harvest != before.Harvest ||
            now.View != before.View || now.Layers != before.Layers || now.Chosen != before.Chosen)
            RedrawMap();
        if (now.Names != before.Names || now.View != before.View) UpdateLabel();
    }
    // The selection has its own signal and marks are not options, so both are blanked in the
    // copies before comparing. A change from municipality 5 to 7 alone gives equal copies and no
    // StateChanged.
    TMapState a = now, b = before;
    a.Shichoson = b.Shichoson = 0;
    a.Marked.clear();
    b.Marked.clear();
    if (a != b) emit StateChanged(now);
}

// ---- controls --------------------------------------------------------------

void TSelectionController::SetKindShown(int kind, bool shown)
{
    // The range test comes first because it protects the array access after it. An unchanged value
    // ends here, so a control mirroring the state back causes no second repaint.
    if (kind < 0 || kind >= KindCount || State().Kinds[static_cast<std::size_t>(kind)] == shown) return;
    Quietly([&] { model.SetKindShown(kind, shown); });
    if (IsMunicipality(State().Shichoson))
        WriteNearbyList();
    else
        MarkAll();
    OptionChanged();
}

void TSelectionController::SetReachIndex(int index)
{
    // An index out of range falls to the nearest end: with three radii, index 5 becomes 2, the
    // last one, and -1 becomes 0.
    const int km = region.Radii.Km(std::clamp(index, 0, region.Radii.Count() - 1));
    if (State().ReachKm == km) return;
    Quietly([&] { model.SetReachKm(km); });
    OptionChanged();
}

void TSelectionController::SetCircleShown(bool shown)
{
    if (State().Circle == shown) return;
    Quietly([&] { model.SetCircleShown(shown); });
    OptionChanged();
}

void TSelectionController::SetNamesShown(bool shown)
{
    if (State().Names == shown) return;
    Quietly([&] { model.SetNamesShown(shown); });
    // Names appear in the label, not in the classes picture, so no repaint is needed here.
    UpdateLabel();
    emit StateChanged(State());
}

void TSelectionController::SetHarvestMap(const std::optional<THarvestMapOptions>& harvest)
{
    // Unlike the other setters there is no early return for equal options, since a repeated call
    // is how new predictions get painted.
    Quietly([&] { model.SetHarvestMap(harvest); });
    // No selection is numbered -1, so ClassesFit fails and the kept picture is not reused.
    classesFor = -1;  // the predictions may have changed since
    OptionChanged();
}

void TSelectionController::SetBordersShown(bool shown)
{
    if (State().Borders == shown) return;
    Quietly([&] { model.SetBordersShown(shown); });
    OptionChanged();
}

void TSelectionController::SetBoundaries(std::shared_ptr<const TRegionBoundaries> traced)
{
    boundaries = std::move(traced);
    // While the borders are hidden the new ones are just held; SetBordersShown repaints when they
    // are turned on.
    if (State().Borders) RedrawMap();
}

void TSelectionController::OptionChanged()
{
    RedrawMap();
    emit StateChanged(State());
}

// ---- painting --------------------------------------------------------------

void TSelectionController::ArrangeMap(double ratio)
{
    // The picture size has to be known to the view before Screen works out the state's view from
    // it, and mapImg needs that view before the repaint and the label use it.
    view.SetPictureSize(mapImg.Width(), mapImg.Height());
    Quietly([&] { model.SetView(view.Screen(ratio)); });
    mapImg.SetView(State().View);
    classesFor = -1;  // painted anew at the new size
    if (!IsMunicipality(State().Shichoson)) MarkAll();
    RedrawMap();
    UpdateLabel();
}

void TSelectionController::MarkAll()
{
    // The count and the colour legend; the scene marks the businesses.
    KojoMarkAll(region, State().Kinds, status, {});
}

void TSelectionController::PaintClassesLayer(bool blankFromFile)
{
    // 0 stands for the map without a selection, which is kept and compared like that of a
    // municipality.
    const int a = IsMunicipality(State().Shichoson) ? State().Shichoson : 0;
    if (ClassesFit(a)) {
        mapImg.Picture() = classes;
        return;
    }
    // The harvest map comes from the scene and touches no cache file; the other branch may read or
    // write stored pictures.
    if (State().Mode == TMapMode::Harvest) {
        Scene().PaintClasses(mapImg);
    } else {
        const TResult<> painted = a != 0        ? DrawReachMap(region, a, mapImg, tempImg, status, cacheWriter.get())
                                  : blankFromFile ? RestoreBlankMap(region, mapImg, tempImg, &Features())
                                                  : DrawBaseMap(region, mapImg, true, &Features());
        // A failure is passed on as a warning and the painting continues with what mapImg holds.
        if (!painted) emit Warning(painted.Error());
    }
    // Taken before Repaint draws the overlay, so the kept picture stays free of it and can serve
    // under a different one. QImage shares its pixels until one side is written to, so the copy
    // costs little here. The values below record what it was painted for and must match the tests
    // in ClassesFit.
    classes = mapImg.Picture();
    classesFor = a;
    classesView = mapImg.View();
    classesMode = State().Mode;
    classesKm = State().Km();
    classesHarvest = State().Harvest;
}

const TRasterLayer& TSelectionController::Features()
{
    // The raster does not change under a controller: worked out once, for every whole-map painting.
    if (!features) features = std::make_unique<TRasterLayer>(FeatureLayer(region));
    // Never reset once made, so the reference holds for the controller's lifetime.
    return *features;
}

bool TSelectionController::ClassesFit(int a) const
{
    // Anything the classes picture depends on must be tested here, or an outdated picture is
    // shown. In Reach mode a step from 50 to 100 km keeps the picture and just the overlay is
    // redrawn; in Harvest mode it forces a new one.
    if (classesFor != a || classesView != mapImg.View() || classesMode != State().Mode ||
        classes.size() != QSize(mapImg.Picture().width(), mapImg.Picture().height()))
        return false;
    // The harvest map outlines the reach; the distance classes do not depend on it.
    return State().Mode == TMapMode::Reach || (classesKm == State().Km() && classesHarvest == State().Harvest);
}

void TSelectionController::RedrawMap()
{
    Repaint(false);
}

void TSelectionController::Repaint(bool blankFromFile)
{
    // With painting off MapChanged is not sent either, while the callers still update state and
    // lists.
    if (!painting) return;
    // Comes first because ClassesFit and the painting both go by the view mapImg holds.
    mapImg.SetView(State().View);
    PaintClassesLayer(blankFromFile);
    Scene().PaintScreenOverlay(mapImg, boundaries.get());
    emit MapChanged();
}

// ---- view ------------------------------------------------------------------

bool TSelectionController::ZoomAbout(QPointF at, double factor)
{
    // The view refuses a step that changes nothing, which ends the call without repaint or signal.
    // Otherwise its new place is copied to the model with the device pixel ratio kept.
    if (!view.ZoomAbout(at, factor)) return false;
    Quietly([&] { model.SetView(view.Screen(State().View.Ratio)); });
    RedrawMap();
    UpdateLabel();
    emit StateChanged(State());
    return true;
}

bool TSelectionController::PanBy(QPointF delta)
{
    if (!view.PanBy(delta)) return false;
    Quietly([&] { model.SetView(view.Screen(State().View.Ratio)); });
    RedrawMap();
    UpdateLabel();
    emit StateChanged(State());
    return true;
}

bool TSelectionController::ResetView()
{
    if (!view.Reset()) return false;
    Quietly([&] { model.SetView(view.Screen(State().View.Ratio)); });
    RedrawMap();
    UpdateLabel();
    emit StateChanged(State());
    return true;
}

bool TSelectionController::ZoomToSelection()
{
    if (!IsMunicipality(State().Shichoson)) return false;
    const TShichoson& s = region.ShichosonData[static_cast<std::size_t>(State().Shichoson)];
    // The circle's square in whole-region picture pixels, a twentieth wider on each side.
    const float r = ReachRadius(State().Km(), RegionKmPerPixel(region)) * 1.1f;
    // Frame is given a box in pixels of the unzoomed map, so the geometry is built with scale 1
    // and no offset whatever the present zoom.
    TScreenView whole = State().View;
    whole.Scale = 1;
    whole.OffsetX = whole.OffsetY = 0;
    const TMapGeometry g(mapImg.Width(), mapImg.Height(), whole);
    const float x = static_cast<float>(s.CenterX), y = static_cast<float>(s.CenterY);
    // At the default scale 50 km is about 157 raster pixels, or 173 with the margin, so the box is
    // about 346 wide. normalized() puts the corners in order whichever way the picture's axes run.
    const QRectF box = QRectF(QPointF(g.PixelX(x - r), g.PixelY(y - r)), QPointF(g.PixelX(x + r), g.PixelY(y + r))).normalized();
    if (!view.Frame(box)) return false;
    Quietly([&] { model.SetView(view.Screen(State().View.Ratio)); });
    RedrawMap();
    UpdateLabel();
    emit StateChanged(State());
    return true;
}

void TSelectionController::ChooseBusiness(const std::optional<TMarkedBusiness>& chosen)
{
    // The one model change here made outside Quietly: FollowModel does the repaint and sends
    // StateChanged.
    model.SetChosen(chosen); // the model's change repaints the map
    if (!chosen || !IsMunicipality(chosen->ShichosonNo)) return;
    BringIntoView(KojoMarkSpot(region, chosen->ShichosonNo, chosen->Kind));
}

bool TSelectionController::CentreOnSelection()
{
    if (!IsMunicipality(State().Shichoson)) return false;
    const TShichoson& s = region.ShichosonData[static_cast<std::size_t>(State().Shichoson)];
    return BringIntoView(QPoint(s.CenterX, s.CenterY));
}

bool TSelectionController::BringIntoView(QPoint world)
{
    const TMapGeometry& g = Geometry();
    const QPointF shown(g.PixelX(float(world.x())), g.PixelY(float(world.y())));
    // A spot at the very edge is as good as hidden: keep a margin of a tenth.
    const QRectF inside = QRectF(0, 0, mapImg.Width(), mapImg.Height())
                              .adjusted(mapImg.Width() / 10.0, mapImg.Height() / 10.0, -mapImg.Width() / 10.0,
                                        -mapImg.Height() / 10.0);
    // On a map 800 wide the inner part runs from 80 to 720, so a spot at 700 stays where it is.
    if (inside.contains(shown)) return false;
    // The shift takes the spot to the middle: from 790 on a width of 800 it is 400 - 790 = -390.
    // The view may still refuse it, and then nothing is repainted.
    if (!view.PanBy(QPointF(mapImg.Width() / 2.0, mapImg.Height() / 2.0) - shown)) return false;
    Quietly([&] { model.SetView(view.Screen(State().View.Ratio)); });
    RedrawMap();
    UpdateLabel();
    emit StateChanged(State());
    return true;
}

// ---- selection -------------------------------------------------------------

const TMapGeometry& TSelectionController::Geometry()
{
    // Rebuilt when the size or view of mapImg differs from the kept one. The reference points into
    // the cache, so do not hold it across such a change.
    if (!geometry || geometry->Width() != mapImg.Width() || geometry->Height() != mapImg.Height() ||
        geometry->View() != mapImg.View())
        geometry.emplace(mapImg.Width(), mapImg.Height(), mapImg.View());
    return *geometry;
}

int TSelectionController::HitTest(int x, int y)
{
    return MunicipalityAt(region, Geometry(), x, y);
}

void TSelectionController::SetInfo2PnlVisible(bool visible)
{
    info2PnlVisible = visible;
    emit Info2PnlVisibleChanged(visible);
}

void TSelectionController::SelectShichoson(int x, int y)
{
    // The hit test uses the view as it was clicked, before the selection repaints. ShowMouseInfo
    // follows because both write status panel 0 and the pointer's text should stay.
    SelectNumber(HitTest(x, y));
    ShowMouseInfo(x, y);  // the label stays with the pointer
}

void TSelectionController::WriteNearbyList()
{
    NearbyKindBlocks(region, selection.Rows, lists, State().Kinds, {});
}

void TSelectionController::SelectNumber(int a)
{
    selection.Select(region, a);
    // Read back so that the model, lists and label all use the number the selection actually
    // holds.
    a = selection.ShichosonNo;
    Quietly([&] { model.SetMunicipality(a); });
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
    lists.SetInfo3PnlVisible(false);
    WriteNearbyList();
    SetInfo2PnlVisible(true);
    // Chosen by name as well as by a click: the status bar and the label name it.
    status.Set(0, PlaceText(region, a));
    // Placed after the repaint, whose view the label's pixel position is worked out from.
    PlaceLabel(a, static_cast<float>(s.CenterX), static_cast<float>(s.CenterY));
    emit SelectionChanged(a);
}

void TSelectionController::WriteCachesOnWorker()
{
    // A second call keeps the present writer and its pending work, and avoids connecting Failed
    // twice.
    if (cacheWriter) return;
    cacheWriter = std::make_unique<TMapCacheWriter>();
    connect(cacheWriter.get(), &TMapCacheWriter::Failed, this, &TSelectionController::Warning);
}

void TSelectionController::WaitForCacheWrites()
{
    if (cacheWriter) cacheWriter->WaitIdle();
}

TBusinessMarker TSelectionController::Marker()
{
    // The function holds a pointer to this controller and must not be called after it is gone. It
    // draws the one mark straight into the picture; recording it in the model quietly avoids a
    // full repaint.
    return [this](int no, int kind) {
        if (!IsMunicipality(no)) return;
        Quietly([&] { model.AddMarked({no, kind}); });
        KojoMark(region, mapImg, no, kind);
        emit MapChanged();
    };
}

void TSelectionController::Unmark(const std::vector<std::pair<int, int>>& marks)
{
    std::vector<TMarkedBusiness> gone;
    for (const auto& [no, kind] : marks) gone.push_back({no, kind});
    // The count tells whether anything was removed; taking away a mark that is not there leaves it
    // equal and skips the repaint.
    const std::size_t before = State().Marked.size();
    Quietly([&] { model.RemoveMarked(gone); });
    // Marks are drawn into the picture: it is painted again without them.
    if (State().Marked.size() != before) RedrawMap();
}

// ---- hover and label ----------------------------------------------------------

TMouseLabel TSelectionController::ShowMouseInfo(int x, int y)
{
    TMouseLabel label{QString(), x, y};
    const int m = HitTest(x, y);
    // With names switched off the caption stays empty, but the status bar still names the place.
    if (State().Names && m > 0) label.Caption = region.ShichosonData[static_cast<std::size_t>(m)].Name;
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
    labelMunicipality = m;
    labelX = x;
    labelY = y;
    labelPlaced = true;
    UpdateLabel();
}

void TSelectionController::UpdateLabel()
{
    // Before the first selection or clearing there is no anchor to show. Afterwards the anchor
    // stays in raster coordinates and is converted again for each view, and an empty caption is
    // still sent so that the label disappears.
    if (!labelPlaced) return;
    const TMapGeometry& g = Geometry();
    TMouseLabel label{QString(), g.PixelX(labelX), g.PixelY(labelY)};
    if (State().Names && IsMunicipality(labelMunicipality))
        label.Caption = region.ShichosonData[static_cast<std::size_t>(labelMunicipality)].Name;
    emit LabelChanged(label);
}

} // namespace tembrook
