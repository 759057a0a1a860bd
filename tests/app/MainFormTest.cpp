// The main window on the demo region, offscreen: start state, guarded buttons,
// layout on resize, the settings file on close.
#include "DemoRegion.h"
#include "EventLoopLatency.h"

#include "app/MainForm.h"
#include "app/MainLayout.h"
#include "app/MapLegendView.h"
#include "app/OwnLayersPanel.h"
#include "app/RegionChooserForm.h"
#include "app/RegionFolder.h"
#include "app/WindowPlacement.h"
#include "business/CatalogForm.h"
#include "business/KojoForm.h"
#include "business/BusinessTableForm.h"
#include "business/BusinessTip.h"
#include "business/BusinessListView.h"
#include "chart/KoteiForm.h"
#include "members/BuzaiForm.h"
#include "members/ShigenForm.h"
#include "business/SeihinForm.h"
#include "members/BuzaiGrid.h"
#include "members/MembersWidgets.h"
#include "platform/TextFile.h"
#include "canvas/XYImageView.h"
#include "export/TableChartForm.h"
#include "supply/SupplyForm.h"
#include "export/TableExportMenu.h"
#include "harvest/PredictHarvest.h"
#include "map/MapSetup.h"
#include "map/RegionLoad.h"
#include "platform/FileWrite.h"
#include "model/FileError.h"
#include "platform/Message.h"
#include "platform/UserMessages.h"
#include "report/ReportForm.h"
#include "supply/ReachSupply.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QStandardPaths>
#include <QProcess>
#include <QClipboard>
#include <QCheckBox>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QRadioButton>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QCompleter>
#include <QDockWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QSettings>
#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QElapsedTimer>
#include <algorithm>
#include <optional>
#include <QWheelEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace tembrook {
namespace {

const std::filesystem::path& DemoRegion()
{
    return testing::DemoRegionDir();
}

// A control of the window by its object name (the window keeps its controls to itself).
template <class T>
T* Named(const QObject& form, const char* name)
{
    T* found = form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The kind check box of kind k in the options pane.
QCheckBox* KindBox(const QObject& form, std::size_t k)
{
    return Named<QCheckBox>(form, QStringLiteral("KojoCB%1").arg(k).toLatin1().constData());
}

// The reach choices, one per radius, in their order.
std::vector<QRadioButton*> ReachItems(const QObject& form)
{
    std::vector<QRadioButton*> items;
    for (int i = 0;; ++i) {
        auto* item = form.findChild<QRadioButton*>(QStringLiteral("ReachItem%1").arg(i));
        if (!item) return items;
        items.push_back(item);
    }
}

TXYImageView* MapView(const QObject& form)
{
    return Named<TXYImageView>(form, "MapImg");
}

QLineEdit* SearchBox(const QObject& form)
{
    return Named<QLineEdit>(form, "SearchEdit");
}

// Status bar panel i (0 to 2).
QLabel* StatusPanel(const QObject& form, int i)
{
    return Named<QLabel>(form, QStringLiteral("InfoSBPanel%1").arg(i).toLatin1().constData());
}

// The window on the region in dir, loaded as the program's start-up loads it
// (the yield books in workbookDir, when it is not empty).
std::unique_ptr<TMainForm> MakeForm(const std::filesystem::path& dir, const std::filesystem::path& workbookDir = {})
{
    TStatusPanels status;
    auto region = LoadRegion(dir, status);
    auto form = std::make_unique<TMainForm>(std::move(region), status, workbookDir.empty() ? dir : workbookDir);
    // The window places and paints its map once the event loop runs, as at the program's start.
    QCoreApplication::processEvents();
    return form;
}

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::remove(DemoRegion() / SettingsFile);
        // Nor where an earlier test's window was last (saved before the window reads it).
        {
            const auto user = UserSettings();
            user->remove(QStringLiteral("Windows/TMainForm"));
            user->remove(QStringLiteral("Windows/TMainFormMaximized"));
            user->remove(QStringLiteral("Windows/TMainFormDocks"));
            user->remove(QStringLiteral("Map/Borders"));
        }
        form = MakeForm(DemoRegion());
        form->CreateSecondaryWindows();
    }
    // Closes the window and opens it again with this settings line (and
    // without the user's remembered bounds, which would come first).
    void Restart(const QByteArray& line, bool keepUserBounds = false)
    {
        form.reset();
        if (!keepUserBounds) UserSettings()->remove(QStringLiteral("Windows/TMainForm"));
        QFile f(QString::fromStdString((DemoRegion() / SettingsFile).string()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(line);
        f.close();
        form = MakeForm(DemoRegion());
        form->CreateSecondaryWindows();
    }
    QByteArray SettingsText() const
    {
        QFile f(QString::fromStdString((DemoRegion() / SettingsFile).string()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The window again, on the region without its logs and with the real yield books.
    void NeverPredicted()
    {
        form.reset();
        std::filesystem::remove_all(DemoRegion() / "Logs");
        form = MakeForm(DemoRegion(), TEMBROOK_WORKBOOK_DIR);
        form->CreateSecondaryWindows();
    }
    // Leaves the yield books to another test: the window no longer hears the selections.
    void WithoutPrediction() { QObject::disconnect(&form->Session(), &TSelectionController::SelectionChanged, form.get(), nullptr); }
    // Selects municipality a by clicking a pixel of it.
    void Click(int a)
    {
        WithoutPrediction();
        for (int y = 0; y < MapView(*form)->height(); ++y)
            for (int x = 0; x < MapView(*form)->width(); ++x)
                if (form->Session().HitTest(x, y) == a) {
                    form->MapImgMouseDown(x, y);
                    return;
                }
    }

    TMessageRecorder messages;
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormTest, StartsWithTheBaseMapAndNothingSelected)
{
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("Tembrook  2023/01/27")));
    // The map fills the middle the docks leave, square and centred.
    EXPECT_EQ(MapView(*form)->geometry(), MapPlace(Named<QWidget>(*form, "MapHost")->size()));
    EXPECT_GT(MapView(*form)->width(), 500);
    EXPECT_FALSE(Named<QWidget>(*form, "Info2Pnl")->isVisibleTo(form.get()));
    // The Part's arrangement: options left of the map, the lists and the legend right of it.
    EXPECT_EQ(form->dockWidgetArea(Named<QDockWidget>(*form, "OptionsDock")), Qt::LeftDockWidgetArea);
    EXPECT_EQ(form->dockWidgetArea(Named<QDockWidget>(*form, "ListsDock")), Qt::RightDockWidgetArea);
    EXPECT_EQ(form->dockWidgetArea(Named<QDockWidget>(*form, "LegendDock")), Qt::RightDockWidgetArea);
    EXPECT_FALSE(Named<QDockWidget>(*form, "BusinessTableDock")->isVisibleTo(form.get()));
    EXPECT_FALSE(Named<QWidget>(*form, "Info3Pnl")->isVisibleTo(form.get()));
    EXPECT_EQ(form->Session().ShichosonNo(), 0);
    EXPECT_TRUE(StatusPanel(*form, 2)->text().startsWith(QStringLiteral(" 全事業体数: ")));
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join(u'\n').toStdString();
}

TEST_F(MainFormTest, ButtonsThatNeedASelectionSaySo)
{
    form->KoteiBtnClick();
    form->BuzaiBtnClick();
    form->ReportBtnClick();
    EXPECT_EQ(messages.Messages(), QStringList({QStringLiteral("市町村を選択してから実行してください."),
                                                QStringLiteral("市町村を選択してから実行してください."),
                                                QStringLiteral("市町村を選択してから実行してください.")}));
    form->Region().RestrictedMode = true;
    WithoutPrediction();
    form->Session().SelectNumber(5);
    messages.Clear();
    form->BuzaiBtnClick();
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_EQ(messages.Messages()[0],
              QStringLiteral("非公表データを使用しているため、一般の方のご利用は制限させていただいております．"));
}

TEST_F(MainFormTest, MapFollowsTheWindowAndKeepsTheSelection)
{
    form->show();
    QApplication::processEvents();
    Click(90);
    ASSERT_EQ(form->Session().ShichosonNo(), 90);
    EXPECT_TRUE(Named<QWidget>(*form, "Info2Pnl")->isVisibleTo(form.get()));
    const QString label = Named<QLabel>(*form, "MouseLbl")->text();
    ASSERT_FALSE(label.isEmpty());
    int last = MapView(*form)->width();
    for (const QSize client : {QSize(1500, 1000), QSize(1900, 1150), QSize(900, 600), QSize(1100, 700)}) {
        form->resize(client);
        QApplication::processEvents();
        const QString at = QStringLiteral("%1x%2").arg(client.width()).arg(client.height());
        // Square, centred in what the docks leave, as large as that allows; the picture at its size.
        EXPECT_EQ(MapView(*form)->geometry(), MapPlace(Named<QWidget>(*form, "MapHost")->size())) << at.toStdString();
        EXPECT_EQ(MapView(*form)->Image().Picture().width(), MapView(*form)->width()) << at.toStdString();
        EXPECT_TRUE(MapView(*form)->width() == Named<QWidget>(*form, "MapHost")->width() || MapView(*form)->height() == Named<QWidget>(*form, "MapHost")->height());
        EXPECT_NE(MapView(*form)->width(), last) << at.toStdString();
        last = MapView(*form)->width();
        // The map keeps showing the selection (its own colour), not the base map, and the panes stay.
        EXPECT_EQ(form->Session().ShichosonNo(), 90);
        EXPECT_TRUE(Named<QWidget>(*form, "Info2Pnl")->isVisibleTo(form.get()));
        const QImage shown = MapView(*form)->Image().Picture();
        int selected = 0;
        for (int y = 0; y < shown.height(); y += 2)
            for (int x = 0; x < shown.width(); x += 2) selected += (shown.pixel(x, y) & 0xFFFFFF) == 0x77FF77u;
        EXPECT_GT(selected, 20) << at.toStdString();
        EXPECT_EQ(Named<QLabel>(*form, "MouseLbl")->text(), label);
    }
}

// Closed, floated and moved panes come back as they were, with the window's bounds.
TEST_F(MainFormTest, DockStateRoundTripsWithTheBounds)
{
    Restart("40 300 1200 900\r\n");
    form->show();
    QApplication::processEvents();
    Named<QDockWidget>(*form, "LegendDock")->close();
    form->addDockWidget(Qt::LeftDockWidgetArea, Named<QDockWidget>(*form, "ListsDock"));
    form->ShowBusinessTable();
    QApplication::processEvents();
    form->close();
    Restart(SettingsText());
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(SettingsText(), QByteArray("40 300 1200 900\r\n"));
    EXPECT_FALSE(Named<QDockWidget>(*form, "LegendDock")->isVisible());
    EXPECT_TRUE(Named<QDockWidget>(*form, "ListsDock")->isVisible());
    EXPECT_EQ(form->dockWidgetArea(Named<QDockWidget>(*form, "ListsDock")), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(Named<QDockWidget>(*form, "BusinessTableDock")->isVisible());
    EXPECT_TRUE(Named<QDockWidget>(*form, "BusinessTableDock")->isAncestorOf(Named<TBusinessTableForm>(*form, "BusinessTable")));
    // The 表示 menu brings a closed pane back.
    Named<QDockWidget>(*form, "LegendDock")->toggleViewAction()->trigger();
    EXPECT_TRUE(Named<QDockWidget>(*form, "LegendDock")->isVisible());
    QApplication::processEvents();
    // Still the map takes the rest.
    EXPECT_EQ(MapView(*form)->geometry(), MapPlace(Named<QWidget>(*form, "MapHost")->size()));
}

// 表示 → 市町村の境界と名前 reaches the map's state, brings the borders from a
// worker and is remembered for the next start.
TEST_F(MainFormTest, BordersToggleReachesTheMapAndIsRemembered)
{
    form->show();
    QApplication::processEvents();
    ASSERT_NE(form->BordersAction, nullptr);
    EXPECT_FALSE(form->BordersAction->isChecked());
    EXPECT_TRUE(form->MenuActions().contains(form->BordersAction));
    form->BordersAction->trigger();
    EXPECT_TRUE(form->Session().State().Borders);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Session().HasBoundaries(); }, 120000));
    form->close();
    Restart(SettingsText());
    EXPECT_FALSE(form->Session().State().Borders) << "nothing read before the first showing";
    form->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Session().State().Borders; }, 5000));
    EXPECT_TRUE(form->BordersAction->isChecked());
    form->BordersAction->trigger();
    EXPECT_FALSE(form->Session().State().Borders);
}

