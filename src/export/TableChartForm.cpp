/*
 * Draws a table as grouped bars in a window, and colours alert cells in a grid. ShowTable stores
 * the table, has BarChart build a whole new chart from it and swaps that into the view; the stored
 * table also feeds the export menu and the copied text. MarkAlerts does not use the window: it
 * works on a grid widget and a table passed in by the caller.
 */
#include "export/TableChartForm.h"

#include "export/TableExportMenu.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace tembrook {

namespace {
QChart* BarChart(const TTable& table, const TBarColumns& columns)
{
    auto* chart = new QChart;
    chart->setTitle(table.Title);
    chart->setAnimationOptions(QChart::NoAnimation); // redrawn at every selection: no delay
    // Rejects negative indexes and those past the last column. For the empty table passed by the
    // constructor even Category 0 fails, so neither series nor axes are built.
    const auto has = [&table](int c) { return c >= 0 && static_cast<std::size_t>(c) < table.Columns.size(); };
    if (!has(columns.Category) || !std::all_of(columns.Series.begin(), columns.Series.end(), has))
        return chart; // no table yet (nothing selected): the empty chart
    auto* series = new QBarSeries;
    QStringList categories;
    double top = 0;
    // A row may be shorter than Columns; the missing cell then reads as a default one, which gives
    // an empty label or a bar of height 0 without alert.
    const auto cellOf = [](const TTableRow& row, int c) {
        return static_cast<std::size_t>(c) < row.size() ? row[static_cast<std::size_t>(c)] : TTableCell{};
    };
    for (const TTableRow& row : table.Rows)
        categories << CellText(table.Columns[static_cast<std::size_t>(columns.Category)], cellOf(row, columns.Category));
    for (std::size_t i = 0; i < columns.Series.size(); ++i) {
        const int c = columns.Series[i];
        auto* set = new QBarSet(table.Columns[static_cast<std::size_t>(c)].Name);
        if (i < columns.Colours.size()) set->setColor(QColor::fromRgb(columns.Colours[i]));
        set->setSelectedColor(QColor::fromRgb(AlertBarRgb));
        for (std::size_t r = 0; r < table.Rows.size(); ++r) {
            const TTableCell cell = cellOf(table.Rows[r], c);
            // A cell without a number still adds a value, because bar r belongs to category r and
            // leaving one out would shift the later bars.
            const double value = cell.Number.value_or(0.0);
            set->append(value);
            top = std::max(top, value);
            // Alert bars are "selected" so they take the alert colour.
            if (cell.Alert) set->selectBar(static_cast<int>(r));
        }
        series->append(set);
    }
    chart->addSeries(series);
    if (!columns.AlertName.isEmpty()) {
        // A series without bars: only its legend entry shows, in the alert colour.
        auto* alert = new QBarSeries;
        auto* set = new QBarSet(columns.AlertName);
        set->setColor(QColor::fromRgb(AlertBarRgb));
        alert->append(set);
        chart->addSeries(alert);
    }
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    x->setTitleText(columns.CategoryTitle);
    // 29 classes side by side: a small font keeps "560" from being cut to "...".
    QFont small = x->labelsFont();
    small.setPointSize(7);
    x->setLabelsFont(small);
    auto* y = new QValueAxis;
    // top starts at 0 and only grows, so a table without positive values would leave the axis no
    // height; it then runs from 0 to 1.
    y->setRange(0, top > 0 ? top : 1);
    y->applyNiceNumbers(); // round tick values
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setTitleText(columns.ValueTitle);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // attachAxis works only when series and axis both belong to the chart already, so it has to
    // follow addSeries and addAxis.
    series->attachAxis(x);
    series->attachAxis(y);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}
} // namespace

TTableChartForm::TTableChartForm(const QString& caption, TBarColumns columns, QWidget* parent)
    : QWidget(parent, parent ? Qt::Tool : Qt::Window), columns(std::move(columns))
{
    setWindowTitle(caption);
    setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
    resize(960, 440);
    ChartView = new QChartView(this);
    ChartView->setRenderHint(QPainter::Antialiasing);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ChartView);
    // A child of ChartView, which deletes it, so no pointer is kept. Both callbacks read the table
    // member when called and so deliver what is shown at that moment; INT_MIN to INT_MAX lets
    // every row pass the line filter.
    new TTableExport(ChartView, [this]() -> std::optional<TTable> { return table; },
                     [this] { return TableLinesTabSeparated(table, INT_MIN, INT_MAX); });
    ShowTable({});
}

// Renumbers the source lines to 0, 1, 2 and so on, so Table() afterwards returns these and not the
// lines passed in.
void TTableChartForm::ShowTable(TTable newTable)
{
    table = std::move(newTable);
    // Every row shows in the chart, so a copy takes all of them.
    for (std::size_t r = 0; r < table.SourceLines.size(); ++r) table.SourceLines[r] = static_cast<int>(r);
    QChart* old = ChartView->chart();
    ChartView->setChart(BarChart(table, columns));
    delete old; // setChart leaves the old chart to us
}

void MarkAlerts(QTableWidget& grid, const TTable& table, int firstFreeColumn)
{
    const QBrush fill{QColor::fromRgb(AlertFillRgb)};
    const QBrush text{QColor::fromRgb(AlertTextRgb)};
    for (std::size_t r = 0; r < table.Rows.size() && r < table.SourceLines.size(); ++r) {
        const int row = table.SourceLines[r];
        for (std::size_t c = static_cast<std::size_t>(firstFreeColumn); c < table.Rows[r].size(); ++c) {
            // item() returns null for a cell without an item and for a row outside the grid, so
            // rows with source line -1 are skipped here.
            QTableWidgetItem* item = grid.item(row, static_cast<int>(c));
            if (!item) continue;
            const bool alert = table.Rows[r][c].Alert;
            // An empty brush returns the cell to the view's default look, which matters when the
            // same item showed an alert before.
            item->setBackground(alert ? fill : QBrush());
            item->setForeground(alert ? text : QBrush());
        }
    }
}

} // namespace tembrook
