#pragma once
#include "export/Table.h"
#include "map/HarvestMap.h"
#include "model/Region.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QTabWidget;
class QTableWidget;

namespace tembrook {

// Makes the predictions of these municipalities available in the region
// (through the log cache, as a job), then calls then(complete) on the window's
// thread unless context is gone: false when some failed (the loader has said
// why) or the job was cancelled. May call then at once.
using TSupplyLoader =
    std::function<void(const std::vector<int>& numbers, QObject* context, std::function<void(bool complete)> then)>;

// "圏域の供給": the logs the forests within 50/100/150 km of a municipality can
// give per diameter class, where they come from, and the woodsheds of the
// plants of one kind. Each grid exports from its context menu.
class TSupplyForm : public QWidget {
    Q_OBJECT
public:
    TSupplyForm(const TRegion& region, TSupplyLoader loader, QWidget* parent = nullptr);

    // Shows the supply of municipality no (0: none) within km.
    void ShowSupply(int no, int km);
    int Km() const { return km; }

    // What the grids show.
    TTable ClassTable() const;
    TTable SourceTable() const;
    TTable WoodshedTableShown() const;
    // What the main map is to colour by predicted logs, or nothing (distances).
    std::optional<THarvestMapOptions> HarvestMapShown() const;

    QLabel* TitleLbl;
    QButtonGroup* KmRG;
    QTabWidget* Pages;
    QTableWidget* ClassSG;
    QTableWidget* SourceSG;
    QComboBox* KindCB;
    QTableWidget* WoodshedSG;
    // The harvest map on the main window's map: on/off, species, diameter range.
    QCheckBox* HarvestMapCB;
    QComboBox* MapSpeciesCB;
    QComboBox* MapFromCB;
    QComboBox* MapToCB;

signals:
    // The harvest map was switched on, changed or switched off (nullopt).
    void HarvestMapChanged(const std::optional<tembrook::THarvestMapOptions>& options);

private:
    void Refresh();
    void ShowTables(); // of no and km, from the logs loaded so far
    void HarvestMapEdited();
    void RefreshWoodsheds();
    QTableWidget* AddGrid(const QString& page, std::function<TTable()> table, QWidget* holder = nullptr);

    const TRegion& region;
    TSupplyLoader loader;
    int no = 0;
    int km = 100;
    bool loaded = false;
    int refreshes = 0; // a load's answer counts only for the refresh that asked for it
};

// Fills a grid with a table: headers with units, numbers right-aligned as the export reads them.
void ShowTableInGrid(QTableWidget& grid, const TTable& table);

} // namespace tembrook
