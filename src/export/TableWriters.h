#pragma once
#include "export/Table.h"
#include "platform/Result.h"

#include <QByteArray>
#include <filesystem>
#include <optional>
#include <string>

namespace tembrook {

// Formats of the batch commands' --format option.
enum class TTableFormat { Text, Csv, Json };
// "text", "csv", "json"; nullopt for anything else.
std::optional<TTableFormat> ParseTableFormat(const std::string& name);

// Whether a CSV starts with the UTF-8 byte-order mark. Spreadsheet programs need
// it to read Japanese as UTF-8 (the windows' files); pipes and scripts do not want it.
enum class TCsvBom { With, Without };

// RFC 4180: a header row, then one record per row, CR LF line ends; a field is quoted
// when it holds a comma, a quote, CR or LF (quotes doubled). UTF-8.
QByteArray TableCsv(const TTable& table, TCsvBom bom);

// One JSON document (UTF-8, indented):
//   { "title": …, "municipality": { "number": N, "name": … },
//     "columns": [ { "key", "name", "unit" } … ], "units": { key: unit … },
//     "rows": [ { key: value … } … ] }
// Number cells are JSON numbers rounded to the column's decimals; a number column's
// word (" NG") is a string; an empty cell and a cell without a value (no road) are null. "municipality" is null when the
// table belongs to none.
QByteArray TableJson(const TTable& table);

// An .xlsx workbook of one sheet: the title (bold) in row 1, the headers (bold) in
// row 2, the rows below; column widths and number formats from the columns, alert
// cells filled red. libxlsxwriter writes only to files, so the book is built in a
// private temporary folder and its bytes returned.
TResult<QByteArray> TableXlsx(const TTable& table);

// The file kinds a window exports to.
enum class TTableFile { CsvWithBom, CsvWithoutBom, Json, Xlsx };
// Writes the table to `path` through the checked write path.
TResult<> WriteTableFile(const TTable& table, TTableFile kind, const std::filesystem::path& path);

} // namespace tembrook
