// The writers checked by readers nobody here wrote: python3's csv and json
// modules and openpyxl read the files the windows and batch commands write.
#include "export/TableWriters.h"
#include "platform/FileWrite.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tembrook {
namespace {

// Text that breaks naive writers: separators, quotes and line breaks inside cells, Japanese.
TTable TrickyTable()
{
    TTable table;
    table.Title = QStringLiteral("資源の状況 北見沢町 カラマツ");
    // The colon and square brackets are not allowed in an Excel sheet name, so the xlsx writer has
    // to replace them.
    table.SheetName = QStringLiteral("資源の状況: [試験]");
    table.ShichosonNo = 7;
    table.ShichosonName = QStringLiteral("北見沢町");
    table.Columns = {{"name", QStringLiteral("事業体名"), QString(), -1, 30},
                     {"distance", QStringLiteral("距離"), QStringLiteral("km"), 1, 10},
                     {"ratio", QStringLiteral("使用割合"), QStringLiteral("%"), 5, 13}};
    // 12.345 and 100/3 have more digits than their columns show. That separates the writers that
    // round, CSV and JSON with 12.3 and 33.33333, from xlsx, which keeps the full value.
    table.AddRow({TTableCell::Of(QStringLiteral("丸太, \"東\"製材")), TTableCell::Of(12.345), TTableCell::Of(100.0 / 3)});
    table.AddRow({TTableCell::Of(QStringLiteral("二行\r\n目")), TTableCell::Of(999.0), TTableCell::Of(QStringLiteral("NG"))});
    table.Rows.back()[2].Alert = true;
    // An empty text cell, and a number that rounds to "0.0" but must not be taken for empty.
    table.AddRow({TTableCell::Of(QString()), TTableCell::Of(0.04), TTableCell::Of(150.0)});
    table.Rows.back()[2].Alert = true;
    return table;
}

// The rows as our CSV means them: the header, then what each cell reads as.
const std::vector<QStringList> ExpectedFields = {
    {QStringLiteral("事業体名"), QStringLiteral("距離(km)"), QStringLiteral("使用割合(%)")},
    {QStringLiteral("丸太, \"東\"製材"), QStringLiteral("12.3"), QStringLiteral("33.33333")},
    {QStringLiteral("二行\r\n目"), QStringLiteral("999.0"), QStringLiteral("NG")},
    {QString(), QStringLiteral("0.0"), QStringLiteral("150.00000")},
};

// Each test writes a table into the temporary folder with Write, has the Python script read it
// with Read, and compares the JSON the script prints. Without the interpreter, the skip in SetUp
// keeps the test body from running.
class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFile::exists(QStringLiteral(TEMBROOK_PYTHON))) GTEST_SKIP() << "no " TEMBROOK_PYTHON;
        ASSERT_TRUE(dir.isValid());
    }
    // Runs read_table.py KIND FILE and returns what it printed.
    QJsonObject Read(const char* kind, const QString& file)
    {
        QProcess python;
        python.start(QStringLiteral(TEMBROOK_PYTHON), {QStringLiteral(TEMBROOK_READ_TABLE), QString::fromLatin1(kind), file});
        python.waitForFinished(60000);
        const QByteArray out = python.readAllStandardOutput();
        // EXPECT is used because gtest's ASSERT macros only work in functions returning void. If
        // the script prints no valid JSON, the parsed object is empty and the callers' checks fail
        // on it.
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(out).object();
    }
    QString Write(const TTable& table, TTableFile kind, const char* name)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        const auto written = WriteTableFile(table, kind, path.toStdString());
        EXPECT_TRUE(written.Ok()) << written.Error().toStdString();
        return path;
    }
    QTemporaryDir dir;
};

// toString() gives an empty string for a JSON value that isn't a string, so this suits the csv
// reader's output, where fields are text.
std::vector<QStringList> Rows(const QJsonArray& rows)
{
    std::vector<QStringList> out;
    for (const QJsonValue& row : rows) {
        QStringList fields;
        for (const QJsonValue& field : row.toArray()) fields << field.toString();
        out.push_back(fields);
    }
    return out;
}

