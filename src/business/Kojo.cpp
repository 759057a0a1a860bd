#include "business/Kojo.h"

#include <algorithm>

namespace tembrook {

namespace {
constexpr int NearbyCount = 3;      // businesses per block of the nearby list
constexpr int NearbyBlockLines = 5; // header, the three, separator

void MarkNearestOfKind(const TRegion& region, const TBusinessRows& rows, int kind, const TBusinessMarker& mark)
{
    if (!mark) return;
    // A business no road reaches is not "near": listed, but not marked.
    for (const TBusinessRow& row : rows.Nearest(kind, NearbyCount))
        if (row.Reachable()) mark(SpecOf(region, row).ShichosonNo, kind);
}

} // namespace

QString KindName(int kind)
{
    if (kind < 0 || kind >= KindCount) return {};
    return KojoName[static_cast<std::size_t>(kind)].section(u' ', 0, 0);
}

QString NearbyTitle(const QString& shichosonName)
{
    return QStringLiteral("%1 から道路距離の近い木材関連事業体（各種別 %2 件）").arg(shichosonName).arg(NearbyCount);
}

QString TiedMark(const std::vector<TBusinessRow>& tied)
{
    return tied.empty() ? QString() : QStringLiteral("（ほか同距離 %1 件）").arg(tied.size());
}

QString TiedTip(const TRegion& region, const std::vector<TBusinessRow>& tied)
{
    QStringList names;
    for (const TBusinessRow& row : tied) names << SpecOf(region, row).Name;
    return names.isEmpty() ? QString() : QStringLiteral("同じ距離の事業体: ") + names.join(QStringLiteral("、"));
}

QString KindHeading(int kind)
{
    return QStringLiteral("=====  ") + KojoName[static_cast<std::size_t>(kind)] + QStringLiteral("  =====");
}

std::vector<TListLine> NearbyKindBlock(const TRegion& region, const TBusinessRows& rows, int kind)
{
    std::vector<TListLine> block(NearbyBlockLines);
    block[0] = {KindHeading(kind), {kind, 0}};
    const std::vector<TBusinessRow> nearest = rows.Nearest(kind, NearbyCount);
    // A kind with fewer than three businesses leaves its remaining entry lines empty.
    for (std::size_t i = 0; i < nearest.size(); ++i) {
        const TBusinessRow& row = nearest[i];
        // The last line stands for every business as far as it: it says how
        // many more there are, and its tooltip names them.
        const std::vector<TBusinessRow> tied =
            i + 1 == NearbyCount ? rows.TiedPast(kind, NearbyCount) : std::vector<TBusinessRow>{};
        block[i + 1] = {RowEntryText(region, row) + TiedMark(tied), {kind, row.Index, TiedTip(region, tied)}};
    }
    return block; // the separator line stays empty
}

std::vector<TListLine> NearbyListLines(const TRegion& region, const TBusinessRows& rows, const TKindChecks& checked)
{
    std::vector<TListLine> lines;
    for (int kind = 0; kind < KindCount; ++kind) {
        if (!checked[static_cast<std::size_t>(kind)]) continue;
        const std::vector<TListLine> block = NearbyKindBlock(region, rows, kind);
        lines.insert(lines.end(), block.begin(), block.end());
    }
    // Lines past the box's last usable line are not shown.
    lines.resize(static_cast<std::size_t>(NearbyListLineCount));
    return lines;
}

void KojoList(const TRegion& region, const TBusinessRows& rows, TBusinessLists& lists, int kind, int& line,
              const TBusinessMarker& mark)
{
    emit lists.CloseKojoForm();
    for (const TListLine& written : NearbyKindBlock(region, rows, kind)) {
        lists.Info2Mem.SetLine(line, written.Text, written.Entry);
        ++line;
    }
    MarkNearestOfKind(region, rows, kind, mark);
}

void NearbyKindBlocks(const TRegion& region, const TBusinessRows& rows, TBusinessLists& lists, const TKindChecks& checked,
                      const TBusinessMarker& mark)
{
    if (std::any_of(checked.begin(), checked.end(), [](bool c) { return c; })) emit lists.CloseKojoForm();
    lists.Info2Mem.Fill(NearbyListLines(region, rows, checked));
    KojoMarkNearest(region, rows, checked, mark);
}

void KojoMarkNearest(const TRegion& region, const TBusinessRows& rows, const TKindChecks& checked, const TBusinessMarker& mark)
{
    for (int kind = 0; kind < KindCount; ++kind)
        if (checked[static_cast<std::size_t>(kind)]) MarkNearestOfKind(region, rows, kind, mark);
}

int KojoMarkAll(const TRegion& region, const TKindChecks& checked, TStatusPanels& status, const TBusinessMarker& mark)
{
    int total = 0;
    for (int k = 0; k < KindCount; ++k) {
        if (!checked[static_cast<std::size_t>(k)]) continue;
        const TKojoList& list = region.Kojo[static_cast<std::size_t>(k)];
        total += list.Num;
        // Municipality order first, then list order, so overlapping markers stack the same way each time.
        for (int n = 1; n <= region.Municipalities; ++n) {
            for (int i = 1; i <= list.Num; ++i) {
                if (list.Spec[i].ShichosonNo == n && mark) mark(n, k);
            }
        }
    }
    status.Set(2, QStringLiteral(" 全事業体数: ") + QString::number(total));
    status.Set(1, QStringLiteral(" 製材: 水色、合板: 黒色、集成材: 緑色、プレカット: 黄色、森林組合: 赤色"));
    return total;
}

} // namespace tembrook
