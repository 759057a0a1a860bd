// The main window on the demo region, offscreen: start state, guarded buttons,
// layout on resize, the settings file on close.
#include "app/MainForm.h"
#include "app/RegionChooserForm.h"
#include "app/RegionFolder.h"
#include "canvas/XYImageView.h"
#include "map/RegionLoad.h"
#include "model/FileError.h"
#include "platform/Message.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tembrook {
namespace {

const std::filesystem::path& DemoRegion()
{
    static QTemporaryDir dir;
    static const std::filesystem::path path = [] {
        // Made the way the region chooser makes it: in a worker thread behind a progress window.
        const std::filesystem::path p = std::filesystem::path(dir.path().toStdString()) / "demo";
        const QString error = CreateDemoRegion(p, nullptr);
        if (!error.isEmpty()) ADD_FAILURE() << error.toStdString();
        return p;
    }();
    return path;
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
    QByteArray SettingsText() const
    {
        QFile f(QString::fromStdString((DemoRegion() / SettingsFile).string()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Selects municipality a by clicking a pixel of it (the yield books are another test's).
    void Click(int a)
    {
        form->Session().PredictHarvest = nullptr;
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
    EXPECT_EQ(form->Region().ShichosonNo, 0);
    EXPECT_TRUE(form->InfoSBPanels[2]->text().startsWith(QStringLiteral(" 全事業体数: ")));
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join(u'\n').toStdString();
}

TEST_F(MainFormTest, ButtonsThatNeedASelectionSaySo)
{
    form->KoteiBtnClick();
    form->BuzaiBtnClick();
    EXPECT_EQ(messages.Messages(), QStringList({QStringLiteral("市町村を選択してから実行してください."),
                                                QStringLiteral("市町村を選択してから実行してください.")}));
    form->Region().RestrictedMode = true;
    form->Region().ShichosonNo = 5;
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
    ASSERT_EQ(form->Region().ShichosonNo, 90);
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
    EXPECT_EQ(form->Region().ShichosonNo, 90);
    resizeOuter(516, 400);
    EXPECT_EQ(form->MapImg->width(), 376);
    EXPECT_EQ(form->MapImg->Image().Picture().width(), 376);
    EXPECT_EQ(form->Info2Pnl->x(), 230);
}

TEST_F(MainFormTest, ClosingWritesTheBoundsLine)
{
    form->close();
    EXPECT_EQ(SettingsText(), QByteArray("104 620 1032 817\r\n"));
}

TEST_F(MainFormTest, SettingsFilePlacesTheWindow)
{
    form.reset();
    QFile f(QString::fromStdString((DemoRegion() / SettingsFile).string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("50 60 1548 1300\r\n");
    f.close();
    form = MakeForm(DemoRegion());
    EXPECT_EQ(form->pos(), QPoint(60, 50));
    EXPECT_EQ(form->MapImg->width(), 1152);
}

TEST(MainFormStartTest, ChooserDemoRegionIsACompleteRegion)
{
    EXPECT_TRUE(CheckRegionFolder(DemoRegion()).Complete());
}

TEST(MainFormStartTest, BrokenRegionEndsTheStartWithFileError)
{
    QTemporaryDir empty;
    TMessageRecorder messages;
    EXPECT_THROW(MakeForm(empty.path().toStdString()), FileError);
}

} // namespace
} // namespace tembrook

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
