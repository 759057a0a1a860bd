#include "business/BusinessListView.h"

#include <QStyledItemDelegate>

namespace tembrook {

namespace {
// Lines at the list's fixed pitch, whatever the style's default row height.
class TLinePitchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), TBusinessListView::LinePitch};
    }
};
} // namespace

TBusinessListView::TBusinessListView(TBusinessListModel& model, QWidget* parent) : QListView(parent)
{
    setModel(&model);
    setItemDelegate(new TLinePitchDelegate(this));
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Several lines can be selected for copying; a click chooses the line's business.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setFrameShape(QFrame::NoFrame);
    // Long lines are cut at the edge; a list longer than its box can be scrolled.
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QFont listFont(QStringLiteral("Noto Sans CJK JP"));
    listFont.setPixelSize(11);
    setFont(listFont);
    setSpacing(0);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit LineClicked(index.row());
    });
}

QString TBusinessListView::Text() const
{
    QStringList lines;
    for (int row = 0; row < model()->rowCount(); ++row) lines << model()->index(row, 0).data().toString();
    return lines.join(u'\n');
}

QString TBusinessListView::LineText(int line) const
{
    return model()->index(line, 0).data().toString();
}

QRect TBusinessListView::LineRect(int line) const
{
    return visualRect(model()->index(line, 0));
}

void TBusinessListView::ClickLine(int line)
{
    const QModelIndex index = model()->index(line, 0);
    if (!index.isValid()) return;
    setCurrentIndex(index);
    emit clicked(index);
}

} // namespace tembrook