TEST_F(MainFormTest, RightClicksNeverSelect)
{
    form->show();
    QApplication::processEvents();
    Click(90);
    QPoint other;
    for (int y = 0; y < MapView(*form)->height() && other.isNull(); y += 3)
        for (int x = 0; x < MapView(*form)->width(); x += 3)
            if (form->Session().HitTest(x, y) == 42) {
                other = QPoint(x, y);
                break;
            }
    ASSERT_FALSE(other.isNull());
    QTest::mouseClick(MapView(*form), Qt::RightButton, {}, other);
    QTest::mouseDClick(MapView(*form), Qt::RightButton, {}, other);
    EXPECT_EQ(form->Session().ShichosonNo(), 90);
    QTest::mouseClick(MapView(*form), Qt::LeftButton, {}, other);
    EXPECT_EQ(form->Session().ShichosonNo(), 42);
}

// Wheel zoom about the pointer, middle-drag pan and the two ways back to the
// whole region, as the window wires them; the legend stays above the status bar.
TEST_F(MainFormTest, MapZoomsPansAndResetsAsTheMouseAsks)
{
    form->show();
    QApplication::processEvents();
    Click(90);
    QPushButton* reset = nullptr;
    for (QPushButton* b : Named<QWidget>(*form, "MapArea")->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("全体")) reset = b;
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(form->Session().IsWholeView());
    EXPECT_FALSE(reset->isEnabled());

    // Off the centre, so a zoom about the middle of the map would move it.
    const QPoint centre(MapView(*form)->width() / 3, MapView(*form)->height() * 2 / 5);
    const int under = form->Session().HitTest(centre.x(), centre.y());
    QWheelEvent wheel(centre, MapView(*form)->mapToGlobal(centre), QPoint(), QPoint(0, 2 * 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(MapView(*form), &wheel);
    EXPECT_GT(form->Session().Zoom(), 1.5);
    EXPECT_TRUE(reset->isEnabled());
    EXPECT_EQ(form->Session().HitTest(centre.x(), centre.y()), under) << "the place under the pointer stays there";

    // A middle drag moves the map with the pointer and selects nothing.
    const QPoint from = centre, to = centre + QPoint(40, 30);
    const auto send = [this](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, MapView(*form)->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(MapView(*form), &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::MiddleButton, Qt::MiddleButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::MiddleButton);
    send(QEvent::MouseButtonRelease, to, Qt::MiddleButton, Qt::NoButton);
    EXPECT_EQ(form->Session().HitTest(to.x(), to.y()), under) << "the place dragged along with the pointer";
    EXPECT_EQ(form->Session().ShichosonNo(), 90);

    // A double right-click, or the button, shows the whole region again.
    QTest::mouseDClick(MapView(*form), Qt::RightButton, {}, to);
    EXPECT_TRUE(form->Session().IsWholeView());
    EXPECT_FALSE(reset->isEnabled());
    QApplication::sendEvent(MapView(*form), &wheel);
    ASSERT_FALSE(form->Session().IsWholeView());
    reset->click();
    EXPECT_TRUE(form->Session().IsWholeView());
    EXPECT_EQ(form->Session().ShichosonNo(), 90);
    // The selection's button (and Ctrl+9) frames the selection and its reach; the whole-region button comes back.
    EXPECT_TRUE(Named<QPushButton>(*form, "ZoomSelectionBtn")->isEnabled());
    Named<QPushButton>(*form, "ZoomSelectionBtn")->click();
    EXPECT_FALSE(form->Session().IsWholeView());
    EXPECT_TRUE(reset->isEnabled());
    EXPECT_EQ(form->Session().ShichosonNo(), 90);
    reset->click();
    for (QAction* a : form->MenuActions())
        if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_9)) a->trigger();
    EXPECT_FALSE(form->Session().IsWholeView());
    reset->click();

    // The on-screen legend is drawn inside the map's visible part, which the
    // status bar never covers, at the designed size and the smallest.
    for (const QSize size : {form->size(), form->minimumSize()}) {
        form->resize(size);
        QApplication::processEvents();
        const QRect visible = MapView(*form)->visibleRegion().boundingRect().translated(MapView(*form)->pos());
        EXPECT_FALSE(visible.isEmpty());
        EXPECT_FALSE(visible.intersects(form->statusBar()->geometry())) << size.width() << "x" << size.height();
    }
}

// The check boxes and the radius act at once, without another click.
TEST_F(MainFormTest, OptionsApplyAtOnce)
{
    Click(90);
    const QImage before = MapView(*form)->Image().Picture().copy();
    Named<QCheckBox>(*form, "CircleCB")->setChecked(false);
    EXPECT_FALSE(form->Session().State().Circle);
    EXPECT_FALSE(MapView(*form)->Image().Picture() == before);
    KindBox(*form, 0)->setChecked(false);
    EXPECT_FALSE(Named<TBusinessListView>(*form, "Info2Mem")->Text().contains(QStringLiteral("製材 （水色）")));
    ReachItems(*form)[2]->setChecked(true);
    EXPECT_EQ(form->Session().State().Km(), 150);
    Named<QCheckBox>(*form, "MouseCB")->setChecked(false);
    EXPECT_TRUE(Named<QLabel>(*form, "MouseLbl")->text().isEmpty());
}

// A region with its own radii: one item per radius, in its box above the
// controls below it; the map, its legend and the plan follow the choice.
TEST_F(MainFormTest, DeclaredRadiiMakeTheChoicesTheLegendAndThePlan)
{
    form.reset();
    TStatusPanels status;
    auto region = LoadRegion(DemoRegion(), status);
    region->Radii = {30, 60, 90, 120};
    form = std::make_unique<TMainForm>(std::move(region), status, DemoRegion());
    QCoreApplication::processEvents();
    form->CreateSecondaryWindows();
    QStringList captions;
    for (const QRadioButton* item : ReachItems(*form)) {
        captions << item->text();
        EXPECT_TRUE(Named<QGroupBox>(*form, "KenikiRG")->rect().contains(item->geometry())) << item->text().toStdString();
    }
    EXPECT_EQ(captions, (QStringList{"30km", "60km", "90km", "120km"}));
    EXPECT_LT(Named<QGroupBox>(*form, "KenikiRG")->y() + ReachItems(*form).back()->geometry().bottom(), Named<QCheckBox>(*form, "MouseCB")->y());
    EXPECT_TRUE(ReachItems(*form)[1]->isChecked());
    EXPECT_EQ(form->Session().State().Km(), 60);

    Click(90);
    ReachItems(*form)[3]->setChecked(true);
    EXPECT_EQ(form->Session().State().Km(), 120);
    QStringList legend;
    for (const TLegendEntry& entry : form->Session().Scene().ClassLegendEntries()) legend << entry.Label;
    EXPECT_EQ(legend, (QStringList{QStringLiteral("選択した市町村"), QStringLiteral("30km 未満"), QStringLiteral("60km 未満"),
                                   QStringLiteral("90km 未満"), QStringLiteral("120km 未満")}));
    EXPECT_EQ(form->Plan().Plan().ReachKm, 120);
}

TEST_F(MainFormTest, SmallestWindowReachesEveryButtonAndStatusPanel)
{
    form->show();
    form->resize(100, 100);
    QApplication::processEvents();
    // Every control of the options pane, the last buttons added included, can be scrolled wholly into view.
    {
        auto* options = qobject_cast<QScrollArea*>(Named<QDockWidget>(*form, "OptionsDock")->widget());
        ASSERT_NE(options, nullptr);
        for (QAbstractButton* control : Named<QWidget>(*form, "SettingPnl")->findChildren<QAbstractButton*>()) {
            options->ensureWidgetVisible(control, 0, 0);
            QApplication::processEvents();
            const QRect place(control->mapTo(options->viewport(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(options->viewport()->rect().contains(place))
                << control->metaObject()->className() << " " << control->text().toStdString() << " " << place.x() << "," << place.y()
                << " " << place.width() << "x" << place.height() << " in " << options->viewport()->width() << "x" << options->viewport()->height();
        }
    }
    // With its frame, the smallest window leaves room on a 1366 x 768 screen.
    const QSize frame = form->OuterSize() - form->size();
    EXPECT_LE(form->width() + frame.width(), 1000);
    EXPECT_LE(form->height() + frame.height(), 640);
    // The options scroll: each button can be brought into view, wholly above the status bar.
    auto* options = qobject_cast<QScrollArea*>(Named<QDockWidget>(*form, "OptionsDock")->widget());
    ASSERT_NE(options, nullptr);
    for (QWidget* control : std::initializer_list<QWidget*>{Named<QPushButton>(*form, "CaptureBtn"), Named<QPushButton>(*form, "QuitBtn"), Named<QPushButton>(*form, "AllZelmoraBtn"),
                                                             Named<QPushButton>(*form, "ExportBtn"), Named<QPushButton>(*form, "PrintBtn"), Named<QPushButton>(*form, "ReportBtn"), Named<QPushButton>(*form, "SupplyBtn")}) {
        options->ensureWidgetVisible(control, 0, 0);
        QApplication::processEvents();
        const QRect place(control->mapTo(form.get(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(form->rect().contains(place))
            << control->metaObject()->className() << " at " << place.x() << "," << place.y() << " " << place.width()
            << "x" << place.height() << " in " << form->width() << "x" << form->height();
        EXPECT_LE(place.bottom(), form->statusBar()->y());
    }
    const QRect search(SearchBox(*form)->mapTo(form.get(), QPoint(0, 0)), SearchBox(*form)->size());
    EXPECT_TRUE(form->rect().contains(search));
    // The controls below the buttons do not cover each other.
    const auto place = [&](QWidget* w) { return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()); };
    EXPECT_FALSE(place(Named<QPushButton>(*form, "ExportBtn")).intersects(place(Named<QPushButton>(*form, "PrintBtn"))));
    EXPECT_FALSE(place(Named<QPushButton>(*form, "PrintBtn")).intersects(place(Named<QPushButton>(*form, "ReportBtn"))));
    // The status panels share the bar side by side, never over each other.
    for (int i = 0; i + 1 < TStatusPanels::Count; ++i)
        EXPECT_LE(StatusPanel(*form, i)->geometry().right(),
                  StatusPanel(*form, i + 1)->geometry().left());
    EXPECT_LE(StatusPanel(*form, TStatusPanels::Count - 1)->geometry().right(), form->statusBar()->width());
}

TEST_F(MainFormTest, SearchBoxSelectsAsAClickWould)
{
    Click(42);
    ASSERT_EQ(form->Session().ShichosonNo(), 42);
    const QImage clicked = MapView(*form)->Image().Picture().copy();
    const QString nearby = Named<TBusinessListView>(*form, "Info2Mem")->Text();
    Click(7);
    ASSERT_EQ(form->Session().ShichosonNo(), 7);

    const QString name = form->Region().ShichosonData[42].Name;
    // The box names the selection; a click into it selects that name, so typing replaces it.
    EXPECT_EQ(SearchBox(*form)->text(), form->Region().ShichosonData[7].Name);
    {
        QFocusEvent click(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(SearchBox(*form), &click);
        QApplication::processEvents();
    }
    EXPECT_EQ(SearchBox(*form)->selectedText(), SearchBox(*form)->text());
    // Completion offers the name for part of it.
    for (const QChar c : name.left(2)) { // typed: kanji are beyond QTest's key table
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(SearchBox(*form), &key);
    }
    ASSERT_EQ(SearchBox(*form)->text(), name.left(2));
    QCompleter* completer = SearchBox(*form)->completer();
    completer->setCompletionPrefix(name.left(2));
    QStringList offered;
    for (int i = 0; i < completer->completionCount(); ++i) {
        completer->setCurrentRow(i);
        offered.append(completer->currentCompletion());
    }
    EXPECT_TRUE(offered.contains(name)) << offered.join(u' ').toStdString();

    emit completer->activated(name);
    EXPECT_EQ(form->Session().ShichosonNo(), 42);
    EXPECT_EQ(StatusPanel(*form, 0)->text(), QStringLiteral(" 市町村名: 42 ") + name);
    EXPECT_EQ(Named<QLabel>(*form, "MouseLbl")->text(), name);
    EXPECT_TRUE(Named<QWidget>(*form, "Info2Pnl")->isVisibleTo(form.get()));
    EXPECT_EQ(Named<TBusinessListView>(*form, "Info2Mem")->Text(), nearby);
    EXPECT_TRUE(MapView(*form)->Image().Picture() == clicked);
    EXPECT_TRUE(messages.Messages().isEmpty());

    EXPECT_EQ(SearchBox(*form)->text(), name);
    // A click elsewhere, even while the box holds half-typed text and the focus, names the new selection.
    SearchBox(*form)->setFocus();
    SearchBox(*form)->setText(name.left(1));
    Click(7);
    EXPECT_EQ(SearchBox(*form)->text(), form->Region().ShichosonData[7].Name);
    // So does a selection from elsewhere (a plan sets the model), and none leaves the box empty.
    form->Session().SelectNumber(42);
    EXPECT_EQ(SearchBox(*form)->text(), name);
    form->Session().SelectNumber(0);
    EXPECT_TRUE(SearchBox(*form)->text().isEmpty());
    // Zoomed in elsewhere, a search centres the municipality found, at the same zoom.
    Click(7);
    const TShichoson& found = form->Region().ShichosonData[42];
    const TXYImage& image = MapView(*form)->Image();
    const QPointF farCorner(found.CenterX < RasterSize / 2 ? image.Width() : 0, found.CenterY < RasterSize / 2 ? 0 : image.Height());
    form->Session().ZoomAbout(farCorner, 6);
    const auto shownAt = [&] {
        const TMapGeometry geometry(image.Width(), image.Height(), image.View());
        return QPoint(geometry.PixelX(float(found.CenterX)), geometry.PixelY(float(found.CenterY)));
    };
    ASSERT_FALSE(QRect(0, 0, image.Width(), image.Height()).contains(shownAt()));
    emit completer->activated(name);
    ASSERT_EQ(form->Session().ShichosonNo(), 42);
    EXPECT_DOUBLE_EQ(form->Session().Zoom(), 6);
    EXPECT_TRUE(QRect(0, 0, image.Width(), image.Height()).adjusted(20, 20, -20, -20).contains(shownAt()))
        << shownAt().x() << ", " << shownAt().y();

    // Enter on a name that is none keeps the selection and says so.
    SearchBox(*form)->setText(QStringLiteral("無い町"));
    emit SearchBox(*form)->returnPressed();
    EXPECT_EQ(form->Session().ShichosonNo(), 42);
    EXPECT_EQ(messages.Messages(), QStringList{QStringLiteral("「無い町」という市町村はありません.")});
}

TEST_F(MainFormTest, ClosingWritesTheBoundsLine)
{
    form->close();
    EXPECT_EQ(SettingsText(), QByteArray("104 620 1032 839\r\n")); // the designed window and its menu bar
}

TEST_F(MainFormTest, SettingsFilePlacesTheWindow)
{
    Restart("50 60 1300 1000\r\n");
    EXPECT_EQ(form->pos(), QPoint(60, 50));
    EXPECT_EQ(form->size().height() + (form->OuterSize() - form->size()).height(), 1000);
    EXPECT_EQ(MapView(*form)->geometry(), MapPlace(Named<QWidget>(*form, "MapHost")->size()));
}

// The test screen is 1920 x 1200 and its windows have a frame other than the
// designed one: bounds come back exactly, restart after restart.
TEST_F(MainFormTest, BoundsRoundTripWithTheRealFrame)
{
    for (const QByteArray& line : {QByteArray("104 620 1032 817\r\n"), QByteArray("40 300 1200 900\r\n")}) {
        Restart(line);
        for (int restart = 0; restart < 3; ++restart) {
            form->show();
            QApplication::processEvents();
            EXPECT_NE(form->frameGeometry(), form->geometry()) << "the test platform draws no frame";
            form->close();
            EXPECT_EQ(SettingsText(), line) << "restart " << restart;
            Restart(SettingsText());
        }
    }
}

// Without the region's settings file (another region, or a first start there) the
// window opens where it last was, and maximized when it was.
TEST_F(MainFormTest, BoundsAreRememberedBesideTheSettingsFile)
{
    Restart("40 300 1200 900\r\n");
    form->show();
    QApplication::processEvents();
    form->close();
    form.reset();
    std::filesystem::remove(DemoRegion() / SettingsFile);
    form = MakeForm(DemoRegion());
    form->CreateSecondaryWindows();
    EXPECT_EQ(form->pos(), QPoint(300, 40));
    EXPECT_FALSE(form->StartsMaximized());
    form->showMaximized();
    QApplication::processEvents();
    form->close();
    EXPECT_TRUE(form->StartsMaximized());
    EXPECT_EQ(SettingsText(), QByteArray("40 300 1200 900\r\n")); // the bounds it returns to
    form->showNormal();
    form->close();
    EXPECT_FALSE(form->StartsMaximized());
}

// The user's own bounds come first: the region folder's file (written by
// another user or on another screen) is read only when the user has none.
TEST_F(MainFormTest, UsersRememberedBoundsWinOverTheRegionFolders)
{
    Restart("40 300 1200 900\r\n");
    form->show();
    QApplication::processEvents();
    form->close();
    Restart("100 100 700 500\r\n", true);
    EXPECT_EQ(form->pos(), QPoint(300, 40));
    EXPECT_EQ(form->OuterSize(), QSize(1200, 900));
}

// A window closed maximized opens maximized, stays so once the frame is
// known, and returns to its remembered bounds.
TEST_F(MainFormTest, MaximizedStateRoundTrips)
{
    Restart("40 300 1200 900\r\n");
    form->show();
    QApplication::processEvents();
    form->showMaximized();
    QApplication::processEvents();
    form->close();
    form.reset();
    form = MakeForm(DemoRegion());
    form->CreateSecondaryWindows();
    ASSERT_TRUE(form->StartsMaximized());
    form->showMaximized(); // as the program shows it
    QTest::qWait(50);      // the frame's fix-up after the first showing
    QApplication::processEvents();
    EXPECT_TRUE(form->isMaximized());
    EXPECT_EQ(form->frameGeometry().size(), QSize(1920, 1200));
    form->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(form->frameGeometry(), QRect(300, 40, 1200, 900));
}

TEST_F(MainFormTest, BoundsNoScreenCanShowGetTheDesignedPlace)
{
    for (const char* line : {"0 0 2147483647 2147483647", "0 0 20000 20000", "-2147483648 -2147483648 1032 817",
                             "3000 4000 1032 817", "10 10 0 817"}) {
        Restart(line);
        EXPECT_EQ(form->pos(), QPoint(620, 104)) << line;
        EXPECT_EQ(form->OuterSize(), QSize(1032, 817 + MenuBarHeight)) << line;
    }
}

TEST_F(MainFormTest, WindowsPartlyOffTheScreenOpenInsideIt)
{
    Restart("900 1200 1032 817");
    form->show();
    QApplication::processEvents();
    const QRect screen(0, 0, 1920, 1200);
    EXPECT_EQ(form->frameGeometry(), QRect(1920 - 1032, 1200 - 817, 1032, 817));
    form->move(1800, 1100); // the user drags it mostly off: secondary windows still open on the screen
    QApplication::processEvents();
    for (QWidget* w : std::initializer_list<QWidget*>{form->KoteiForm, Named<TBuzaiForm>(*form, "BuzaiForm"), Named<TCatalogForm>(*form, "CatalogForm"), Named<TKojoForm>(*form, "KojoForm")}) {
        w->show();
        QApplication::processEvents();
        EXPECT_TRUE(screen.contains(w->frameGeometry())) << w->windowTitle().toStdString();
        w->hide();
    }
}

// A log file newer than ShichosonData.csv, so the selection reads it instead of running the books.
void WriteFreshLog(int no)
{
    TKeibetsuNum logs{};
    for (int s = 0; s < SpeciesCount; ++s)
        for (int d = 0; d < ClassCount; ++d) logs[s][d] = no * 1000 + s * 100 + d;
    const std::filesystem::path file = NumberedFile(DemoRegion(), "Logs", "KNum", no, ".txt");
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(WriteFileAtomically(file, FormatHarvestLog(logs)).Ok());
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
}

TEST_F(MainFormTest, HarvestChartFollowsEverySelection)
{
    WriteFreshLog(7);
    WriteFreshLog(12);
    form->SelectNumber(7);
    form->ShowHarvestChart();
    ASSERT_NE(form->HarvestChart, nullptr);
    const auto shows = [this](int no) {
        const TTable& table = form->HarvestChart->Table();
        EXPECT_EQ(table.ShichosonNo, no);
        if (no == 0) {
            EXPECT_TRUE(table.Rows.empty());
            return;
        }
        ASSERT_EQ(table.Rows.size(), static_cast<std::size_t>(ClassCount));
        for (int d = 0; d < ClassCount; ++d)
            for (int s = 0; s < SpeciesCount; ++s)
                EXPECT_EQ(table.Rows[static_cast<std::size_t>(d)][static_cast<std::size_t>(s + 1)].Number,
                          form->Region().ShichosonData[static_cast<std::size_t>(no)].KeibetsuNum[s][d]);
    };
    const auto predicted = [this] {
        form->Jobs().WaitIdle();
        QApplication::processEvents();
    };
    predicted();
    shows(7);
    EXPECT_EQ(form->HarvestChart->Table().Rows[3][2].Number, 7103);
    form->SelectNumber(12);
    predicted();
    shows(12);
    form->SelectNumber(0); // cleared: the chart does not keep the last municipality's logs
    shows(0);
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join(u'\n').toStdString();
}

// The windows of one municipality follow the selection made on the map.
TEST_F(MainFormTest, ProcessChartShowsTheSelectedMunicipality)
{
    Click(42);
    form->KoteiBtnClick();
    ASSERT_TRUE(form->KoteiForm->isVisible());
    EXPECT_EQ(form->KoteiForm->windowTitle(), QStringLiteral("工程表 - ") + form->Region().ShichosonData[42].Name);
    Click(7); // a click on the map closes it
    EXPECT_FALSE(form->KoteiForm->isVisible());
    form->KoteiBtnClick();
    EXPECT_EQ(form->KoteiForm->windowTitle(), QStringLiteral("工程表 - ") + form->Region().ShichosonData[7].Name);
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join(u'\n').toStdString();
}

// Typed member counts that another selection, the quit button or closing the
// window would lose: the question comes first, and each answer does what it says.
struct TUnsavedCase {
    const char* Name;
    const char* Action; // "select", "quit", "close"
    int Answer;         // 0 保存, 1 破棄, 2 キャンセル
};

void PrintTo(const TUnsavedCase& c, std::ostream* os) { *os << c.Name; }

class MainFormUnsaved : public MainFormTest, public ::testing::WithParamInterface<TUnsavedCase> {};

TEST_P(MainFormUnsaved, AsksBeforeMemberEditsAreLost)
{
    const TUnsavedCase& c = GetParam();
    const std::filesystem::path file = MembersFile(DemoRegion(), 42);
    std::filesystem::remove(file);
    form->show();
    Click(42);
    form->BuzaiBtnClick();
    ASSERT_TRUE(Named<TBuzaiForm>(*form, "BuzaiForm")->isVisible());
    EXPECT_EQ(Named<TBuzaiForm>(*form, "BuzaiForm")->windowTitle(), QStringLiteral("必要部材の設定 - ") + form->Region().ShichosonData[42].Name);
    Named<TBuzaiForm>(*form, "BuzaiForm")->MemberSG->SetCell(MemberCountColumn, MemberRow(1, 0, 0), QStringLiteral("777"));

    TChoiceRecorder choice(c.Answer);
    const std::string action = c.Action;
    if (action == "select") Click(7);
    else if (action == "quit") form->QuitBtnClick();
    else form->close();

    ASSERT_EQ(choice.Questions().size(), 1);
    EXPECT_TRUE(choice.Questions()[0].contains(form->Region().ShichosonData[42].Name));
    const bool cancelled = c.Answer == 2;
    EXPECT_EQ(std::filesystem::exists(file), c.Answer == 0);
    if (c.Answer == 0) EXPECT_TRUE(ReadFileBytes(file).value_or(QByteArray()).contains("0 1 0 0   777\r\n"));
    if (action == "select") EXPECT_EQ(form->Session().ShichosonNo(), cancelled ? 42 : 7);
    else EXPECT_EQ(form->isVisible(), cancelled);
    EXPECT_EQ(Named<TBuzaiForm>(*form, "BuzaiForm")->isVisible(), cancelled);
    if (cancelled) EXPECT_EQ(Named<TBuzaiForm>(*form, "BuzaiForm")->MemberSG->Cell(MemberCountColumn, MemberRow(1, 0, 0)), QStringLiteral("777"));
    std::filesystem::remove(file);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MainFormUnsaved,
    ::testing::Values(TUnsavedCase{"SelectSave", "select", 0}, TUnsavedCase{"SelectDiscard", "select", 1},
                      TUnsavedCase{"SelectCancel", "select", 2}, TUnsavedCase{"QuitSave", "quit", 0},
                      TUnsavedCase{"QuitDiscard", "quit", 1}, TUnsavedCase{"QuitCancel", "quit", 2},
                      TUnsavedCase{"CloseSave", "close", 0}, TUnsavedCase{"CloseDiscard", "close", 1},
                      TUnsavedCase{"CloseCancel", "close", 2}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MainFormTest, NoQuestionWithoutMemberEdits)
{
    TChoiceRecorder choice(2);
    Click(42);
    form->BuzaiBtnClick();
    Click(7);
    EXPECT_EQ(form->Session().ShichosonNo(), 7);
    form->close();
    EXPECT_TRUE(choice.Questions().isEmpty());
}

// The capture writes the format its name asks for; BMP stays the default.
TEST_F(MainFormTest, CaptureFormatFollowsTheName)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray magic;
    } cases[] = {{"capture.png", "\x89PNG"}, {"CAPTURE.PNG", "\x89PNG"}, {"capture.bmp", "BM"}, {"capture", "BM"},
                 {"capture.jpg", "BM"}};
    for (const auto& c : cases) {
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(form->SaveMapImageAs(file)) << c.name;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(4).startsWith(c.magic)) << c.name;
        EXPECT_EQ(QImage(file).size(), MapView(*form)->Image().Picture().size()) << c.name; // Qt's own readers take it
        f.close();
        QFile::remove(file);
    }
    EXPECT_NE(form->CaptureFolder(), QString::fromStdString(DemoRegion().string()));
}

// Secondary windows: Escape closes each from the control that has the focus,
// and they are tool windows of the main window (kept above it).
TEST_F(MainFormTest, EscapeClosesEverySecondaryWindow)
{
    form->show();
    Click(42);
    WriteFreshLog(42);
    form->BuzaiBtnClick();
    form->ShowHarvestChart();
    form->SupplyBtnClick();
    ASSERT_NE(Named<TSupplyForm>(*form, "SupplyForm"), nullptr);
    for (QWidget* w : std::initializer_list<QWidget*>{Named<TCatalogForm>(*form, "CatalogForm"), Named<TBuzaiForm>(*form, "BuzaiForm"), Named<TShigenForm>(*form, "ShigenForm"), form->KoteiForm,
                                                       Named<TKojoForm>(*form, "KojoForm"), Named<TSeihinForm>(*form, "SeihinForm"), form->HarvestChart, Named<TSupplyForm>(*form, "SupplyForm")}) {
        EXPECT_EQ(w->windowType(), Qt::Tool) << w->windowTitle().toStdString();
        EXPECT_EQ(w->parentWidget(), form.get());
        w->show();
        w->activateWindow();
        QApplication::processEvents();
        // The key goes where the user's typing goes: the window's focused control (a table, a list, a button).
        QWidget* focused = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClick(focused, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible()) << w->windowTitle().toStdString() << " focus on "
                                     << focused->metaObject()->className();
    }
    form->Jobs().WaitIdle();
}

// Closing a window gives the focus back to the window that opened it.
TEST_F(MainFormTest, ClosingAWindowReturnsTheFocusToItsOpener)
{
    // A tool window counts as active with its parent: wait for the application's own active window.
    const auto activeIs = [](QWidget* w) { return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }); };
    form->show();
    Click(42);
    form->BuzaiBtnClick();
    ASSERT_TRUE(activeIs(Named<TBuzaiForm>(*form, "BuzaiForm")));
    Named<TBuzaiForm>(*form, "BuzaiForm")->ShigenBtnClick();
    ASSERT_TRUE(activeIs(Named<TShigenForm>(*form, "ShigenForm")));
    QTest::keyClick(Named<TShigenForm>(*form, "ShigenForm")->focusWidget() ? Named<TShigenForm>(*form, "ShigenForm")->focusWidget() : Named<TShigenForm>(*form, "ShigenForm"), Qt::Key_Escape);
    EXPECT_FALSE(Named<TShigenForm>(*form, "ShigenForm")->isVisible());
    EXPECT_TRUE(Named<TBuzaiForm>(*form, "BuzaiForm")->isVisible());
    EXPECT_TRUE(activeIs(Named<TBuzaiForm>(*form, "BuzaiForm")));
    Named<TBuzaiForm>(*form, "BuzaiForm")->close();
    EXPECT_TRUE(activeIs(form.get()));
}

// The window's shortcuts work while the search box has the focus, though a
// line edit takes Ctrl+U, Ctrl+E and the like as its own editing keys.
TEST_F(MainFormTest, WindowShortcutsWorkFromTheSearchBox)
{
    form->show();
    QApplication::processEvents();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    SearchBox(*form)->setFocus();
    SearchBox(*form)->setText(QStringLiteral("abc"));
    SearchBox(*form)->setCursorPosition(1);
    // Without a selection each command says so: the message shows the shortcut ran.
    for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_U, Qt::CTRL | Qt::Key_T, Qt::CTRL | Qt::Key_9}) {
        messages.Clear();
        QTest::keyClick(SearchBox(*form), keys.key(), keys.keyboardModifiers());
        EXPECT_EQ(messages.Messages(), QStringList{SelectMunicipalityFirstMessage()}) << QKeySequence(keys).toString().toStdString();
    }
    EXPECT_EQ(SearchBox(*form)->text(), QStringLiteral("abc")); // nothing deleted by Ctrl+U
    // Keys the window does not use stay the box's.
    QTest::keyClick(SearchBox(*form), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(SearchBox(*form)->selectedText(), QStringLiteral("abc"));
    // Ctrl+E opens the map export's dialog: seen as a new modal window, closed at once.
    bool exportOpened = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            exportOpened = true;
            modal->close();
        }
    });
    QTest::keyClick(SearchBox(*form), Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(exportOpened);
}

