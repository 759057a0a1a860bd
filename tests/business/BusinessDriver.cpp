// business_driver REGION_DIR SHOT_DIR: clicks through the business lists and
// windows on a real region, as a user would, and saves a screenshot of the
// whole (virtual) screen after each step with `import -window root`. Run it
// under xvfb-run; it is a visual check, not a test.
#include "business/Catalog.h"
#include "business/CatalogForm.h"
#include "business/Kojo.h"
#include "business/KojoForm.h"
#include "business/KojoSelect.h"
#include "business/BusinessListView.h"
#include "business/Seihin.h"
#include "business/SeihinForm.h"
#include "map/MapRaster.h"
#include "map/SelectionController.h"
#include "model/RegionLoaders.h"
#include "platform/Message.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QProcess>
#include <QRadioButton>
#include <QTest>
#include <cstdio>
#include <memory>

using namespace tembrook;

namespace {

QString shotDir;
int shotNo = 0;

// Runs the event loop for at least 300 ms (5 times 60) first, so that pending shows and repaints
// can reach the X server before the capture.
void Shot(const char* what)
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(60);
    }
    const QString file = QStringLiteral("%1/%2-%3.png").arg(shotDir).arg(++shotNo, 2, 10, QChar(u'0')).arg(QString::fromLatin1(what));
    // execute waits for import to end, so the next step cannot change the screen during the
    // capture.
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    std::printf("%s\n", qPrintable(file));
}

// Sends a mouse click to the viewport instead of calling a handler, so the step goes through
// LineClicked as a user's click does.
void ClickLine(TBusinessListView& view, int line)
{
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.LineRect(line).center() + QPoint(8, 0));
}

