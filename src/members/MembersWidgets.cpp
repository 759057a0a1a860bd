/*
 * Provides the window flags, the table and the radio group shared by the member windows. The grid
 * creates an item for every cell at construction, and its later methods dereference those items
 * without a null check, so items must not be taken out. The radio group separates selection by
 * code, which is silent, from selection by click, which emits Click.
 */
#include "members/MembersWidgets.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHeaderView>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tembrook {

void ApplyMemberWindowFlags(QWidget& window)
{
    // A tool window of the main window stays above it; alone (tests) it is a plain window.
    const Qt::WindowFlags flags = (window.parentWidget() ? Qt::Tool : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                  Qt::WindowCloseButtonHint;
    // Qt hides a window when its flags are set, so a visible window is left alone and equal flags
    // are not set again.
    if (window.windowFlags() != flags && !window.isVisible()) window.setWindowFlags(flags);
}

TMembersGrid::TMembersGrid(int rows, int columns, int fixedRows, int fixedColumns, QWidget* parent)
    : QTableWidget(rows, columns, parent), fixedRows(fixedRows), fixedColumns(fixedColumns)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // The style's own minimum would otherwise keep small sections from taking the size asked for.
    verticalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setMinimumSectionSize(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing into the selected cell replaces its value, as in a spreadsheet;
    // a double click or F2 edits it in place. A click on the selected cell
    // does not open an editor: its delayed opening raced the typing.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    const QColor fixedColour = palette().color(QPalette::Button);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            auto* item = new QTableWidgetItem;
            if (r < fixedRows || c < fixedColumns) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(fixedColour);
            } else {
                // Without the editable flag the edit triggers above have no effect;
                // SetEditableColumns adds it later.
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
            setItem(r, c, item);
        }
    }
    // Start on the first cell the user may select, never on a fixed one.
    if (fixedRows < rows && fixedColumns < columns) setCurrentCell(fixedRows, fixedColumns);
}

void TMembersGrid::SetDefaultSizes(int columnWidth, int rowHeight)
{
    horizontalHeader()->setDefaultSectionSize(columnWidth);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    for (int c = 0; c < columnCount(); ++c) setColumnWidth(c, columnWidth);
    // This overwrites individual heights and shows hidden rows again when rowHeight is positive,
    // so call it before setting single rows.
    for (int r = 0; r < rowCount(); ++r) SetRowHeight(r, rowHeight);
}

void TMembersGrid::SetEditableColumns(std::initializer_list<int> columns)
{
    // Flags are only added here: a column made editable by an earlier call stays editable.
    for (int c : columns) {
        if (c < fixedColumns) continue;
        for (int r = fixedRows; r < rowCount(); ++r)
            item(r, c)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    }
}

QString TMembersGrid::Cell(int column, int row) const { return item(row, column)->text(); }

// A changed text emits the table's cellChanged signal just as typing does, so a handler that
// writes cells has to expect being called again.
void TMembersGrid::SetCell(int column, int row, const QString& text) { item(row, column)->setText(text); }

void TMembersGrid::SetRow(int row, const QStringList& cells)
{
    // Missing cells are cleared so that no text of the previous row content remains; surplus cells
    // are ignored.
    for (int c = 0; c < columnCount(); ++c) SetCell(c, row, c < cells.size() ? cells[c] : QString());
}

void TMembersGrid::SetText(const TGridText& text)
{
    // Grid rows beyond the end of the text keep what they show.
    for (int r = 0; r < rowCount() && r < static_cast<int>(text.size()); ++r) SetRow(r, text[static_cast<std::size_t>(r)]);
}

void TMembersGrid::SetRowHeight(int row, int height)
{
    // Zero height is expressed as hidden, which is why RowHeight asks for the hidden state first
    // instead of reading the header's stored size.
    setRowHidden(row, height <= 0);
    if (height > 0) setRowHeight(row, height);
}

int TMembersGrid::RowHeight(int row) const { return isRowHidden(row) ? 0 : rowHeight(row); }

void TMembersGrid::CommitEdit()
{
    if (state() != QAbstractItemView::EditingState) return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        // Committing comes first because closing discards the editor with its text. The text goes
        // through the delegate's setModelData, so a delegate may still refuse it and leave the
        // cell as it was.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

TMembersRadioGroup::TMembersRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), buttons(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 4);
    layout->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        // The button's id is its item index, so checkedId can serve directly as ItemIndex, with -1
        // when nothing is checked.
        buttons->addButton(button, i);
        layout->addWidget(button);
    }
    SetItemIndex(0);
    // A change of selection is the click; clicking the selected item again changes nothing.
    connect(buttons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        // One change toggles two buttons, the old one off and the new one on; passing on only the
        // checked one gives a single Click.
        if (checked) emit Click();
    });
}

int TMembersRadioGroup::ItemIndex() const { return buttons->checkedId(); }

void TMembersRadioGroup::SetItemIndex(int index)
{
    // Only the button group is silenced, so the buttons still repaint and uncheck each other. An
    // index without a button leaves the selection unchanged.
    const QSignalBlocker blocker(buttons);
    if (QAbstractButton* b = buttons->button(index)) b->setChecked(true);
}

void TMembersRadioGroup::ClickItem(int index)
{
    // Unlike SetItemIndex this leaves signals on, so handlers connected to Click run before it
    // returns if they are directly connected.
    if (QAbstractButton* b = buttons->button(index)) b->click();
}

} // namespace tembrook
