/*
 * Turns cells and rows of a table into text. CellText gives the plain form, GroupedCellText
 * differs from it only for numbers in number columns, and TabSeparated joins rows of finished
 * strings. TableLinesTabSeparated picks rows by source line, formats them through CellText and
 * puts the header row in front.
 */
#include "export/Table.h"

#include <QLocale>

namespace tembrook {

QString TTableColumn::Header() const
{
    return Unit.isEmpty() ? Name : Name + u'(' + Unit + u')';
}

QString GroupedNumber(double value, int decimals)
{
    // The C locale's digits and point with the English grouping, whatever the user's locale.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(value, 'f', decimals);
}

QString GroupedCellText(const TTableColumn& column, const TTableCell& cell)
{
    if (cell.Number && column.IsNumber()) return GroupedNumber(*cell.Number, column.Decimals);
    return CellText(column, cell);
}

QString CellText(const TTableColumn& column, const TTableCell& cell)
{
    if (cell.Number && column.IsNumber()) return QString::number(*cell.Number, 'f', column.Decimals);
    // A number in a text column has no decimals to follow, so it gets up to 15 significant digits:
    // 1234.5 reads "1234.5".
    if (cell.Number) return QString::number(*cell.Number, 'g', 15);
    return cell.Text;
}

namespace {
QString OneLine(QString text)
{
    for (QChar& c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r') c = u' ';
    return text;
}

QStringList HeaderCells(const TTable& table)
{
    QStringList cells;
    for (const TTableColumn& column : table.Columns) cells << column.Header();
    return cells;
}
} // namespace

QString TabSeparated(const std::vector<QStringList>& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0) text += u'\t';
            text += OneLine(row[c]);
        }
        text += u'\n';
    }
    return text;
}

QString TableLinesTabSeparated(const TTable& table, int firstLine, int lastLine)
{
    std::vector<QStringList> rows;
    // Rows and SourceLines run in parallel; stopping at the shorter one keeps r valid for both.
    for (std::size_t r = 0; r < table.Rows.size() && r < table.SourceLines.size(); ++r) {
        const int line = table.SourceLines[r];
        if (line < firstLine || line > lastLine) continue;
        QStringList cells;
        for (std::size_t c = 0; c < table.Columns.size(); ++c)
            cells << (c < table.Rows[r].size() ? CellText(table.Columns[c], table.Rows[r][c]) : QString());
        rows.push_back(cells);
    }
    // Tested before the header goes in: a range without rows must give an empty string, which
    // LineSelectionText takes as its cue to copy the lines' own text.
    if (rows.empty()) return {};
    rows.insert(rows.begin(), HeaderCells(table));
    return TabSeparated(rows);
}

} // namespace tembrook
