/*
 * Builds an .xlsx workbook with libxlsxwriter and routes each export kind to its writer. TableXlsx
 * creates the book in a temporary folder, has FillSheet enter title, headers and cells with
 * formats from TFormats, closes the book and only then reads the file back as bytes.
 * WriteTableFile gets the bytes for the requested kind and hands them to WriteFileAtomically.
 */
#include "export/TableWriters.h"

#include "platform/FileWrite.h"

#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <utility>
#include <xlsxwriter.h>

namespace tembrook {

namespace {
// Rows count from 0 as in libxlsxwriter, so TitleRow is row 1 of the spreadsheet and the first
// data row is row 3.
constexpr int TitleRow = 0;
constexpr int HeaderRow = 1;
constexpr int FirstDataRow = 2;

// "0", "0.0", "0.00000": the format that shows a column's decimals.
QByteArray NumberFormat(int decimals)
{
    if (decimals <= 0) return "0";
    return "0." + QByteArray(decimals, '0');
}

// Excel refuses sheet names longer than 31 characters or holding []:*?/\.
QByteArray SheetName(const TTable& table)
{
    QString name = table.SheetName.isEmpty() ? table.Title : table.SheetName;
    for (QChar& c : name)
        if (QStringLiteral("[]:*?/\\").contains(c)) c = u' ';
    // Trimming follows the replacement so that blanks left by forbidden characters at the ends go
    // too: "[A/B]" becomes "A B". A name made only of such characters ends up empty and falls back
    // to "Sheet1".
    name = name.trimmed().left(31);
    return name.isEmpty() ? QByteArray("Sheet1") : name.toUtf8();
}

// Formats live in the workbook; one per number format and alert state.
class TFormats {
public:
    // The pointers kept here belong to the workbook, so the object must not be used after
    // workbook_close, which frees them.
    explicit TFormats(lxw_workbook* book) : book(book) {}

    // decimals is the column's Decimals; a negative value, as in a text column, leaves the number
    // format unset. The cache keeps the workbook to at most two cell formats per distinct value,
    // however many cells there are.
    lxw_format* Cell(int decimals, bool alert)
    {
        const auto key = std::make_pair(decimals, alert);
        if (const auto found = formats.find(key); found != formats.end()) return found->second;
        lxw_format* format = workbook_add_format(book);
        if (decimals >= 0) format_set_num_format(format, NumberFormat(decimals).constData());
        if (alert) {
            format_set_bg_color(format, AlertFillRgb);
            format_set_font_color(format, AlertTextRgb);
        }
        formats.emplace(key, format);
        return format;
    }
    lxw_format* Bold()
    {
        if (!bold) {
            bold = workbook_add_format(book);
            format_set_bold(bold);
        }
        return bold;
    }

private:
    lxw_workbook* book;
    std::map<std::pair<int, bool>, lxw_format*> formats;
    lxw_format* bold = nullptr;
};

// Spreadsheet cells break lines with LF alone; a CR is stored escaped as "_x000D_",
// which some readers show literally.
QByteArray CellString(const QString& text)
{
    QString cell = text;
    cell.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return cell.toUtf8();
}

void FillSheet(lxw_worksheet* sheet, TFormats& formats, const TTable& table)
{
    const auto columnCount = static_cast<lxw_col_t>(table.Columns.size());
    for (lxw_col_t c = 0; c < columnCount; ++c) {
        const TTableColumn& column = table.Columns[c];
        worksheet_set_column(sheet, c, c, column.Width, nullptr);
        worksheet_write_string(sheet, HeaderRow, c, CellString(column.Header()).constData(), formats.Bold());
    }
    worksheet_write_string(sheet, TitleRow, 0, CellString(table.Title).constData(), formats.Bold());
    // Title and header rows stay in view while the data scrolls; no column is frozen.
    worksheet_freeze_panes(sheet, FirstDataRow, 0);
    for (std::size_t r = 0; r < table.Rows.size(); ++r) {
        const auto row = static_cast<lxw_row_t>(FirstDataRow + r);
        const TTableRow& cells = table.Rows[r];
        // Cells beyond the last column are dropped, and those missing from a short row stay
        // unwritten.
        for (lxw_col_t c = 0; c < columnCount && c < cells.size(); ++c) {
            const TTableColumn& column = table.Columns[c];
            const TTableCell& cell = cells[c];
            lxw_format* format = formats.Cell(column.Decimals, cell.Alert);
            // A number takes precedence over Text and is stored unrounded: the format limits only
            // the digits shown, whereas CSV and JSON round the value in a number column. An empty
            // alert cell is written as a blank, since a cell that is not written could not carry
            // the red fill.
            if (cell.Number)
                worksheet_write_number(sheet, row, c, *cell.Number, format);
            else if (!cell.Text.isEmpty())
                worksheet_write_string(sheet, row, c, CellString(cell.Text).constData(), format);
            else if (cell.Alert)
                worksheet_write_blank(sheet, row, c, format);
        }
    }
}
} // namespace

TResult<QByteArray> TableXlsx(const TTable& table)
{
    // The folder and its contents are deleted when dir goes out of scope, so the bytes have to be
    // read before returning.
    QTemporaryDir dir;
    if (!dir.isValid()) return Failure(QStringLiteral("一時フォルダを作れません: ") + dir.errorString());
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("table.xlsx")));
    const QByteArray tmp = QFile::encodeName(dir.path());
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char*>(tmp.constData()); // libxlsxwriter's own scratch files stay private too
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    if (!book) return Failure(QStringLiteral("Excel ブックを作れません"));
    const QByteArray sheetName = SheetName(table);
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.constData());
    if (!sheet) sheet = workbook_add_worksheet(book, nullptr); // a name Excel refuses: keep the data, use "Sheet1"
    if (sheet) {
        TFormats formats(book);
        FillSheet(sheet, formats, table);
    }
    // The .xlsx file is put together only on closing, so reading it has to come after this.
    // Closing also frees the book with its sheets and formats; it is therefore called even when no
    // sheet could be added, and afterwards sheet is only compared with null.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR || !sheet)
        return Failure(QStringLiteral("Excel ブックを作れません: ") + QString::fromUtf8(lxw_strerror(closed)));
    QFile file(dir.filePath(QStringLiteral("table.xlsx")));
    if (!file.open(QIODevice::ReadOnly))
        return Failure(QStringLiteral("Excel ブックを読み戻せません: ") + file.errorString());
    return file.readAll();
}

TResult<> WriteTableFile(const TTable& table, TTableFile kind, const std::filesystem::path& path)
{
    switch (kind) {
    case TTableFile::CsvWithBom: return WriteFileAtomically(path, TableCsv(table, TCsvBom::With));
    case TTableFile::CsvWithoutBom: return WriteFileAtomically(path, TableCsv(table, TCsvBom::Without));
    case TTableFile::Json: return WriteFileAtomically(path, TableJson(table));
    case TTableFile::Xlsx: {
        const auto bytes = TableXlsx(table);
        // A workbook that could not be built is reported before anything is written to path.
        if (!bytes) return Failure(bytes.Error());
        return WriteFileAtomically(path, *bytes);
    }
    }
    // Each case above returns, so only a value outside the enumerators gets here.
    return Failure(QStringLiteral("未知のファイル形式"));
}

} // namespace tembrook
