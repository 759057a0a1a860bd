#pragma once
#include <QByteArray>
#include <QString>
#include <map>
#include <vector>

namespace tembrook {

// A minimal spreadsheet writer: numbers, texts and formulas in named sheets,
// written as an .xlsx package (stored zip entries, no styles). Formulas are
// given without the leading '=' and are computed by the application on load.
class TXlsxSheet {
public:
    explicit TXlsxSheet(QString name) : name(std::move(name)) {}

    void Number(int row, int col, double value);
    void Text(int row, int col, const QString& text);
    void Formula(int row, int col, const QString& formula);

    const QString& Name() const { return name; }
    QByteArray Xml() const;

private:
    struct TCell {
        enum { Number, Text, Formula } Kind;
        double Value = 0;
        QString Content;
    };
    QString name;
    std::map<int, std::map<int, TCell>> rows; // row -> column -> cell, both 1-based
};

// A1-style reference of a cell, e.g. CellRef(148, 4) == "D148";
// absolute adds '$' to both parts.
QString CellRef(int row, int col, bool absolute = false);
QString ColumnName(int col);

QByteArray XlsxPackage(const std::vector<TXlsxSheet>& sheets);

// The stored (uncompressed) zip of the given entries, in order.
QByteArray ZipStored(const std::vector<std::pair<QString, QByteArray>>& entries);

} // namespace tembrook
