/*
 * Decides which rows of the business table are shown and in what order. Each setter stores its
 * criterion and then invalidates the filter, which makes Qt ask filterAcceptsRow again; a row must
 * pass kind, distance and text together. Sorting and filtering read the model's raw roles where
 * the displayed text would compare wrongly, and equal rows fall back to their source row, which
 * carries the lists' order.
 */
#include "business/BusinessTableFilter.h"

namespace tembrook {

TBusinessTableFilter::TBusinessTableFilter(QObject* parent) : QSortFilterProxyModel(parent)
{
    setSortCaseSensitivity(Qt::CaseInsensitive);
}

void TBusinessTableFilter::SetKind(int newKind)
{
    kind = newKind;
    invalidateFilter();
}

void TBusinessTableFilter::SetText(const QString& newText)
{
    // Text of blanks alone becomes empty and so filters nothing.
    text = newText.trimmed();
    invalidateFilter();
}

void TBusinessTableFilter::SetWithinKm(std::optional<double> km)
{
    withinKm = km;
    invalidateFilter();
}

QString TBusinessTableFilter::CountText() const
{
    const int all = sourceModel() ? sourceModel()->rowCount() : 0;
    return QStringLiteral("%1 / %2 件").arg(rowCount()).arg(all);
}

int TBusinessTableFilter::RowOf(int businessKind, int index) const
{
    const auto* model = qobject_cast<const TBusinessTableModel*>(sourceModel());
    if (!model) return -1;
    const int source = model->RowOf(businessKind, index);
    if (source < 0) return -1;
    // A row that is filtered out maps to an invalid index, whose row() is -1, the same answer as
    // for an absent business.
    return mapFromSource(model->index(source, 0)).row();
}

bool TBusinessTableFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QAbstractItemModel* model = sourceModel();
    const auto cell = [&](int column) { return model->index(sourceRow, column, sourceParent); };
    if (kind >= 0 && cell(0).data(TBusinessTableModel::KindRole).toInt() != kind) return false;
    if (withinKm) {
        const QVariant km = cell(0).data(TBusinessTableModel::DistanceRole);
        // The limit is inclusive: exactly 30 km passes a limit of 30. Without a selected
        // municipality no row has a distance, so a limit then empties the table.
        if (!km.isValid() || km.toDouble() > *withinKm) return false;
    }
    if (text.isEmpty()) return true;
    for (int column : {TBusinessTableModel::NameColumn, TBusinessTableModel::MunicipalityColumn,
                       TBusinessTableModel::ProductsColumn, TBusinessTableModel::KindColumn})
        if (cell(column).data().toString().contains(text, Qt::CaseInsensitive)) return true;
    return false;
}

bool TBusinessTableFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // A descending sort asks lessThan(right, left): equal rows keep the lists' order either way.
    const bool descending = sortOrder() == Qt::DescendingOrder;
    // If source rows 2 and 5 are equal, a descending sort asks about 5 and 2; 5 > 2 answers true,
    // which puts row 2 first, just as in an ascending sort.
    const auto listOrder = [&] { return descending ? left.row() > right.row() : left.row() < right.row(); };
    const bool woodshed = TBusinessTableModel::IsWoodshedColumn(left.column());
    if (left.column() == TBusinessTableModel::DistanceColumn || woodshed) {
        // Numbers are compared instead of their text, in which 12.3 would come before 9.5.
        const int role = woodshed ? TBusinessTableModel::NumberRole : TBusinessTableModel::DistanceRole;
        const QVariant a = left.data(role);
        const QVariant b = right.data(role);
        // No road (no figure) sorts last in either order: the order flips the comparison, so flip it back here.
        if (a.isValid() != b.isValid()) return a.isValid() != descending;
        if (a.isValid() && a.toDouble() != b.toDouble()) return a.toDouble() < b.toDouble();
        return listOrder();
    }
    // Kinds sort by number, not by the name the column displays.
    if (left.column() == TBusinessTableModel::KindColumn) {
        const int a = left.data(TBusinessTableModel::KindRole).toInt();
        const int b = right.data(TBusinessTableModel::KindRole).toInt();
        if (a != b) return a < b;
        return listOrder();
    }
    const int order = QString::localeAwareCompare(left.data().toString(), right.data().toString());
    if (order != 0) return order < 0;
    return listOrder();
}

} // namespace tembrook
