#include "app/MainForm.h"

#include "app/FileListText.h"
#include "business/BusinessTableForm.h"
#include "app/MainLayout.h"
#include "app/MapLegendView.h"
#include "app/OwnLayersPanel.h"
#include "map/Boundaries.h"
#include "map/MapOverlay.h"
#include "harvest/BatchHarvest.h"
#include "app/MunicipalitySearch.h"
#include "app/ShortcutPriority.h"
#include "app/WindowKeeper.h"
#include "app/WindowPlacement.h"
#include "business/Catalog.h"
#include "business/CatalogForm.h"
#include "business/KojoForm.h"
#include "business/KojoSelect.h"
#include "business/BusinessTip.h"
#include "business/BusinessListView.h"
#include "business/Seihin.h"
#include "business/SeihinForm.h"
#include "canvas/DrawingDialogs.h"
#include "canvas/XYImageView.h"
#include "chart/KoteiForm.h"
#include "map/ReachMap.h"
#include "map/MapExport.h"
#include "map/MapPicture.h"
#include "map/MapRaster.h"
#include "map/MapRuler.h"
#include "map/MapSetup.h"
#include "members/BuzaiForm.h"
#include "members/ShigenForm.h"
#include "model/RegionLoaders.h"
#include "platform/Message.h"
#include "platform/RememberedFolder.h"
#include "platform/UserMessages.h"
#include "report/ReportForm.h"

#include <utility>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <cmath>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QPainter>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QStringListModel>
#include <QTimer>
#include <QToolTip>
#include <stdexcept>

namespace tembrook {

namespace {
const QString Title = QStringLiteral("Tembrook");
const QString BuildDate = QStringLiteral("2023/01/27");
const QString SelectFirst = SelectMunicipalityFirstMessage();
const QString Restricted = RestrictedDataMessage();
// The main window's bounds and state in the user's settings, beside the secondary windows'.
const QString MainWindowKey = QStringLiteral("TMainForm");
const QString MaximizedKey = QStringLiteral("Windows/TMainFormMaximized");
// Where the docks are, which are shown and their sizes (QMainWindow::saveState).
const QString DocksKey = QStringLiteral("Windows/TMainFormDocks");
const QString BordersKey = QStringLiteral("Map/Borders");
// Smallest client area: the options pane scrolls, so the window fits a
// 1366 x 768 screen under a window manager with room to spare.
constexpr QSize MinimumClientSize(640, 480);

// The width a dock needs to show its whole title beside its float and close buttons.
int DockTitleWidth(const QDockWidget& dock)
{
    const QStyle* style = dock.style();
    const int margin = style->pixelMetric(QStyle::PM_DockWidgetTitleMargin, nullptr, &dock);
    const int button = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &dock) +
                       2 * style->pixelMetric(QStyle::PM_DockWidgetTitleBarButtonMargin, nullptr, &dock);
    return dock.fontMetrics().horizontalAdvance(dock.windowTitle()) + 2 * button + 4 * margin + 12;
}

// Shows the map picture however the handler that drew on it ends.
class TRefreshOnExit {
public:
    explicit TRefreshOnExit(QWidget* view) : view(view) {}
    ~TRefreshOnExit() { view->update(); }
    TRefreshOnExit(const TRefreshOnExit&) = delete;
    TRefreshOnExit& operator=(const TRefreshOnExit&) = delete;

private:
    QWidget* view;
};

const QColor Silver(192, 192, 192);
const QColor Maroon(128, 0, 0);

QFrame* Panel(QWidget* parent, const QColor& colour)
{
    auto* panel = new QFrame(parent);
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, colour);
    panel->setPalette(p);
    return panel;
}

} // namespace

TMainForm::TMainForm(std::unique_ptr<TRegion> loadedRegion, const TStatusPanels& loadStatus,
                     const std::filesystem::path& workbookDir)
    : region(std::move(loadedRegion)), userSettings(UserSettings())
{
    keeper = new TWindowKeeper(*this, *userSettings);
    KeepRememberedFoldersIn(userSettings.get());
    harvestSettings.WorkbookDir = workbookDir;
    try {
        harvestSettings.Application = SpreadsheetFromEnvironment();
    } catch (const std::invalid_argument& e) {
        ShowMessage(QString::fromUtf8(e.what()));
    }
    setWindowTitle(Title);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    resize(DesignClientWidth, DesignClientHeight + MenuBarHeight);
    move(620, 104);
    setMinimumSize(MinimumClientSize);

    CreateMap();
    CreatePanels();
    CreateSettingPanel();
    CreateStatusBar();
    InstallJobStatus();
    CreateDocks();
    CreateMenuBar();
    setMenuBar(MenuBar);
    CreateSearchBox();
    NameControls();
    for (int i = 0; i < TStatusPanels::Count; ++i) status.Set(i, loadStatus.Text(i));
    MouseLbl->raise();
    try {
        ArrangeWindow(true); // FormCreate
    } catch (...) {
        DeleteChildren(); // the destructor does not run for a failed construction
        throw;
    }
}

namespace {
// Named as their fields are, so tests find them without reaching into the window.
void NameObjects(std::initializer_list<std::pair<QObject*, const char*>> named)
{
    for (const auto& [object, name] : named) object->setObjectName(QString::fromLatin1(name));
}
} // namespace

void TMainForm::NameControls()
{
    NameObjects({
        {MapImg, "MapImg"},         {MouseLbl, "MouseLbl"},   {Info2Pnl, "Info2Pnl"},
        {Info2Mem, "Info2Mem"},     {Info3Pnl, "Info3Pnl"},   {CancelJobBtn, "CancelJobBtn"},
        {InfoSB, "InfoSB"},         {SearchEdit, "SearchEdit"}, {MapArea, "MapArea"},
        {MapHost, "MapHost"},       {LegendView, "LegendView"}, {LayersPanel, "LayersPanel"},
        {ZoomSelectionBtn, "ZoomSelectionBtn"}, {ViewResetBtn, "ViewResetBtn"}});
}

