#pragma once
#include <QStyledItemDelegate>
#include <functional>

namespace tembrook {

// The cell editor of the required-count column. An entry that is no count (a
// sign, a decimal point, a letter, a tenth digit) is refused whole when it is
// committed: the cell keeps its old value and the reason is handed to
// `refused` (an empty reason once the text is a count again). The reason and a
// count above the row's largest producible one show in red while it is typed.
class TMemberCountDelegate : public QStyledItemDelegate {
public:
    // capacity(row): largest producible pieces of the row's member size.
    TMemberCountDelegate(std::function<int(int row)> capacity, std::function<void(const QString& reason)> refused,
                         QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    std::function<int(int row)> capacity;
    std::function<void(const QString& reason)> refused;
};

// Colours of a count above its maximum, in the grid and in its editor.
QColor OverMaximumText();
QColor OverMaximumBackground();

} // namespace tembrook
