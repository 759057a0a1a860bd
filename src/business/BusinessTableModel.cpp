/*
 * Presents the business rows to Qt's item views as a flat table, one row per business of the
 * checked kinds. SetRows and SetKinds rebuild the merged list in shown under a model reset,
 * whereas SetWoodsheds changes only cell contents and leaves the rows in place. data() answers the
 * custom roles with raw values for sorting, filtering and identification, and the display role
 * with formatted text. Woodshed figures are optional throughout: where a row has none, its cells
 * are blank and its tooltip is absent.
 */
#include "business/BusinessTableModel.h"

#include <QLocale>

namespace tembrook {

TBusinessTableModel::TBusinessTableModel(const TRegion& region, QObject* parent)
    : QAbstractTableModel(parent), region(region), rows(region, 0)
{
    // Filled directly, without a reset, because no view can be attached yet during construction.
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
    // The list may change only between these two calls, since views drop their indexes and
    // selection on a reset. The form's count also follows the resulting signal.
    beginResetModel();
    shown = rows.All(kinds);
    endResetModel();
}

void TBusinessTableModel::SetWoodsheds(std::optional<TBusinessWoodsheds> newWoodsheds)
{
    woodsheds = std::move(newWoodsheds);
    // The rows stay the same, so a data change is enough and views keep their selection. An empty
    // table is skipped because its last row would be -1, an invalid index.
    if (!shown.empty()) emit dataChanged(index(0, SupplyColumn), index(rowCount() - 1, PerPlantColumn));
    // The supply heading contains the reach in kilometres, so it changes along with the figures.
    emit headerDataChanged(Qt::Horizontal, SupplyColumn, PerPlantColumn);
}

const TBusinessWoodshed* TBusinessTableModel::WoodshedOf(const TBusinessRow& row) const
{
    if (!woodsheds) return nullptr;
    const TBusinessWoodshed* shed = woodsheds->Find(row.Kind, row.Index);
    // No figures at all, no entry for this business and an entry without a reach all become null,
    // so callers need a single check.
    return shed && shed->HasReach ? shed : nullptr;
}

QVariant TBusinessTableModel::WoodshedNumber(const TBusinessRow& row, int column) const
{
    const TBusinessWoodshed* shed = WoodshedOf(row);
    // The invalid value means "no figure", which the filter sorts last; a 0 would be ranked as a
    // real amount.
    if (!shed) return {};
    switch (column) {
    case SupplyColumn: return double(shed->Total);
    case PlantsColumn: return double(shed->Sharing);
    case PerPlantColumn: return shed->PerPlant;
    default: return {};
    }
}

QString TBusinessTableModel::WoodshedTip(const TBusinessRow& row) const
{
    const TBusinessWoodshed* shed = WoodshedOf(row);
    if (!shed) return {};
    const QLocale locale(QLocale::Japanese, QLocale::Japan);
    QStringList species;
    for (int s = 0; s < SpeciesCount; ++s)
        species << SpeciesName(s) + u' ' + locale.toString(qlonglong(shed->Logs[std::size_t(s)])) + u'本';
    // The last arg call fills %3 and %4 in one pass, so a percent sign in the species text cannot
    // be taken for a place marker.
    QString tip = QStringLiteral("%1km圏: %2市町村、丸太 %3本（%4）")
                      .arg(woodsheds->Km)
                      .arg(shed->Municipalities)
                      .arg(locale.toString(qlonglong(shed->Total)), species.join(QStringLiteral("、")));
    tip += u'\n' + (shed->SharingNames.isEmpty()
                        ? QStringLiteral("圏内に同種の事業体はほかにない")
                        : QStringLiteral("圏内の同種の事業体（ほか%1）: %2").arg(shed->SharingNames.size()).arg(shed->SharingNames.join(QStringLiteral("、"))));
    return tip;
}

int TBusinessTableModel::RowOf(int kind, int index) const
{
    // Searches the merged list, whose positions differ from those inside TBusinessRows as soon as
    // several kinds are shown. Businesses of an unchecked kind give -1.
    for (std::size_t r = 0; r < shown.size(); ++r)
        if (shown[r].Kind == kind && shown[r].Index == index) return static_cast<int>(r);
    return -1;
}

int TBusinessTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a cell, and cells of a flat table have no children.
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
    // Apart from NumberRole, the custom roles ignore the column, so the filter can ask column 0
    // and the form whichever cell is current.
    switch (role) {
    case KindRole: return row.Kind;
    case IndexRole: return row.Index;
    case LineRole: return row.Line;
    // No road gives an invalid value instead of a number, which the filter's distance limit and
    // sort both test for.
    case DistanceRole: return row.Kyori ? QVariant(*row.Kyori) : QVariant();
    case ReachableRole: return row.Reachable();
    case NumberRole: return WoodshedNumber(row, index.column());
    case Qt::ToolTipRole: {
        // The woodshed's details, on every column of the row once the figures are shown.
        const QString tip = WoodshedTip(row);
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::TextAlignmentRole:
        // Figures align right; the no-road text in the distance column keeps the default
        // alignment.
        return (index.column() == DistanceColumn && row.Kyori) || IsWoodshedColumn(index.column())
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant();
    case Qt::DisplayRole: break;
    default: return {};
    }
    const TSpec& spec = SpecOf(region, row);
    switch (index.column()) {
    case KindColumn: return KindName(row.Kind);
    case NameColumn: return spec.Name;
    case DistanceColumn:
        // Must precede the road check: without a selection Kyori is empty too, and each business
        // would claim to have no road.
        if (!rows.Measured()) return QString();
        return row.Kyori ? QString::number(*row.Kyori, 'f', 1) : NoRoadText();
    case MunicipalityColumn:
        // Guards the array index, as a business may lie outside every municipality.
        return IsMunicipality(spec.ShichosonNo) ? region.ShichosonData[static_cast<std::size_t>(spec.ShichosonNo)].Name : QString();
    case CatalogueColumn: return row.Catalog ? QStringLiteral("有") : QString();
    case ProductsColumn: return spec.Seihin;
    case SupplyColumn:
    case PlantsColumn:
    case PerPlantColumn: {
        const QVariant number = WoodshedNumber(row, index.column());
        if (!number.isValid()) return QString();
        // Rounds to whole numbers with digit grouping, so 1234.6 reads 1,235. Sorting uses the
        // unrounded NumberRole value, so cells that look equal can still be ordered.
        return QLocale(QLocale::Japanese, QLocale::Japan).toString(number.toDouble(), 'f', 0);
    }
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
    case SupplyColumn:
        // Names the reach only while figures are present; otherwise the heading stays general.
        return woodsheds ? QStringLiteral("%1km圏の供給量(本)").arg(woodsheds->Km) : QStringLiteral("圏内の供給量(本)");
    case PlantsColumn: return QStringLiteral("圏内同種工場数");
    case PerPlantColumn: return QStringLiteral("1工場あたり(本)");
    default: return {};
    }
}

} // namespace tembrook