TEST_F(ReaderTest, CsvReadsBackAsTheRowsWithAndWithoutByteOrderMark)
{
    for (const auto& [kind, bom] : {std::pair{TTableFile::CsvWithBom, true}, std::pair{TTableFile::CsvWithoutBom, false}}) {
        const QJsonObject read = Read("csv", Write(TrickyTable(), kind, bom ? "with.csv" : "without.csv"));
        EXPECT_EQ(read["bom"].toBool(), bom);
        // The rows must be the same in both cases; a byte order mark read as data would show up in
        // front of the first heading.
        EXPECT_EQ(Rows(read["rows"].toArray()), ExpectedFields);
    }
}

TEST_F(ReaderTest, JsonHasTheDocumentedFieldsAndTypedValues)
{
    const QJsonObject read = Read("json", Write(TrickyTable(), TTableFile::Json, "t.json"));
    EXPECT_TRUE(read["problems"].toArray().isEmpty()) << QJsonDocument(read["problems"].toArray()).toJson().toStdString();
    const QJsonObject doc = read["document"].toObject();
    EXPECT_EQ(doc["municipality"].toObject()["number"].toInt(), 7);
    EXPECT_EQ(doc["municipality"].toObject()["name"].toString(), QStringLiteral("北見沢町"));
    EXPECT_EQ(doc["units"].toObject()["distance"].toString(), QStringLiteral("km"));
    const QJsonArray rows = doc["rows"].toArray();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toObject()["name"].toString(), QStringLiteral("丸太, \"東\"製材"));
    EXPECT_DOUBLE_EQ(rows[0].toObject()["distance"].toDouble(), 12.3);   // rounded to the shown decimals
    EXPECT_DOUBLE_EQ(rows[0].toObject()["ratio"].toDouble(), 33.33333);
    EXPECT_EQ(rows[1].toObject()["ratio"].toString(), QStringLiteral("NG")); // a word stays a word
    EXPECT_TRUE(rows[2].toObject()["name"].isNull());                         // empty is null, not ""
}

TEST_F(ReaderTest, JsonOfATableWithoutMunicipalityHasNull)
{
    TTable table = TrickyTable();
    // The number alone decides: the name is still set, yet the municipality must come out as null.
    table.ShichosonNo = 0;
    const QJsonObject read = Read("json", Write(table, TTableFile::Json, "none.json"));
    EXPECT_TRUE(read["problems"].toArray().isEmpty());
    EXPECT_TRUE(read["document"].toObject()["municipality"].isNull());
}

