#include "ChartFixture.h"

#include "chart/KoteiForm.h"
#include "chart/DateField.h"
#include "chart/TypedDate.h"
#include "platform/Message.h"
#include "platform/Round.h"

#include <QApplication>
#include <QCheckBox>
#include <QStyle>
#include <QLineEdit>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace tembrook;
using namespace tembrook::test;

namespace {

class KoteiFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TKoteiForm>(*region, FixtureMunicipality);
        form->SetToday([] { return QDate(2027, 1, 5); }); // the chart starts on 5 July 2027
        form->KoteiInit();
    }

    // A pixel column of the chart whose world x rounds to `worldX`.
    int ColumnFor(int worldX)
    {
        TKoteiChart chart(form->KoteiImg->Image(), region->ZendoNoki, region->ShichosonData[7].GenbokuNoki);
        for (int x = 0; x < ChartWidthPx; ++x)
            if (RoundHalfEven(chart.WorldPoint(x, 0).x()) == worldX) return x;
        ADD_FAILURE() << "no column for world x " << worldX;
        return 0;
    }
    static constexpr int BarRow = 150; // a pixel row inside the bar area (world y below 70)
    static constexpr int HeaderRow = 10;

    void Mouse(QEvent::Type type, int x, int y)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const QPointF local(x, y);
        QMouseEvent event(type, local, form->KoteiImg->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(form->KoteiImg, &event);
    }
    void Press(int x, int y) { Mouse(QEvent::MouseButtonPress, x, y); }
    void MoveTo(int x, int y) { Mouse(QEvent::MouseMove, x, y); }
    void Release(int x, int y) { Mouse(QEvent::MouseButtonRelease, x, y); }
    QImage Picture() { return form->KoteiImg->Image().Picture().copy(); }

    std::unique_ptr<TRegion> region = FixtureRegion();
    std::unique_ptr<TKoteiForm> form;
};

TEST_F(KoteiFormTest, InitShowsTheSelectedMunicipalitySixMonthsAhead)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("工程表 - 桧原町"));
    EXPECT_EQ(form->Chakko, QDate(2027, 7, 5));
    EXPECT_EQ(form->KoteiSBPanel0->text(), QStringLiteral(" 着工年月日の変更: 縦ラインを左右にドラッグ"));
    EXPECT_EQ(form->KoteiSBPanel1->text(), QStringLiteral(" 着工年月日: 2027/07/05"));
    EXPECT_TRUE(form->MouseLbl->text().isEmpty());
    for (QCheckBox* cb : {form->KozoCB, form->CoreSCB, form->CoreHCB, form->LaminaCB, form->GLamCB})
        EXPECT_TRUE(cb->isChecked());
    EXPECT_EQ(form->CoreSCB->text(), QStringLiteral("正角"));
    EXPECT_EQ(form->CoreHCB->text(), QStringLiteral("平角"));
    EXPECT_EQ(form->size(), QSize(756, 306));
    EXPECT_EQ(form->KoteiImg->geometry(), QRect(71, 8, 675, 240));
    // The boxes have the style's indicator size, stand left of the chart and never on each other.
    const std::vector<QCheckBox*> boxes{form->KozoCB, form->CoreSCB, form->CoreHCB, form->LaminaCB, form->GLamCB};
    const int indicator = form->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, form.get());
    EXPECT_GE(indicator, 12);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_GE(boxes[i]->width(), indicator) << i;
        EXPECT_GE(boxes[i]->height(), form->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, form.get())) << i;
        EXPECT_GE(boxes[i]->x(), 0) << i;
        EXPECT_GE(boxes[i]->width(), boxes[i]->sizeHint().width()) << i << ": the caption is not cut";
        EXPECT_LT(boxes[i]->geometry().right(), form->KoteiImg->x()) << i;
        for (std::size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(boxes[i]->geometry().intersects(boxes[j]->geometry())) << i << " " << j;
    }
}

