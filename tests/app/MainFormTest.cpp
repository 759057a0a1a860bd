// The main window on the demo region, offscreen: start state, guarded buttons,
// layout on resize, the settings file on close.
#include "DemoRegion.h"

#include "app/MainForm.h"
#include "app/RegionChooserForm.h"
#include "app/RegionFolder.h"
#include "business/CatalogForm.h"
#include "business/KojoForm.h"
#include "business/LineTextView.h"
#include "chart/KoteiForm.h"
#include "members/BuzaiForm.h"
#include "canvas/XYImageView.h"
#include "export/TableChartForm.h"
#include "harvest/HarvestRunner.h"
#include "harvest/PredictHarvest.h"
#include "map/RegionLoad.h"
#include "platform/FileWrite.h"
#include "model/FileError.h"
#include "platform/Message.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QFile>
#include <QFrame>
#include <QCompleter>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace tembrook {
namespace {

const std::filesystem::path& DemoRegion()
{
    return testing::DemoRegionDir();
}

// The window on the region in dir, loaded as the program's start-up loads it.
std::unique_ptr<TMainForm> MakeForm(const std::filesystem::path& dir)
{
    TStatusPanels status;
    auto region = LoadRegion(dir, status);
    return std::make_unique<TMainForm>(std::move(region), status, dir);
}

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::remove(DemoRegion() / SettingsFile);
        form = MakeForm(DemoRegion());
        form->CreateSecondaryWindows();
    }
    // Closes the window and opens it again with this settings line.
    void Restart(const QByteArray& line)
    {
        form.reset();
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
    // Leaves the yield books to another test: the window no longer hears the selections.
    void WithoutPrediction() { QObject::disconnect(&form->Session(), &TSelectionController::SelectionChanged, form.get(), nullptr); }
    // Selects municipality a by clicking a pixel of it.
    void Click(int a)
    {
        WithoutPrediction();
        for (int y = 0; y < form->MapImg->height(); ++y)
            for (int x = 0; x < form->MapImg->width(); ++x)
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
    EXPECT_EQ(form->MapImg->width(), 768);
    EXPECT_FALSE(form->Info2Pnl->isVisibleTo(form.get()));
    EXPECT_FALSE(form->Info3Pnl->isVisibleTo(form.get()));
    EXPECT_EQ(form->Session().ShichosonNo(), 0);
    EXPECT_TRUE(form->InfoSBPanels[2]->text().startsWith(QStringLiteral(" 全事業体数: ")));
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

TEST_F(MainFormTest, ResizeScalesTheMapAndKeepsTheSelectionPanels)
{
    form->show();
    QApplication::processEvents();
    Click(90);
    ASSERT_EQ(form->Session().ShichosonNo(), 90);
    EXPECT_TRUE(form->Info2Pnl->isVisibleTo(form.get()));
    // Outer sizes: the client area plus whatever frame the platform adds.
    const auto resizeOuter = [this](int w, int h) {
        const QSize frame = form->OuterSize() - form->size();
        form->resize(w - frame.width(), h - frame.height());
        QApplication::processEvents();
    };
    resizeOuter(1290, 817);
    QApplication::processEvents();
    EXPECT_EQ(form->MapImg->width(), 768);
    EXPECT_EQ(form->Info2Pnl->x(), 1004);
    EXPECT_TRUE(form->Info2Pnl->isVisibleTo(form.get()));
    EXPECT_EQ(form->Session().ShichosonNo(), 90);
    resizeOuter(1100, 740); // 740 / 817 of the designed map
    EXPECT_EQ(form->MapImg->width(), 696);
    EXPECT_EQ(form->MapImg->Image().Picture().width(), 696);
    EXPECT_EQ(form->Info2Pnl->x(), 814);
    // The map keeps showing the selection (its own colour), not the base map.
    EXPECT_EQ(form->Session().ShichosonNo(), 90);
    const QImage shown = form->MapImg->Image().Picture();
    int selected = 0;
    for (int y = 0; y < shown.height(); y += 2)
        for (int x = 0; x < shown.width(); x += 2) selected += (shown.pixel(x, y) & 0xFFFFFF) == 0x77FF77u;
    EXPECT_GT(selected, 20);
    EXPECT_EQ(form->MouseLbl->text(), form->Region().ShichosonData[90].Name);
}

// A right click, single or double, never selects: the double one shows the whole region.
TEST_F(MainFormTest, RightClicksNeverSelect)
{
    form->show();
    QApplication::processEvents();
    Click(90);
    QPoint other;
    for (int y = 0; y < form->MapImg->height() && other.isNull(); y += 3)
        for (int x = 0; x < form->MapImg->width(); x += 3)
            if (form->Session().HitTest(x, y) == 42) {
                other = QPoint(x, y);
                break;
            }
    ASSERT_FALSE(other.isNull());
    QTest::mouseClick(form->MapImg, Qt::RightButton, {}, other);
    QTest::mouseDClick(form->MapImg, Qt::RightButton, {}, other);
    EXPECT_EQ(form->Session().ShichosonNo(), 90);
    QTest::mouseClick(form->MapImg, Qt::LeftButton, {}, other);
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
    for (QPushButton* b : form->MapImg->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("全体")) reset = b;
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(form->Session().IsWholeView());
    EXPECT_FALSE(reset->isVisible());

    // Off the centre, so a zoom about the middle of the map would move it.
    const QPoint centre(form->MapImg->width() / 3, form->MapImg->height() * 2 / 5);
    const int under = form->Session().HitTest(centre.x(), centre.y());
    QWheelEvent wheel(centre, form->MapImg->mapToGlobal(centre), QPoint(), QPoint(0, 2 * 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(form->MapImg, &wheel);
    EXPECT_GT(form->Session().Zoom(), 1.5);
    EXPECT_TRUE(reset->isVisible());
    EXPECT_EQ(form->Session().HitTest(centre.x(), centre.y()), under) << "the place under the pointer stays there";

    // A middle drag moves the map with the pointer and selects nothing.
    const QPoint from = centre, to = centre + QPoint(40, 30);
    const auto send = [this](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, form->MapImg->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(form->MapImg, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::MiddleButton, Qt::MiddleButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::MiddleButton);
    send(QEvent::MouseButtonRelease, to, Qt::MiddleButton, Qt::NoButton);
    EXPECT_EQ(form->Session().HitTest(to.x(), to.y()), under) << "the place dragged along with the pointer";
    EXPECT_EQ(form->Session().ShichosonNo(), 90);

    // A double right-click, or the button, shows the whole region again.
    QTest::mouseDClick(form->MapImg, Qt::RightButton, {}, to);
    EXPECT_TRUE(form->Session().IsWholeView());
    EXPECT_FALSE(reset->isVisible());
    QApplication::sendEvent(form->MapImg, &wheel);
    ASSERT_FALSE(form->Session().IsWholeView());
    reset->click();
    EXPECT_TRUE(form->Session().IsWholeView());
    EXPECT_EQ(form->Session().ShichosonNo(), 90);

    // The on-screen legend is drawn inside the map's visible part, which the
    // status bar never covers, at the designed size and the smallest.
    for (const QSize size : {form->size(), form->minimumSize()}) {
        form->resize(size);
        QApplication::processEvents();
        const QRect visible = form->MapImg->visibleRegion().boundingRect().translated(form->MapImg->pos());
        EXPECT_FALSE(visible.isEmpty());
        EXPECT_FALSE(visible.intersects(form->InfoSB->geometry())) << size.width() << "x" << size.height();
    }
}

// The check boxes and the radius act at once, without another click.
TEST_F(MainFormTest, OptionsApplyAtOnce)
{
    Click(90);
    const QImage before = form->MapImg->Image().Picture().copy();
    form->CircleCB->setChecked(false);
    EXPECT_FALSE(form->Session().State().Circle);
    EXPECT_FALSE(form->MapImg->Image().Picture() == before);
    form->KojoCB[0]->setChecked(false);
    EXPECT_FALSE(form->Info2Mem->toPlainText().contains(QStringLiteral("製材 （水色）")));
    form->KenikiItems[2]->setChecked(true);
    EXPECT_EQ(form->Session().State().Km(), 150);
    form->MouseCB->setChecked(false);
    EXPECT_TRUE(form->MouseLbl->text().isEmpty());
}

TEST_F(MainFormTest, SmallestWindowReachesEveryButtonAndStatusPanel)
{
    form->show();
    form->resize(100, 100);
    QApplication::processEvents();
    for (QWidget* control : std::initializer_list<QWidget*>{form->CaptureBtn, form->QuitBtn, form->AllZelmoraBtn,
                                                             form->SearchEdit, form->ExportBtn, form->PrintBtn,
                                                             form->ReportBtn}) {
        EXPECT_TRUE(form->rect().contains(QRect(control->mapTo(form.get(), QPoint(0, 0)), control->size())));
        EXPECT_LE(control->mapTo(form.get(), QPoint(0, control->height())).y(), form->InfoSB->y());
    }
    // The controls below the buttons do not cover each other.
    const auto place = [&](QWidget* w) { return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()); };
    EXPECT_FALSE(place(form->SearchEdit).intersects(place(form->ExportBtn)));
    EXPECT_FALSE(place(form->ExportBtn).intersects(place(form->PrintBtn)));
    EXPECT_FALSE(place(form->PrintBtn).intersects(place(form->ReportBtn)));
    EXPECT_FALSE(place(form->SearchEdit).intersects(place(form->ReportBtn)));
    EXPECT_FALSE(place(form->QuitBtn).intersects(place(form->SearchEdit)));
    // The status panels share the bar side by side, never over each other.
    for (int i = 0; i + 1 < TStatusPanels::Count; ++i)
        EXPECT_LE(form->InfoSBPanels[static_cast<std::size_t>(i)]->geometry().right(),
                  form->InfoSBPanels[static_cast<std::size_t>(i) + 1]->geometry().left());
    EXPECT_LE(form->InfoSBPanels.back()->geometry().right(), form->InfoSB->width());
}

// Choosing a name in the search box leaves the same state as a click on the
// municipality: number, lists, panels and the map picture.
TEST_F(MainFormTest, SearchBoxSelectsAsAClickWould)
{
    Click(42);
    ASSERT_EQ(form->Session().ShichosonNo(), 42);
    const QImage clicked = form->MapImg->Image().Picture().copy();
    const QString nearby = form->Info2Mem->toPlainText();
    Click(7);
    ASSERT_EQ(form->Session().ShichosonNo(), 7);

    const QString name = form->Region().ShichosonData[42].Name;
    // Completion offers the name for part of it.
    for (const QChar c : name.left(2)) { // typed: kanji are beyond QTest's key table
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(form->SearchEdit, &key);
    }
    ASSERT_EQ(form->SearchEdit->text(), name.left(2));
    QCompleter* completer = form->SearchEdit->completer();
    completer->setCompletionPrefix(name.left(2));
    QStringList offered;
    for (int i = 0; i < completer->completionCount(); ++i) {
        completer->setCurrentRow(i);
        offered.append(completer->currentCompletion());
    }
    EXPECT_TRUE(offered.contains(name)) << offered.join(u' ').toStdString();

    emit completer->activated(name);
    EXPECT_EQ(form->Session().ShichosonNo(), 42);
    EXPECT_EQ(form->InfoSBPanels[0]->text(), QStringLiteral(" 市町村名: 42 ") + name);
    EXPECT_EQ(form->MouseLbl->text(), name);
    EXPECT_TRUE(form->Info2Pnl->isVisibleTo(form.get()));
    EXPECT_EQ(form->Info2Mem->toPlainText(), nearby);
    EXPECT_TRUE(form->MapImg->Image().Picture() == clicked);
    EXPECT_TRUE(messages.Messages().isEmpty());

    // Enter on a name that is none keeps the selection and says so.
    form->SearchEdit->setText(QStringLiteral("無い町"));
    emit form->SearchEdit->returnPressed();
    EXPECT_EQ(form->Session().ShichosonNo(), 42);
    EXPECT_EQ(messages.Messages(), QStringList{QStringLiteral("「無い町」という市町村はありません.")});
}

TEST_F(MainFormTest, ClosingWritesTheBoundsLine)
{
    form->close();
    EXPECT_EQ(SettingsText(), QByteArray("104 620 1032 817\r\n"));
}

TEST_F(MainFormTest, SettingsFilePlacesTheWindow)
{
    Restart("50 60 1300 1000\r\n");
    EXPECT_EQ(form->pos(), QPoint(60, 50));
    EXPECT_EQ(form->MapImg->width(), 940); // 1000 / 817 * 768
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

TEST_F(MainFormTest, BoundsNoScreenCanShowGetTheDesignedPlace)
{
    for (const char* line : {"0 0 2147483647 2147483647", "0 0 20000 20000", "-2147483648 -2147483648 1032 817",
                             "3000 4000 1032 817", "10 10 0 817"}) {
        Restart(line);
        EXPECT_EQ(form->pos(), QPoint(620, 104)) << line;
        EXPECT_EQ(form->MapImg->width(), 768) << line;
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
    for (QWidget* w : std::initializer_list<QWidget*>{form->KoteiForm, form->BuzaiForm, form->CatalogForm, form->KojoForm}) {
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
        form->Harvest().WaitIdle();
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

TEST(MainFormStartTest, ChooserDemoRegionIsACompleteRegion)
{
    // Made the way the region chooser makes it: in a worker thread behind a progress window.
    QTemporaryDir dir;
    const std::filesystem::path demo = std::filesystem::path(dir.path().toStdString()) / "demo";
    const TResult<> created = CreateDemoRegion(demo, nullptr);
    ASSERT_TRUE(created.Ok()) << created.Error().toStdString();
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
