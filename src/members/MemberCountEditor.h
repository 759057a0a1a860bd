#pragma once
#include <QStyledItemDelegate>
#include <functional>

namespace tembrook {

// The cell editor of the required-count column. Keys that can never make a
// count (a sign, a decimal point, a letter, a tenth digit) are refused as they
// are typed and the reason is handed to `refused`; a count above the row's
// largest producible one shows in red while it is typed.
class TMemberCountDelegate : public QStyledItemDelegate {
public:
    // capacity(row): largest producible pieces of the row's member size.
    TMemberCountDelegate(std::function<int(int row)> capacity, std::function<void(const QString& reason)> refused,
                         QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<int(int row)> capacity;
    std::function<void(const QString& reason)> refused;
};

// Colours of a count above its maximum, in the grid and in its editor.
QColor OverMaximumText();
QColor OverMaximumBackground();

} // namespace tembrook