// A chart made on demand opens wholly on the screen, wherever the main window is.
TEST_F(MainFormTest, HarvestChartOpensOnTheScreen)
{
    Restart("700 900 1000 500");
    form->show();
    QApplication::processEvents();
    WriteFreshLog(7);
    form->SelectNumber(7);
    form->ShowHarvestChart();
    QApplication::processEvents();
    EXPECT_TRUE(QRect(0, 0, 1920, 1200).contains(form->HarvestChart->frameGeometry()))
        << form->HarvestChart->frameGeometry().y() << " + " << form->HarvestChart->frameGeometry().height();
}

// A plan saved from the window opens again into the same state, with its name
// and a modified mark in the title.
TEST_F(MainFormTest, PlanSavesAndReopensTheWindowState)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("site.tembrook"));
    std::filesystem::remove(MembersFile(DemoRegion(), 42));
    form->show();
    Click(42);
    KindBox(*form, 1)->setChecked(false);
    ReachItems(*form)[2]->setChecked(true);
    form->BuzaiBtnClick();
    Named<TBuzaiForm>(*form, "BuzaiForm")->MemberSG->SetCell(MemberCountColumn, MemberRow(1, 0, 0), QStringLiteral("555"));
    ASSERT_TRUE(form->SavePlanTo(file));
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("site.tembrook[*] - Tembrook")));
    EXPECT_FALSE(form->isWindowModified());
    const TPlan saved = ReadPlan(file.toStdString()).Value();
    EXPECT_EQ(saved.Shichoson, 42);
    EXPECT_EQ(saved.ReachKm, 150);
    EXPECT_FALSE(saved.Kinds[1]);
    ASSERT_TRUE(saved.Members.has_value());
    EXPECT_EQ(MemberAt((*saved.Members)[0], 1, 0, 0), 555);

    {
        TChoiceRecorder discard(1); // the member edits are not kept in the requirement file
        Click(7);
    }
    EXPECT_TRUE(form->PlanModified());
    {
        TChoiceRecorder discardPlan(1);
        ASSERT_TRUE(form->OpenPlanFile(file));
    }
    EXPECT_EQ(form->Session().ShichosonNo(), 42);
    EXPECT_TRUE(ReachItems(*form)[2]->isChecked());
    EXPECT_FALSE(KindBox(*form, 1)->isChecked());
    EXPECT_FALSE(form->isWindowModified());
    EXPECT_TRUE(form->CurrentPlan() == saved);
    form->BuzaiBtnClick(); // the plan's counts, not yet in the requirement file
    EXPECT_EQ(Named<TBuzaiForm>(*form, "BuzaiForm")->MemberSG->Cell(MemberCountColumn, MemberRow(1, 0, 0)), QStringLiteral("555"));
    EXPECT_TRUE(form->RecentPlans().contains(QFileInfo(file).absoluteFilePath()));
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join(u'\n').toStdString();
    Named<TBuzaiForm>(*form, "BuzaiForm")->hide();
}