// The window keeps the municipality it was given for as long as it shows; a new
// one named meanwhile (the main window's next selection) waits for the next showing.
TEST_F(KoteiFormTest, ShowsTheMunicipalityItWasGivenUntilTheNextShowing)
{
    region->ShichosonData[8].Name = QStringLiteral("別町");
    form->show();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("工程表 - 桧原町"));
    form->SetMunicipality(8);
    form->KoteiDraw(form->Chakko);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("工程表 - 桧原町"));
    form->hide();
    form->show();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("工程表 - 別町"));
    form->hide();
    form->SetMunicipality(0); // a cleared selection: no municipality's name
    form->show();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("工程表 - "));
}

TEST_F(KoteiFormTest, CheckBoxClickRedrawsWithoutTheMember)
{
    const QImage before = Picture();
    form->GLamCB->click();
    EXPECT_FALSE(form->Checks().GLam);
    EXPECT_FALSE(Picture() == before);
    form->GLamCB->click();
    EXPECT_TRUE(Picture() == before);
}

TEST_F(KoteiFormTest, DragMovesTheStartToThePreviewedDate)
{
    const int line = ColumnFor(150 + 5); // grab zone centre for the 5th
    Press(line, BarRow);
    ASSERT_TRUE(form->Dragging());

    // Round(wx) = 134 in the June column: k = 15, day Round(30 x 15 / 30) = 15.
    MoveTo(ColumnFor(134), BarRow);
    EXPECT_EQ(form->MouseLbl->text(), "2027/06/15");
    EXPECT_EQ(form->Chakko, QDate(2027, 7, 5)); // the preview touches only the label

    // Over the month header the label empties and the preview stays.
    MoveTo(ColumnFor(100), HeaderRow);
    EXPECT_TRUE(form->MouseLbl->text().isEmpty());

    Release(ColumnFor(100), HeaderRow);
    EXPECT_FALSE(form->Dragging());
    EXPECT_EQ(form->Chakko, QDate(2027, 6, 15));
    EXPECT_EQ(form->KoteiSBPanel1->text(), QStringLiteral(" 着工年月日: 2027/06/15"));
    EXPECT_TRUE(form->MouseLbl->text().isEmpty());
}

// The date field and the start line show the same date whichever moved last.
TEST_F(KoteiFormTest, DateFieldKeepsInStepWithTheStartLine)
{
    EXPECT_EQ(form->ChakkoEdit->date(), QDate(2027, 7, 5));
    EXPECT_EQ(form->ChakkoEdit->displayFormat(), QStringLiteral("yyyy/MM/dd"));

    // Dragging: the field follows the preview, and keeps the date dropped.
    Press(ColumnFor(155), BarRow);
    MoveTo(ColumnFor(134), BarRow);
    EXPECT_EQ(form->ChakkoEdit->date(), QDate(2027, 6, 15));
    EXPECT_EQ(form->Chakko, QDate(2027, 7, 5));
    Release(ColumnFor(134), BarRow);
    EXPECT_EQ(form->ChakkoEdit->date(), QDate(2027, 6, 15));

    // Typing a date moves the line and redraws the chart as a drop there would.
    form->ChakkoEdit->setDate(QDate(2027, 8, 20));
    EXPECT_EQ(form->Chakko, QDate(2027, 8, 20));
    EXPECT_EQ(form->KoteiSBPanel1->text(), QStringLiteral(" 着工年月日: 2027/08/20"));
    const QImage typed = Picture();
    form->KoteiDraw(QDate(2027, 8, 20));
    EXPECT_TRUE(Picture() == typed);

    // A drag released without a preview puts the field back to the line's date.
    Press(ColumnFor(150 + 20), BarRow);
    ASSERT_TRUE(form->Dragging());
    MoveTo(ColumnFor(134), HeaderRow);
    Release(ColumnFor(134), HeaderRow);
    EXPECT_EQ(form->ChakkoEdit->date(), QDate(2027, 8, 20));

    // Reopening resets both.
    form->KoteiInit();
    EXPECT_EQ(form->ChakkoEdit->date(), QDate(2027, 7, 5));
}