void TMainForm::CreateDocks()
{
    setStatusBar(InfoSB);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    // The side panes run the window's full height; a pane below takes width from the map alone.
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    const auto makeDock = [this](const QString& title, const QString& name, QWidget* content, Qt::DockWidgetArea area) {
        auto* dock = new QDockWidget(title, this);
        dock->setObjectName(name);
        dock->setWidget(content);
        dock->toggleViewAction()->setText(title);
        addDockWidget(area, dock);
        return dock;
    };
    // The options fill the pane's width and scroll when the window is lower than they are.
    auto* options = new QScrollArea;
    options->setWidget(SettingPnl);
    options->setWidgetResizable(true);
    options->setFrameShape(QFrame::NoFrame);
    options->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    options->setMinimumWidth(SettingPnl->minimumSizeHint().width() + options->verticalScrollBar()->sizeHint().width());
    options->setBackgroundRole(QPalette::Window);
    options->setPalette(SettingPnl->palette());
    OptionsDock = makeDock(QStringLiteral("設定"), QStringLiteral("OptionsDock"), options, Qt::LeftDockWidgetArea);
    ListsDock = makeDock(QStringLiteral("近隣事業体の一覧"), QStringLiteral("ListsDock"), Info2Pnl, Qt::RightDockWidgetArea);
    Info2Pnl->setVisible(session->Info2PnlVisible()); // shown with a selection, as before
    // The details pane stays in its place, empty until a business is chosen, so that the map never moves.
    auto* details = new QWidget;
    auto* detailsColumn = new QVBoxLayout(details);
    detailsColumn->setContentsMargins(0, 0, 0, 0);
    auto* noDetails = new QLabel(QStringLiteral("一覧・表・地図の記号で事業体を選ぶと, ここに詳細が出ます."), details);
    noDetails->setWordWrap(true);
    // Two lines of the hint at least: a short window squeezes the other panes first.
    details->setMinimumHeight(noDetails->fontMetrics().lineSpacing() * 3);
    detailsColumn->addWidget(noDetails);
    detailsColumn->addWidget(Info3Pnl);
    DetailsDock = makeDock(QStringLiteral("事業体の詳細"), QStringLiteral("DetailsDock"), details, Qt::RightDockWidgetArea);
    connect(&lists, &TBusinessLists::Info3PnlVisibleChanged, this, [this, noDetails](bool shown) {
        noDetails->setVisible(!shown);
        if (shown) DetailsDock->show();
    });
    LegendView = new TMapLegendView([this] { return session->Scene().LegendEntries(); });
    connect(session.get(), &TSelectionController::MapChanged, LegendView, [this] {
        LegendView->updateGeometry();
        LegendView->update();
    });
    // The legend as drawn, then the own layers' list and styles under it, scrolled together.
    LayersPanel = new TOwnLayersPanel(*plan);
    connect(LayersPanel, &TOwnLayersPanel::AddRequested, this, &TMainForm::AddLayerClick);
    auto* legendPane = new QWidget;
    auto* legendColumn = new QVBoxLayout(legendPane);
    legendColumn->setContentsMargins(0, 0, 0, 0);
    legendColumn->setSpacing(0);
    legendColumn->addWidget(LegendView);
    legendColumn->addWidget(LayersPanel);
    legendColumn->addStretch(1);
    auto* legendScroll = new QScrollArea;
    legendScroll->setWidget(legendPane);
    legendScroll->setWidgetResizable(true);
    legendScroll->setFrameShape(QFrame::NoFrame);
    LegendDock = makeDock(QStringLiteral("凡例"), QStringLiteral("LegendDock"), legendScroll, Qt::RightDockWidgetArea);
    // A pane is never narrower than its title or its content, shown or not yet
    // shown: the lists appear with the first selection without the map moving.
    for (QDockWidget* dock : {OptionsDock, ListsDock, DetailsDock, LegendDock})
        dock->setMinimumWidth(DockTitleWidth(*dock));
    ListsDock->setMinimumWidth(std::max(ListsDock->minimumWidth(), Info2Pnl->minimumWidth()));
    LegendDock->setMinimumWidth(std::max(LegendDock->minimumWidth(),
                                         LegendView->sizeHint().width() + legendScroll->verticalScrollBar()->sizeHint().width()));
    // Filled with the table once the secondary windows exist; hidden until asked for (Ctrl+L).
    BusinessDock = makeDock(QStringLiteral("事業体の表"), QStringLiteral("BusinessTableDock"), nullptr, Qt::BottomDockWidgetArea);
    BusinessDock->hide();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // A window manager's maximize or a dock's drag sends a run of sizes: the map is painted once they settle.
    if (watched == MapHost && event->type() == QEvent::Resize && resizeAttached) placeTimer->start();
    if (watched == MapImg && event->type() == QEvent::Leave) session->ClearHover();
    // After the line edit's own handling, which places the cursor where the mouse pressed.
    if (watched == SearchEdit && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, SearchEdit, &QLineEdit::selectAll);
    if (watched == MenuBar && event->type() == QEvent::Resize && SearchEdit)
        SearchEdit->move(std::max(0, MenuBar->width() - SearchEdit->width() - 4), 1);
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::DeleteChildren()
{
    // Child windows and list views refer to the region, the lists and the
    // session: they go first, while those members still exist. Their
    // connections go with them.
    const auto children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) delete child;
}

TMainForm::~TMainForm()
{
    // The jobs stop at their next step; the runner joins them when it goes, before the region.
    if (jobs) jobs->CancelAll();
    DeleteChildren();
}

