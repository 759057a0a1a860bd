#pragma once
#include "business/BusinessLists.h"
#include "business/Kojo.h"
#include "business/Selection.h"
#include "canvas/XYImage.h"
#include "map/MapCacheWriter.h"
#include "map/MapScene.h"
#include "map/MapSetup.h"
#include "map/MapState.h"
#include "map/MapView.h"
#include "map/RasterLayer.h"
#include "model/Region.h"
#include "platform/StatusPanels.h"
#include "plan/PlanModel.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <memory>
#include <optional>

namespace tembrook {

// A name on the map and its anchor (map picture pixels): the selected
// municipality's centre for the selection's label, the pointer for the hover's.
// An empty caption takes the label away.
struct TMouseLabel {
    QString Caption;
    int X = 0;
    int Y = 0;
    friend bool operator==(const TMouseLabel&, const TMouseLabel&) = default;
};

// The main window's selection controller, without widgets. It keeps the map
// picture and the business lists sorted from the selection in step with the
// map state of a plan model, and paints the picture from it through the map
// scene. A change of the model from anywhere (a control bound to it, an opened
// plan) repaints the map at once, as do the controller's own setters; the
// window mirrors panels, texts and the label through the signals and shows the
// picture on MapChanged.
class TSelectionController : public QObject {
    Q_OBJECT
public:
    // plan holds the state (it must outlive the controller); without one the controller keeps its own.
    TSelectionController(const TRegion& region, TXYImage& mapImg, TXYImage& tempImg, TStatusPanels& status,
                         TBusinessLists& lists, QObject* parent = nullptr, TPlanModel* plan = nullptr);

    bool Info2PnlVisible() const { return info2PnlVisible; }

    // What the map shows now: the plan model's map state.
    const TMapState& State() const { return model.Map(); }
    TPlanModel& Plan() { return model; }
    // The selected municipality (0 = none) and the business rows measured from
    // it, which the lists, markers, tips and exports show.
    const TSelection& Selection() const { return selection; }
    int ShichosonNo() const { return selection.ShichosonNo; }
    // The scene of the state, for export, print and report (the lists are the selection's).
    TMapScene Scene() const { return TMapScene(region, State(), &selection.Rows); }
    // Radius in km of the reach circle and the distance limits.

    // ---- the controls ----
    void SetKindShown(int kind, bool shown);  // Kojo0CB .. Kojo4CB: map and nearby list follow
    void SetReachIndex(int index);            // KenikiRG item 0 .. the region's radii - 1
    void SetCircleShown(bool shown);          // CircleCB
    void SetNamesShown(bool shown);           // MouseCB
    // Every municipality's border and name on the map (表示). The borders
    // show once SetBoundaries has given them; the names at once.
    void SetBordersShown(bool shown);
    // The traced borders the map draws while they are shown (null for none).
    void SetBoundaries(std::shared_ptr<const TRegionBoundaries> traced);
    bool HasBoundaries() const { return boundaries != nullptr; }
    // The areas coloured by the predicted logs of every municipality as the
    // region holds them now (the harvest map), or by road distance again
    // (nullopt). Called again after new predictions to repaint them.
    void SetHarvestMap(const std::optional<THarvestMapOptions>& harvest);

    // Start-up and every resize: the map painted anew at mapImg's size with
    // the picture ratio (device pixels per screen pixel), keeping the
    // selection, the options and the view's place.
    void ArrangeMap(double ratio = 1);
    // Markers of every business of the checked kinds and the status texts.
    void MarkAll();
    // The map painted again from the state; lists, texts and files stay as they are.
    void RedrawMap();

    // Zoom and pan (picture pixels); false when nothing changed.
    bool ZoomAbout(QPointF at, double factor);
    bool PanBy(QPointF delta);
    bool ResetView();
    // The selected municipality and its reach circle (the chosen km) as large
    // as the map allows, with a small margin; false without a selection or when
    // the view already shows them so.
    bool ZoomToSelection();
    // The selected municipality's centre brought into view at the same zoom
    // when it lies outside what the map shows (or at its very edge), as a
    // chosen business is; false when nothing moved.
    bool CentreOnSelection();
    bool IsWholeView() const { return view.IsWhole(); }
    // The business chosen from the table or by its marker, ringed on the map;
    // when its marker lies outside what the map shows, the map is centred on it
    // at the same zoom. nullopt takes the ring away.
    void ChooseBusiness(const std::optional<TMarkedBusiness>& chosen);
    double Zoom() const { return view.Zoom(); }