// An opened plan's kinds, species, requirements and start reach the controls,
// the model and the report's preview unchanged.
TEST_F(MainFormTest, OwnLayerIsAddedStyledInTheLegendAndKeptInThePlan)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ogr2ogr")).isEmpty()) GTEST_SKIP() << "gdal-bin is not installed";
    QTemporaryDir dir;
    // The demo region declares no coordinate system: a layer counts raster columns and rows.
    const QString geojson = dir.filePath(QStringLiteral("sites.geojson")), gpkg = dir.filePath(QStringLiteral("sites.gpkg"));
    QFile source(geojson);
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},)"
                 R"("geometry":{"type":"LineString","coordinates":[[500,500],[1300,1300]]}}]})");
    source.close();
    ASSERT_EQ(QProcess::execute(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("GPKG"), QStringLiteral("-a_srs"),
                                                           QStringLiteral("None"), gpkg, geojson}),
              0);
    form->show();
    WithoutPrediction();
    // GeoJSON is longitude and latitude: it cannot be placed on this region, and says so.
    EXPECT_FALSE(form->AddLayerFile(geojson));
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_TRUE(messages.Messages()[0].contains(QStringLiteral("座標系を宣言していません"))) << messages.Messages()[0].toStdString();
    EXPECT_TRUE(form->Plan().Layers().empty());

    ASSERT_TRUE(form->AddLayerFile(gpkg));
    ASSERT_EQ(form->Plan().Layers().size(), 1u);
    QListWidget* list = Named<TOwnLayersPanel>(*form, "LayersPanel")->List();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("sites.gpkg"));
    const auto legend = form->Session().Scene().LegendEntries();
    EXPECT_TRUE(std::any_of(legend.begin(), legend.end(), [](const TLegendEntry& e) { return e.Label == QStringLiteral("sites.gpkg"); }));
    // The legend's box hides it, and the width box restyles it.
    list->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(form->Plan().Layers()[0].Shown);
    auto* width = Named<TOwnLayersPanel>(*form, "LayersPanel")->findChild<QDoubleSpinBox*>();
    ASSERT_TRUE(width);
    width->setValue(1.5);
    EXPECT_FLOAT_EQ(form->Plan().Layers()[0].Style.WidthMm, 1.5f);

    // Saved and opened again: the layer comes back read, and the plan is not modified.
    const QString file = dir.filePath(QStringLiteral("layers.tembrook"));
    ASSERT_TRUE(form->SavePlanTo(file));
    const auto before = form->Plan().Layers()[0].Features;
    ASSERT_TRUE(form->OpenPlanFile(file));
    ASSERT_EQ(form->Plan().Layers().size(), 1u);
    ASSERT_TRUE(form->Plan().Layers()[0].Features);
    EXPECT_NE(form->Plan().Layers()[0].Features, before); // read again from the file
    EXPECT_EQ(form->Plan().Layers()[0].Features->Lines, before->Lines);
    EXPECT_FALSE(form->Plan().Layers()[0].Shown);
    EXPECT_FLOAT_EQ(form->Plan().Layers()[0].Style.WidthMm, 1.5f);
    EXPECT_FALSE(form->PlanModified());
    EXPECT_EQ(messages.Messages().size(), 1) << messages.Messages().join(u'\n').toStdString();
}

