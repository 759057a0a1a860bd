/*
 * Turns one species' member data into the text of the requirement grid, and turns typed counts
 * back into numbers. MemberGridText first writes the labels row by row, then lets
 * ForEachMemberSize place depth, count and capacity through MemberRow, the mapping that
 * MemberSizeOfRow searches in reverse. Typed text has two judges: MemberCountRefusal gives the
 * reason why it cannot be a count, ParseMemberCount gives its value. The functions keep no state
 * between calls.
 */
#include "members/BuzaiGrid.h"

#include "platform/TextFile.h"

#include <algorithm>

namespace tembrook {

QStringList MemberGridHeader()
{
    return {QString(), QStringLiteral("幅(mm)"), QStringLiteral("せい(mm)"), QStringLiteral("必要量(本)"),
            QStringLiteral("最大量(本)")};
}

namespace {
QString KindLabel(int row)
{
    switch (row) {
    case 1: return QStringLiteral("コアドライ");
    case 2: return QStringLiteral("（カラマツ");
    case 3: return QStringLiteral("     のみ）");
    case 11: return QStringLiteral("心去り");
    case 21: return QStringLiteral("集成材");
    default: return {};
    }
}

QString WidthLabel(int row)
{
    // A width is written only on the first row of its block. MemberRow(1, 0, 0) is 11 and
    // MemberRow(1, 1, 0) is 16, so width index 0 labels 1, 11 and 21, and index 1 labels 6, 16 and
    // 26.
    if (row == 1 || row == 11 || row == 21) return QString::number(MemberWidths[0]);
    if (row == 6 || row == 16 || row == 26) return QString::number(MemberWidths[1]);
    return {};
}
} // namespace

QString MemberCountText(const TBuzaiData& data, int species, int j, int k, int l)
{
    return QString::number(MemberAt(data.Members[static_cast<std::size_t>(species)], j, k, l));
}

QString MemberCapacityText(const TBuzaiData& data, int species, int j, int k, int l)
{
    return QString::number(MemberAt(data.capMembers[static_cast<std::size_t>(species)], j, k, l));
}

QStringList AlignedLines(const TGridText& rows)
{
    std::vector<qsizetype> widths;
    for (const QStringList& row : rows)
        for (qsizetype c = 0; c < row.size(); ++c) {
            // Rows may differ in length, so the width list grows to the longest row seen.
            if (std::size_t(c) >= widths.size()) widths.resize(std::size_t(c) + 1, 0);
            widths[std::size_t(c)] = std::max(widths[std::size_t(c)], row[c].trimmed().size());
        }
    QStringList lines;
    for (const QStringList& row : rows) {
        QStringList cells;
        // A second pass is needed because a column's width is known only after its last row.
        // Nothing is cut, since the width is at least the trimmed length.
        for (qsizetype c = 0; c < row.size(); ++c) cells << row[c].trimmed().rightJustified(widths[std::size_t(c)]);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines;
}

TGridText MemberGridText(const TBuzaiData& data, int species)
{
    // Each row starts with all its cells as empty strings, so the indexed writes below always find
    // a cell.
    TGridText grid(MemberGridRowCount, QStringList(MemberGridColumnCount));
    grid[0] = MemberGridHeader();
    for (int row = 1; row < MemberGridRowCount; ++row) {
        grid[static_cast<std::size_t>(row)][0] = KindLabel(row);
        grid[static_cast<std::size_t>(row)][1] = WidthLabel(row);
    }
    ForEachMemberSize([&](int j, int k, int l) {
        QStringList& cells = grid[static_cast<std::size_t>(MemberRow(j, k, l))];
        cells[2] = QString::number(MemberDepths[static_cast<std::size_t>(k)][static_cast<std::size_t>(l)]);
        cells[MemberCountColumn] = MemberCountText(data, species, j, k, l);
        cells[MemberCapacityColumn] = MemberCapacityText(data, species, j, k, l);
    });
    return grid;
}

int MemberRowHeight(int row, std::optional<int> chosenSpecies)
{
    if (row >= 7 && row <= 10) return 0;
    // Species 0 gives 24 px and species 1 gives 0, which hides the rows; before a choice they fall
    // through to the usual 20 px.
    if (row >= 1 && row <= 6 && chosenSpecies) return *chosenSpecies <= 0 ? CoreDryRowHeight : 0;
    return MemberGridRowHeight;
}

std::optional<int> ParseMemberCount(const QString& text)
{
    if (text.trimmed().isEmpty()) return 0;
    const auto value = ParseInteger(text);
    if (!value || *value < 0) return std::nullopt;
    return value;
}

std::optional<QString> MemberCountRefusal(const QString& typed)
{
    const QString text = typed.trimmed();
    // The sign is tested before the decimal point, so "-1.5" is reported as negative.
    if (text.contains(u'-')) return QStringLiteral("必要量に負の数は入力できません.");
    if (text.contains(u'.') || text.contains(u',')) return QStringLiteral("必要量は整数(本)で入力してください. 小数は入力できません.");
    // Only ASCII digits pass; full-width digits and inner blanks are refused. Empty text skips the
    // loop and is accepted, matching the 0 that ParseMemberCount returns for it.
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return QStringLiteral("必要量は数字(0～9)だけで入力してください: \"%1\"").arg(typed);
    if (text.size() > MemberCountDigits) return QStringLiteral("必要量は%1桁までです.").arg(MemberCountDigits);
    return std::nullopt;
}

std::optional<TMemberSize> MemberSizeOfRow(int row)
{
    // Row 18 is found as j=1, k=1, l=2, because 10 + 5 + 2 + 1 = 18. A row that no size maps to,
    // such as the header, leaves this empty.
    std::optional<TMemberSize> found;
    ForEachMemberSize([&](int j, int k, int l) {
        if (MemberRow(j, k, l) == row) found = TMemberSize{j, k, l};
    });
    return found;
}

} // namespace tembrook