void TMainForm::CreateMap()
{
    // The middle of the window, in the colour of the map's own margin so the map never sits on a blank strip.
    // The view's buttons in a row above the map, never over it; the map below,
    // centred in what is left.
    MapArea = new QWidget(this);
    MapArea->setAutoFillBackground(true);
    // Room the docks leave goes to the map, never to the docks.
    MapArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCentralWidget(MapArea);
    auto* column = new QVBoxLayout(MapArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    column->addLayout(bar);
    MapHost = new QWidget(MapArea);
    column->addWidget(MapHost, 1);
    MapHost->installEventFilter(this);
    placeTimer = new QTimer(this);
    placeTimer->setSingleShot(true);
    placeTimer->setInterval(0);
    connect(placeTimer, &QTimer::timeout, this, &TMainForm::PlaceMap);
    MapImg = new TXYImageView(MapHost, TXYImageView::TPixels::Picture);
    MapImg->SetControlSize(DesignMapSize, DesignMapSize);
    MapImg->setMouseTracking(true);
    // The left button selects; the middle one drags the map; the right one
    // never selects (a double right click shows the whole region).
    connect(MapImg, &TXYImageView::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
                if (button == Qt::MiddleButton)
                    panFrom = QPoint(x, y);
                else if (button == Qt::LeftButton && RulerAction && RulerAction->isChecked())
                    RulerClick(x, y);
                else if (button == Qt::LeftButton)
                    MapImgMouseDown(x, y);
            });
    connect(MapImg, &TXYImageView::MouseMove, this, [this](Qt::MouseButtons buttons, Qt::KeyboardModifiers, int x, int y) {
        if (panFrom && (buttons & Qt::MiddleButton)) {
            const QPoint delta = QPoint(x, y) - *panFrom;
            panFrom = QPoint(x, y);
            if (session->PanBy(delta)) ShowViewState();
            return;
        }
        MapImgMouseMove(x, y);
        if (RulerAction && RulerAction->isChecked() && !ruler->Done()) {
            ruler->Move(WorldPoint(x, y));
            ShowRuler();
        }
    });
    // Wheel zooms about the pointer, the middle button drags the map, a double
    // right click or the reset button shows the whole region again.
    connect(MapImg, &TXYImageView::MouseWheel, this, &TMainForm::MapImgWheel);
    connect(MapImg, &TXYImageView::MouseUp, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
        if (button == Qt::MiddleButton) panFrom.reset();
    });
    connect(MapImg, &TXYImageView::MouseDoubleClick, this, [this](Qt::MouseButton button, int, int) {
        if (button == Qt::RightButton && session->ResetView()) ShowViewState();
    });
    // Always there, greyed while they have nothing to do: the row and the map never move.
    const auto barButton = [this, bar](const QString& caption, const QString& tip) {
        auto* button = new QPushButton(caption, MapArea);
        button->setToolTip(tip);
        button->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(button);
        button->setEnabled(false);
        return button;
    };
    ViewResetBtn = barButton(QStringLiteral("全体"), QStringLiteral("地域全体を表示（右ダブルクリック）"));
    connect(ViewResetBtn, &QPushButton::clicked, this, [this] {
        if (session->ResetView()) ShowViewState();
    });

    ZoomSelectionBtn = barButton(QStringLiteral("圏域"), QStringLiteral("選択した市町村と圏域を表示  Ctrl+9"));
    bar->addStretch(1);
    connect(ZoomSelectionBtn, &QPushButton::clicked, this, &TMainForm::ZoomToSelectionClick);

    plan = std::make_unique<TPlanModel>();
    plan->SetRegionDir(std::filesystem::absolute(region->Dir).lexically_normal());
    session = std::make_unique<TSelectionController>(*region, MapImg->Image(), TempImg, status, lists, nullptr, plan.get());
    session->WriteCachesOnWorker();
    connect(session.get(), &TSelectionController::Warning, this, [](const QString& message) { ShowMessage(message); });
    connect(session.get(), &TSelectionController::MapChanged, MapImg, qOverload<>(&QWidget::update));
    connect(session.get(), &TSelectionController::SelectionChanged, ZoomSelectionBtn,
            [this](int no) { ZoomSelectionBtn->setEnabled(IsMunicipality(no)); });
    // The last step of a selection: the harvest prediction, as a job. Its
    // logs are zeros until it reports; a failure is shown here, never thrown.
    // Three workers: a selection's prediction need not wait behind a load of many.
    jobs = std::make_unique<TJobRunner>(3);
    harvest = std::make_unique<THarvestJobs>(*region, harvestSettings, *jobs);
    connect(session.get(), &TSelectionController::SelectionChanged, this, [this](int no) {
        // The count belongs to the selection, whatever was predicted last.
        status.Set(2, IsMunicipality(no) ? QStringLiteral(" 小班数: %1").arg(region->ShichosonData[static_cast<std::size_t>(no)].HanNum)
                                         : QString());
        harvest->Predict(no);
    });
    connect(harvest.get(), &THarvestJobs::Predicted, this, [this](int no) {
        if (no == session->ShichosonNo()) RefreshHarvestChart();
    });
    connect(harvest.get(), &THarvestJobs::Failed, this, [](const QString& message) { ShowMessage(message); });
    connect(harvest.get(), &THarvestJobs::CacheNotKept, this, [this](const QString& message) {
        // Said once a session: every later prediction in this region meets the same disk.
        if (harvestCacheWarned) return;
        harvestCacheWarned = true;
        ShowMessage(message);
    });
    // The scale bar over the map on the screen only (captures, caches and exports stay as they
    // are); the legend has its own pane, so nothing drawn on the map hides under it.
    ruler = std::make_unique<TMapRuler>(*region);
    MapImg->SetOverlay([this](QPainter& p) {
        PaintMapOverlay(p, MapImg->visibleRegion().boundingRect(), {},
                        ChooseScaleBar(MapImg->Image().Picture().width(), session->Zoom(), RegionKmPerPixel(*region)), MapImg->Ratio());
        PaintRuler(p);
    });

    // The selection's name, large and dark red, on its municipality; it follows when the map moves.
    MouseLbl = new QLabel(MapImg); // a child of the map: it moves with it
    QFont f = font();
    f.setPointSize(10);
    f.setBold(true);
    MouseLbl->setFont(f);
    QPalette p = MouseLbl->palette();
    p.setColor(QPalette::WindowText, Maroon);
    MouseLbl->setPalette(p);
    MouseLbl->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(session.get(), &TSelectionController::LabelChanged, this, [this](const TMouseLabel& label) {
        MouseLbl->setText(label.Caption);
        MouseLbl->adjustSize();
        // Centred just above the municipality's centre, which the label names.
        const QPoint at = MapImg->ControlPoint(label.X, label.Y);
        MouseLbl->move(at - QPoint(MouseLbl->width() / 2, MouseLbl->height() + 2));
        MouseLbl->setVisible(!label.Caption.isEmpty());
    });
    // The name under the pointer, small and apart from the selection's; gone when the pointer leaves the map.
    HoverLbl = new QLabel(MapImg);
    HoverLbl->setAttribute(Qt::WA_TransparentForMouseEvents);
    HoverLbl->setAutoFillBackground(true);
    HoverLbl->setFrameShape(QFrame::Box);
    HoverLbl->setMargin(1);
    QPalette hover = HoverLbl->palette();
    hover.setColor(QPalette::Window, QColor(255, 255, 240));
    hover.setColor(QPalette::WindowText, QColor(40, 40, 40));
    HoverLbl->setPalette(hover);
    HoverLbl->hide();
    connect(session.get(), &TSelectionController::HoverChanged, this, [this](const TMouseLabel& label) {
        HoverLbl->setText(label.Caption);
        HoverLbl->adjustSize();
        HoverLbl->move(MapImg->ControlPoint(label.X, label.Y) + QPoint(14, -HoverLbl->height() - 6));
        HoverLbl->setVisible(!label.Caption.isEmpty());
        if (HoverLbl->isVisible()) HoverLbl->raise();
    });
    MapImg->installEventFilter(this); // the pointer's leaving clears the hover
}

