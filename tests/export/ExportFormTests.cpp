// The context menu's exports, Ctrl+C and the chart window, driven headless.
#include "export/TableChartForm.h"
#include "export/TableExportMenu.h"
#include "platform/Message.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QListView>
#include <QStringListModel>
#include <gtest/gtest.h>

namespace tembrook {
namespace {

// Rows shown on lines 1 and 2 of a list; line 0 is a header.
TTable ListTable()
{
    TTable table;
    table.Title = QStringLiteral("近隣事業体の一覧 甲町");
    // After key, heading and unit come the decimals and the column width. The text column takes -1
    // for decimals, while the distance shows one, so 1.25 is copied as "1.3" under the heading
    // "距離(km)".
    table.Columns = {{"name", QStringLiteral("事業体名"), QString(), -1, 20},
                     {"distance", QStringLiteral("距離"), QStringLiteral("km"), 1, 8}};
    // The second argument ties the row to the list line that shows it. Copying a line selection
    // looks rows up by this number, so it has to match the model's line order.
    table.AddRow({TTableCell::Of(QStringLiteral("製材A")), TTableCell::Of(1.25)}, 1);
    table.AddRow({TTableCell::Of(QStringLiteral("製材B")), TTableCell::Of(40.0)}, 2);
    return table;
}

// The clipboard is shared by the whole process, so it is emptied before each test; otherwise text
// copied by an earlier test could satisfy a later one. PressCopy sends a real key event, which
// also exercises the shortcut that TTableExport installs on the widget.
struct ExportForms : ::testing::Test {
    void SetUp() override { QApplication::clipboard()->clear(); }
    static void PressCopy(QWidget* w) { QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier); }
};

TEST_F(ExportForms, CtrlCOnAListCopiesTheRowsOfTheSelectedLines)
{
    QStringListModel lines({QStringLiteral("===== 製材 ====="), QStringLiteral("  1.2km  製材A"), QStringLiteral(" 40.0km  製材B")});
    QListView list;
    list.setModel(&lines);
    list.setSelectionMode(QAbstractItemView::ContiguousSelection);
    const TTable table = ListTable();
    // The first callback supplies the table for the file exports, the second the text for Ctrl+C.
    // Both capture by reference, so the list and table must still exist when the key is pressed.
    new TTableExport(&list, [&]() -> std::optional<TTable> { return table; }, [&] { return LineSelectionText(list, table); });
    list.selectionModel()->select(QItemSelection(lines.index(1), lines.index(2)), QItemSelectionModel::ClearAndSelect);
    PressCopy(&list);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("事業体名\t距離(km)\n製材A\t1.3\n製材B\t40.0\n"));

    // A header shows no row: its own text is copied.
    list.selectionModel()->select(lines.index(0), QItemSelectionModel::ClearAndSelect);
    PressCopy(&list);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("===== 製材 ====="));
}

TEST_F(ExportForms, CtrlCOnAGridCopiesTheSelectedBlockWithoutHiddenRows)
{
    QTableWidget grid(4, 3);
    // The leading space is there to be trimmed: the copy below expects "1-1", not " 1-1".
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) grid.setItem(r, c, new QTableWidgetItem(QStringLiteral(" %1-%2").arg(r).arg(c)));
    grid.setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid.setRowHidden(2, true);
    new TTableExport(&grid, [] { return std::nullopt; }, [&] { return GridSelectionText(grid); });
    // The range is top, left, bottom, right: rows 1 to 3 of columns 1 and 2. With row 2 hidden,
    // rows 1 and 3 remain, and no heading line is added.
    grid.setRangeSelected(QTableWidgetSelectionRange(1, 1, 3, 2), true);
    PressCopy(&grid);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1-1\t1-2\n3-1\t3-2\n"));
}

