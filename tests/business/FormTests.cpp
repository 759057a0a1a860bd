/*
 * Drives the business windows with real mouse, key, wheel and tooltip events and checks what they
 * then show. The windows are built on one shared TBusinessLists: they display its texts, and its
 * signals, connected in the tests, show and hide them. A click on a business line goes through
 * info2MemClick to KojoSelect, which finds the row and writes its details to Info3Mem. Tests that
 * click on businesses therefore add them to the region first, build rows from it next and fill the
 * lists last. The catalogue viewer takes the region and the lists instead and steps through the
 * flagged entries.
 */
#include "BusinessFixture.h"
#include "business/Catalog.h"
#include "business/CatalogForm.h"
#include "business/Kojo.h"
#include "business/KojoForm.h"
#include "business/KojoSelect.h"
#include "business/BusinessListView.h"
#include "business/Seihin.h"
#include "business/SeihinForm.h"
#include "platform/Message.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QHelpEvent>
#include <QWheelEvent>

namespace tembrook::test {
namespace {

// Windows wired as the main window wires them: list clicks run KojoSelect,
// CatalogBtnClick rebuilds the product list and shows its window.
struct FormFixture : ::testing::Test {
    std::unique_ptr<TRegion> region = MakeRegion();
    TBusinessLists lists;
    TMarkRecorder marks;
    TBusinessRows rows;
    // Captures the fixture rather than copies of its members, so a click uses whatever rows holds
    // at that moment. The 100 is the distance limit in km for the list that a click on a block
    // header opens.
    TListClick info2MemClick = [this](TBusinessBox box, int line) {
        KojoSelect(*region, rows, lists, box, line, 100, marks.Marker());
    };
};

// The point is in viewport coordinates, so events must go to view.viewport() and not to the view.
// The line has to be scrolled into sight first, or the click misses it.
QPoint LinePosition(TBusinessListView& view, int line)
{
    return view.LineRect(line).center() + QPoint(6, 0);
}

TEST_F(FormFixture, ListViewReportsTheClickedLineAndRefusesTyping)
{
    lists.Info2Mem.SetLine(3, QStringLiteral("三行目"));
    TBusinessListView view(lists.Info2Mem);
    view.resize(269, 400);
    view.show();
    ASSERT_EQ(view.model()->rowCount(), 24);
    EXPECT_EQ(view.LineText(3), QStringLiteral("三行目"));

    std::vector<int> clicked;
    QObject::connect(&view, &TBusinessListView::LineClicked, [&](int line) { clicked.push_back(line); });
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, LinePosition(view, 3));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, LinePosition(view, 7));
    EXPECT_EQ(clicked, (std::vector<int>{3, 7}));

    QTest::keyClicks(&view, "typed");
    EXPECT_EQ(view.LineText(7), QString());
    EXPECT_EQ(lists.Info2Mem.Line(7), QString());

    lists.Info2Mem.SetLine(7, QStringLiteral("written"));  // the view follows the text
    EXPECT_EQ(view.LineText(7), QStringLiteral("written"));

