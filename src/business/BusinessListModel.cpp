/*
 * Holds a fixed number of text lines, each paired with the entry it stands for, and serves them to
 * Qt views and to direct callers. Writers replace text and entry together, so the two stay in
 * step, and then notify the views: a data change for edited lines, a reset when the whole content
 * or the line count changes. Line numbers out of range are tolerated throughout.
 */
#include "business/BusinessListModel.h"

#include <algorithm>

namespace tembrook {

TBusinessListModel::TBusinessListModel(int usableLines, const QStringList& initial)
    : lines(static_cast<std::size_t>(std::max(usableLines, 0)))
{
    for (int i = 0; i < Count() && i < initial.size(); ++i) lines[static_cast<std::size_t>(i)].Text = initial[i];
}

int TBusinessListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: items have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : Count();
}

QVariant TBusinessListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count()) return {};
    const TListLine& line = lines[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole: return line.Text;
    // An invalid variant tells the view there is no tooltip to show.
    case Qt::ToolTipRole: return line.Entry.Tip.isEmpty() ? QVariant() : QVariant(line.Entry.Tip);
    case KindRole: return line.Entry.Kind;
    case IndexRole: return line.Entry.Index;
    default: return {};
    }
}

QString TBusinessListModel::Line(int line) const
{
    return (line >= 0 && line < Count()) ? lines[static_cast<std::size_t>(line)].Text : QString();
}

TListEntry TBusinessListModel::Entry(int line) const
{
    // The default entry has Kind -1, so it counts as neither header nor business.
    return (line >= 0 && line < Count()) ? lines[static_cast<std::size_t>(line)].Entry : TListEntry{};
}

QStringList TBusinessListModel::Lines() const
{
    QStringList texts;
    texts.reserve(Count());
    for (const TListLine& line : lines) texts << line.Text;
    return texts;
}

void TBusinessListModel::SetLine(int line, const QString& text, const TListEntry& entry)
{
    if (line < 0 || line >= Count()) return;
    lines[static_cast<std::size_t>(line)] = {text, entry};
    const QModelIndex at = index(line);
    emit dataChanged(at, at);
}

void TBusinessListModel::ClearLines(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, Count() - 1);
    // Also catches an empty model, where last becomes -1. With 10 lines, clearing 7..20 empties
    // 7..9.
    if (first > last) return;
    for (int i = first; i <= last; ++i) lines[static_cast<std::size_t>(i)] = {};
    emit dataChanged(index(first), index(last));
}

void TBusinessListModel::Fill(const std::vector<TListLine>& filled)
{
    beginResetModel();
    const std::size_t count = lines.size();
    // The usable count was taken beforehand because assign changes the size; the resize below
    // restores it. With 10 usable lines, 3 filled ones leave 7 empty, and of 12 the first 10 are
    // kept.
    lines.assign(filled.begin(), filled.begin() + static_cast<std::ptrdiff_t>(std::min(count, filled.size())));
    lines.resize(count);
    endResetModel();
}

void TBusinessListModel::SetCount(int usableLines)
{
    usableLines = std::max(usableLines, 0);
    // An unchanged count skips the reset, which would make views drop their selection.
    if (usableLines == Count()) return;
    beginResetModel();
    lines.resize(static_cast<std::size_t>(usableLines));
    endResetModel();
}

} // namespace tembrook
