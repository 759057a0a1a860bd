// A region of four municipalities made by the importer, in the main window and
// the windows it opens: nothing may count on 179 municipalities. With
// TEMBROOK_SCREENSHOTS=DIR set, each window is also saved there as a picture.
#include "ImportFixture.h"

#include "app/MainForm.h"
#include "chart/KoteiForm.h"
#include "import/RegionImport.h"
#include "map/RegionLoad.h"
#include "members/BuzaiForm.h"
#include "platform/Message.h"
#include "platform/TextFile.h"

#include <QApplication>
#include <QTemporaryDir>

namespace tembrook {
namespace {

// Does nothing unless the variable is set and the window exists and is showing, so the test can
// call it unconditionally. The result of the save is dropped: a folder that can't be written loses
// the pictures but doesn't fail the test.
void Save(QWidget* window, const char* name)
{
    const QByteArray dir = qgetenv("TEMBROOK_SCREENSHOTS");
    if (dir.isEmpty() || !window || !window->isVisible()) return;
    window->grab().save(QString::fromUtf8(dir) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

TEST(DeclaredRegionWindows, EveryWindowRunsWithFourMunicipalities)
{
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    testing::WriteText(root / "forests.csv", testing::SmallForests().toUtf8());
    testing::WriteText(root / "businesses.csv", testing::SmallBusinesses());
    TImportOptions o;
    o.Out = root / "region";
    o.Municipalities = testing::SmallRegionData / "municipalities.geojson";
    o.Roads = testing::SmallRegionData / "roads.osm";
    o.Forests = root / "forests.csv";
    o.Businesses = root / "businesses.csv";
    ASSERT_TRUE(ImportRegion(o));

    // The recorder is made before the region is loaded and read at the very end, so its final
    // check covers every window opened in between. Both it and the status panels are declared
    // before the form and therefore outlive it.
    TMessageRecorder messages;
    TStatusPanels status;
    auto region = LoadRegion(o.Out, status);
    auto form = std::make_unique<TMainForm>(std::move(region), status, TEMBROOK_WORKBOOK_DIR);
    form->CreateSecondaryWindows();
    form->show();
    QApplication::processEvents();
    Save(form.get(), "main");

    // Numbers run from 1 to the four municipalities of the small region. Pending events are run
    // before the check, so it sees the state after anything the selection queued.
    for (int no = 1; no <= 4; ++no) {
        form->SelectNumber(no);
        QApplication::processEvents();
        EXPECT_EQ(form->Session().ShichosonNo(), no);
    }
    form->SelectNumber(1);
    QApplication::processEvents();
    Save(form.get(), "main-selected");
    form->KoteiBtnClick();
    EXPECT_TRUE(form->KoteiForm->isVisible());
    Save(form->KoteiForm, "kotei");
    form->BuzaiBtnClick();
    QApplication::processEvents();
    EXPECT_TRUE(form->BuzaiForm->isVisible());
    Save(form->BuzaiForm, "buzai");
    form->Info2MemClick(1);
    QApplication::processEvents();
    // Whatever else is open is saved under its class name, so two windows of one class would share
    // a file and the later one would replace the earlier.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != form.get() && w != form->KoteiForm && w != form->BuzaiForm)
            Save(w, w->metaObject()->className());
    // The island without roads: everything beyond every class, and still selectable.
    form->SelectNumber(4);
    QApplication::processEvents();
    Save(form.get(), "main-island");
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join(u'\n').toStdString();
}

} // namespace
} // namespace tembrook