    // A line's tooltip (the businesses tied with it) shows where the pointer rests on it; none elsewhere.
    lists.Info2Mem.SetLine(3, QStringLiteral("三行目（ほか同距離 1 件）"), {0, 3, QStringLiteral("同じ距離の事業体: 乙社")});
    // A help event sent directly does not wait for the hover delay. It needs the position twice,
    // in viewport and in screen coordinates. An empty result stands for "no tip shown", so both
    // outcomes can be compared as text.
    const auto tipAt = [&](int line) {
        QHelpEvent help(QEvent::ToolTip, LinePosition(view, line), view.viewport()->mapToGlobal(LinePosition(view, line)));
        QApplication::sendEvent(view.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(3), QStringLiteral("同じ距離の事業体: 乙社"));
    QToolTip::hideText();
    for (int waited = 0; QToolTip::isVisible() && waited < 2000; waited += 20) QTest::qWait(20); // the tip fades
    EXPECT_EQ(tipAt(7), QString());
}

TEST_F(FormFixture, EveryLineFitsTheBoxItWasLaidOutFor)
{
    // The details box shows all four lines, the nearby-business window's tall list all 81.
    TBusinessListView details(lists.Info3Mem);
    details.resize(499, 55);
    TBusinessListView nearby(lists.KojoMem);
    nearby.resize(248, 1061);
    lists.Info3Mem.SetLine(3, QStringLiteral("    生産品目： 構造材"));
    lists.KojoMem.SetLine(80, QStringLiteral("  9.9km  最後の社"));
    details.show();
    nearby.show();
    // The heights leave little room: four lines in 55 px allow 13.75 px each, and 81 lines in 1061
    // px about 13.1 px. A taller row would push the last line out of its box.
    auto bottomOf = [](TBusinessListView& view, int line) {
        return view.LineRect(line).bottom();
    };
    EXPECT_LE(bottomOf(details, 3), 55);
    EXPECT_LE(bottomOf(nearby, 80), 1061);
    EXPECT_FALSE(nearby.verticalScrollBar()->isVisible());
}

TEST_F(FormFixture, KojoFormListsAndShowsDetailsOfAClickedLine)
{
    // The municipalities come out as 2, 3, 1, 2, which are 12.34, 100, 0 and 12.34 km from
    // municipality 1. The sorted order is thus 集成3, 集成1, 集成4, 集成2, and the tie at 12.34 km keeps
    // the file order.
    for (int i = 1; i <= 4; ++i) AddBusiness(*region, 2, QStringLiteral("集成%1").arg(i), 1 + i % 3);
    rows = TBusinessRows(*region, 1);
    TKojoForm form(lists, info2MemClick);
    QObject::connect(&lists, &TBusinessLists::ShowKojoForm, &form, &QWidget::show);
    QObject::connect(&lists, &TBusinessLists::CloseKojoForm, &form, &QWidget::hide);

    int line = 0;
    KojoList(*region, rows, lists, 2, line, marks.Marker());
    form.KojoMem->ClickLine(0);  // ignored: the header of the window's own list
    EXPECT_FALSE(form.isVisible());
    info2MemClick(TBusinessBox::Info2Mem, 0);  // the block header in the main window
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("近隣事業体の一覧"));
    EXPECT_EQ(form.size(), QSize(251, 413));
    EXPECT_EQ(form.KojoMem->geometry(), QRect(0, 0, 251, 388)); // the list ends at the button
    EXPECT_EQ(form.QuitBtn->geometry(), QRect(0, 388, 251, 25));
    EXPECT_EQ(form.KojoMem->LineText(0), QStringLiteral("=====  集成材 （緑色）  ====="));

    QTest::mouseClick(form.KojoMem->viewport(), Qt::LeftButton, {}, LinePosition(*form.KojoMem, 2));
    const TBusinessRow& second = rows.OfKind(2)[1];
    const TSpec& spec = SpecOf(*region, second);
    EXPECT_EQ(lists.Info3Mem.Line(0), spec.Name + QStringLiteral("    （") +
                                          region->ShichosonData[static_cast<std::size_t>(spec.ShichosonNo)].Name +
                                          u' ' + KyoriText(*second.Kyori) + QStringLiteral("km）"));
    EXPECT_TRUE(lists.Info3PnlVisible());

    // The button keeps its 25 px and the list takes the rest: 388 + 25 = 413 before, 575 + 25 =
    // 600 now.
    form.resize(251, 600);  // the close button stays docked at the bottom
    EXPECT_EQ(form.QuitBtn->geometry(), QRect(0, 575, 251, 25));
    EXPECT_EQ(form.KojoMem->geometry(), QRect(0, 0, 251, 575));

