#include "business/BusinessTableModel.h"

namespace tembrook {

TBusinessTableModel::TBusinessTableModel(const TRegion& region, QObject* parent)
    : QAbstractTableModel(parent), region(region), rows(region, 0)
{
    shown = rows.All(kinds);
}

void TBusinessTableModel::SetRows(const TBusinessRows& newRows)
{
    rows = newRows;
    Rebuild();
}

void TBusinessTableModel::SetKinds(const TKindChecks& newKinds)
{
    if (newKinds == kinds) return; // a zoom or another option keeps the rows and the table's place
    kinds = newKinds;
    Rebuild();
}

void TBusinessTableModel::Rebuild()
{
    beginResetModel();
    shown = rows.All(kinds);
    endResetModel();
}

int TBusinessTableModel::RowOf(int kind, int index) const
{
    for (std::size_t r = 0; r < shown.size(); ++r)
        if (shown[r].Kind == kind && shown[r].Index == index) return static_cast<int>(r);
    return -1;
}

int TBusinessTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(shown.size());
}

int TBusinessTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TBusinessTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const TBusinessRow& row = RowAt(index.row());
    switch (role) {
    case KindRole: return row.Kind;
    case IndexRole: return row.Index;
    case LineRole: return row.Line;
    case DistanceRole: return row.Kyori ? QVariant(*row.Kyori) : QVariant();
    case ReachableRole: return row.Reachable();
    case Qt::TextAlignmentRole:
        return index.column() == DistanceColumn && row.Kyori ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::DisplayRole: break;
    default: return {};
    }
    const TSpec& spec = SpecOf(region, row);
    switch (index.column()) {
    case KindColumn: return KindName(row.Kind);
    case NameColumn: return spec.Name;
    case DistanceColumn:
        if (!rows.Measured()) return QString();
        return row.Kyori ? QString::number(*row.Kyori, 'f', 1) : NoRoadText();
    case MunicipalityColumn:
        return IsMunicipality(spec.ShichosonNo) ? region.ShichosonData[static_cast<std::size_t>(spec.ShichosonNo)].Name : QString();
    case CatalogueColumn: return row.Catalog ? QStringLiteral("有") : QString();
    case ProductsColumn: return spec.Seihin;
    default: return {};
    }
}

QVariant TBusinessTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case KindColumn: return QStringLiteral("種別");
    case NameColumn: return QStringLiteral("事業体名");
    case DistanceColumn: return QStringLiteral("距離(km)");
    case MunicipalityColumn: return QStringLiteral("所在市町村");
    case CatalogueColumn: return QStringLiteral("カタログ");
    case ProductsColumn: return QStringLiteral("製品");
    default: return {};
    }
}

} // namespace tembrook