void TMainForm::CreatePanels()
{
    Info2Pnl = Panel(this, Silver);
    Info2Pnl->setMinimumSize(269, 256); // the designed list, its lines whole
    Info2Pnl->hide();
    Info2Mem = new TBusinessListView(lists.Info2Mem, Info2Pnl);
    auto* info2Layout = new QVBoxLayout(Info2Pnl);
    info2Layout->setContentsMargins(0, 0, 0, 0);
    info2Layout->addWidget(Info2Mem);
    connect(Info2Mem, &TBusinessListView::LineClicked, this, &TMainForm::Info2MemClick);
    connect(session.get(), &TSelectionController::Info2PnlVisibleChanged, Info2Pnl, &QWidget::setVisible);

    // The chosen business's details, in a pane of their own (the details dock), off the map.
    Info3Pnl = Panel(this, Silver);
    Info3Pnl->hide();
    Info3Mem = new TBusinessListView(lists.Info3Mem, Info3Pnl);
    auto* info3Layout = new QVBoxLayout(Info3Pnl);
    info3Layout->setContentsMargins(0, 0, 0, 0);
    info3Layout->addWidget(Info3Mem);
    connect(Info3Mem, &TBusinessListView::LineClicked, this, [this](int) { Info3MemClick(); });
    connect(&lists, &TBusinessLists::Info3PnlVisibleChanged, Info3Pnl, &QWidget::setVisible);
}

void TMainForm::CreateSearchBox()
{
    // At the menu bar's right end (Ctrl+F): type a name, pick it from the list.
    SearchEdit = new QLineEdit(MenuBar);
    SearchEdit->setFixedSize(180, MenuBarHeight - 2);
    MenuBar->installEventFilter(this); // the box stays at the bar's right end
    SearchEdit->setToolTip(QStringLiteral("市町村名で検索  Ctrl+F"));
    SearchEdit->setPlaceholderText(QStringLiteral("市町村名で検索"));
    SearchEdit->setClearButtonEnabled(true);
    auto* completer = new QCompleter(new QStringListModel(SearchEdit), SearchEdit);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    SearchEdit->setCompleter(completer);
    // The names are known once the region is loaded, which is after the box exists.
    connect(SearchEdit, &QLineEdit::textEdited, this, [this, completer] {
        auto* names = static_cast<QStringListModel*>(completer->model());
        if (names->rowCount() == 0) names->setStringList(MunicipalityNames(*region));
    });
    connect(completer, qOverload<const QString&>(&QCompleter::activated), this, &TMainForm::SearchEditChoose);
    // The box names the selection however it was made (a click, a plan, the
    // box itself), so it never shows a stale name; empty with none.
    connect(session.get(), &TSelectionController::SelectionChanged, SearchEdit, [this](int no) {
        const QString name = IsMunicipality(no) ? region->ShichosonData[static_cast<std::size_t>(no)].Name : QString();
        if (SearchEdit->text() != name) SearchEdit->setText(name);
    });
    connect(SearchEdit, &QLineEdit::returnPressed, this, [this] { SearchEditChoose(SearchEdit->text()); });
    SearchEdit->installEventFilter(this); // a click into it selects the name shown, so typing replaces it
}

void TMainForm::SearchEditChoose(const QString& name)
{
    const int no = FindMunicipality(*region, name.trimmed());
    if (no == 0) {
        if (!name.trimmed().isEmpty()) ShowMessage(QStringLiteral("「%1」という市町村はありません.").arg(name.trimmed()));
        return;
    }
    SelectNumber(no);
    // Zoomed in, the map is centred on the municipality found when it lies outside the view, at the same zoom.
    if (session->ShichosonNo() == no && session->CentreOnSelection()) ShowViewState();
}

