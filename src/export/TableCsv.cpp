/*
 * Writes a table as CSV bytes, with TableCsv laying out the records and AppendField encoding and
 * quoting each field, and maps format names to TTableFormat values.
 */
#include "export/TableWriters.h"

namespace tembrook {

namespace {
void AppendField(QByteArray& out, const QString& text)
{
    // The search can run on bytes, since UTF-8 never uses these ASCII values inside a multi-byte
    // character.
    const QByteArray bytes = text.toUtf8();
    const bool quote = bytes.contains(',') || bytes.contains('"') || bytes.contains('\r') || bytes.contains('\n');
    if (!quote) {
        out += bytes;
        return;
    }
    out += '"';
    // The field a"b comes out as "a""b".
    for (char c : bytes) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}
} // namespace

std::optional<TTableFormat> ParseTableFormat(const std::string& name)
{
    // The match is exact and case-sensitive: "CSV" gives nullopt.
    if (name == "text") return TTableFormat::Text;
    if (name == "csv") return TTableFormat::Csv;
    if (name == "json") return TTableFormat::Json;
    return std::nullopt;
}

QByteArray TableCsv(const TTable& table, TCsvBom bom)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(64 + table.Rows.size() * table.Columns.size() * 12));
    if (bom == TCsvBom::With) out += "\xEF\xBB\xBF";
    for (std::size_t c = 0; c < table.Columns.size(); ++c) {
        if (c > 0) out += ',';
        AppendField(out, table.Columns[c].Header());
    }
    out += "\r\n";
    for (const TTableRow& row : table.Rows) {
        // Counts over Columns, not over the row, so a short row keeps its commas: one cell x under
        // three columns gives x,, here.
        for (std::size_t c = 0; c < table.Columns.size(); ++c) {
            if (c > 0) out += ',';
            if (c < row.size()) AppendField(out, CellText(table.Columns[c], row[c]));
        }
        out += "\r\n";
    }
    return out;
}

} // namespace tembrook