    // A left click on the map at pixel (x, y) of MapImg.
    void SelectShichoson(int x, int y);
    // The selection of municipality a (0 clears it), as a click on it does;
    // the status bar and the label name it.
    void SelectNumber(int a);

    // A move over the map at pixel (x, y): the hover's texts (status panel 0
    // and HoverChanged); the selection's label stays where it is.
    TMouseLabel ShowMouseInfo(int x, int y);
    // The pointer left the map: no hover name, the status bar names the selection.
    void ClearHover();

    // Municipality under pixel (x, y) of MapImg at its current size.
    int HitTest(int x, int y);

    // Marks a business on the map as the lists do (kept until the next selection).
    TBusinessMarker Marker();
    // Takes the marks a list put on the map away again, (municipality, kind) each.
    void Unmark(const std::vector<std::pair<int, int>>& marks);

    // Reach-map caches are then encoded and written on a worker thread (the
    // program); without this they are written before a selection returns.
    void WriteCachesOnWorker();
    // Whether the screen map is painted (on at first). A batch that only
    // exports pages turns it off: the state, the lists and the scene still
    // follow every selection, nothing is drawn into mapImg.
    void SetPainting(bool on) { painting = on; }
    // Blocks until the cache writes asked for are done (tests, benchmarks).
    void WaitForCacheWrites();

signals:
    // The last step of every selection, once each (no = 0 when it was cleared):
    // the window runs the harvest prediction and follows with its windows.
    void SelectionChanged(int no);
    void Info2PnlVisibleChanged(bool visible);
    // The map picture was painted anew: show it.
    void MapChanged();
    // The selection's name label moved or changed its text (empty without a selection).
    void LabelChanged(const TMouseLabel& label);
    // The name under the pointer, apart from the selection's (empty when it left the map).
    void HoverChanged(const TMouseLabel& label);
    // An option or the view changed (not the selection: SelectionChanged).
    void StateChanged(const TMapState& state);
    // Something the user should know (a cache picture that could not be
    // written); the map goes on. The window shows it, the batch prints it.
    void Warning(const QString& message);

private:
    // A change of the model made elsewhere: the picture, lists and label follow.
    void FollowModel(const TMapState& now, const TMapState& before);
    // Changes the model without following it (the caller repaints as it needs).
    template <class F> void Quietly(F&& change)
    {
        const bool was = quiet;
        quiet = true;
        change();
        quiet = was;
    }
    void SetInfo2PnlVisible(bool visible);
    const TMapGeometry& Geometry();
    // Pans the map, at the same zoom, to centre world point (raster pixels)
    // when it lies outside the map's inner four fifths; false when nothing moved.
    bool BringIntoView(QPoint world);
    // The nearby list written anew for the shown kinds.
    void WriteNearbyList();
    // The label anchored at world point (x, y) naming municipality m.
    void PlaceLabel(int m, float x, float y);
    void UpdateLabel();
    // The classes layer of the selection on mapImg: the kept picture when it
    // still fits, else from the cache or the raster (and kept); without a
    // selection the stored blank map when blankFromFile.
    void PaintClassesLayer(bool blankFromFile);
    void Repaint(bool blankFromFile);
    void OptionChanged();

    // Whether the kept classes picture shows what the state asks for.
    bool ClassesFit(int a) const;
    const TRasterLayer& Features();

    const TRegion& region;
    TSelection selection;
    std::unique_ptr<TPlanModel> ownModel;
    TPlanModel& model;
    bool quiet = false;
    TMapView view;
    TXYImage& mapImg;
    TXYImage& tempImg;
    TStatusPanels& status;
    TBusinessLists& lists;
    std::optional<TMapGeometry> geometry;
    std::shared_ptr<const TRegionBoundaries> boundaries;
    std::unique_ptr<TMapCacheWriter> cacheWriter;
    bool info2PnlVisible = false;
    bool painting = true;
    std::unique_ptr<TRasterLayer> features; // FeatureLayer of the region, made at the first whole-map painting
    // The classes layer as last painted, and what it was painted for.
    QImage classes;
    int classesFor = -1;
    TScreenView classesView;
    TMapMode classesMode = TMapMode::Reach;
    int classesKm = 0;  // the harvest map's reach outline
    THarvestMapOptions classesHarvest;
    // The selection label's municipality and world anchor.
    int labelMunicipality = 0;
    float labelX = 0, labelY = 0;
    bool labelPlaced = false;
};

} // namespace tembrook
