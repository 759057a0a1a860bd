#pragma once
#include "members/Buzai.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace tembrook {

// Text of a string grid, row by row (row 0 the header).
using TGridText = std::vector<QStringList>;

// The requirement grid: one row per member size below a header row.
constexpr int MemberGridRowCount = 31;
constexpr int MemberGridColumnCount = 5;
constexpr int MemberGridFixedColumns = 3;
constexpr int MemberCountColumn = 3;    // required pieces, the only editable column
constexpr int MemberCapacityColumn = 4; // largest producible pieces
constexpr int MemberGridRowHeight = 20; // px, every row's height until told otherwise
constexpr int CoreDryRowHeight = 24;    // px, rows 1..6 once larch is chosen

constexpr int MemberRow(int j, int k, int l) { return 10 * j + 5 * k + l + 1; }

QStringList MemberGridHeader();

// Rows of a grid as text lines: each cell right-aligned to its column's widest
// (leading and trailing blanks of a cell dropped first), cells joined by tabs,
// so the columns line up whatever the tab stops and however wide a number gets.
QStringList AlignedLines(const TGridText& rows);

// Every cell for one species: the header, kind labels, widths, depths and columns 3 and 4.
TGridText MemberGridText(const TBuzaiData& data, int species);
// Columns 3 and 4 of row MemberRow(j, k, l) for one species.
QString MemberCountText(const TBuzaiData& data, int species, int j, int k, int l);
QString MemberCapacityText(const TBuzaiData& data, int species, int j, int k, int l);

// Height in px of a grid row. Rows 7..10 (core-dried 120 mm wide) are never offered; rows 1..6
// follow the chosen species once one has been chosen (nullopt before the first choice).
int MemberRowHeight(int row, std::optional<int> chosenSpecies);

// Column 3 read back: cellText(row) gives the text of row 1..30. An empty cell means 0.
// Every cell is checked before anything is returned; the error names the member size.
template <typename CellText>
TResult<TMemberSizes> ParseMemberColumn(CellText&& cellText);
// The check of one cell; nullopt unless a non-negative integer (or empty).
std::optional<int> ParseMemberCount(const QString& text);

// Largest count a cell takes: nine digits, so that any typed count fits an Integer.
constexpr int MemberCountDigits = 9;
// Why text being typed into a count cell can never become a count (a sign, a
// decimal point, a letter, too many digits); nullopt while it still can.
std::optional<QString> MemberCountRefusal(const QString& typed);
// The row (1..30) of the grid of each member size, and back; 0 / nullopt for other rows.
struct TMemberSize {
    int Kind = 0, Width = 0, Depth = 0; // j, k, l
};
std::optional<TMemberSize> MemberSizeOfRow(int row);

template <typename CellText>
TResult<TMemberSizes> ParseMemberColumn(CellText&& cellText)
{
    TMemberSizes sizes{};
    QString error;
    ForEachMemberSize([&](int j, int k, int l) {
        if (!error.isEmpty()) return;
        const QString text = cellText(MemberRow(j, k, l));
        const auto count = ParseMemberCount(text);
        if (!count) {
            error = QStringLiteral("%1 の必要量(本) \"%2\" は0以上の整数ではありません. 入力し直してください.")
                        .arg(MemberSizeName(j, k, l), text);
            return;
        }
        MemberAt(sizes, j, k, l) = *count;
    });
    if (!error.isEmpty()) return Failure(error);
    return sizes;
}

} // namespace tembrook