    // Closing the window also hides the details panel that the click on its list had opened.
    QTest::mouseClick(form.QuitBtn, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(lists.Info3PnlVisible());
}

// The kind window shows every business of its kind, and a click on a line past
// the 80th chooses that line's business through the list's model.
TEST_F(FormFixture, KojoFormShowsAndChoosesEveryBusinessPastTheEightieth)
{
    for (int i = 1; i <= 95; ++i) AddBusinessAt(*region, 4, QStringLiteral("森%1").arg(i), i * 0.5);
    rows = TBusinessRows(*region, 1);
    TKojoForm form(lists, info2MemClick);
    KojoIchiran(*region, rows, lists, 4, 50, marks.Marker());
    form.show();
    ASSERT_EQ(form.KojoMem->model()->rowCount(), 96);
    EXPECT_EQ(form.KojoMem->LineText(95), RowEntryText(*region, rows.OfKind(4)[94]));
    form.KojoMem->scrollToBottom();
    // Pending layout and scroll events have to be handled before LineRect is read, because the
    // rectangle moves with the scroll position.
    QApplication::processEvents();
    const QRect last = form.KojoMem->LineRect(95);
    ASSERT_TRUE(form.KojoMem->viewport()->rect().contains(last.center()));
    QTest::mouseClick(form.KojoMem->viewport(), Qt::LeftButton, {}, last.center());
    EXPECT_TRUE(lists.Info3Mem.Line(0).startsWith(QStringLiteral("森95    （"))) << lists.Info3Mem.Line(0).toStdString();
    EXPECT_EQ(lists.Info3Mem.Entry(0).Kind, 4);
}

// A 150 km list is longer than the window: it scrolls to its last line.
TEST_F(FormFixture, KojoFormScrollsAListLongerThanItsBox)
{
    TKojoForm form(lists, info2MemClick);
    // The lines are written straight into the list; scrolling needs no region entries or rows
    // behind them.
    for (int line = 0; line <= 80; ++line) lists.KojoMem.SetLine(line, QStringLiteral("  %1km  製材所").arg(line));
    form.show();
    QApplication::processEvents();
    QScrollBar* bar = form.KojoMem->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), 0);
    // An angle delta of -120 is one wheel notch towards the user, which scrolls down. The pixel
    // delta is left empty, so the angle is what counts.
    QWheelEvent wheel(QPointF(50, 50), form.KojoMem->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form.KojoMem->viewport(), &wheel);
    EXPECT_GT(bar->value(), 0);
    bar->setValue(bar->maximum());
    const QRect last = form.KojoMem->LineRect(80);
    EXPECT_LE(last.bottom(), form.KojoMem->viewport()->height());
    EXPECT_GE(last.top(), 0);
}

