/*
 * Builds the JSON document of a table: TableJson gathers columns, units and rows, with CellValue
 * turning each cell into a number, a string or null, then adds the municipality and last the Extra
 * members.
 */
#include "export/TableWriters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace tembrook {

namespace {
QJsonValue CellValue(const TTableColumn& column, const TTableCell& cell)
{
    // Comes before the other tests because such a cell can carry words in Text, which must not
    // appear as a string value.
    if (cell.Null) return QJsonValue();
    if (cell.Number) {
        if (!std::isfinite(*cell.Number)) return QJsonValue(); // JSON has no NaN or infinity
        if (!column.IsNumber()) return *cell.Number;
        // Rounded to what the window shows, so 1/3 is 33.33333 and not 33.333333333333336.
        const double scale = std::pow(10.0, column.Decimals);
        // With 2 decimals, 3.14159 is scaled to 314.159, rounded to 314 and divided back to 3.14.
        return std::round(*cell.Number * scale) / scale;
    }
    if (cell.Text.isEmpty()) return QJsonValue();
    return cell.Text;
}
} // namespace

QByteArray TableJson(const TTable& table)
{
    QJsonArray columns;
    QJsonObject units;
    for (const TTableColumn& column : table.Columns) {
        columns.append(QJsonObject{{"key", column.Key}, {"name", column.Name}, {"unit", column.Unit}});
        units.insert(column.Key, column.Unit);
    }
    QJsonArray rows;
    for (const TTableRow& row : table.Rows) {
        QJsonObject fields;
        // Each row object gets the keys of all columns; cells missing from a short row become
        // null.
        for (std::size_t c = 0; c < table.Columns.size(); ++c)
            fields.insert(table.Columns[c].Key, c < row.size() ? CellValue(table.Columns[c], row[c]) : QJsonValue());
        rows.append(fields);
    }
    QJsonObject document{{"title", table.Title}, {"columns", columns}, {"units", units}, {"rows", rows}};
    if (table.ShichosonNo > 0)
        document.insert("municipality", QJsonObject{{"number", table.ShichosonNo}, {"name", table.ShichosonName}});
    else
        document.insert("municipality", QJsonValue());
    // Runs after the document's own members are in, so those win: an Extra entry named "rows" or
    // "municipality" is left out.
    for (auto it = table.Extra.begin(); it != table.Extra.end(); ++it)
        if (!document.contains(it.key())) document.insert(it.key(), it.value());
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

} // namespace tembrook
