/*
 * Builds an xlsx workbook in memory, without compression or a ZIP library. A sheet collects cells
 * by row and column and turns them into worksheet XML; the package step adds the parts that tie
 * the sheets together, and the ZIP step packs them into one byte array. Rows and columns count
 * from 1. Timestamps are fixed, so the same sheets give the same bytes.
 */
#include "Xlsx.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace tembrook {

namespace {

// Escapes angle brackets, ampersands and double quotes, but not single quotes, so attributes built
// with it must be double-quoted, as the sheet name is.
QByteArray Escaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

// 17 significant digits bring back the same double when read; 0.1 is written as
// 0.10000000000000001. The longest finite value takes 24 characters, well inside the buffer.
QByteArray NumberText(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The CRC-32 that ZIP uses, taken a byte at a time; the text 123456789 gives 0xCBF43926.
std::uint32_t Crc32(const QByteArray& bytes)
{
    // Built on the first call and kept for later ones.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) crc = table[(crc ^ static_cast<std::uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Low byte first, as ZIP requires: 0x0800 becomes 00 08. Bits above the lowest 16 are dropped.
void Put16(QByteArray& out, std::uint32_t v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

// Low half first, so 0x04034b50 comes out as 50 4b 03 04, the bytes that open a ZIP file.
void Put32(QByteArray& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

constexpr const char* XmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* MainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Used both as the namespace of the r: prefix and, with a suffix added, as the type of each
// relationship.
constexpr const char* RelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

} // namespace

// Base 26 without a zero digit, hence the c - 1 in both places: 26 gives Z, and 28 gives B, then A
// in front, so AB. Zero or less gives an empty string.
QString ColumnName(int col)
{
    QString letters;
    for (int c = col; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

// With absolute set, row 3 and column 28 give $AB$3; the dollar fixes both parts.
QString CellRef(int row, int col, bool absolute)
{
    const QString dollar = absolute ? QStringLiteral("$") : QString();
    return dollar + ColumnName(col) + dollar + QString::number(row);
}

// Writing to a cell again replaces its content and its kind.
void TXlsxSheet::Number(int row, int col, double value) { rows[row][col] = TCell{TCell::Number, value, {}}; }
void TXlsxSheet::Text(int row, int col, const QString& text) { rows[row][col] = TCell{TCell::Text, 0, text}; }
// The text goes into the f element as given, where the format expects no leading equals sign.
void TXlsxSheet::Formula(int row, int col, const QString& formula) { rows[row][col] = TCell{TCell::Formula, 0, formula}; }

QByteArray TXlsxSheet::Xml() const
{
    QByteArray xml = XmlHead;
    xml += QByteArray("<worksheet xmlns=\"") + MainNs + "\"><sheetData>";
    // Rows and cells are written in the order the containers yield them.
    for (const auto& [row, cells] : rows) {
        xml += "<row r=\"" + QByteArray::number(row) + "\">";
        for (const auto& [col, cell] : cells) {
            const QByteArray ref = CellRef(row, col).toUtf8();
            switch (cell.Kind) {
            case TCell::Number: xml += "<c r=\"" + ref + "\"><v>" + NumberText(cell.Value) + "</v></c>"; break;
            // Inline strings keep the text inside the sheet, so the package needs no
            // shared-strings part.
            case TCell::Text: xml += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + Escaped(cell.Content) + "</t></is></c>"; break;
            // No cached result is written; the workbook's fullCalcOnLoad flag makes the reader
            // compute it.
            case TCell::Formula: xml += "<c r=\"" + ref + "\"><f>" + Escaped(cell.Content) + "</f></c>"; break;
            }
        }
        xml += "</row>";
    }
    xml += "</sheetData></worksheet>\n";
    return xml;
}

QByteArray XlsxPackage(const std::vector<TXlsxSheet>& sheets)
{
    QByteArray types = XmlHead;
    types += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    QByteArray book = XmlHead;
    book += QByteArray("<workbook xmlns=\"") + MainNs + "\" xmlns:r=\"" + RelNs + "\"><sheets>";
    QByteArray bookRels = XmlHead;
    bookRels += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    std::vector<std::pair<QString, QByteArray>> parts;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // One number links the part name, sheetId and relationship id of a sheet: the first is
        // sheet1.xml, 1 and rId1. A mismatch would leave the workbook pointing at a part that
        // isn't there.
        const QByteArray n = QByteArray::number(static_cast<qulonglong>(i + 1));
        types += "<Override PartName=\"/xl/worksheets/sheet" + n +
                 ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        book += "<sheet name=\"" + Escaped(sheets[i].Name()) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        // The target is relative to the workbook's own folder, so it resolves to xl/worksheets.
        bookRels += QByteArray("<Relationship Id=\"rId") + n + "\" Type=\"" + RelNs + "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        parts.emplace_back(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), sheets[i].Xml());
    }
    types += "</Types>\n";
    book += "</sheets><calcPr fullCalcOnLoad=\"1\"/></workbook>\n";
    bookRels += "</Relationships>\n";
    QByteArray rootRels = XmlHead;
    rootRels += QByteArray("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                           "<Relationship Id=\"rId1\" Type=\"") + RelNs + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>\n";

    std::vector<std::pair<QString, QByteArray>> entries{
        {QStringLiteral("[Content_Types].xml"), types},
        {QStringLiteral("_rels/.rels"), rootRels},
        {QStringLiteral("xl/workbook.xml"), book},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), bookRels},
    };
    entries.insert(entries.end(), parts.begin(), parts.end());
    return ZipStored(entries);
}

// Writes each entry as a local header followed by its data, while collecting a matching record for
// the central directory that goes after the last entry. Sizes and offsets are 32-bit and the entry
// count 16-bit, so the archive must stay below 4 GiB and 65536 entries.
QByteArray ZipStored(const std::vector<std::pair<QString, QByteArray>>& entries)
{
    constexpr std::uint32_t DosTime = 0;            // fixed, so the output is reproducible
    constexpr std::uint32_t DosDate = (1 << 5) | 1; // 1980-01-01
    QByteArray zip;
    QByteArray directory;
    for (const auto& [name, data] : entries) {
        const QByteArray fileName = name.toUtf8();
        const std::uint32_t crc = Crc32(data);
        const auto size = static_cast<std::uint32_t>(data.size());
        // Taken before the local header is appended, because the directory must point at that
        // header.
        const auto offset = static_cast<std::uint32_t>(zip.size());
        Put32(zip, 0x04034b50);
        Put16(zip, 20);          // version needed
        Put16(zip, 0x0800);      // UTF-8 names
        Put16(zip, 0);           // stored
        Put16(zip, DosTime);
        Put16(zip, DosDate);
        Put32(zip, crc);
        // Compressed and uncompressed size are equal, since the data is stored as it is.
        Put32(zip, size);
        Put32(zip, size);
        Put16(zip, static_cast<std::uint32_t>(fileName.size()));
        Put16(zip, 0);
        zip += fileName;
        zip += data;

        // Repeats the local header's values, which must agree with it, and adds the fields only
        // the directory has.
        Put32(directory, 0x02014b50);
        Put16(directory, 20);    // made by
        Put16(directory, 20);
        Put16(directory, 0x0800);
        Put16(directory, 0);
        Put16(directory, DosTime);
        Put16(directory, DosDate);
        Put32(directory, crc);
        Put32(directory, size);
        Put32(directory, size);
        Put16(directory, static_cast<std::uint32_t>(fileName.size()));
        Put16(directory, 0);     // extra
        Put16(directory, 0);     // comment
        Put16(directory, 0);     // disk
        Put16(directory, 0);     // internal attributes
        Put32(directory, 0);     // external attributes
        Put32(directory, offset);
        directory += fileName;
    }
    // Read before the directory is appended, so it marks where the directory starts.
    const auto directoryOffset = static_cast<std::uint32_t>(zip.size());
    zip += directory;
    // End record, from which readers find the directory. The two zeros are disk numbers, the count
    // appears once for this disk and once in total, and the last zero means no archive comment.
    Put32(zip, 0x06054b50);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, static_cast<std::uint32_t>(entries.size()));
    Put16(zip, static_cast<std::uint32_t>(entries.size()));
    Put32(zip, static_cast<std::uint32_t>(directory.size()));
    Put32(zip, directoryOffset);
    Put16(zip, 0);
    return zip;
}

} // namespace tembrook
