#include "MembersFixture.h"
#include "members/BuzaiForm.h"
#include "members/BuzaiGrid.h"
#include "members/Shigen.h"
#include "members/ShigenForm.h"
#include "members/MembersWidgets.h"
#include "members/MemberCountEditor.h"
#include "platform/Message.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace tembrook {
namespace {

class MemberWindows : public testing::Test {
protected:
    TMembersFixture fixture;
    TMessageRecorder messages;
    TBuzaiForm buzai{*fixture.region, fixture.No};
    TShigenForm shigen{*fixture.region, buzai, fixture.No};
};

TEST_F(MemberWindows, CaptionsSizesAndButtons)
{
    EXPECT_EQ(buzai.windowTitle(), "必要部材の設定");
    EXPECT_EQ(buzai.size(), QSize(424, 629));
    EXPECT_EQ(buzai.ShigenBtn->text(), "資源の確認");
    EXPECT_EQ(buzai.AbortBtn->text(), "破棄して終了");
    EXPECT_EQ(buzai.SaveBtn->text(), "保存して終了");
    EXPECT_EQ(buzai.JushuRG->title(), "樹 種");
    EXPECT_EQ(shigen.windowTitle(), "資源の状況");
    EXPECT_EQ(shigen.size(), QSize(407, 483));
    EXPECT_EQ(shigen.UpdateBtn->text(), "更  新");
    EXPECT_EQ(shigen.QuitBtn->text(), "閉じる");
}

TEST_F(MemberWindows, ReparentingDoesNotAddAMaximizeButton)
{
    buzai.setParent(nullptr, Qt::Window); // what making it a child window of the main window does to the flags
    ASSERT_TRUE(buzai.Open());
    EXPECT_FALSE(buzai.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(buzai.windowFlags() & Qt::WindowMinimizeButtonHint);
    shigen.setParent(nullptr, Qt::Window);
    shigen.Open();
    EXPECT_FALSE(shigen.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(MemberWindows, EditSaveAndReopenShowsTheCount)
{
    ASSERT_TRUE(buzai.Open());
    EXPECT_TRUE(buzai.isVisible());
    EXPECT_EQ(buzai.MemberSG->Cell(MemberCountColumn, 11), "0");
    // Logs (s + 1) * d per class; heart-free yields 2 per log over classes 6..21.
    EXPECT_EQ(buzai.MemberSG->Cell(MemberCapacityColumn, 11), QString::number(2 * (6 + 21) * 16 / 2));
    EXPECT_EQ(buzai.MemberSG->RowHeight(7), 0);
    EXPECT_EQ(buzai.MemberSG->RowHeight(1), 20);

    buzai.MemberSG->SetCell(MemberCountColumn, 11, "12");
    buzai.MemberSG->SetCell(MemberCountColumn, 30, "");
    buzai.SaveBtnClick();
    EXPECT_FALSE(buzai.isVisible());
    const QByteArray file = fixture.ReadFile("Members/MNum007.txt");
    EXPECT_EQ(file.count('\n'), 90);
    EXPECT_TRUE(file.contains("0 1 0 0    12\r\n"));
    EXPECT_TRUE(file.contains("2 2 1 4     0\r\n"));

    buzai.MemberSG->SetCell(MemberCountColumn, 11, "555"); // whatever the grid held is reloaded
    ASSERT_TRUE(buzai.Open());
    EXPECT_EQ(buzai.MemberSG->Cell(MemberCountColumn, 11), "12");
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join('\n').toStdString();
}

TEST_F(MemberWindows, SaveTakesTheTextOfAnOpenCellEditor)
{
    ASSERT_TRUE(buzai.Open());
    QTableWidgetItem* cell = buzai.MemberSG->item(MemberRow(1, 1, 0), MemberCountColumn);
    buzai.MemberSG->setCurrentItem(cell);
    buzai.MemberSG->editItem(cell);
    auto* editor = buzai.MemberSG->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("9");
    buzai.SaveBtn->click();
    EXPECT_TRUE(fixture.ReadFile("Members/MNum007.txt").contains("0 1 1 0     9\r\n"));
}

// Typing into the selected cell replaces its value, as in a spreadsheet, also
// right after a click on it and on a cell that was already current. A click's
// delayed edit (a timer of the double-click interval) must not swallow the keys
// whether it comes due before, between or after them: with the interval at 0
// the timer fires exactly where the case lets events be processed, so no case
// depends on the wall clock.
TEST_F(MemberWindows, TypingIntoASelectedCellReplacesItsValue)
{
    ASSERT_TRUE(buzai.Open());
    buzai.show();
    buzai.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&buzai)); // returns once active: keys then reach the focus
    TMembersGrid& grid = *buzai.MemberSG;
    const int interval = QApplication::doubleClickInterval();
    QApplication::setDoubleClickInterval(0);
    enum TDue { BeforeTyping, BetweenKeys, AfterTyping };
    const struct {
        const char* name;
        int row;
        int clicks; // 0: moved onto by the keyboard
        TDue due;   // where pending events (a delayed edit) are processed
    } cases[] = {
        {"click then type at once", MemberRow(1, 1, 0), 1, AfterTyping},
        {"click then type after a pause", MemberRow(1, 1, 1), 1, BeforeTyping},
        {"second click on the current cell", MemberRow(1, 1, 1), 2, BeforeTyping},
        {"typing while a click's edit is due", MemberRow(1, 1, 2), 2, AfterTyping},
        {"typing as a click's edit is due", MemberRow(1, 1, 2), 2, BetweenKeys},
        {"arrow key onto the cell", MemberRow(1, 1, 2), 0, BeforeTyping},
    };
    for (const auto& c : cases) {
        grid.SetCell(MemberCountColumn, c.row, QStringLiteral("42"));
        if (c.clicks == 0) {
            grid.setCurrentCell(c.row - 1, MemberCountColumn);
            QTest::keyClick(&grid, Qt::Key_Down);
        }
        const QRect r = grid.visualRect(grid.model()->index(c.row, MemberCountColumn));
        for (int i = 0; i < c.clicks; ++i) {
            // Sent clicks never pair into a double click, whatever the time between them.
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent click(type, QPointF(r.center()), grid.viewport()->mapToGlobal(QPointF(r.center())),
                                  Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                  Qt::NoModifier);
                QApplication::sendEvent(grid.viewport(), &click);
            }
        }
        if (c.due == BeforeTyping) QApplication::processEvents();
        // Each key goes where the keyboard focus is at that moment, as typing does.
        for (const char key : {'1', '7'}) {
            ASSERT_NE(QApplication::focusWidget(), nullptr) << c.name << " " << key;
            QTest::keyClick(QApplication::focusWidget(), key);
            if (c.due == BetweenKeys) QApplication::processEvents();
        }
        ASSERT_NE(QApplication::focusWidget(), nullptr) << c.name << " return";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents(); // any delayed editing has started by now
        grid.CommitEdit();
        EXPECT_EQ(grid.Cell(MemberCountColumn, c.row), QStringLiteral("17")) << c.name;
    }
    QApplication::setDoubleClickInterval(interval);
    buzai.hide();
    QApplication::processEvents(); // no focus or activation left pointing at the window
}

TEST_F(MemberWindows, OnlyTheRequiredCountColumnIsEditable)
{
    for (int row = 0; row < MemberGridRowCount; ++row)
        for (int c = 0; c < MemberGridColumnCount; ++c)
            EXPECT_EQ(bool(buzai.MemberSG->item(row, c)->flags() & Qt::ItemIsEditable), row > 0 && c == MemberCountColumn)
                << row << "," << c;
}

TEST_F(MemberWindows, SpeciesSwitchKeepsEditsAndHidesCoreDriedRows)
{
    ASSERT_TRUE(buzai.Open());
    buzai.MemberSG->SetCell(MemberCountColumn, 21, "4");
    buzai.JushuRG->ClickItem(1);
    EXPECT_EQ(buzai.JushuIndex(), 1);
    for (int row = 1; row <= 10; ++row) EXPECT_EQ(buzai.MemberSG->RowHeight(row), 0) << row;
    EXPECT_EQ(buzai.MemberSG->Cell(MemberCountColumn, 21), "0");
    EXPECT_EQ(buzai.MemberSG->Cell(MemberCapacityColumn, 1), "0");
    buzai.JushuRG->ClickItem(0);
    EXPECT_EQ(buzai.MemberSG->Cell(MemberCountColumn, 21), "4");
    for (int row = 1; row <= 6; ++row) EXPECT_EQ(buzai.MemberSG->RowHeight(row), 24) << row;
    EXPECT_EQ(buzai.MemberSG->RowHeight(7), 0);
    EXPECT_EQ(MemberAt(buzai.Members()[0], 2, 0, 0), 4);
}

TEST_F(MemberWindows, BadCellIsNamedAndNothingIsSaved)
{
    ASSERT_TRUE(buzai.Open());
    buzai.MemberSG->SetCell(MemberCountColumn, 11, "7");
    buzai.MemberSG->SetCell(MemberCountColumn, 24, "many");
    buzai.SaveBtnClick();
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_TRUE(messages.Messages()[0].contains("集成材 幅105mm せい270mm")) << messages.Messages()[0].toStdString();
    EXPECT_TRUE(buzai.isVisible());
    EXPECT_FALSE(std::filesystem::exists(MembersFile(fixture.region->Dir, TMembersFixture::No)));
    EXPECT_EQ(MemberAt(buzai.Members()[0], 1, 0, 0), 0); // the good cell before it was not stored either

    // Switching species is refused too, so the edits stay on screen to be corrected.
    messages.Clear();
    buzai.JushuRG->ClickItem(2);
    EXPECT_EQ(buzai.JushuIndex(), 0);
    EXPECT_EQ(buzai.MemberSG->Cell(MemberCountColumn, 24), "many");
    EXPECT_EQ(messages.Messages().size(), 1);
}

// Under a file-size limit the save fails for real: the message names the file and the
// reason, the window stays open with the edits, and the old file is untouched.
TEST_F(MemberWindows, FailedSaveKeepsTheWindowTheEditsAndTheOldFile)
{
    TMembers old{};
    MemberAt(old[0], 1, 0, 0) = 3;
    ASSERT_TRUE(SaveMembers(fixture.region->Dir, TMembersFixture::No, old));
    const QByteArray oldFile = fixture.ReadFile("Members/MNum007.txt");
    ASSERT_TRUE(buzai.Open());
    buzai.MemberSG->SetCell(MemberCountColumn, 11, "12");

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const rlimit tight{100, saved.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    buzai.SaveBtnClick();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);

    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_TRUE(messages.Messages()[0].contains("MNum007.txt")) << messages.Messages()[0].toStdString();
    EXPECT_TRUE(messages.Messages()[0].contains("File too large")) << messages.Messages()[0].toStdString();
    EXPECT_TRUE(buzai.isVisible());
    EXPECT_EQ(buzai.MemberSG->Cell(MemberCountColumn, 11), "12");
    EXPECT_EQ(fixture.ReadFile("Members/MNum007.txt"), oldFile);

    messages.Clear();
    buzai.SaveBtnClick(); // room again: the same edits go in
    EXPECT_FALSE(buzai.isVisible());
    EXPECT_TRUE(fixture.ReadFile("Members/MNum007.txt").contains("0 1 0 0    12\r\n"));
}

// Another instance saved the same municipality while this window was open.
struct TConflictCase {
    const char* Name;
    int Answer;           // 0 overwrite, 1 reload, 2 cancel
    const char* FileHas;  // the line the file holds afterwards
    bool StaysOpen;
    const char* CellShows;
};

void PrintTo(const TConflictCase& c, std::ostream* os) { *os << c.Name; }

class MemberSaveConflict : public MemberWindows, public ::testing::WithParamInterface<TConflictCase> {};

TEST_P(MemberSaveConflict, AsksBeforeOverwritingAnotherSave)
{
    const TConflictCase& c = GetParam();
    ASSERT_TRUE(buzai.Open());
    buzai.MemberSG->SetCell(MemberCountColumn, 11, "12");
    TMembers theirs{};
    MemberAt(theirs[0], 1, 0, 0) = 5;
    ASSERT_TRUE(SaveMembers(fixture.region->Dir, TMembersFixture::No, theirs));

    TChoiceRecorder choice(c.Answer);
    buzai.SaveBtnClick();
    ASSERT_EQ(choice.Questions().size(), 1);
    EXPECT_TRUE(choice.Questions()[0].contains("MNum007.txt"));
    EXPECT_TRUE(fixture.ReadFile("Members/MNum007.txt").contains(c.FileHas));
    EXPECT_EQ(buzai.isVisible(), c.StaysOpen);
    if (c.StaysOpen) EXPECT_EQ(buzai.MemberSG->Cell(MemberCountColumn, 11), c.CellShows);
    EXPECT_TRUE(messages.Messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Answers, MemberSaveConflict,
                         ::testing::Values(TConflictCase{"Overwrite", 0, "0 1 0 0    12\r\n", false, ""},
                                           TConflictCase{"Reload", 1, "0 1 0 0     5\r\n", true, "5"},
                                           TConflictCase{"Cancel", 2, "0 1 0 0     5\r\n", true, "12"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MemberWindows, OwnSaveIsNoConflictForTheNextSave)
{
    TChoiceRecorder choice(2);
    ASSERT_TRUE(buzai.Open());
    buzai.MemberSG->SetCell(MemberCountColumn, 11, "12");
    buzai.SaveBtnClick();
    ASSERT_TRUE(buzai.Open());
    buzai.MemberSG->SetCell(MemberCountColumn, 11, "13");
    buzai.SaveBtnClick();
    EXPECT_TRUE(choice.Questions().isEmpty());
    EXPECT_TRUE(fixture.ReadFile("Members/MNum007.txt").contains("0 1 0 0    13\r\n"));
}

TEST_F(MemberWindows, BrokenKidoriKeepsTheWindowClosed)
{
    fixture.WriteFile("Kidori.txt", "h\nh\nh\n1 2 3 oops");
    EXPECT_FALSE(buzai.Open());
    EXPECT_FALSE(buzai.isVisible());
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_TRUE(messages.Messages()[0].contains("Kidori.txt"));

    std::filesystem::remove(fixture.region->Dir / "Kidori.txt");
    EXPECT_FALSE(buzai.Open());
    EXPECT_TRUE(messages.Messages().last().contains("Kidori.txt"));
}

TEST_F(MemberWindows, MalformedRequirementFileKeepsTheWindowClosed)
{
    fixture.WriteFile("Members/MNum007.txt", "0 0 0 0 1\r\n");
    EXPECT_FALSE(buzai.Open());
    EXPECT_FALSE(buzai.isVisible());
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_TRUE(messages.Messages()[0].contains("MNum007.txt"));
}

TEST_F(MemberWindows, ResourceWindowFollowsSpeciesAndUnsavedEdits)
{
    bool shigenShown = false;
    buzai.SetShowShigen([&] { shigen.Open(); shigenShown = true; });
    ASSERT_TRUE(buzai.Open());
    buzai.JushuRG->ClickItem(2);
    buzai.MemberSG->SetCell(MemberCountColumn, 11, "20"); // heart-free 105 x 105, 2 per log
    buzai.ShigenBtnClick();
    ASSERT_TRUE(shigenShown);
    EXPECT_EQ(shigen.JushuRG->ItemIndex(), 2);
    // Sugi logs 3 * d per class: class 6 has 18 logs, the requirement takes 10 of each class.
    const TGridText expected = ShigenTable(fixture.region->ShichosonData[7].KeibetsuNum, buzai.Members(), buzai.Kidori(), 2);
    for (int row = 0; row < ShigenGridRowCount; ++row)
        for (int c = 0; c < ShigenGridColumnCount; ++c)
            EXPECT_EQ(shigen.ShigenSG->Cell(c, row), expected[static_cast<std::size_t>(row)][c]) << row << "," << c;
    EXPECT_EQ(shigen.ShigenSG->Cell(2, 1), "    10");
    EXPECT_EQ(shigen.ShigenSG->Cell(3, 1), "55.55556");

    shigen.JushuRG->ClickItem(0);
    EXPECT_EQ(shigen.ShigenSG->Cell(2, 1), "     0");
    buzai.MemberSG->SetCell(MemberCountColumn, 11, "36");
    buzai.MemberSGExit();
    shigen.FormShow(); // the update button: back to the requirement window's species
    EXPECT_EQ(shigen.JushuRG->ItemIndex(), 2);
    EXPECT_EQ(shigen.ShigenSG->Cell(2, 1), "    18");
    EXPECT_EQ(shigen.ShigenSG->Cell(3, 1), "100.00000");
    shigen.QuitBtnClick();
    EXPECT_FALSE(shigen.isVisible());
}

TEST_F(MemberWindows, ResourceFromTheReachIsComparedAndHighlightedTheSameWay)
{
    ASSERT_TRUE(buzai.Open());
    buzai.JushuRG->ClickItem(2);
    buzai.MemberSG->SetCell(MemberCountColumn, 11, "20"); // 10 logs of each class that yields it
    buzai.MemberSGExit();
    // The reach: sugi class 6 has 5 logs (short), class 7 has 1000.
    TReachResource reach;
    reach.Km = 150;
    reach.Logs[2][6] = 5;
    reach.Logs[2][7] = 1000;
    int asked = 0;
    shigen.SetReachSource([&](int no) -> std::optional<TReachResource> {
        ++asked;
        EXPECT_EQ(no, fixture.No);
        return reach;
    });
    shigen.Open();
    EXPECT_EQ(shigen.SupplyRG->ItemIndex(), 0); // the own municipality by default
    EXPECT_EQ(asked, 0);
    const int ownClass6 = fixture.region->ShichosonData[7].KeibetsuNum[2][6];
    EXPECT_EQ(shigen.ShigenSG->Cell(1, 1).trimmed().toInt(), ownClass6);

    shigen.SupplyRG->ClickItem(1);
    EXPECT_EQ(asked, 1);
    const TGridText expected = ShigenTable(reach.Logs, buzai.Members(), buzai.Kidori(), 2);
    for (int row = 0; row < ShigenGridRowCount; ++row)
        for (int c = 0; c < ShigenGridColumnCount; ++c)
            EXPECT_EQ(shigen.ShigenSG->Cell(c, row), expected[static_cast<std::size_t>(row)][c]) << row << "," << c;
    EXPECT_EQ(shigen.ShigenSG->Cell(3, 1), "200.00000");
    EXPECT_EQ(shigen.ShigenSG->Cell(3, 2), " 1.00000");
    // The shortage is an alert in the exported table and red in the grid; the plentiful class is not.
    const TTable table = shigen.SupplyTable(2);
    EXPECT_TRUE(table.Rows[0][3].Alert);
    EXPECT_FALSE(table.Rows[1][3].Alert);
    EXPECT_TRUE(table.Title.contains(QStringLiteral("150km圏")));
    EXPECT_EQ(shigen.ShigenSG->item(1, 3)->background().color(), QColor::fromRgb(AlertFillRgb));
    EXPECT_NE(shigen.ShigenSG->item(2, 3)->background().color(), QColor::fromRgb(AlertFillRgb));

    // A reach that cannot be predicted falls back to the own logs, and says so.
    shigen.SetReachSource([](int) -> std::optional<TReachResource> { return std::nullopt; });
    shigen.FormShow();
    EXPECT_EQ(shigen.ShigenSG->Cell(1, 1).trimmed().toInt(), ownClass6);
    EXPECT_FALSE(shigen.SupplyLbl->text().isEmpty());
}

} // namespace
} // namespace tembrook

namespace tembrook {
namespace {

// Typed counts that would be lost when the window closes: the three answers.
struct TCloseCase {
    const char* Name;
    int Answer;        // 0 保存, 1 破棄, 2 キャンセル
    bool StaysOpen;
    bool FileWritten;
};

void PrintTo(const TCloseCase& c, std::ostream* os) { *os << c.Name; }

class MemberUnsavedClose : public MemberWindows, public ::testing::WithParamInterface<TCloseCase> {};

TEST_P(MemberUnsavedClose, AsksBeforeClosingWithUnsavedCounts)
{
    const TCloseCase& c = GetParam();
    fixture.region->ShichosonData[TMembersFixture::No].Name = QStringLiteral("北見沢町");
    ASSERT_TRUE(buzai.Open());
    buzai.MemberSG->SetCell(MemberCountColumn, 11, "777");
    TChoiceRecorder choice(c.Answer);
    buzai.close();
    ASSERT_EQ(choice.Questions().size(), 1);
    EXPECT_TRUE(choice.Questions()[0].contains(fixture.region->ShichosonData[TMembersFixture::No].Name));
    EXPECT_EQ(buzai.isVisible(), c.StaysOpen);
    EXPECT_EQ(std::filesystem::exists(MembersFile(fixture.region->Dir, TMembersFixture::No)), c.FileWritten);
    if (c.FileWritten) EXPECT_TRUE(fixture.ReadFile("Members/MNum007.txt").contains("0 1 0 0   777\r\n"));
    if (c.StaysOpen) EXPECT_EQ(buzai.MemberSG->Cell(MemberCountColumn, 11), "777");
    ASSERT_TRUE(buzai.Open());
    EXPECT_EQ(buzai.MemberSG->Cell(MemberCountColumn, 11), c.Answer == 1 ? "0" : "777");
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Answers, MemberUnsavedClose,
                         ::testing::Values(TCloseCase{"Save", 0, false, true}, TCloseCase{"Discard", 1, false, false},
                                           TCloseCase{"Cancel", 2, true, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MemberWindows, NothingIsAskedWithoutEditsOrAfterTheButtons)
{
    TChoiceRecorder choice(2);
    ASSERT_TRUE(buzai.Open());
    EXPECT_FALSE(buzai.HasUnsavedEdits());
    buzai.close();
    EXPECT_FALSE(buzai.isVisible());
    ASSERT_TRUE(buzai.Open());
    buzai.MemberSG->SetCell(MemberCountColumn, 11, "5");
    buzai.AbortBtnClick(); // 破棄して終了 says what it does
    EXPECT_FALSE(buzai.isVisible());
    ASSERT_TRUE(buzai.Open());
    buzai.MemberSG->SetCell(MemberCountColumn, 11, "6");
    buzai.SaveBtnClick();
    EXPECT_FALSE(buzai.isVisible());
    EXPECT_TRUE(choice.Questions().isEmpty()) << choice.Questions().join('\n').toStdString();
}

TEST_F(MemberWindows, TitleNamesTheMunicipalityOfTheFile)
{
    fixture.region->ShichosonData[TMembersFixture::No].Name = QStringLiteral("北見沢町");
    ASSERT_TRUE(buzai.Open());
    EXPECT_EQ(buzai.windowTitle(),
              QStringLiteral("必要部材の設定 - 北見沢町"));
}

// An entry that is no count is refused whole: the cell keeps its old count
// and the note says why until a valid count is entered.
TEST_F(MemberWindows, CountCellRefusesAWholeBadEntryAndKeepsTheOldValue)
{
    const struct {
        const char* typed;
        const char* stored; // the cell afterwards
        const char* reason; // part of the note shown; "" for none
    } cases[] = {
        {"40", "40", ""},
        {"abc", "40", "数字"},
        {"-5", "40", "負の数"},
        {"12.5", "40", "小数"},
        {"1234567890", "40", "9桁"},
        {"7", "7", ""},
        {"12.5", "7", "小数"},
        {"", "", ""}, // an empty cell is no requirement
    };
    ASSERT_TRUE(buzai.Open());
    buzai.show();
    const int row = MemberRow(1, 0, 0);
    for (const auto& c : cases) {
        QTableWidgetItem* cell = buzai.MemberSG->item(row, MemberCountColumn);
        buzai.MemberSG->setCurrentItem(cell);
        buzai.MemberSG->editItem(cell);
        // The open editor of this cell (an earlier one may still await its deletion).
        auto* editor = qobject_cast<QLineEdit*>(buzai.MemberSG->indexWidget(buzai.MemberSG->currentIndex()));
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        // Nothing typed is dropped: the user sees the whole entry and why it cannot be stored.
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(buzai.MemberSG->Cell(MemberCountColumn, row), QString::fromLatin1(c.stored)) << c.typed;
        if (*c.reason == '\0')
            EXPECT_TRUE(buzai.HintLbl->text().isEmpty()) << c.typed << ": " << buzai.HintLbl->text().toStdString();
        else
            EXPECT_TRUE(buzai.HintLbl->text().contains(QString::fromUtf8(c.reason)))
                << c.typed << ": " << buzai.HintLbl->text().toStdString();
    }
    buzai.hide();
}

TEST_F(MemberWindows, CountAboveTheMaximumIsMarkedAtOnce)
{
    ASSERT_TRUE(buzai.Open());
    const int row = MemberRow(1, 0, 0);
    const int maximum = buzai.MemberSG->Cell(MemberCapacityColumn, row).toInt();
    QTableWidgetItem* cell = buzai.MemberSG->item(row, MemberCountColumn);
    buzai.MemberSG->SetCell(MemberCountColumn, row, QString::number(maximum));
    EXPECT_NE(cell->foreground().color(), OverMaximumText());
    buzai.MemberSG->SetCell(MemberCountColumn, row, QString::number(maximum + 1));
    EXPECT_EQ(cell->foreground().color(), OverMaximumText());
    EXPECT_TRUE(cell->toolTip().contains(QString::number(maximum)));
    buzai.MemberSG->SetCell(MemberCountColumn, row, QStringLiteral("1"));
    EXPECT_NE(cell->foreground().color(), OverMaximumText());
}

} // namespace
} // namespace tembrook