void TMainForm::CreateSecondaryWindows()
{
    // Owned by the main window but kept as top-level windows with the frame
    // each chose; they open cascaded over the map rather than at the screen's corner.
    int cascade = 0;
    const auto makeWindow = [this, &cascade](QWidget* w) {
        // Tool windows of the main window: they stay above it when it is clicked.
        w->setParent(this, (w->windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
        w->move(x() + 150 + 28 * cascade, y() + 40 + 28 * cascade);
        ++cascade;
        w->hide();
        keeper->Track(*w, QString::fromLatin1(w->metaObject()->className()).remove(QStringLiteral("tembrook::")));
    };
    const TListClick listClick = [this](TBusinessBox sender, int line) { ListClick(sender, line); };
    const int selected = session->ShichosonNo();
    CatalogForm = new TCatalogForm(*region, lists);
    makeWindow(CatalogForm);
    BuzaiForm = new TBuzaiForm(*region, selected);
    makeWindow(BuzaiForm);
    ShigenForm = new TShigenForm(*region, *BuzaiForm, selected);
    makeWindow(ShigenForm);
    BuzaiForm->SetShowShigen([this] { ShigenForm->Open(); });
    KoteiForm = new TKoteiForm(*region, selected);
    makeWindow(KoteiForm);
    // The windows of one municipality show the selected one at their next showing.
    connect(session.get(), &TSelectionController::SelectionChanged, BuzaiForm, &TBuzaiForm::SetMunicipality);
    connect(session.get(), &TSelectionController::SelectionChanged, ShigenForm, &TShigenForm::SetMunicipality);
    connect(session.get(), &TSelectionController::SelectionChanged, KoteiForm, &TKoteiForm::SetMunicipality);
    KojoForm = new TKojoForm(lists, listClick);
    makeWindow(KojoForm);
    SeihinForm = new TSeihinForm(lists, [this] { CatalogBtnClick(); }, listClick);
    makeWindow(SeihinForm);
    BusinessTable = new TBusinessTableForm(*region);
    // In a narrow window the table's filter row scrolls sideways rather than
    // pushing the pane over its neighbours.
    BusinessTable->layout()->setSizeConstraint(QLayout::SetMinimumSize);
    auto* tableScroll = new QScrollArea;
    tableScroll->setWidget(BusinessTable);
    tableScroll->setWidgetResizable(true);
    tableScroll->setFrameShape(QFrame::NoFrame);
    BusinessDock->setWidget(tableScroll);
    BusinessTable->Model().SetRows(session->Selection().Rows);
    BusinessTable->Model().SetKinds(session->State().Kinds);
    // The table's receiver is the table: it follows every selection and kind change.
    connect(session.get(), &TSelectionController::SelectionChanged, BusinessTable,
            [this] { BusinessTable->Model().SetRows(session->Selection().Rows); });
    connect(session.get(), &TSelectionController::StateChanged, BusinessTable,
            [this](const TMapState& state) { BusinessTable->Model().SetKinds(state.Kinds); });
    connect(BusinessTable, &TBusinessTableForm::BusinessChosen, this, &TMainForm::BusinessTableChoose);

    const auto showAndRaise = [](QWidget* w) {
        w->show();
        w->raise();
    };
    connect(&lists, &TBusinessLists::ShowKojoForm, KojoForm, [form = KojoForm, showAndRaise] { showAndRaise(form); });
    connect(&lists, &TBusinessLists::CloseKojoForm, KojoForm, &QWidget::close);
    // The kind window's markers leave the map with it.
    connect(KojoForm, &TKojoForm::Closed, this, [this] {
        if (session) session->Unmark(std::exchange(lists.KojoMemMarks, {}));
    });
    connect(&lists, &TBusinessLists::ShowCatalogForm, CatalogForm,
            [form = CatalogForm, showAndRaise] { showAndRaise(form); });
    InstallExports();
    InstallPlanTracking();
    InstallSupply();
    NameObjects({{CatalogForm, "CatalogForm"}, {BuzaiForm, "BuzaiForm"}, {ShigenForm, "ShigenForm"}, {KojoForm, "KojoForm"},
                 {SeihinForm, "SeihinForm"}, {BusinessTable, "BusinessTable"}});
    // The window's shortcuts work from its text fields too (the search box, the table's filter).
    auto* priority = new TShortcutPriority([this] { return MenuActions(); }, this);
    for (QLineEdit* field : findChildren<QLineEdit*>())
        if (field->window() == this) field->installEventFilter(priority);
}

QSize TMainForm::OuterSize() const
{
    const QSize frame = frameGeometry().size();
    const QSize client = size();
    // Without a window manager (or before the first showing) there is no frame:
    // count the one expected (the designed one at first), so the layout rule
    // sees the same outer size.
    if (frame == client) return client.grownBy(keeper->Frame());
    return frame;
}

TWindowBounds TMainForm::Bounds() const
{
    // A maximized window keeps the bounds it returns to.
    if (isMaximized() || isFullScreen())
        return ToBounds(restoreOuter.value_or(OuterRect(normalGeometry(), keeper->Frame())));
    const QSize outer = OuterSize();
    return TWindowBounds{frameGeometry().top(), frameGeometry().left(), outer.width(), outer.height()};
}

bool TMainForm::StartsMaximized() const
{
    return userSettings->value(MaximizedKey).toBool();
}

void TMainForm::ApplySettings()
{
    const QList<QRect> screens = AvailableScreens();
    // Where this user's window was last (in any region) first: the region folder's
    // file may come from another user or screen, and is read only when the user has none.
    std::optional<TWindowBounds> saved;
    if (const auto remembered = RememberedRect(*userSettings, MainWindowKey)) saved = ToBounds(*remembered);
    if (!saved) saved = ReadSettings(region->Dir / SettingsFile);
    // Bounds no screen present can show are ignored, as a damaged file is.
    const auto usable = saved ? UsableOuterRect(*saved, screens) : std::nullopt;
    const QRect outer = usable.value_or(ToRect(TWindowBounds{}));
    wantedOuter = PlaceInside(outer, ScreenFor(outer, screens));
    move(wantedOuter->topLeft());
    resize(ClientRect(*wantedOuter, keeper->Frame()).size().expandedTo(QSize(1, 1)));
    // The panes as the user left them; the designed arrangement at the first start.
    restoreState(QByteArray::fromBase64(userSettings->value(DocksKey).toString().toLatin1()));
}

void TMainForm::ApplyRealFrame()
{
    // The frame assumed at start may not be the one the window manager draws:
    // once it is known, the outer bounds become exactly the ones asked for.
    if (!wantedOuter) return;
    // A maximized window has the screen's bounds; the ones asked for are those it returns to.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        restoreOuter = wantedOuter;
        wantedOuter.reset();
        return;
    }
    const auto frame = KnownFrame(*this);
    if (!frame) return;
    const QRect wanted = *wantedOuter;
    wantedOuter.reset();
    if (frameGeometry() == wanted) return;
    move(wanted.topLeft());
    resize(ClientRect(wanted, *frame).size());
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!shownOnce) {
        shownOnce = true;
        // Remembered borders come after the first showing: reading them is no part of the start.
        if (userSettings->value(BordersKey).toBool())
            QTimer::singleShot(0, this, [this] { BordersAction->setChecked(true); });
    }
    if (!wantedOuter) return;
    // The window manager reports its frame soon after the first showing; a
    // later move or resize is the user's and is left alone.
    QTimer::singleShot(0, this, &TMainForm::ApplyRealFrame);
    QTimer::singleShot(1000, this, [this] { wantedOuter.reset(); });
}

void TMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Opened maximized, the window returns to the remembered bounds, measured with the real frame.
    if (event->type() == QEvent::WindowStateChange && restoreOuter &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
        wantedOuter = restoreOuter;
        restoreOuter.reset();
        QTimer::singleShot(0, this, &TMainForm::ApplyRealFrame);
    }
}

void TMainForm::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    ApplyRealFrame();
}

void TMainForm::ArrangeWindow(bool first)
{
    if (first) {
        setWindowTitle(windowTitle() + QStringLiteral("  ") + BuildDate);
        baseTitle = windowTitle();
        resizeAttached = false;
        ApplySettings();
        for (const QString& warning : CountCenters(*region)) ShowMessage(warning);
        resizeAttached = true;
    }
    // The map takes what the docks leave it, laid out now so that it has its size before the first showing.
    if (layout()) layout()->activate();
    MapArea->layout()->activate();
    if (first) {
        // Painted once the event loop runs, as the window appears: the window
        // manager's frame usually changes the map's size at the first showing
        // anyway, and a map painted before it would be painted again.
        placeTimer->start();
        return;
    }
    PlaceMap();
}

void TMainForm::PlaceMap()
{
    // Before the first showing the area's own layout has not run yet: run it, so the map's room is known.
    MapArea->layout()->activate();
    const QRect place = MapPlace(MapHost->size());
    MapImg->move(place.topLeft());
    if (place.size() == placedMap) return;
    placedMap = place.size();
    MapImg->SetControlSize(place.width(), place.height());
    // The selection, the options and the view stay as they were.
    session->ArrangeMap(MapImg->Ratio());
    QPalette p = MapArea->palette();
    p.setColor(QPalette::Window, MapImg->Image().Picture().pixelColor(0, 0));
    MapArea->setPalette(p);
    ShowViewState();
}

void TMainForm::ShowViewState()
{
    ViewResetBtn->setEnabled(!session->IsWholeView());
    RefreshMap();
}

void TMainForm::MapImgWheel(double steps, int x, int y)
{
    if (steps != 0 && session->ZoomAbout(QPointF(x, y), std::pow(1.25, steps))) ShowViewState();
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    ApplyRealFrame();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (!LeaveMunicipality() || !LeavePlan()) {
        event->ignore();
        return;
    }
    const TWindowBounds bounds = Bounds();
    const auto saved = WriteSettings(region->Dir / SettingsFile, bounds);
    if (!saved) ShowMessage(saved.Error());
    RememberRect(*userSettings, MainWindowKey, ToRect(bounds));
    userSettings->setValue(MaximizedKey, isMaximized());
    // As text: the settings file is checked by reading every value back as text.
    userSettings->setValue(DocksKey, QString::fromLatin1(saveState().toBase64()));
    keeper->Save();
    // The program ends with its main window: its tool windows go with it.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isWindow()) w->hide();
    event->accept();
    QMainWindow::closeEvent(event);
}

bool TMainForm::LeaveMunicipality()
{
    return !BuzaiForm || BuzaiForm->ResolveUnsavedEdits();
}

void TMainForm::RefreshMap()
{
    MapImg->update();
}

void TMainForm::MapImgMouseDown(int x, int y)
{
    if (!LeaveMunicipality()) return; // the user keeps editing this one

    // A click on a marker chooses its business (of several: from a menu); only bare map selects.
    const std::vector<TMarkerHit> hits = MarkersUnder(x, y);
    if (!hits.empty()) {
        ChooseMarkerBusiness(hits, MapImg->mapToGlobal(MapImg->ControlPoint(x, y)));
        return;
    }
    TRefreshOnExit refresh(MapImg);
    for (QWidget* w : std::initializer_list<QWidget*>{CatalogForm, BuzaiForm, ShigenForm, KoteiForm})
        if (w) w->close();
    session->SelectShichoson(x, y);
}

std::vector<TMarkerHit> TMainForm::MarkersUnder(int x, int y) const
{
    const TXYImage& image = MapImg->Image();
    return session->Scene().MarkersUnder(WorldPoint(x, y), TMapGeometry(image.Width(), image.Height(), image.View()).WorldPerMm());
}

void TMainForm::ChooseMarkerBusiness(const std::vector<TMarkerHit>& hits, QPoint at)
{
    std::vector<std::pair<int, int>> businesses; // kind, index into its list
    QStringList captions;
    for (const TMarkerHit& hit : hits)
        for (int index : hit.Entries) {
            businesses.emplace_back(hit.Kind, index);
            captions << MarkerTip(*region, session->Selection().Rows, TMarkerHit{hit.Kind, hit.ShichosonNo, {index}});
        }
    const int chosen = businesses.size() == 1 ? 0 : ChooseFromList(captions, at);
    if (chosen < 0 || chosen >= static_cast<int>(businesses.size())) return;
    const auto [kind, index] = businesses[static_cast<std::size_t>(chosen)];
    BusinessTableChoose(kind, index);
    if (BusinessTable) BusinessTable->SelectBusiness(kind, index);
}