QWidget* Panel(QWidget* parent, const QRect& geometry)
{
    auto* panel = new QWidget(parent);
    panel->setGeometry(geometry);
    // A plain child widget paints no background by default, so without this the map below would
    // show through.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    panel->setPalette(palette);
    return panel;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
    if (argc < 3) {
        std::fprintf(stderr, "usage: business_driver REGION_DIR SHOT_DIR\n");
        return 2;
    }
    shotDir = QString::fromLocal8Bit(argv[2]);
    SetMessageSink([](const QString& text) { std::printf("message: %s\n", qPrintable(text)); });

    auto region = std::make_unique<TRegion>();
    region->Dir = argv[1];
    TStatusPanels status;
    LoadRegionFiles(*region, status);
    static_cast<void>(LoadMapBitmap(*region, QStringLiteral("ZelmoraNo.bmp"))); // reported by its message
    for (const QString& warning : CountCenters(*region)) ShowMessage(warning);

    TBusinessLists lists;
    TXYImage mapImg(768, 768), tempImg(768, 768);
    TSelectionController session(*region, mapImg, tempImg, status, lists);

    // A stand-in for the main window: the map, the nearby list and the details panel at their places.
    QWidget main;
    main.setWindowTitle(QStringLiteral("Tembrook"));
    main.setGeometry(0, 0, 1016, 800);
    auto* map = new QLabel(&main);
    map->setGeometry(127, 10, 768, 768);
    auto* statusLine = new QLabel(&main);
    statusLine->setGeometry(4, 780, 1000, 18);
    // The label holds a copy of the picture, not the live image, so a step that draws on mapImg
    // shows only after this call.
    auto showMap = [&] { map->setPixmap(QPixmap::fromImage(mapImg.Picture())); };
    QObject::connect(&status, &TStatusPanels::Changed, statusLine,
                     [&] { statusLine->setText(status.Text(0) + " | " + status.Text(1) + " | " + status.Text(2)); });
    // Created after the map label and so stacked above it: the panel starts at x 746, while the
    // map reaches to 894.
    QWidget* info2Pnl = Panel(&main, QRect(746, 1, 269, 256));
    auto* info2Mem = new TBusinessListView(lists.Info2Mem, info2Pnl);
    info2Mem->setGeometry(info2Pnl->rect());
    QWidget* info3Pnl = Panel(&main, QRect(123, 1, 422, 70));
    auto* info3Mem = new TBusinessListView(lists.Info3Mem, info3Pnl);
    info3Mem->setGeometry(6, 8, 499, 55);
    info2Pnl->hide();
    info3Pnl->hide();
    QObject::connect(&session, &TSelectionController::Info2PnlVisibleChanged, info2Pnl, &QWidget::setVisible);
    QObject::connect(&lists, &TBusinessLists::Info3PnlVisibleChanged, info3Pnl, &QWidget::setVisible);

    // Shared by the nearby list, the business window and the product window; box tells which list
    // the line number belongs to. Rows, reach and marker are fetched at the click, so a changed
    // selection or reach counts from the next click.
    TListClick listClick = [&](TBusinessBox box, int line) {
        KojoSelect(*region, session.Selection().Rows, lists, box, line, session.State().ReachKm, session.Marker());
        showMap();
    };
    QObject::connect(info2Mem, &TBusinessListView::LineClicked, [&](int line) { listClick(TBusinessBox::Info2Mem, line); });
    TCatalogForm catalogForm(*region, lists);
    catalogForm.move(140, 200);
    TKojoForm kojoForm(lists, listClick);
    kojoForm.move(1025, 0);
    // The form's constructor takes a callback that itself uses the form. The empty pointer breaks
    // the circle: the lambda captures it by reference and must not run before the form is made.
    std::unique_ptr<TSeihinForm> seihinForm;
    auto catalogBtnClick = [&] {
        SeihinIchiran(*region, session.Selection().Rows, lists);
        seihinForm->show();
        seihinForm->raise();
    };
    seihinForm = std::make_unique<TSeihinForm>(lists, catalogBtnClick, listClick);
    seihinForm->move(1000, 560);
    QObject::connect(&lists, &TBusinessLists::ShowKojoForm, &kojoForm, [&] { kojoForm.show(); kojoForm.raise(); });
    QObject::connect(&lists, &TBusinessLists::CloseKojoForm, &kojoForm, &QWidget::close);
    QObject::connect(&lists, &TBusinessLists::ShowCatalogForm, &catalogForm, [&] { catalogForm.show(); catalogForm.raise(); });
    QObject::connect(info3Mem, &TBusinessListView::LineClicked, [&](int) { CatalogOpen(lists, lists.Info3Mem.Line(0)); });

    session.ArrangeMap();
    showMap();
    main.show();
    Shot("start");

    // A municipality near the middle of the region with businesses of every kind around it.
    int a = 1;
    // Takes the lowest number whose centre lies beyond 700 on both axes; if none does, a stays 1.
    for (int n = 1; n <= MunicipalityCount; ++n)
        if (region->ShichosonData[static_cast<std::size_t>(n)].CenterX > 700 && region->ShichosonData[static_cast<std::size_t>(n)].CenterY > 700) {
            a = n;
            break;
        }
    session.SelectNumber(a);
    showMap();
    Shot("selected");

    ClickLine(*info2Mem, 2);  // the second sawmill
    Shot("entry-details");

    session.SetReachIndex(2);  // 150 km: a longer list in the window
    ClickLine(*info2Mem, 15);  // the precut block header
    Shot("precut-window");

    ClickLine(*kojoForm.KojoMem, 5);
    Shot("kojomem-details");

    catalogBtnClick();
    QTest::mouseClick(seihinForm->SeihinRG->findChildren<QRadioButton*>()[4], Qt::LeftButton);  // プレカット
    ClickLine(*seihinForm->SeihinMem, 2);
    Shot("product-list");

    // The business with the most catalogues, reached through the product list.
    QString best;
    int bestCount = 0;
    // Counts for each record how many share its name. Empty slots are skipped, since together they
    // could outnumber a real business, and the strict comparison keeps the first of equals: names
    // A, B, B, A choose A with 2.
    for (int j = 1; j <= MaxCatalogs; ++j) {
        if (region->Catalog[j].Name.isEmpty()) continue;
        int count = 0;
        for (int k = 1; k <= MaxCatalogs; ++k) count += region->Catalog[k].Name == region->Catalog[j].Name;
        if (count > bestCount) bestCount = count, best = region->Catalog[j].Name;
    }
    std::printf("business with %d catalogues: %s\n", bestCount, qPrintable(best));
    bool clicked = false;
    for (int k = 0; k < ShubetsuCount && !clicked; ++k) {
        seihinForm->SeihinRGClick(k);
        for (int line = 1; line < lists.SeihinMem.Count() && !clicked; ++line)
            if (lists.SeihinMem.Line(line) == best) {
                ClickLine(*seihinForm->SeihinMem, line);
                clicked = true;
            }
    }
    std::printf("found in the product list: %s\n", clicked ? "yes" : "no");
    Shot("catalogue-details");

    ClickLine(*info3Mem, 0);
    Shot("catalogue-first");
    // One step gets a picture of its own; the loop after it ends only when the form disables
    // NextBtn.
    QTest::mouseClick(catalogForm.NextBtn, Qt::LeftButton);
    Shot("catalogue-next");
    while (catalogForm.NextBtn->isEnabled()) QTest::mouseClick(catalogForm.NextBtn, Qt::LeftButton);
    Shot("catalogue-last");
    QTest::mouseClick(catalogForm.QuitBtn, Qt::LeftButton);
    QTest::mouseClick(seihinForm->QuitBtn, Qt::LeftButton);
    QTest::mouseClick(kojoForm.QuitBtn, Qt::LeftButton);
    Shot("closed");
    // app.exec is not called: the waits in Shot do the event handling, so the run ends after the
    // last step.
    return 0;
}