TEST_F(ReaderTest, XlsxHasTitleHeadersValuesWidthsFormatsAndAlerts)
{
    const QJsonObject read = Read("xlsx", Write(TrickyTable(), TTableFile::Xlsx, "t.xlsx"));
    ASSERT_FALSE(read.isEmpty());
    // The colon, the space after it and the opening bracket become the three spaces in the middle.
    // The closing bracket leaves nothing at the end of the name.
    EXPECT_EQ(read["sheet"].toString(), QStringLiteral("資源の状況   試験")); // forbidden characters replaced
    // A3 is the first cell that scrolls, so the title in row 1 and the headings in row 2 stay in
    // view.
    EXPECT_EQ(read["frozen"].toString(), QStringLiteral("A3"));
    const QJsonArray cells = read["cells"].toArray();
    // Title, headings and three data rows. The first data row is therefore index 2 here and in the
    // formats and fills below.
    ASSERT_EQ(cells.size(), 5);
    EXPECT_EQ(cells[0].toArray()[0].toString(), QStringLiteral("資源の状況 北見沢町 カラマツ"));
    EXPECT_TRUE(read["bold"].toArray()[0].toArray()[0].toBool());
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(cells[1].toArray()[c].toString(), ExpectedFields[0][c]);
        EXPECT_TRUE(read["bold"].toArray()[1].toArray()[c].toBool());
    }
    // Numbers stay numbers at full precision; the format shows the decimals.
    EXPECT_EQ(cells[2].toArray()[0].toString(), QStringLiteral("丸太, \"東\"製材"));
    EXPECT_DOUBLE_EQ(cells[2].toArray()[1].toDouble(), 12.345);
    EXPECT_DOUBLE_EQ(cells[2].toArray()[2].toDouble(), 100.0 / 3);
    EXPECT_EQ(cells[3].toArray()[0].toString(), QStringLiteral("二行\n目")); // a cell's line break is LF
    EXPECT_EQ(cells[3].toArray()[2].toString(), QStringLiteral("NG"));
    const QJsonArray formats = read["formats"].toArray();
    EXPECT_EQ(formats[2].toArray()[1].toString(), QStringLiteral("0.0"));
    EXPECT_EQ(formats[2].toArray()[2].toString(), QStringLiteral("0.00000"));
    // The colours are ARGB hex, so the leading FF is the alpha. The 33.3 % row has no fill; the
    // word "NG" and the 150 % are both filled, so an alert works on text and numbers alike.
    const QJsonArray fills = read["fills"].toArray();
    EXPECT_TRUE(fills[2].toArray()[2].isNull());
    EXPECT_EQ(fills[3].toArray()[2].toString(), QStringLiteral("FFFFC7CE"));
    EXPECT_EQ(fills[4].toArray()[2].toString(), QStringLiteral("FFFFC7CE"));
    const QJsonObject widths = read["widths"].toObject();
    for (const auto& [letter, width] : {std::pair{"A", 30.0}, std::pair{"B", 10.0}, std::pair{"C", 13.0}}) {
        const double w = widths[QString::fromLatin1(letter)].toDouble();
        EXPECT_GE(w, width) << letter;   // the stored width adds the cell padding
        // The upper bound keeps the added padding below one character, so a width of 10 is stored
        // as at least 10 and less than 11.
        EXPECT_LT(w, width + 1) << letter;
    }
}

// This and the tests below need no Python and use plain TEST, so they run even where the reader
// tests are skipped. The target's folder doesn't exist, so the write must fail with a text for the
// user and leave no file behind.
TEST(TableWriters, FailedWriteLeavesTheOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    const std::filesystem::path missing = std::filesystem::path(dir.path().toStdString()) / "no-such-folder" / "t.xlsx";
    const auto written = WriteTableFile(TrickyTable(), TTableFile::Xlsx, missing);
    EXPECT_FALSE(written.Ok());
    EXPECT_FALSE(written.Error().isEmpty());
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(TableWriters, TabSeparatedFlattensCellsSoAPasteKeepsTheGrid)
{
    // Each tab, CR and LF becomes one space, which is why "c\r\nd" has two. The empty cell still
    // gets its tab, so "e" stays in the second column.
    EXPECT_EQ(TabSeparated({{QStringLiteral("a\tb"), QStringLiteral("c\r\nd")}, {QString(), QStringLiteral("e")}}),
              QStringLiteral("a b\tc  d\n\te\n"));
}

TEST(TableWriters, LineSelectionCopiesTheRowsShownOnThoseLines)
{
    TTable table = TrickyTable();
    table.SourceLines = {1, 2, 6};
    EXPECT_EQ(TableLinesTabSeparated(table, 2, 5),
              QStringLiteral("事業体名\t距離(km)\t使用割合(%)\n二行  目\t999.0\tNG\n"));
    // With no row in the range the result is empty, without even the headings, so a caller can
    // tell that there is nothing to copy from the table.
    EXPECT_TRUE(TableLinesTabSeparated(table, 3, 5).isEmpty()); // only a header or separator selected
}

TEST(TableWriters, ParseTableFormat)
{
    EXPECT_EQ(ParseTableFormat("csv"), TTableFormat::Csv);
    EXPECT_EQ(ParseTableFormat("json"), TTableFormat::Json);
    EXPECT_EQ(ParseTableFormat("text"), TTableFormat::Text);
    // Names are matched by case, so "CSV" is no format and gives an empty optional instead of a
    // default.
    EXPECT_EQ(ParseTableFormat("CSV"), std::nullopt);
}

} // namespace
} // namespace tembrook
