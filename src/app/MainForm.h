#pragma once
#include "app/MainLayout.h"
#include "app/Settings.h"
#include "business/BusinessLists.h"
#include "business/BusinessTip.h"
#include "canvas/XYImage.h"
#include "harvest/PredictHarvest.h"
#include "map/SelectionController.h"
#include "map/MapView.h"
#include "map/MapRuler.h"
#include "model/Region.h"
#include "plan/PlanModel.h"
#include "platform/StatusPanels.h"
#include "platform/JobRunner.h"
#include "supply/HarvestJobs.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QDockWidget;
class QMenuBar;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QRadioButton;
class QSettings;
class QTimer;
class QStatusBar;

namespace tembrook {

class TBusinessTableForm;
class TBuzaiForm;
class TCatalogForm;
class TKojoForm;
class TKoteiForm;
class TBusinessListView;
class TMapLegendView;
class TOwnLayersPanel;
class TSeihinForm;
class TShigenForm;
class TSupplyForm;
class TTableChartForm;
class TTableExport;
class TWindowKeeper;
class TXYImageView;

// The main window: the map filling the middle, the panes around it as docks
// (options, lists, legend, business table) and the status bar. It owns the
// region model; the map work is TSelectionController's, the handlers read the controls
// and forward. Constructing it runs the rest of start-up: the settings file,
// the base map and the business marks (FileError escapes).
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // loadedRegion comes from LoadRegion, with the status texts its loading
    // wrote; workbookDir holds the yield books.
    TMainForm(std::unique_ptr<TRegion> loadedRegion, const TStatusPanels& loadStatus,
              const std::filesystem::path& workbookDir);
    ~TMainForm() override;

    // The six secondary windows, created after start-up in their fixed order.
    void CreateSecondaryWindows();

    TRegion& Region() { return *region; }
    TSelectionController& Session() { return *session; }
    // The window's state: what a plan holds, the map view and the open plan.
    TPlanModel& Plan() { return *plan; }
    TStatusPanels& Status() { return status; }
    // The long work under way (predictions and the rest), reported in the status bar.
    TJobRunner& Jobs() { return *jobs; }
    THarvestJobs& Harvest() { return *harvest; }
    TBusinessLists& Lists() { return lists; }
    // Outer size as the layout rule sees it (client area plus the window frame).
    QSize OuterSize() const;
    TWindowBounds Bounds() const;
    // The window was maximized when it last closed: the program shows it so again.
    bool StartsMaximized() const;

    // Handlers.
    void MapImgMouseDown(int x, int y);
    // The businesses of the markers drawn under map picture pixel (x, y), topmost first.
    std::vector<TMarkerHit> MarkersUnder(int x, int y) const;
    void MapImgMouseMove(int x, int y);
    void Info2MemClick(int line);
    void Info3MemClick();
    void BuzaiBtnClick();
    void KoteiBtnClick();
    void CatalogBtnClick();
    void AllZelmoraBtnClick();
    void CaptureBtnClick();
    void ExportBtnClick();
    void PrintBtnClick();
    void ReportBtnClick(); // the report of the selected municipality, previewed
    void SupplyBtnClick(); // the supply window of the selected municipality and reach
    void QuitBtnClick();
    // The selected municipality and its reach as large as the map allows (a message without a selection).
    void ZoomToSelectionClick();
    // The municipality borders and names on the map; the borders are read (or
    // traced) on a worker the first time and drawn once they are there.
    void ShowBorders(bool shown);
    void SelectNumber(int no); // the selection of a number, as a click on it (start-up hook)
    // The harvest chart of the selected municipality (the nearby list's context menu).
    void ShowHarvestChart();
    void ShowBusinessTable(); // the business table window, raised
    void SearchEditChoose(const QString& name); // a name chosen in the search box
    // Plans (MainFormPlan.cpp). Opening refuses, with a message and no change,
    // a damaged or foreign file, a plan of a missing region and one of another region.
    bool OpenPlanFile(const QString& file);
    bool ApplyPlan(const TPlan& plan, const QString& file);
    bool SavePlanTo(const QString& file);
    void OpenPlanClick();
    bool SavePlanClick();   // to the open plan's file, else asks for a name
    bool SavePlanAsClick();
    // What the window holds as a plan: region, selection, options, start, species, requirements.
    TPlan CurrentPlan();
    // The open plan differs from its file (the title's mark).
    bool PlanModified();
    QString PlanFile() const { return plan->File(); }
    QStringList RecentPlans() const;

    // Which of several businesses under a marker click is meant: the caption's
    // index, -1 for none. A menu at the click (global pixels); tests put their own choice here.
    std::function<int(const QStringList& captions, QPoint at)> ChooseFromList = [this](const QStringList& captions, QPoint at) {
        return ChooseFromMenu(captions, at);
    };