TEST_F(MainFormTest, PlanReachesTheControlsAndTheReportPreview)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("preview.tembrook"));
    TPlan plan;
    plan.RegionDir = DemoRegion();
    plan.Shichoson = 42;
    plan.ReachKm = 50;
    plan.Kinds = {false, true, false, false, true};
    plan.Chakko = QDate(2027, 5, 10);
    plan.Jushu = 2;
    TMembers members{};
    MemberAt(members[2], 0, 0, 0) = 321;
    plan.Members = members;
    ASSERT_TRUE(WritePlan(file.toStdString(), plan).Ok());
    form->show();
    WithoutPrediction();
    ASSERT_TRUE(form->OpenPlanFile(file));
    for (int k = 0; k < KindCount; ++k)
        EXPECT_EQ(KindBox(*form, static_cast<std::size_t>(k))->isChecked(), plan.Kinds[static_cast<std::size_t>(k)]) << k;
    EXPECT_TRUE(ReachItems(*form)[0]->isChecked());
    EXPECT_EQ(Named<TBuzaiForm>(*form, "BuzaiForm")->JushuIndex(), 2);
    EXPECT_EQ(form->KoteiForm->PlannedStart(), plan.Chakko);
    EXPECT_EQ(form->Session().State().Kinds, plan.Kinds);
    TPlan held = form->Plan().Plan();
    held.RegionDir = plan.RegionDir;
    EXPECT_TRUE(held == plan);

    // A control changes the model, and the model the map.
    KindBox(*form, 0)->setChecked(true);
    EXPECT_TRUE(form->Plan().Map().Kinds[0]);
    EXPECT_TRUE(form->Session().State().Kinds[0]);
    EXPECT_TRUE(form->isWindowModified());
    KindBox(*form, 0)->setChecked(false);
    EXPECT_FALSE(form->isWindowModified());

    for (const TReachMember& m : ReachSet(form->Region(), 42, 50)) WriteFreshLog(m.No); // no yield books here
    std::optional<TReport> shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<TReportForm*>(QApplication::activeModalWidget());
        if (!preview || preview->Busy()) return;
        poll.stop();
        shown = preview->Report();
        preview->reject();
    });
    poll.start(50);
    form->ReportBtnClick(); // the preview opens once the reach's predictions are in
    QElapsedTimer limit;
    limit.start();
    while (!shown && limit.elapsed() < 60000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(shown.has_value()) << messages.Messages().join(u'\n').toStdString();
    EXPECT_EQ(shown->No, 42);
    EXPECT_EQ(shown->Options.Km, 50);
    EXPECT_EQ(shown->Options.Kinds, plan.Kinds);
    EXPECT_EQ(shown->Options.Species, 2);
    EXPECT_EQ(shown->Options.Start, plan.Chakko);
    bool required = false;
    for (const TTableRow& row : shown->Members.Rows)
        for (const TTableCell& cell : row) required = required || cell.Number == 321;
    EXPECT_TRUE(required) << "the plan's requirement is in the report";
}

// A damaged plan, or one whose region is gone, is refused with a message and changes nothing.
TEST_F(MainFormTest, PlanOfAMissingRegionChangesNothing)
{
    QTemporaryDir dir;
    Click(42);
    TPlan plan = form->CurrentPlan();
    plan.Shichoson = 7;
    plan.RegionDir = std::filesystem::path(dir.path().toStdString()) / "gone";
    const QString missing = dir.filePath(QStringLiteral("gone.tembrook"));
    ASSERT_TRUE(WritePlan(missing.toStdString(), plan).Ok());
    const QString damaged = dir.filePath(QStringLiteral("damaged.tembrook"));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(PlanJson(plan).left(40));
    f.close();
    for (const QString& file : {missing, damaged}) {
        messages.Clear();
        EXPECT_FALSE(form->OpenPlanFile(file));
        ASSERT_EQ(messages.Messages().size(), 1);
        EXPECT_TRUE(messages.Messages()[0].contains(QFileInfo(file).fileName())) << messages.Messages()[0].toStdString();
        EXPECT_EQ(form->Session().ShichosonNo(), 42);
        EXPECT_TRUE(form->PlanFile().isEmpty());
    }
}

