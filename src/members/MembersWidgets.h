#pragma once
#include "members/BuzaiGrid.h"

#include <QGroupBox>
#include <QTableWidget>
#include <initializer_list>

class QButtonGroup;

namespace tembrook {

// Single border with minimize and system menu only. Re-applied before each showing, because
// re-parenting a window (setParent(parent, Qt::Window)) replaces its flags.
void ApplyMemberWindowFlags(QWidget& window);

// The string grid of the member windows: fixed (grey, read-only) leading rows and columns, cells addressed
// as (column, row), rows of height 0 hidden.
class TMembersGrid : public QTableWidget {
public:
    TMembersGrid(int rows, int columns, int fixedRows, int fixedColumns, QWidget* parent = nullptr);

    void SetDefaultSizes(int columnWidth, int rowHeight);
    // Only these non-fixed columns accept typing; by default none does.
    void SetEditableColumns(std::initializer_list<int> columns);

    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString& text);
    void SetRow(int row, const QStringList& cells);
    void SetText(const TGridText& text);
    // Height 0 hides the row.
    void SetRowHeight(int row, int height);
    int RowHeight(int row) const;
    // Stores an open cell editor's text into its cell.
    void CommitEdit();

private:
    int fixedRows;
    int fixedColumns;
};

// A captioned group of radio buttons, one per item, in one column; ItemIndex as the selection.
class TMembersRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TMembersRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);
    int ItemIndex() const;
    // Selects without emitting Click.
    void SetItemIndex(int index);
    // Selects as a user's click does (emits Click when the selection changes).
    void ClickItem(int index);

signals:
    void Click();

private:
    QButtonGroup* buttons;
};

} // namespace tembrook