    // The map as it is shown (the picture and what is painted over it, not the
    // buttons) to the clipboard as an image (Ctrl+Shift+C).
    void CopyMapClick();
    QImage MapAsShown() const;
    // 距離の計測 (Ctrl+M): while checked, left clicks on the map set the ruler's ends.
    QAction* RulerAction = nullptr;
    const TMapRuler& Ruler() const { return *ruler; }
    void RulerClick(int x, int y); // a left click at map picture pixel (x, y) while measuring

    // Own layers (MainFormLayers.cpp): ファイル → レイヤを追加 asks for a vector
    // file; AddLayerFile adds one, or says why not (a message, nothing added).
    void AddLayerClick();
    bool AddLayerFile(const QString& file);

    // The map capture into file, PNG or BMP by its name; false (after the message) when it fails.
    bool SaveMapImageAs(const QString& file);
    // Where the capture dialog starts: the user's pictures folder (home when there is none).
    QString CaptureFolder() const;

    TTableExport* BusinessTableExport = nullptr; // the business table's, of the rows it shows

    // The commands of the menu bar, submenus included.
    QList<QAction*> MenuActions() const;

    TBuzaiForm* BuzaiForm = nullptr; // the import's window tests read it, with KoteiForm
    TKoteiForm* KoteiForm = nullptr;
    TTableChartForm* HarvestChart = nullptr;
    QAction* BordersAction = nullptr; // 表示: every municipality's border and name, remembered

signals:
    // The all-municipality precompute ended (its message shown).
    void PrecomputeFinished();
    void RecentPlansChanged();

protected:
    void resizeEvent(QResizeEvent* event) override; // FormResize
    bool eventFilter(QObject* watched, QEvent* event) override; // MapHost's resizes
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;   // FormClose

private:
    void CreateMap();
    void CreatePanels();
    void CreateSettingPanel(); // MainOptionsPanel.cpp
    void AddSettingButton(QPushButton* button); // at the options pane's foot
    void SettleSettingPanel();
    void CreateStatusBar(); // MainStatusBar.cpp
    void NameControls(); // after the object names of their fields, for tests and style sheets
    void CreateSearchBox();
    void CreateDocks();
    // The map placed in MapHost and painted anew at its size, keeping the selection and view.
    void PlaceMap();
    void ShowMarkerTip(int x, int y);
    QPointF WorldPoint(int x, int y) const; // of map picture pixel (x, y)
    void RulerToggled(bool on);
    void ShowRuler();
    void PaintRuler(QPainter& p) const;
    // The business of a marker click, one of several chosen with ChooseFromList.
    void ChooseMarkerBusiness(const std::vector<TMarkerHit>& hits, QPoint at);
    int ChooseFromMenu(const QStringList& captions, QPoint at);
    void ArrangeWindow(bool first);
    void ApplySettings();
    // Before the member edits of the selected municipality would be lost: false when the user keeps them open.
    bool LeaveMunicipality();
    // Before the open plan's changes would be lost: false when the user cancels or the save fails.
    bool LeavePlan();
    void InstallPlanTracking();
    void RememberRecentPlan(const QString& file);
    void RefreshTitle();
    QString PlanFolder() const;
    void CreateMenuBar(); // MainFormMenu.cpp
    void ShowKojoFormOfKind(int kind);
    // The business of a table row: its details and its marker, as a list click shows them.
    void BusinessTableChoose(int kind, int index);
    void ListClick(TBusinessBox sender, int line);
    void SaveMapImage();
    void RefreshMap();
    // The map's view changed (zoom or pan): the reset button and the picture follow.
    void ShowViewState();
    void MapImgWheel(double steps, int x, int y);
    void DeleteChildren();
    // Export and copy on the lists and the member grid, and the harvest chart (MainFormExport.cpp).
    void InstallExports();
    void RefreshHarvestChart();
    // Supply from the reach (MainFormSupply.cpp): its window, button and the resource window's reach.
    void InstallSupply();
    // Refreshes the business table's woodshed columns for reach km, when they are shown.
    void FillBusinessWoodsheds(int km);
    // The predictions of these municipalities through the log cache, as a job;
    // then(complete) follows on this thread (false after a failure, which is shown, or a cancel).
    void LoadHarvestLogs(const std::vector<int>& numbers, QObject* context, std::function<void(bool complete)> then);
    void LoadReachLogs(int no, int km, QObject* context, std::function<void(bool complete)> then);
    // The status bar's cancel button and the job texts.
    void InstallJobStatus();
    int SelectedKm() const; // KenikiRG's radius
    void ApplyRealFrame();