// Every menu command has its own shortcut, and Ctrl+F goes to the search box.
TEST_F(MainFormTest, MenuCommandsHaveDistinctShortcuts)
{
    QStringList seen;
    int without = 0;
    for (QAction* a : form->MenuActions()) {
        if (a->shortcut().isEmpty()) {
            ++without;
            continue;
        }
        const QString keys = a->shortcut().toString();
        EXPECT_FALSE(seen.contains(keys)) << keys.toStdString() << " twice";
        seen << keys;
    }
    EXPECT_LE(without, 1 + 8); // "about", and the recent plans
    form->show();
    QApplication::setActiveWindow(form.get());
    for (QAction* a : form->MenuActions())
        if (a->shortcut() == QKeySequence::Find) a->trigger();
    EXPECT_TRUE(SearchBox(*form)->hasFocus() || QApplication::focusWidget() == SearchBox(*form));
}

TEST_F(MainFormTest, BusinessTableFollowsTheSelectionAndMarksTheChosenRow)
{
    WithoutPrediction();
    for (QAction* a : form->MenuActions())
        if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_L)) a->trigger();
    ASSERT_NE(Named<TBusinessTableForm>(*form, "BusinessTable"), nullptr);
    EXPECT_TRUE(Named<QDockWidget>(*form, "BusinessTableDock")->isVisibleTo(form.get()));
    TBusinessTableFilter& table = Named<TBusinessTableForm>(*form, "BusinessTable")->Filter();
    form->SelectNumber(7);
    ASSERT_GT(table.rowCount(), 0);
    // Nearest first, as the lists order them.
    const QVariant first = table.index(0, 0).data(TBusinessTableModel::DistanceRole);
    ASSERT_TRUE(first.isValid());
    EXPECT_LE(first.toDouble(), table.index(1, 0).data(TBusinessTableModel::DistanceRole).toDouble());
    // Unchecking a kind leaves it out of the table.
    KindBox(*form, 0)->setChecked(false);
    for (int r = 0; r < table.rowCount(); ++r) EXPECT_NE(table.index(r, 0).data(TBusinessTableModel::KindRole).toInt(), 0);
    Named<TBusinessTableForm>(*form, "BusinessTable")->WithinSpin->setValue(50);
    EXPECT_TRUE(Named<TBusinessTableForm>(*form, "BusinessTable")->CountLbl->text().endsWith(QStringLiteral("件")));
    ASSERT_GT(table.rowCount(), 0);
    // The export writes what the table shows, in its order (CSV read back as text).
    {
        QTemporaryDir dir;
        const TSavePathChooser saved = TTableExport::ChooseSavePath;
        TTableExport::ChooseSavePath = [&](QWidget*, const QString&, const QString&) { return dir.filePath(QStringLiteral("table.csv")); };
        form->BusinessTableExport->ExportCsv();
        TTableExport::ChooseSavePath = saved;
        QFile csv(dir.filePath(QStringLiteral("table.csv")));
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines.size() - 1 - (lines[0].contains(QStringLiteral("種別")) ? 0 : 1), table.rowCount()) << lines[0].toStdString();
        const QString firstName = table.index(0, TBusinessTableModel::NameColumn).data().toString();
        EXPECT_TRUE(lines.join(u'\n').contains(firstName));
        EXPECT_TRUE(lines.last().contains(table.index(table.rowCount() - 1, TBusinessTableModel::NameColumn).data().toString()));
    }
    const int kind = table.index(0, 0).data(TBusinessTableModel::KindRole).toInt();
    const int index = table.index(0, 0).data(TBusinessTableModel::IndexRole).toInt();
    Named<TBusinessTableForm>(*form, "BusinessTable")->Table->setCurrentIndex(table.index(0, 1));
    const TSpec& spec = form->Region().Kojo[static_cast<std::size_t>(kind)].Spec[index];
    EXPECT_TRUE(form->Lists().Info3PnlVisible());
    EXPECT_TRUE(form->Lists().Info3Mem.Line(0).contains(spec.Name)) << form->Lists().Info3Mem.Line(0).toStdString();
    const auto& marked = form->Session().State().Marked;
    EXPECT_NE(std::find(marked.begin(), marked.end(), TMarkedBusiness{spec.ShichosonNo, kind}), marked.end());
    // A click on a business's marker selects its row (of several there, the one chosen from the menu).
    form->ChooseFromList = [&](const QStringList& captions, QPoint) {
        for (int i = 0; i < captions.size(); ++i)
            if (captions[i].startsWith(spec.Name)) return i;
        return -1;
    };
    Named<TBusinessTableForm>(*form, "BusinessTable")->Table->setCurrentIndex({});
    Named<TBusinessTableForm>(*form, "BusinessTable")->WithinSpin->setValue(0);
    bool clicked = false;
    for (int y = 0; y < MapView(*form)->height() && !clicked; ++y)
        for (int x = 0; x < MapView(*form)->width() && !clicked; ++x) {
            const std::vector<TMarkerHit> hits = form->MarkersUnder(x, y);
            if (!hits.empty() && hits.front().Kind == kind && hits.front().ShichosonNo == spec.ShichosonNo) {
                form->MapImgMouseDown(x, y);
                clicked = true;
            }
        }
    ASSERT_TRUE(clicked);
    const QModelIndex current = Named<TBusinessTableForm>(*form, "BusinessTable")->Table->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(current.data(TBusinessTableModel::KindRole).toInt(), kind);
    EXPECT_EQ(form->Region().Kojo[static_cast<std::size_t>(kind)].Spec[current.data(TBusinessTableModel::IndexRole).toInt()].ShichosonNo,
              spec.ShichosonNo);
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join(u'\n').toStdString();
}

// The markers of a kind window (Ctrl+1 ... Ctrl+5) once stayed on the map after it closed.
TEST_F(MainFormTest, KindWindowTakesItsMarkersAwayWhenItCloses)
{
    WithoutPrediction();
    form->SelectNumber(7);
    const auto kindWindow = [&](int kind) {
        for (QAction* a : form->MenuActions())
            if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + kind))) a->trigger();
        return Named<TKojoForm>(*form, "KojoForm")->isVisible();
    };
    const QImage unmarked = MapView(*form)->Image().Picture();
    ASSERT_TRUE(kindWindow(0));
    EXPECT_FALSE(form->Session().State().Marked.empty());
    EXPECT_NE(MapView(*form)->Image().Picture(), unmarked);
    Named<TKojoForm>(*form, "KojoForm")->QuitBtnClick();
    EXPECT_TRUE(form->Session().State().Marked.empty());
    EXPECT_EQ(MapView(*form)->Image().Picture(), unmarked);

    // Another kind's window replaces the first one's markers; closing it by its frame clears them too.
    ASSERT_TRUE(kindWindow(3));
    ASSERT_TRUE(kindWindow(4));
    for (const TMarkedBusiness& m : form->Session().State().Marked) EXPECT_EQ(m.Kind, 4);
    // A business chosen from the lists keeps its marker.
    TBusinessTableFilter& table = Named<TBusinessTableForm>(*form, "BusinessTable")->Filter();
    ASSERT_GT(table.rowCount(), 0);
    Named<TBusinessTableForm>(*form, "BusinessTable")->Table->setCurrentIndex(table.index(0, 1));
    const int kind = table.index(0, 0).data(TBusinessTableModel::KindRole).toInt();
    const int index = table.index(0, 0).data(TBusinessTableModel::IndexRole).toInt();
    Named<TKojoForm>(*form, "KojoForm")->close();
    const TMarkedBusiness chosen{form->Region().Kojo[static_cast<std::size_t>(kind)].Spec[index].ShichosonNo, kind};
    EXPECT_EQ(form->Session().State().Marked, std::vector<TMarkedBusiness>{chosen});
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join(u'\n').toStdString();
}

// A chosen row rings its business on the map and brings it into view when the
// map shows somewhere else; its details sit in a pane of their own, off the map.
TEST_F(MainFormTest, ChosenRowIsRingedAndBroughtIntoView)
{
    form->show();
    WithoutPrediction();
    for (QAction* a : form->MenuActions())
        if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_L)) a->trigger();
    ASSERT_NE(Named<TBusinessTableForm>(*form, "BusinessTable"), nullptr);
    TBusinessTableFilter& table = Named<TBusinessTableForm>(*form, "BusinessTable")->Filter();
    form->SelectNumber(7);
    ASSERT_GT(table.rowCount(), 0);
    EXPECT_TRUE(Named<QDockWidget>(*form, "DetailsDock")->isAncestorOf(Named<QWidget>(*form, "Info3Pnl")));
    EXPECT_FALSE(Named<QWidget>(*form, "MapArea")->isAncestorOf(Named<QWidget>(*form, "Info3Pnl")));
    const QRect mapBefore = MapView(*form)->geometry();
    // Rows a line of text tall, not the style's taller default.
    EXPECT_LE(Named<TBusinessTableForm>(*form, "BusinessTable")->Table->rowHeight(0), Named<TBusinessTableForm>(*form, "BusinessTable")->Table->fontMetrics().height() + 6);

    // The farthest row, with the map zoomed into the opposite corner of the region.
    const int row = table.rowCount() - 1;
    const int kind = table.index(row, 0).data(TBusinessTableModel::KindRole).toInt();
    const int index = table.index(row, 0).data(TBusinessTableModel::IndexRole).toInt();
    const TSpec& spec = form->Region().Kojo[static_cast<std::size_t>(kind)].Spec[index];
    const QPoint spot = KojoMarkSpot(form->Region(), spec.ShichosonNo, kind);
    const TXYImage& image = MapView(*form)->Image();
    const QPointF corner(spot.x() < RasterSize / 2 ? image.Width() : 0, spot.y() < RasterSize / 2 ? 0 : image.Height());
    form->Session().ZoomAbout(corner, 8);
    const auto shownAt = [&] {
        const TMapGeometry g(image.Width(), image.Height(), image.View());
        return QPoint(g.PixelX(float(spot.x())), g.PixelY(float(spot.y())));
    };
    ASSERT_FALSE(QRect(0, 0, image.Width(), image.Height()).contains(shownAt()));
    Named<TBusinessTableForm>(*form, "BusinessTable")->Table->setCurrentIndex(table.index(row, 1));

    ASSERT_TRUE(form->Session().State().Chosen.has_value());
    EXPECT_EQ(*form->Session().State().Chosen, (TMarkedBusiness{spec.ShichosonNo, kind}));
    EXPECT_DOUBLE_EQ(form->Session().Zoom(), 8); // centred, not zoomed out
    const QPoint at = shownAt();
    ASSERT_TRUE(QRect(0, 0, image.Width(), image.Height()).adjusted(20, 20, -20, -20).contains(at)) << at.x() << ", " << at.y();
    // The ring's orange around the marker.
    int ring = 0;
    for (int y = std::max(0, at.y() - 40); y < std::min(image.Height(), at.y() + 40); ++y)
        for (int x = std::max(0, at.x() - 40); x < std::min(image.Width(), at.x() + 40); ++x)
            ring += (image.Picture().pixel(x, y) & 0xFFFFFF) == 0xFF7A00;
    EXPECT_GT(ring, 20);
    EXPECT_TRUE(Named<QDockWidget>(*form, "DetailsDock")->isVisibleTo(form.get()));
    EXPECT_TRUE(Named<QWidget>(*form, "Info3Pnl")->isVisibleTo(form.get()));
    EXPECT_EQ(MapView(*form)->geometry(), mapBefore); // the details pane did not move the map

    // Another municipality takes the ring away.
    form->SelectNumber(8);
    EXPECT_FALSE(form->Session().State().Chosen.has_value());
}

