#pragma once
#include "export/Table.h"

#include <QWidget>
#include <vector>

class QChartView;
class QTableWidget;

namespace tembrook {

class TTableExport;

// Which columns of a table a bar chart draws: the category labels and one bar set per series column.
struct TBarColumns {
    int Category = 0;
    std::vector<int> Series;
    QString CategoryTitle; // x axis ("末口径級 (mm)")
    QString ValueTitle;    // y axis ("本数 (本)")
    std::vector<unsigned> Colours; // RGB of each series' bars; Qt's theme where missing
    QString AlertName;     // legend entry of the red alert bars ("不足"); none when empty
};

// A window showing a table as grouped bars (Qt Charts): one group per row, one bar
// per series column, alert cells as red bars. Its context menu exports the table.
class TTableChartForm : public QWidget {
    Q_OBJECT
public:
    TTableChartForm(const QString& caption, TBarColumns columns, QWidget* parent = nullptr);

    // Replaces the chart with the rows of `table`.
    void ShowTable(TTable table);
    const TTable& Table() const { return table; }

    QChartView* ChartView = nullptr;

private:
    TBarColumns columns;
    TTable table;
};

// Fills the alert cells of `grid` (row = the table row's source line, column = table
// column) and clears the others' fill; fixed cells keep theirs.
void MarkAlerts(QTableWidget& grid, const TTable& table, int firstFreeColumn);

} // namespace tembrook