    // The window's own controls and panes; tests find them by object name.
    TCatalogForm* CatalogForm = nullptr;
    TShigenForm* ShigenForm = nullptr;
    TKojoForm* KojoForm = nullptr;
    TSeihinForm* SeihinForm = nullptr;
    TSupplyForm* SupplyForm = nullptr;
    TBusinessTableForm* BusinessTable = nullptr; // every business of the shown kinds, sortable and filtered
    TOwnLayersPanel* LayersPanel = nullptr; // in the legend dock
    TXYImageView* MapImg = nullptr;
    QLabel* MouseLbl = nullptr; // the selected municipality's name, on it
    QFrame* Info2Pnl = nullptr;
    TBusinessListView* Info2Mem = nullptr;
    QFrame* Info3Pnl = nullptr;
    QPushButton* CancelJobBtn = nullptr; // in the status bar while a job runs: cancels every job
    QStatusBar* InfoSB = nullptr;
    std::array<QLabel*, TStatusPanels::Count> InfoSBPanels{};
    QLineEdit* SearchEdit = nullptr; // find a municipality by name
    QWidget* MapArea = nullptr;      // the middle of the window: the view's buttons above the map
    QWidget* MapHost = nullptr;      // below them: the map, centred and as large as fits
    TMapLegendView* LegendView = nullptr;
    // In the row above the map: to the selection and its reach, enabled with a selection;
    // back to the whole region, enabled while zoomed.
    QPushButton* ZoomSelectionBtn = nullptr;
    QPushButton* ViewResetBtn = nullptr;
    TXYImage TempImg{DesignMapSize, DesignMapSize};
    QLabel* HoverLbl = nullptr; // the name under the pointer, while it is over the map
    TBusinessListView* Info3Mem = nullptr;
    QFrame* SettingPnl = nullptr;
    QGroupBox* KenikiRG = nullptr;
    std::vector<QRadioButton*> ReachItems; // one per radius of the region (50km, 100km, 150km)
    QFrame* KojoPnl = nullptr;
    std::array<QCheckBox*, KindCount> KojoCB{};
    QCheckBox* MouseCB = nullptr;
    QCheckBox* CircleCB = nullptr;
    QPushButton* CaptureBtn = nullptr;
    QPushButton* ExportBtn = nullptr;  // the map page as PDF, SVG, PNG, DXF or drawing file
    QPushButton* PrintBtn = nullptr;
    QPushButton* ReportBtn = nullptr; // the municipality report
    QPushButton* QuitBtn = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* BuzaiBtn = nullptr;
    QPushButton* AllZelmoraBtn = nullptr;
    QPushButton* KoteiBtn = nullptr;
    QPushButton* CatalogBtn = nullptr;
    QMenuBar* MenuBar = nullptr;      // every command with its shortcut
    // The panes beside the map; each can be moved, floated, closed and shown again (表示).
    QDockWidget* OptionsDock = nullptr;  // SettingPnl
    QDockWidget* ListsDock = nullptr;    // Info2Pnl
    QDockWidget* DetailsDock = nullptr;  // Info3Pnl: the chosen business's details
    QDockWidget* LegendDock = nullptr;
    QDockWidget* BusinessDock = nullptr; // BusinessTable
    TTableExport* NearbyExport = nullptr; // the nearby list's CSV and Excel exports
    QPushButton* SupplyBtn = nullptr;

    std::unique_ptr<TRegion> region;
    TStatusPanels status;
    TBusinessLists lists;
    THarvestSettings harvestSettings;
    bool harvestCacheWarned = false; // the prediction cache could not be kept, and the user was told
    std::unique_ptr<TPlanModel> plan; // goes after the controller that follows it
    std::unique_ptr<TSelectionController> session;
    std::unique_ptr<THarvestJobs> harvest; // its deliveries store into the region
    std::unique_ptr<TJobRunner> jobs; // its workers read the region: goes first (joins them)
    std::unique_ptr<QSettings> userSettings;
    std::unique_ptr<TMapRuler> ruler;
    QString panelBeforeRuler; // status panel 1 before the ruler took it
    int boundaryJob = 0; // reading the traced borders
    bool shownOnce = false;
    TWindowKeeper* keeper = nullptr;
    // Outer bounds asked for at start, applied again once the real frame is known.
    std::optional<QRect> wantedOuter;
    // Outer bounds a window opened maximized returns to (its normal geometry was set with an assumed frame).
    std::optional<QRect> restoreOuter;
    bool resizeAttached = false;
    QSize placedMap; // MapImg's size of the last PlaceMap, screen pixels
    QTimer* placeTimer = nullptr; // PlaceMap once a run of resizes has settled
    std::optional<QPoint> panFrom; // picture pixel where a middle-button drag last was
    int precomputeJob = 0; // the all-municipality precompute's job
    QString baseTitle;                     // "Tembrook  2023/01/27"
};

} // namespace tembrook