// A typed date that does not exist is refused whole: the last valid date stays, never a nearby one.
TEST_F(KoteiFormTest, TypedImpossibleDateKeepsTheLastValidDate)
{
    const struct {
        const char* typed;
        QDate shows;        // the field's and the chart's date afterwards
        const char* reason; // part of the message; "" for none
    } cases[] = {
        {"2027/02/30", QDate(2027, 7, 5), "2027年2月30日という日はありません"},
        {"2027/13/01", QDate(2027, 7, 5), "2027年13月1日"},
        {"abc", QDate(2027, 7, 5), "日付ではありません"},
        {"1899/12/31", QDate(2027, 7, 5), "1900/01/01"},
        {"2201/01/01", QDate(2027, 7, 5), "2200/12/31"},
        {"2028/02/29", QDate(2028, 2, 29), ""},
    };
    for (const auto& c : cases) {
        form->KoteiInit();
        TMessageRecorder messages;
        QLineEdit* edit = form->ChakkoEdit->LineEdit();
        edit->setText(QString::fromLatin1(c.typed));
        emit edit->editingFinished();
        EXPECT_EQ(form->ChakkoEdit->date(), c.shows) << c.typed;
        EXPECT_EQ(form->Chakko, c.shows) << c.typed;
        EXPECT_EQ(edit->text(), c.shows.toString(TypedDateFormat)) << c.typed;
        if (*c.reason == '\0') {
            EXPECT_TRUE(messages.Messages().isEmpty()) << c.typed;
        } else {
            ASSERT_EQ(messages.Messages().size(), 1) << c.typed;
            EXPECT_TRUE(messages.Messages()[0].contains(QString::fromUtf8(c.reason)))
                << messages.Messages()[0].toStdString();
        }
    }
}

TEST_F(KoteiFormTest, PressOutsideTheGrabZoneChangesNothing)
{
    const QImage before = Picture();
    Press(ColumnFor(155 + 10), BarRow); // |5 + 150 - 165| = 10: outside
    EXPECT_FALSE(form->Dragging());
    MoveTo(ColumnFor(134), BarRow);
    Release(ColumnFor(134), BarRow);
    EXPECT_EQ(form->Chakko, QDate(2027, 7, 5));
    EXPECT_TRUE(form->MouseLbl->text().isEmpty());
    EXPECT_TRUE(Picture() == before);

    Press(ColumnFor(155 + 9), BarRow); // inside
    EXPECT_TRUE(form->Dragging());
}

TEST_F(KoteiFormTest, ReleaseWithoutPreviewKeepsTheStartDate)
{
    const int line = ColumnFor(155);
    Press(line, BarRow);
    MoveTo(ColumnFor(134), BarRow);
    Release(ColumnFor(134), BarRow);
    ASSERT_EQ(form->Chakko, QDate(2027, 6, 15));

    // Reopened: the start resets, and a click on the line must not bring back the old preview.
    form->KoteiInit();
    ASSERT_EQ(form->Chakko, QDate(2027, 7, 5));
    Press(line, BarRow);
    Release(line, BarRow);
    EXPECT_EQ(form->Chakko, QDate(2027, 7, 5));

    // Nor may a drag that only crossed the month header.
    Press(line, BarRow);
    MoveTo(ColumnFor(134), HeaderRow);
    Release(ColumnFor(134), HeaderRow);
    EXPECT_EQ(form->Chakko, QDate(2027, 7, 5));
}

TEST_F(KoteiFormTest, ShowingRunsKoteiInitAndQuitCloses)
{
    form->Chakko = QDate(2030, 1, 1);
    form->show();
    EXPECT_EQ(form->Chakko, QDate(2027, 7, 5));
    QTest::mouseClick(form->QuitBtn, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
}

} // namespace