// A click on a marker chooses its business, never the municipality under it:
// where markers of several kinds overlap, from a menu of all their
// businesses; on a border, the marker's own business. The selection stays.
TEST_F(MainFormTest, MarkerClickChoosesItsBusinessNotTheMunicipality)
{
    WithoutPrediction();
    form->SelectNumber(7);
    const TXYImage& image = MapView(*form)->Image();
    const TMapGeometry geometry(image.Width(), image.Height(), image.View());
    const auto hitsAt = [&](QPoint p) { return form->MarkersUnder(p.x(), p.y()); };
    std::optional<QPoint> multiKind, onBorder;
    for (int k = 0; k < KindCount && !(multiKind && onBorder); ++k) {
        const TKojoList& list = form->Region().Kojo[static_cast<std::size_t>(k)];
        for (int i = 1; i <= list.Num && !(multiKind && onBorder); ++i) {
            const int no = list.Spec[i].ShichosonNo;
            if (!IsMunicipality(no)) continue;
            const QPoint spot = KojoMarkSpot(form->Region(), no, k);
            const QPoint centre(geometry.PixelX(float(spot.x())), geometry.PixelY(float(spot.y())));
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx) {
                    const QPoint p = centre + QPoint(dx, dy);
                    const auto hits = hitsAt(p);
                    if (hits.size() >= 2 && hits[0].Kind != hits[1].Kind && !multiKind) multiKind = p;
                    const int under = form->Session().HitTest(p.x(), p.y());
                    if (hits.size() == 1 && hits[0].Entries.size() == 1 && under != 0 && under != hits[0].ShichosonNo && !onBorder)
                        onBorder = p;
                }
        }
    }
    ASSERT_TRUE(multiKind) << "the demo region has overlapping markers of several kinds";
    ASSERT_TRUE(onBorder) << "the demo region has a marker over its neighbour's land";

    QStringList offered;
    form->ChooseFromList = [&](const QStringList& captions, QPoint) {
        offered = captions;
        return 1;
    };
    const auto hits = hitsAt(*multiKind);
    form->MapImgMouseDown(multiKind->x(), multiKind->y());
    std::vector<std::pair<int, int>> all;
    for (const TMarkerHit& h : hits)
        for (int e : h.Entries) all.emplace_back(h.Kind, e);
    ASSERT_EQ(offered.size(), static_cast<qsizetype>(all.size()));
    const TSpec& second = form->Region().Kojo[static_cast<std::size_t>(all[1].first)].Spec[all[1].second];
    EXPECT_TRUE(offered[1].startsWith(second.Name)) << offered.join(u'|').toStdString();
    EXPECT_TRUE(offered[1].contains(KindCaption[static_cast<std::size_t>(all[1].first)]));
    EXPECT_TRUE(form->Lists().Info3Mem.Line(0).contains(second.Name)) << form->Lists().Info3Mem.Line(0).toStdString();
    EXPECT_EQ(form->Session().ShichosonNo(), 7);

    offered.clear();
    const TMarkerHit border = hitsAt(*onBorder).front();
    const TSpec& own = form->Region().Kojo[static_cast<std::size_t>(border.Kind)].Spec[border.Entries.front()];
    form->MapImgMouseDown(onBorder->x(), onBorder->y());
    EXPECT_TRUE(offered.isEmpty()) << "one business: no menu";
    EXPECT_TRUE(form->Lists().Info3Mem.Line(0).contains(own.Name)) << form->Lists().Info3Mem.Line(0).toStdString();
    EXPECT_EQ(form->Session().ShichosonNo(), 7);

    // Zoomed in, markers keep their size on screen and cover fewer world pixels:
    // beside a marker's ink is bare map, which selects, though it lies within
    // the dot's old fixed reach of 14 raster pixels.
    const QPoint spot = KojoMarkSpot(form->Region(), form->Region().Kojo[static_cast<std::size_t>(border.Kind)].Spec[border.Entries.front()].ShichosonNo, border.Kind);
    form->Session().ZoomAbout(*onBorder, 6);
    const TMapGeometry zoomed(image.Width(), image.Height(), image.View());
    const QPoint centre(zoomed.PixelX(float(spot.x())), zoomed.PixelY(float(spot.y())));
    ASSERT_TRUE(QRect(0, 0, image.Width(), image.Height()).contains(centre));
    ASSERT_FALSE(hitsAt(centre).empty());
    std::optional<QPoint> beside;
    for (int d = 1; d < 80 && !beside; ++d)
        for (const QPoint step : {QPoint(d, 0), QPoint(-d, 0), QPoint(0, d), QPoint(0, -d)}) {
            const QPoint p = centre + step;
            const QPointF world(zoomed.WorldX(p.x()), zoomed.WorldY(p.y()));
            if (std::hypot(world.x() - spot.x(), world.y() - spot.y()) < 14 && hitsAt(p).empty() &&
                form->Session().HitTest(p.x(), p.y()) != 0) {
                beside = p;
                break;
            }
        }
    ASSERT_TRUE(beside) << "bare map within 14 raster pixels of the marker when zoomed in";
    const int under = form->Session().HitTest(beside->x(), beside->y());
    form->MapImgMouseDown(beside->x(), beside->y());
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_EQ(form->Session().ShichosonNo(), under);
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join(u'\n').toStdString();
}

// The ruler through the window: clicks measure instead of selecting, the
// status bar shows what the ruler class measures, and the legend comes back after.
TEST_F(MainFormTest, RulerMeasuresBetweenTwoClicksWithoutSelecting)
{
    WithoutPrediction();
    const QString legend = StatusPanel(*form, 1)->text();
    form->RulerAction->setChecked(true);
    const QPoint a(300, 300), b(500, 420);
    form->RulerClick(a.x(), a.y());
    form->RulerClick(b.x(), b.y());
    EXPECT_EQ(form->Session().ShichosonNo(), 0);
    const auto measure = form->Ruler().Measure();
    ASSERT_TRUE(measure);
    EXPECT_EQ(measure->From, form->Session().HitTest(a.x(), a.y()));
    EXPECT_EQ(measure->To, form->Session().HitTest(b.x(), b.y()));
    EXPECT_EQ(StatusPanel(*form, 1)->text(), QStringLiteral(" ") + measure->Text(form->Region()));
    form->RulerAction->setChecked(false);
    EXPECT_EQ(StatusPanel(*form, 1)->text(), legend);
}

// Ctrl+Shift+C puts the map as shown on the clipboard.
TEST_F(MainFormTest, CopyPutsTheMapAsShownOnTheClipboard)
{
    form->show();
    Click(42);
    for (QAction* a : form->MenuActions())
        if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)) a->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), MapView(*form)->size() * MapView(*form)->devicePixelRatioF());
    // The selection's colour is in the copy as on the screen.
    int selected = 0;
    for (int y = 0; y < copied.height(); y += 2)
        for (int x = 0; x < copied.width(); x += 2) selected += (copied.pixel(x, y) & 0xFFFFFF) == 0x77FF77u;
    EXPECT_GT(selected, 20);
}

// At the first start every pane shows its whole title, and the first
// selection (which fills the nearby list) does not move the map.
TEST_F(MainFormTest, FirstStartDocksShowTheirTitlesAndTheMapStaysPut)
{
    form->show();
    QApplication::processEvents();
    for (QDockWidget* dock : {Named<QDockWidget>(*form, "OptionsDock"), Named<QDockWidget>(*form, "ListsDock"), Named<QDockWidget>(*form, "LegendDock")}) {
        const int title = dock->fontMetrics().horizontalAdvance(dock->windowTitle());
        EXPECT_GT(dock->width(), title + 32) << dock->windowTitle().toStdString() << " " << dock->width();
    }
    // The legend scrolls rather than cutting its entries off.
    EXPECT_GE(Named<QWidget>(*form, "LegendView")->minimumSizeHint().height(), Named<QWidget>(*form, "LegendView")->sizeHint().height());
    const QRect before = MapView(*form)->geometry();
    const int listsWidth = Named<QDockWidget>(*form, "ListsDock")->width();
    Click(42);
    QApplication::processEvents();
    EXPECT_EQ(Named<QDockWidget>(*form, "ListsDock")->width(), listsWidth);
    EXPECT_EQ(MapView(*form)->geometry(), before);
}