int TMainForm::ChooseFromMenu(const QStringList& captions, QPoint at)
{
    QMenu menu(this);
    for (int i = 0; i < captions.size(); ++i) menu.addAction(captions[i])->setData(i);
    const QAction* chosen = menu.exec(at);
    return chosen ? chosen->data().toInt() : -1;
}

void TMainForm::SelectNumber(int no)
{
    if (!LeaveMunicipality()) return; // the user keeps editing this one
    TRefreshOnExit refresh(MapImg);
    for (QWidget* w : std::initializer_list<QWidget*>{CatalogForm, BuzaiForm, ShigenForm, KoteiForm})
        if (w) w->close();
    session->SelectNumber(no);
}

void TMainForm::MapImgMouseMove(int x, int y)
{
    session->ShowMouseInfo(x, y); // the hover label follows through HoverChanged
    ShowMarkerTip(x, y);
}

void TMainForm::ShowMarkerTip(int x, int y)
{
    // Every business under the pointer, overlapping markers of other kinds included.
    QStringList lines;
    for (const TMarkerHit& hit : MarkersUnder(x, y))
        lines << MarkerTip(*region, session->Selection().Rows, hit);
    if (lines.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(MapImg->mapToGlobal(MapImg->ControlPoint(x, y)), lines.join(u'\n'), MapImg);
}

void TMainForm::ListClick(TBusinessBox sender, int line)
{
    TRefreshOnExit refresh(MapImg);
    KojoSelect(*region, session->Selection().Rows, lists, sender, line, session->State().ReachKm, session->Marker());
}

void TMainForm::ShowBusinessTable()
{
    if (!BusinessTable) return;
    BusinessDock->show();
    BusinessDock->raise();
}

void TMainForm::BusinessTableChoose(int kind, int index)
{
    const TBusinessRows& rows = session->Selection().Rows;
    const TBusinessRow* row = rows.Find(kind, index);
    if (!row) return;
    TRefreshOnExit refresh(MapImg);
    KojoShosai(*region, rows, lists, *row);
    const int no = SpecOf(*region, *row).ShichosonNo;
    session->Marker()(no, kind);
    // Ringed on the map, and brought into view when the map does not show it.
    session->ChooseBusiness(TMarkedBusiness{no, kind});
}

void TMainForm::Info2MemClick(int line)
{
    ListClick(TBusinessBox::Info2Mem, line);
}

void TMainForm::Info3MemClick()
{
    CatalogOpen(lists, lists.Info3Mem.Line(0));
}

void TMainForm::BuzaiBtnClick()
{
    if (region->RestrictedMode) {
        ShowMessage(Restricted);
    } else if (session->ShichosonNo() == 0) {
        ShowMessage(SelectFirst);
    } else if (BuzaiForm) {
        BuzaiForm->Open();
    }
}

void TMainForm::KoteiBtnClick()
{
    if (session->ShichosonNo() == 0) {
        ShowMessage(SelectFirst);
    } else if (KoteiForm) {
        KoteiForm->show();
        KoteiForm->raise();
    }
}

void TMainForm::CatalogBtnClick()
{
    SeihinIchiran(*region, session->Selection().Rows, lists);
    if (SeihinForm) {
        SeihinForm->show();
        SeihinForm->raise();
    }
}

void TMainForm::AllZelmoraBtnClick()
{
    if (region->RestrictedMode) {
        ShowMessage(Restricted);
        return;
    }
    if (precomputeJob != 0 && jobs->IsActive(precomputeJob)) {
        ShowMessage(QStringLiteral("収穫予測の事前計算を実行中です."));
        return;
    }
    // Only what is missing or older than ShichosonData.csv: the books run for those alone.
    std::vector<int> stale = StaleHarvestLogs(*region);
    if (stale.empty()) {
        ShowMessage(QStringLiteral("収穫予測は、すべての市町村で計算済みです."));
        return;
    }
    // Over a copy of the region, so the window keeps using its own; two books at a time.
    auto copy = std::make_shared<TRegion>(*region);
    precomputeJob = jobs->Start(
        QStringLiteral("全市町村の収穫予測"),
        [copy, settings = harvestSettings, stale = std::move(stale), self = QPointer<TMainForm>(this)](TJobControl& control) -> TJobDelivery {
            const TPrecomputeResult result = PrecomputeHarvest(
                *copy, settings, 2, stale,
                [&control](int done, int total) {
                    control.Progress(QStringLiteral(" 全市町村の収穫予測計算中: %1 / %2").arg(done).arg(total));
                },
                [&control] { return control.Cancelled(); });
            return [self, computed = result.Computed, errors = result.Errors] {
                if (!self) return;
                self->status.Set(1, QStringLiteral(" 全市町村の収穫予測計算終了(%1 市町村)").arg(computed));
                QString text = QStringLiteral("収穫予測を %1 市町村で計算しました.").arg(computed);
                if (!errors.isEmpty()) text += QStringLiteral("\n失敗: %1 市町村\n").arg(errors.size()) + errors.join(u'\n');
                ShowMessage(text);
                emit self->PrecomputeFinished();
            };
        });
}

void TMainForm::CaptureBtnClick()
{
    SaveMapImage();
}

void TMainForm::ExportBtnClick()
{
    const TMapScene scene = session->Scene();
    const int no = scene.State().Shichoson;
    const QString name = IsMunicipality(no) ? region->ShichosonData[static_cast<std::size_t>(no)].Name
                                            : QStringLiteral("map");
    ExportDrawingDialog(this, QString::fromStdString(region->Dir.string()), name,
                        [&scene](const std::filesystem::path& path) { return ExportMap(path, scene, QDate::currentDate()); });
}

void TMainForm::PrintBtnClick()
{
    const TMapScene scene = session->Scene();
    auto drawing = MapDrawing(scene, QDate::currentDate());
    if (!drawing) {
        ShowMessage(drawing.Error());
        return;
    }
    PrintDrawingDialog(this, MapPage(scene), drawing.Value());
}

void TMainForm::ReportBtnClick()
{
    const TMapState& state = session->State();
    if (!IsMunicipality(state.Shichoson)) {
        ShowMessage(SelectFirst);
        return;
    }
    // The report's supply section sums the reach's predictions.
    LoadReachLogs(state.Shichoson, state.Km(), this, [this, no = state.Shichoson](bool complete) {
        if (complete && no == session->ShichosonNo()) ShowReportForm(this, *region, plan->Plan());
    });
}

void TMainForm::ZoomToSelectionClick()
{
    if (!IsMunicipality(session->ShichosonNo())) {
        ShowMessage(SelectFirst);
        return;
    }
    if (session->ZoomToSelection()) ShowViewState();
}

void TMainForm::ShowBorders(bool shown)
{
    userSettings->setValue(BordersKey, shown);
    session->SetBordersShown(shown);
    if (!shown || session->HasBoundaries() || (boundaryJob != 0 && jobs->IsActive(boundaryJob))) return;
    boundaryJob = jobs->Start(QStringLiteral("市町村の境界"), [this, region = region.get()](TJobControl&) -> TJobDelivery {
        auto boundaries = RegionBoundaries(*region);
        return [this, boundaries = std::move(boundaries)] {
            if (boundaries.Ok()) {
                session->SetBoundaries(boundaries.Value());
            } else {
                ShowMessage(boundaries.Error());
                BordersAction->setChecked(false);
            }
        };
    });
}

void TMainForm::QuitBtnClick()
{
    close();
}

void TMainForm::SaveMapImage()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    const QString bmp = QStringLiteral("マップ画像 (*.bmp)");
    const QString png = QStringLiteral("PNG 画像 (*.png)");
    dialog.setNameFilters({bmp, png, QStringLiteral("すべて (*)")});
    // A name without an extension gets the one of the chosen kind.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, png](const QString& filter) {
        dialog.setDefaultSuffix(filter == png ? QStringLiteral("png") : QStringLiteral("bmp"));
    });
    dialog.setDirectory(SaveFolder().Start(CaptureFolder()));
    dialog.selectFile(QStringLiteral("map.bmp"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new TFileListText(&dialog));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    if (SaveMapImageAs(dialog.selectedFiles().front())) SaveFolder().Remember(dialog.selectedFiles().front());
}

