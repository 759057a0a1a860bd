/*
 * Adds export and copying to a list or grid by means of an object attached to the view. Menu
 * entries and Ctrl+C end in the callbacks given to the constructor: Export asks source for a
 * table, then for a path, then writes the file, while CopySelection asks selection for text.
 * LineSelectionText and GridSelectionText produce such text, the first from table rows found by
 * line number, the second from the grid's own items.
 */
#include "export/TableExportMenu.h"

#include "platform/Message.h"
#include "platform/RememberedFolder.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QTableWidget>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <algorithm>

namespace tembrook {

// Static, so replacing it changes the dialog of every TTableExport.
TSavePathChooser TTableExport::ChooseSavePath = [](QWidget* parent, const QString& suggested, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, QString(), SaveFolder().Proposed(QDir::homePath(), suggested), filter);
};

// As a child of the view the object is destroyed along with it, so the raw view pointer needs no
// check in the methods.
TTableExport::TTableExport(QWidget* view, TTableSource source, TSelectionText selection)
    : QObject(view), view(view), source(std::move(source)), selection(std::move(selection))
{
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, &TTableExport::ShowMenu);
    view->installEventFilter(this);
}

void TTableExport::AddMenuAction(const QString& text, std::function<void()> triggered)
{
    extraActions.emplace_back(text, std::move(triggered));
}

// The menu is built anew for each request, so entries added by AddMenuAction appear the next time
// it opens. exec blocks until the menu closes, which is why it can live on the stack.
void TTableExport::ShowMenu(const QPoint& pos)
{
    QMenu menu(view);
    menu.addAction(QStringLiteral("コピー"), QKeySequence::Copy, this, &TTableExport::CopySelection);
    menu.addSeparator();
    menu.addAction(QStringLiteral("CSV に書き出す..."), this, &TTableExport::ExportCsv);
    menu.addAction(QStringLiteral("Excel ブックに書き出す..."), this, &TTableExport::ExportXlsx);
    if (!extraActions.empty()) menu.addSeparator();
    for (const auto& [text, triggered] : extraActions) menu.addAction(text, triggered);
    // Scroll areas report the position in their viewport's coordinates.
    const auto* area = qobject_cast<QAbstractScrollArea*>(view);
    menu.exec(area ? area->viewport()->mapToGlobal(pos) : view->mapToGlobal(pos));
}

void TTableExport::ExportCsv()
{
    Export(TTableFile::CsvWithBom, QStringLiteral(".csv"), QStringLiteral("CSV (*.csv)"));
}

void TTableExport::ExportXlsx()
{
    Export(TTableFile::Xlsx, QStringLiteral(".xlsx"), QStringLiteral("Excel ブック (*.xlsx)"));
}

void TTableExport::Export(TTableFile kind, const QString& extension, const QString& filter)
{
    // Fetched before the dialog opens: without a table the user is not asked for a path, and the
    // title supplies the suggested name.
    const std::optional<TTable> table = source();
    if (!table) return;
    QString suggested = table->Title;
    // Characters that file names cannot hold on Windows become underscores: the title "A/B: 1"
    // suggests "A_B_ 1".
    for (QChar& c : suggested)
        if (QStringLiteral("\\/:*?\"<>|").contains(c)) c = u'_';
    QString path = ChooseSavePath(view->window(), suggested + extension, filter);
    if (path.isEmpty()) return;
    if (!path.endsWith(extension, Qt::CaseInsensitive)) path += extension;
    const auto written = WriteTableFile(*table, kind, path.toStdString());
    // The folder is remembered only after a successful write, so a place that could not be written
    // does not become the next proposal.
    if (written)
        SaveFolder().Remember(path);
    else
        ShowMessage(written.Error());
}

void TTableExport::CopySelection()
{
    const QString text = selection();
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

// Qt sends ShortcutOverride before it looks for a matching shortcut; accepting it makes the keys
// arrive as an ordinary KeyPress, and that second event does the copying. Returning true keeps
// both events from the view. Without the first branch a shortcut on the same keys could take the
// press.
bool TTableExport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view) {
        // Claim Ctrl+C before the view's own copy (one cell, or the raw line text).
        if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            CopySelection();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QString LineSelectionText(const QAbstractItemView& list, const TTable& table)
{
    QModelIndexList chosen = list.selectionModel() ? list.selectionModel()->selectedIndexes() : QModelIndexList{};
    if (chosen.isEmpty() && list.currentIndex().isValid()) chosen << list.currentIndex();
    if (chosen.isEmpty()) return {};
    int first = chosen[0].row(), last = first;
    for (const QModelIndex& index : chosen) {
        first = std::min(first, index.row());
        last = std::max(last, index.row());
    }
    const QString rows = TableLinesTabSeparated(table, first, last);
    // The text is empty only when no table row falls in the range, so a selection that mixes
    // heading lines and rows yields just the rows under the column headers.
    if (!rows.isEmpty()) return rows;
    QStringList lines;
    for (int row = first; row <= last; ++row) lines << list.model()->index(row, 0).data().toString();
    return lines.join(u'\n');
}

QString GridSelectionText(const QTableWidget& grid)
{
    QList<QTableWidgetSelectionRange> ranges = grid.selectedRanges();
    // Nothing selected (the fixed cells cannot be): the current cell, if any.
    if (ranges.isEmpty() && grid.currentRow() >= 0 && grid.currentColumn() >= 0)
        ranges << QTableWidgetSelectionRange(grid.currentRow(), grid.currentColumn(), grid.currentRow(), grid.currentColumn());
    if (ranges.isEmpty()) return {};
    int top = ranges[0].topRow(), bottom = ranges[0].bottomRow();
    int left = ranges[0].leftColumn(), right = ranges[0].rightColumn();
    // Widens one rectangle around all ranges: rows 1 to 2 in column 0 plus row 4 in column 3 give
    // rows 1 to 4, columns 0 to 3, with the unselected cells between them.
    for (const QTableWidgetSelectionRange& range : ranges) {
        top = std::min(top, range.topRow());
        bottom = std::max(bottom, range.bottomRow());
        left = std::min(left, range.leftColumn());
        right = std::max(right, range.rightColumn());
    }
    std::vector<QStringList> rows;
    for (int r = top; r <= bottom; ++r) {
        if (grid.isRowHidden(r)) continue;
        QStringList cells;
        for (int c = left; c <= right; ++c) {
            const QTableWidgetItem* item = grid.item(r, c);
            // A cell without an item still adds an empty string, so the cells after it keep their
            // column.
            cells << (item ? item->text().trimmed() : QString());
        }
        rows.push_back(cells);
    }
    return TabSeparated(rows);
}

} // namespace tembrook