TEST_F(FormFixture, SeihinFormRebuildsForTheChosenKindAndShowsDetails)
{
    AddBusiness(*region, 0, "床の製材所", 2, {QStringLiteral("床材")});
    AddBusiness(*region, 1, "構造の合板", 3, {QStringLiteral("構造材")});
    rows = TBusinessRows(*region, 0); // nothing selected: no distance in the details
    // The form needs the callback in its constructor and the callback needs the form. Declaring
    // the pointer first and capturing it by reference resolves this, but the callback must not run
    // before make_unique has returned, as form is null until then.
    std::unique_ptr<TSeihinForm> form;
    auto catalogBtnClick = [&] {
        SeihinIchiran(*region, rows, lists);
        form->show();
    };
    form = std::make_unique<TSeihinForm>(lists, catalogBtnClick, info2MemClick);
    catalogBtnClick();

    EXPECT_EQ(form->windowTitle(), QStringLiteral("製品カタログ一覧"));
    EXPECT_EQ(form->size(), QSize(278, 377));
    EXPECT_EQ(form->SeihinMem->size(), QSize(170, 361));
    const auto items = form->SeihinRG->findChildren<QRadioButton*>();
    ASSERT_EQ(items.size(), ShubetsuCount);
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_EQ(form->SeihinMem->LineText(1), QStringLiteral("構造の合板"));

    QTest::mouseClick(items[9], Qt::LeftButton);  // 床材
    EXPECT_EQ(lists.SeihinRGIndex, 9);
    EXPECT_EQ(form->SeihinMem->LineText(0), QStringLiteral("===== 床材 ====="));
    EXPECT_EQ(form->SeihinMem->LineText(1), QStringLiteral("床の製材所"));
    EXPECT_EQ(form->SeihinMem->LineText(2), QString());

    QTest::mouseClick(form->SeihinMem->viewport(), Qt::LeftButton, {}, LinePosition(*form->SeihinMem, 1));
    EXPECT_EQ(lists.Info3Mem.Line(0), QStringLiteral("床の製材所    （乙村 ---km）"));
    EXPECT_TRUE(lists.Info3PnlVisible());

    QTest::mouseClick(form->QuitBtn, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(lists.Info3PnlVisible());
}

// Catalogue pictures of distinct colours in a temporary region folder.
struct CatalogFormFixture : FormFixture {
    // Being a fixture member, the folder lasts as long as the test and is deleted with it.
    QTemporaryDir dir;
    void SetUp() override
    {
        FormFixture::SetUp();
        region->Dir = dir.path().toStdString();
        std::filesystem::create_directories(region->Dir / "catalogs");
        const std::pair<int, QColor> entries[] = {{3, Qt::red}, {7, Qt::blue}, {12, Qt::green}};
        for (const auto& [index, colour] : entries) {
            // Entry number and file number are equal here, so entry 7 shows 0007.JPG.
            AddCatalog(*region, index, "社", index);
            QImage picture(60, 40, QImage::Format_RGB32);
            picture.fill(colour);
            ASSERT_TRUE(picture.save(QString::fromStdString((region->Dir / "catalogs" / CatalogFileName(index).toStdString()).string())));
        }
        // The business has the same name as all three catalogue entries. KojoShosai sets the flags
        // by that name, so 3, 7 and 12 are flagged before a viewer is opened.
        AddBusiness(*region, 0, "社", 1);
        rows = TBusinessRows(*region, 1);
        KojoShosai(*region, rows, lists, *rows.Find(0, 1));
    }
    static QRgb Centre(const TCatalogForm& form)
    {
        const QImage& picture = form.CatalogImg->Picture();
        return picture.pixel(picture.width() / 2, picture.height() / 2);
    }
    // Every channel must be within 40 of the expected value. Red, green and blue as used here
    // differ by 255 in two channels, so one can't pass for another.
    static bool Near(QRgb a, QColor b)  // JPEG shifts colours a little
    {
        return std::abs(qRed(a) - b.red()) < 40 && std::abs(qGreen(a) - b.green()) < 40 && std::abs(qBlue(a) - b.blue()) < 40;
    }
};

TEST_F(CatalogFormFixture, OpensAtTheFirstCatalogueAndStepsToTheEnds)
{
    TCatalogForm form(*region, lists);
    QObject::connect(&lists, &TBusinessLists::ShowCatalogForm, &form, &QWidget::show);
    EXPECT_FALSE(form.CatalogImg->Picture().isNull());  // the built-in picture

    CatalogOpen(lists, lists.Info3Mem.Line(0));
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.size(), QSize(758, 586));
    EXPECT_EQ(form.CatalogImg->geometry().size(), QSize(750, 525));
    EXPECT_LE(form.CatalogImg->geometry().bottom(), form.NoLbl->geometry().top()); // the name never covers the picture
    EXPECT_EQ(form.NoLbl->text(), QStringLiteral("0003.JPG"));
    EXPECT_TRUE(Near(Centre(form), Qt::red));
    EXPECT_FALSE(form.PrevBtn->isEnabled());
    EXPECT_TRUE(form.NextBtn->isEnabled());

    QTest::mouseClick(form.NextBtn, Qt::LeftButton);
    EXPECT_EQ(form.NoLbl->text(), QStringLiteral("0007.JPG"));
    EXPECT_TRUE(Near(Centre(form), Qt::blue));
    EXPECT_TRUE(form.PrevBtn->isEnabled());
    EXPECT_TRUE(form.NextBtn->isEnabled());

    QTest::mouseClick(form.NextBtn, Qt::LeftButton);
    EXPECT_EQ(form.NoLbl->text(), QStringLiteral("0012.JPG"));
    EXPECT_TRUE(form.PrevBtn->isEnabled());
    EXPECT_FALSE(form.NextBtn->isEnabled());

    // Closing and opening again starts at the first flagged catalogue.
    QTest::mouseClick(form.QuitBtn, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    CatalogOpen(lists, QString());
    EXPECT_EQ(form.NoLbl->text(), QStringLiteral("0003.JPG"));
}

TEST_F(CatalogFormFixture, MissingPictureIsReportedAndTheViewerStaysUsable)
{
    std::filesystem::remove(region->Dir / "catalogs" / "0007.JPG");
    // The recorder exists before the form, so the count of one below also proves that showing the
    // first picture reported nothing.
    TMessageRecorder messages;
    TCatalogForm form(*region, lists);
    // Calling show() without CatalogOpen still brings up entry 3: the viewer loads its first
    // catalogue when it is shown.
    form.show();
    ASSERT_TRUE(Near(Centre(form), Qt::red));

    form.NextBtnClick();
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_TRUE(messages.Messages()[0].contains(QStringLiteral("0007.JPG")));
    // The step counts although the picture could not be read: the label already names entry 7, and
    // the next step goes on from there to 12. Staying at 3 would make 12 unreachable.
    EXPECT_EQ(form.NoLbl->text(), QStringLiteral("0007.JPG"));
    EXPECT_TRUE(Near(Centre(form), Qt::red));  // the previous picture stays
    EXPECT_TRUE(form.NextBtn->isEnabled());

    form.NextBtnClick();
    EXPECT_EQ(form.NoLbl->text(), QStringLiteral("0012.JPG"));
    EXPECT_TRUE(Near(Centre(form), Qt::green));
}

} // namespace
} // namespace tembrook::test