TEST_F(ExportForms, ExportWritesTheChosenPathWithItsExtensionAndReportsFailures)
{
    QTemporaryDir dir;
    QWidget view;
    const TTable table = ListTable();
    TTableExport exporter(&view, [&]() -> std::optional<TTable> { return table; }, [] { return QString(); });
    QString suggested;
    QString chosen = dir.filePath(QStringLiteral("list"));
    // The chooser is a static member shared by all exporters, so the real one is kept here and put
    // back at the end for the tests that follow.
    const TSavePathChooser saved = TTableExport::ChooseSavePath;
    TTableExport::ChooseSavePath = [&](QWidget*, const QString& name, const QString&) {
        suggested = name;
        return chosen;
    };
    TMessageRecorder messages;
    exporter.ExportCsv();
    exporter.ExportXlsx();
    // The chooser overwrites this name on each call, so it holds the one from the second export:
    // the table's title plus that format's extension. The chosen path "list" had no extension, yet
    // the files are opened below as list.csv and list.xlsx.
    EXPECT_EQ(suggested, QStringLiteral("近隣事業体の一覧 甲町.xlsx"));
    QFile csv(dir.filePath(QStringLiteral("list.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csv.readAll().startsWith("\xEF\xBB\xBF"));
    QFile xlsx(dir.filePath(QStringLiteral("list.xlsx")));
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly));
    EXPECT_TRUE(xlsx.read(2) == "PK"); // a zip container
    EXPECT_TRUE(messages.Messages().isEmpty());

    // The folder "missing" was never created, so the file can't be opened and exactly one message
    // is expected.
    chosen = dir.filePath(QStringLiteral("missing/list.csv"));
    exporter.ExportCsv();
    EXPECT_EQ(messages.Messages().size(), 1);
    chosen.clear(); // cancelled: nothing written, nothing said
    exporter.ExportCsv();
    EXPECT_EQ(messages.Messages().size(), 1);
    TTableExport::ChooseSavePath = saved;
}

TEST_F(ExportForms, ChartHasABarSetPerSeriesAndAlertBarsInTheAlertColour)
{
    TTable table;
    table.Title = QStringLiteral("資源の状況");
    table.Columns = {{"diameter", QStringLiteral("径級"), QStringLiteral("mm"), 0, 8},
                     {"resource", QStringLiteral("資源量"), QStringLiteral("本"), 0, 8},
                     {"use", QStringLiteral("使用量"), QStringLiteral("本"), 0, 8}};
    table.AddRow({TTableCell::Of(120), TTableCell::Of(10), TTableCell::Of(4)});
    table.AddRow({TTableCell::Of(140), TTableCell::Of(0), TTableCell::Of(7)});
    table.Rows.back()[2].Alert = true;
    // Column 0 gives the categories along the axis, and columns 1 and 2 become one bar set each.
    // Table column 2 is therefore sets[1], and its alert in row 1 belongs to bar 1.
    TTableChartForm form(QStringLiteral("グラフ"), {0, {1, 2}, QString(), QString()});
    form.ShowTable(table);
    const QList<QAbstractSeries*> series = form.ChartView->chart()->series();
    ASSERT_EQ(series.size(), 1);
    const QList<QBarSet*> sets = static_cast<QBarSeries*>(series[0])->barSets();
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[1]->label(), QStringLiteral("使用量"));
    EXPECT_DOUBLE_EQ(sets[1]->at(1), 7);
    // An alert is drawn as a selected bar, because Qt lets a bar set give its selected bars a
    // colour of their own. The two negative checks make sure that neither the other bar of the set
    // nor the same category in the other set is marked.
    EXPECT_TRUE(sets[1]->isBarSelected(1));
    EXPECT_FALSE(sets[1]->isBarSelected(0));
    EXPECT_FALSE(sets[0]->isBarSelected(1));
    EXPECT_EQ(sets[1]->selectedColor(), QColor::fromRgb(AlertBarRgb));
    // value(0) yields a null pointer when the chart has no horizontal axis, which the assertion
    // below catches before the axis is used.
    auto* axis = static_cast<QBarCategoryAxis*>(form.ChartView->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->categories(), (QStringList{"120", "140"}));
}

TEST_F(ExportForms, MarkAlertsFillsOnlyAlertCellsAndClearsOldOnes)
{
    QTableWidget grid(3, 2);
    // A table widget has no item in a cell until one is set, and item() would return null below.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) grid.setItem(r, c, new QTableWidgetItem);
    grid.item(2, 1)->setBackground(Qt::red); // left from an earlier species
    TTable table;
    table.Columns.resize(2);
    table.AddRow({TTableCell::Of(1), TTableCell::Of(2)}, 1);
    table.AddRow({TTableCell::Of(1), TTableCell::Of(2)}, 2);
    table.Rows[0][1].Alert = true;
    MarkAlerts(grid, table, 1);
    EXPECT_EQ(grid.item(1, 1)->background().color(), QColor::fromRgb(AlertFillRgb));
    // The old red must be gone altogether: NoBrush means the cell falls back to the view's own
    // background instead of being painted white.
    EXPECT_EQ(grid.item(2, 1)->background().style(), Qt::NoBrush);
    EXPECT_EQ(grid.item(1, 0)->background().style(), Qt::NoBrush);
}

} // namespace
} // namespace tembrook