QString TMainForm::CaptureFolder() const
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QDir(pictures).exists() ? pictures : QDir::homePath();
}

bool TMainForm::SaveMapImageAs(const QString& file)
{
    // PNG or BMP by the name; one pixel per screen pixel, whatever the screen's density.
    const TXYImage& image = MapImg->Image();
    const QImage picture = image.View().Ratio == 1 ? image.Picture()
                                                   : image.Picture().scaled(image.PlainWidth(), image.PlainHeight(),
                                                                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const auto saved = SaveCapture(picture, file.toStdString());
    if (!saved) ShowMessage(saved.Error());
    return saved.Ok();
}

QPointF TMainForm::WorldPoint(int x, int y) const
{
    const TXYImage& image = MapImg->Image();
    const TMapGeometry geometry(image.Width(), image.Height(), image.View());
    return {geometry.WorldX(x), geometry.WorldY(y)};
}

void TMainForm::RulerToggled(bool on)
{
    ruler->Clear();
    MapImg->setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
    // The measure borrows the legend's panel and gives it back.
    if (on) panelBeforeRuler = status.Text(1);
    status.Set(1, on ? QStringLiteral(" 距離の計測: 始点をクリック (もう一度 Ctrl+M で終了)") : panelBeforeRuler);
    MapImg->update();
}

void TMainForm::RulerClick(int x, int y)
{
    ruler->Click(WorldPoint(x, y));
    ShowRuler();
}

void TMainForm::ShowRuler()
{
    if (const auto measure = ruler->Measure())
        status.Set(1, QStringLiteral(" ") + measure->Text(*region));
    else
        status.Set(1, QStringLiteral(" 距離の計測: 終点をクリック"));
    MapImg->update();
}

void TMainForm::PaintRuler(QPainter& p) const
{
    if (!RulerAction || !RulerAction->isChecked() || !ruler->Start()) return;
    const TXYImage& image = MapImg->Image();
    const TMapGeometry geometry(image.Width(), image.Height(), image.View());
    const auto control = [&](QPointF world) {
        return QPointF(MapImg->ControlPoint(geometry.PixelX(float(world.x())), geometry.PixelY(float(world.y()))));
    };
    const QPointF from = control(*ruler->Start());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 20, 20), 2));
    p.setBrush(Qt::white);
    if (const auto end = ruler->End()) {
        const QPointF to = control(*end);
        p.setPen(QPen(Qt::white, 4));
        p.drawLine(from, to);
        p.setPen(QPen(QColor(20, 20, 20), 2, Qt::DashLine));
        p.drawLine(from, to);
        p.setPen(QPen(QColor(20, 20, 20), 1.5));
        p.drawEllipse(to, 3.5, 3.5);
    }
    p.setPen(QPen(QColor(20, 20, 20), 1.5));
    p.drawEllipse(from, 3.5, 3.5);
    p.restore();
}

QImage TMainForm::MapAsShown() const
{
    // What the map shows (picture, scale bar, names, the ruler), without the pointer's name over it.
    const bool hover = HoverLbl->isVisible();
    HoverLbl->hide();
    const QImage shown = MapImg->grab().toImage();
    HoverLbl->setVisible(hover);
    return shown;
}

void TMainForm::CopyMapClick()
{
    QGuiApplication::clipboard()->setImage(MapAsShown());
}

} // namespace tembrook
