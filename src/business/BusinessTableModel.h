#pragma once
#include "business/BusinessRows.h"
#include "business/BusinessWoodsheds.h"
#include "business/Kojo.h"
#include "model/Region.h"

#include <QAbstractTableModel>
#include <optional>
#include <vector>

namespace tembrook {

// The business rows of a selection as a table for item views (QTableView, a
// sort/filter proxy): one row per business of the shown kinds, ordered as every
// list orders them (RowBefore). Display texts are the lists' words; the roles
// below give the values. Holds a copy of the rows; the region must outlive it.
class TBusinessTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The woodshed columns are empty until SetWoodsheds gives them figures.
    enum Column {
        KindColumn, NameColumn, DistanceColumn, MunicipalityColumn, CatalogueColumn,
        SupplyColumn, PlantsColumn, PerPlantColumn, ProductsColumn, ColumnCount
    };
    enum Role {
        KindRole = Qt::UserRole + 1, // int, 0..4
        IndexRole,                   // int, entry of region.Kojo[kind].Spec
        LineRole,                    // int, data line in Kojo.csv
        DistanceRole,                // double km; an invalid QVariant when no road reaches it or nothing is selected
        ReachableRole,               // bool
        NumberRole,                  // double of a woodshed column; an invalid QVariant when it has no figure
    };

    explicit TBusinessTableModel(const TRegion& region, QObject* parent = nullptr);

    // The rows of a new selection (the view is reset).
    void SetRows(const TBusinessRows& rows);
    // The kinds shown (all at first).
    void SetKinds(const TKindChecks& kinds);
    // The woodshed figures of every business for one reach, or none (the columns empty).
    void SetWoodsheds(std::optional<TBusinessWoodsheds> woodsheds);
    const std::optional<TBusinessWoodsheds>& Woodsheds() const { return woodsheds; }
    static bool IsWoodshedColumn(int column) { return column >= SupplyColumn && column <= PerPlantColumn; }

    const TBusinessRows& Rows() const { return rows; }
    const TBusinessRow& RowAt(int row) const { return shown[static_cast<std::size_t>(row)]; }
    // The model row of business region.Kojo[kind].Spec[index]; -1 when not shown.
    int RowOf(int kind, int index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void Rebuild();
    const TBusinessWoodshed* WoodshedOf(const TBusinessRow& row) const;
    QVariant WoodshedNumber(const TBusinessRow& row, int column) const;
    QString WoodshedTip(const TBusinessRow& row) const;

    const TRegion& region;
    TBusinessRows rows;
    TKindChecks kinds{true, true, true, true, true};
    std::vector<TBusinessRow> shown;
    std::optional<TBusinessWoodsheds> woodsheds;
};

} // namespace tembrook