// Every control of the main window and its docks can be used on a small screen:
// at 1024 x 600 and at 683 x 500 each visible, enabled control lies inside the
// window, can be scrolled wholly into view where its pane scrolls, and is shown
// whole (not cut by its pane); the docks and the map do not overlap, and the
// view's buttons sit beside the map, not over it.
TEST_F(MainFormTest, EveryControlIsReachableOnASmallScreen)
{
    WithoutPrediction();
    form->show();
    for (QAction* a : form->MenuActions())
        if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_L)) a->trigger(); // the business table's dock too
    Click(42);
    form->Session().ZoomAbout({100, 100}, 2); // both view buttons shown
    for (const QSize size : {QSize(1024, 600), QSize(683, 500)}) {
        const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
        form->resize(size);
        QApplication::processEvents();
        ASSERT_EQ(form->size(), size) << at;
        const auto place = [&](const QWidget* w) { return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()); };

        std::vector<QWidget*> panes{form->centralWidget()};
        for (QDockWidget* dock : form->findChildren<QDockWidget*>())
            if (dock->isVisible() && !dock->isFloating()) panes.push_back(dock);
        for (std::size_t i = 0; i < panes.size(); ++i) {
            EXPECT_TRUE(form->rect().contains(place(panes[i]))) << at << " " << panes[i]->windowTitle().toStdString();
            for (std::size_t j = i + 1; j < panes.size(); ++j)
                EXPECT_FALSE(place(panes[i]).intersects(place(panes[j])))
                    << at << " " << panes[i]->windowTitle().toStdString() << " over " << panes[j]->windowTitle().toStdString();
        }
        for (QWidget* button : {static_cast<QWidget*>(Named<QPushButton>(*form, "ViewResetBtn")), static_cast<QWidget*>(Named<QPushButton>(*form, "ZoomSelectionBtn"))}) {
            EXPECT_TRUE(button->isVisible() && button->isEnabled()) << at;
            EXPECT_FALSE(place(button).intersects(place(MapView(*form)))) << at << " " << button->metaObject()->className();
        }

        int walked = 0;
        for (QWidget* control : form->findChildren<QWidget*>()) {
            const bool isControl = qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
                                   qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control) ||
                                   qobject_cast<QAbstractItemView*>(control);
            if (!isControl || control->window() != form.get() || !control->isVisibleTo(form.get()) || !control->isEnabled()) continue;
            // A line edit's own clear button, a spin box's editor and a table's headers belong to their owner.
            if (qobject_cast<QLineEdit*>(control->parentWidget()) || qobject_cast<QAbstractSpinBox*>(control->parentWidget()) ||
                qobject_cast<QAbstractItemView*>(control->parentWidget()))
                continue;
            ++walked;
            auto* button = qobject_cast<QAbstractButton*>(control);
            const std::string name = at + " " + control->metaObject()->className() + " " + control->objectName().toStdString() + " " +
                                     (button ? button->text().toStdString() : std::string());
            // A list or table scrolls its own rows: enough of it to use is shown. Every other control is shown whole.
            auto* view = qobject_cast<QAbstractItemView*>(control);
            QScrollArea* pane = nullptr;
            for (QWidget* up = control->parentWidget(); up && up != form.get() && !pane; up = up->parentWidget())
                pane = qobject_cast<QScrollArea*>(up);
            if (pane) {
                QApplication::processEvents(); // the pane's scroll ranges follow its layout
                // The whole control (ensureWidgetVisible would settle for a spin box's text cursor).
                const QRect inPane(control->mapTo(pane->widget(), QPoint(0, 0)), control->size());
                pane->ensureVisible(inPane.center().x(), inPane.center().y(), inPane.width() / 2 + 1, inPane.height() / 2 + 1);
                QApplication::processEvents();
                if (!view) EXPECT_TRUE(place(pane->viewport()).contains(place(control))) << name;
            }
            const QRect where = place(control);
            if (!view)
                EXPECT_TRUE(form->rect().contains(where))
                    << name << " at " << where.x() << "," << where.y() << " " << where.width() << "x" << where.height();
            // Not cut to a sliver by the pane it sits in, and tall enough for a line of its text.
            const QRect shown = (view ? view->viewport() : control)->visibleRegion().boundingRect();
            const int line = control->fontMetrics().height();
            if (view) {
                EXPECT_GE(shown.height(), 2 * line) << name << " shows " << shown.width() << "x" << shown.height();
                EXPECT_GE(shown.width(), 60) << name << " shows " << shown.width() << "x" << shown.height();
            } else {
                EXPECT_EQ(shown.size(), control->size()) << name << " shows " << shown.width() << "x" << shown.height();
                if (control->objectName().startsWith(QStringLiteral("qt_dockwidget_"))) continue; // the style's own small buttons
                EXPECT_GE(control->height(), line) << name;
            }
        }
        EXPECT_GT(walked, 20) << at;
        EXPECT_TRUE(Named<QPushButton>(*form, "SupplyBtn")->isEnabled() && Named<QPushButton>(*form, "SupplyBtn")->isVisibleTo(form.get())) << "「圏域の供給」 is walked";
    }
}

// The event loop's latency (EventLoopLatency.h) while the window's jobs run,
// and whether they all ended before the limit.
struct TLatency {
    qint64 WidestGap = 0;
    qint64 WidestWallGap = 0;
    bool Ended = false;
};
TLatency WhileJobsRun(TMainForm& form, const std::function<void()>& during = {})
{
    // Only while the work runs: showing its result (the map repainted) comes after.
    testing::TLatencyProbe probe([&form] { return form.Jobs().ActiveCount() > 0; });
    QElapsedTimer limit;
    limit.start();
    while (form.Jobs().ActiveCount() > 0 && limit.elapsed() < 120000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        if (during) during();
    }
    probe.Stop();
    return {probe.WidestGap(), probe.WidestWallGap(), form.Jobs().ActiveCount() == 0};
}

// Switching the harvest map on in a region that was never predicted: the books
// run as a job while the window keeps answering, the map switches once every
// municipality is in, and the status bar offered a cancel meanwhile.
TEST_F(MainFormTest, HarvestMapOnANeverPredictedRegionKeepsTheWindowAnswering)
{
    NeverPredicted();
    form->show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    Named<TSupplyForm>(*form, "SupplyForm")->HarvestMapCB->setChecked(true);
    EXPECT_GT(form->Jobs().ActiveCount(), 0) << "the predictions run as a job";
    EXPECT_EQ(form->Session().State().Mode, TMapMode::Reach) << "the map waits for them";
    bool cancelShown = false;
    const TLatency latency = WhileJobsRun(*form, [&] { cancelShown = cancelShown || Named<QPushButton>(*form, "CancelJobBtn")->isVisible(); });
    ASSERT_TRUE(latency.Ended);
    EXPECT_LE(latency.WidestGap, 50) << "the window's event loop waited " << latency.WidestGap << " ms";
    RecordProperty("widest_gap_ms", static_cast<int>(latency.WidestGap));
    RecordProperty("widest_wall_gap_ms", static_cast<int>(latency.WidestWallGap));
    EXPECT_TRUE(cancelShown);
    QApplication::processEvents();
    EXPECT_FALSE(Named<QPushButton>(*form, "CancelJobBtn")->isVisible());
    EXPECT_EQ(form->Session().State().Mode, TMapMode::Harvest);
    EXPECT_TRUE(Named<TSupplyForm>(*form, "SupplyForm")->HarvestMapCB->isChecked());
    for (int no = 1; no <= form->Region().Municipalities; ++no) EXPECT_TRUE(form->Harvest().Logs().IsLoaded(no)) << no;
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join(u'\n').toStdString();
}

// Cancelled half-way: the box unticks, the map stays in distance classes,
// every log on disk is whole (a later load trusts it) and nothing half-loaded
// counts as predicted; the status count stays the selection's.
TEST_F(MainFormTest, HarvestMapCancelLeavesNothingHalfDone)
{
    NeverPredicted();
    form->show();
    form->SelectNumber(7);
    form->Jobs().WaitIdle();
    QApplication::processEvents();
    const QString count = QStringLiteral(" 小班数: %1").arg(form->Region().ShichosonData[7].HanNum);
    EXPECT_EQ(form->Status().Text(2), count);
    Named<TSupplyForm>(*form, "SupplyForm")->HarvestMapCB->setChecked(true);
    int progress = 0;
    QObject::connect(&form->Jobs(), &TJobRunner::Progress, [&progress](int, const QString& text) {
        if (text.contains(QStringLiteral("圏域の収穫予測"))) ++progress;
    });
    const TLatency latency = WhileJobsRun(*form, [&] {
        if (progress >= 10 && Named<QPushButton>(*form, "CancelJobBtn")->isVisible()) Named<QPushButton>(*form, "CancelJobBtn")->click();
    });
    ASSERT_TRUE(latency.Ended);
    form->Jobs().WaitIdle();
    QApplication::processEvents();
    EXPECT_FALSE(Named<TSupplyForm>(*form, "SupplyForm")->HarvestMapCB->isChecked());
    EXPECT_EQ(form->Session().State().Mode, TMapMode::Reach);
    EXPECT_TRUE(form->Status().Text(1).contains(QStringLiteral("中止"))) << form->Status().Text(1).toStdString();
    EXPECT_EQ(form->Status().Text(2), count) << "the selection's count, not the last predicted one";
    int onDisk = 0;
    for (int no = 1; no <= form->Region().Municipalities; ++no) {
        if (no != 7) EXPECT_FALSE(form->Harvest().Logs().IsLoaded(no)) << no;
        const auto log = NumberedFile(DemoRegion(), "Logs", "KNum", no, ".txt");
        if (!std::filesystem::exists(log)) continue;
        ++onDisk;
        EXPECT_TRUE(HarvestLogIsFresh(form->Region(), no)) << no;
        EXPECT_TRUE(ParseHarvestLog(ReadFileBytes(log).value_or(QByteArray())).Ok()) << no;
    }
    EXPECT_GE(onDisk, 10);
    EXPECT_LT(onDisk, form->Region().Municipalities);
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join(u'\n').toStdString();
}

// The borders are read as a job: cancelled before they arrive, the menu item
// unticks rather than claiming borders the map does not have.
TEST_F(MainFormTest, CancelledBorderReadingUnticksTheMenu)
{
    form->show();
    form->BordersAction->setChecked(true);
    ASSERT_TRUE(Named<QPushButton>(*form, "CancelJobBtn")->isVisible()) << "the reading runs as a job";
    EXPECT_TRUE(Named<QPushButton>(*form, "CancelJobBtn")->toolTip().contains(QStringLiteral("市町村の境界"))) << Named<QPushButton>(*form, "CancelJobBtn")->toolTip().toStdString();
    Named<QPushButton>(*form, "CancelJobBtn")->click(); // before its result can arrive: nothing of it is delivered
    form->Jobs().WaitIdle();
    QApplication::processEvents();
    EXPECT_FALSE(form->BordersAction->isChecked());
    EXPECT_FALSE(form->Session().HasBoundaries());
    EXPECT_FALSE(Named<QPushButton>(*form, "CancelJobBtn")->isVisible());
}

TEST(MainFormStartTest, ChooserDemoRegionIsACompleteRegion)
{
    // Made the way the region chooser makes it: as a job, its result on this thread.
    QTemporaryDir dir;
    const std::filesystem::path demo = std::filesystem::path(dir.path().toStdString()) / "demo";
    TJobRunner runner;
    std::optional<TResult<>> created;
    StartDemoRegion(runner, demo, [&created](const TResult<>& result) { created = result; });
    runner.WaitIdle();
    QApplication::processEvents();
    ASSERT_TRUE(created.has_value());
    ASSERT_TRUE(created->Ok()) << created->Error().toStdString();
    EXPECT_TRUE(CheckRegionFolder(demo).Complete());
}

TEST(MainFormStartTest, BrokenRegionEndsTheStartWithFileError)
{
    QTemporaryDir empty;
    TMessageRecorder messages;
    EXPECT_THROW(MakeForm(empty.path().toStdString()), FileError);
}

} // namespace
} // namespace tembrook
