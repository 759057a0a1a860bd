#pragma once
#include <QJsonObject>
#include <array>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tembrook {

// One column of an exported table. Name is what the window calls the column,
// Unit goes into the header ("距離(km)") and into JSON; Key is the JSON field name.
struct TTableColumn {
    QString Key;       // ASCII field name in JSON ("distance")
    QString Name;      // header text without unit ("距離")
    QString Unit;      // "km", "本", "mm", "%" or empty
    int Decimals = -1; // digits after the point of a number column; -1 for a text column
    int Width = 10;    // spreadsheet column width in characters

    bool IsNumber() const { return Decimals >= 0; }
    // "距離(km)", or the bare name without a unit.
    QString Header() const;
};

// A cell: text for text columns; a number column holds Number, or only Text
// when the window shows a word there (" NG" in the resource grid).
struct TTableCell {
    QString Text;
    std::optional<double> Number;
    bool Alert = false; // a shortage: highlighted in windows and spreadsheets
    bool Null = false;  // no value: null in JSON; Text says why in words for text, CSV and sheets

    static TTableCell Of(const QString& text) { return {text, std::nullopt, false}; }
    static TTableCell Of(double number) { return {QString(), number, false}; }
    static TTableCell NullAs(const QString& words) { return {words, std::nullopt, false, true}; }
};

using TTableRow = std::vector<TTableCell>;

// Colours of an alert cell wherever a table is shown (grid, chart, spreadsheet): light red, dark red text.
constexpr unsigned AlertFillRgb = 0xFFC7CE;
constexpr unsigned AlertTextRgb = 0x9C0006;
constexpr unsigned AlertBarRgb = 0xD0312D; // a bar in a chart, strong enough beside the others
// Bars of the three species (larch, Todo fir, sugi), the same in the report and the windows.
constexpr std::array<unsigned, 3> SpeciesBarRgb{0xC27C3A, 0x3C8D5A, 0x4A78B5};

// What a list or grid shows, as plain rows: the one thing every writer
// (CSV, JSON, .xlsx, clipboard) formats.
struct TTable {
    QString Title;        // title row of the spreadsheet ("近隣事業体の一覧 07 北見沢町")
    QString SheetName;    // worksheet name (at most 31 characters, no []:*?/\)
    int ShichosonNo = 0;  // municipality the rows belong to, 0 = none
    QString ShichosonName;
    std::vector<TTableColumn> Columns;
    std::vector<TTableRow> Rows;
    // Per row: the line of the window's list showing it, -1 for none (Ctrl+C maps a line selection to rows).
    std::vector<int> SourceLines;
    // Further members of the JSON document beside title, municipality, columns,
    // units and rows (a reach's km and municipalities); CSV and .xlsx leave them out.
    QJsonObject Extra;

    void AddRow(TTableRow row, int sourceLine = -1)
    {
        Rows.push_back(std::move(row));
        SourceLines.push_back(sourceLine);
    }
};

// The text a cell reads as in CSV and on the clipboard: a number with the
// column's decimals ('.' as separator, no grouping), else the cell's text.
QString CellText(const TTableColumn& column, const TTableCell& cell);

// A number as people read it on screen and page: thousands separated
// ("26,294,983"), with `decimals` digits after the point.
QString GroupedNumber(double value, int decimals = 0);
// A table cell as windows and the report show it: CellText with the numbers grouped.
QString GroupedCellText(const TTableColumn& column, const TTableCell& cell);

// Rows of cells joined by tabs and ended by LF each; tabs and line breaks inside a
// cell become spaces so a spreadsheet pastes the same grid.
QString TabSeparated(const std::vector<QStringList>& rows);

// The header row and the rows of `table` whose source line lies in firstLine..lastLine,
// tab-separated; empty when no row is shown there.
QString TableLinesTabSeparated(const TTable& table, int firstLine, int lastLine);

} // namespace tembrook
