#include "business/Kojo.h"

namespace tembrook {

namespace {
constexpr int NearbyCount = 3; // businesses per block of the nearby list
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

QString KojoHeader(int kind)
{
    return QStringLiteral("=====  ") + KojoName[static_cast<std::size_t>(kind)] + QStringLiteral("  =====");
}

void KojoList(const TRegion& region, const TBusinessRows& rows, TBusinessLists& lists, int kind, int& line,
              const TKojoMarker& mark)
{
    emit lists.CloseKojoForm();
    lists.Info2Mem.SetLine(line, KojoHeader(kind));
    lists.Info2MemEntries.Set(line, {kind, 0});
    ++line;
    const std::vector<TBusinessRow> nearest = rows.Nearest(kind, NearbyCount);
    for (std::size_t i = 0; i < NearbyCount; ++i) {
        // A kind with fewer than three businesses leaves its remaining entry lines empty.
        if (i < nearest.size()) {
            const TBusinessRow& row = nearest[i];
            // The last line stands for every business as far as it: it says how
            // many more there are, and its tooltip names them.
            const std::vector<TBusinessRow> tied =
                i + 1 == NearbyCount ? rows.TiedPast(kind, NearbyCount) : std::vector<TBusinessRow>{};
            lists.Info2Mem.SetLine(line, RowEntryText(region, row) + TiedMark(tied));
            lists.Info2MemEntries.Set(line, {kind, row.Index, TiedTip(region, tied)});
            // A business no road reaches is not "near": listed, but not marked.
            if (mark && row.Reachable()) mark(SpecOf(region, row).ShichosonNo, kind);
        }
        ++line;
    }
    ++line; // the separator line stays empty
}

void KojoBlocks(const TRegion& region, const TBusinessRows& rows, TBusinessLists& lists, const TKindChecks& checked,
                const TKojoMarker& mark)
{
    lists.Info2Mem.ClearLines(0, 30);
    lists.Info2MemEntries.Clear();
    int line = 0;
    for (int kind = 0; kind < KindCount; ++kind)
        if (checked[static_cast<std::size_t>(kind)]) KojoList(region, rows, lists, kind, line, mark);
}

void KojoMarkNearest(const TRegion& region, const TBusinessRows& rows, const TKindChecks& checked, const TKojoMarker& mark)
{
    if (!mark) return;
    for (int kind = 0; kind < KindCount; ++kind) {
        if (!checked[static_cast<std::size_t>(kind)]) continue;
        for (const TBusinessRow& row : rows.Nearest(kind, NearbyCount))
            if (row.Reachable()) mark(SpecOf(region, row).ShichosonNo, kind);
    }
}

int KojoMarkAll(const TRegion& region, const TKindChecks& checked, TStatusPanels& status, const TKojoMarker& mark)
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
