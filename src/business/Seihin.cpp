#include "business/Seihin.h"

namespace tembrook {

std::vector<TBusinessRow> SeihinRows(const TRegion& region, const TBusinessRows& rows, int shubetsu)
{
    std::vector<TBusinessRow> listed;
    if (shubetsu < 0 || shubetsu >= ShubetsuCount) return listed;
    const QString& kindName = ShubetsuName[static_cast<std::size_t>(shubetsu)];
    for (int kind = 0; kind < KindCount; ++kind) {
        for (const TBusinessRow& row : rows.OfKind(kind)) {
            const TSpec& spec = SpecOf(region, row);
            for (int s = 1; s <= 5; ++s)
                if (spec.SeihinShubetsu[s] == kindName) listed.push_back(row);
        }
    }
    return listed;
}

void SeihinIchiran(const TRegion& region, const TBusinessRows& rows, TBusinessLists& lists)
{
    const int k = lists.SeihinRGIndex;
    TLineText& mem = lists.SeihinMem;
    mem.ClearLines(0, mem.Count() - 1);
    lists.SeihinMemEntries.Clear();
    if (k < 0 || k >= ShubetsuCount) return;
    mem.SetLine(0, QStringLiteral("===== ") + ShubetsuName[static_cast<std::size_t>(k)] + QStringLiteral(" ====="));
    int n = 1;
    for (const TBusinessRow& row : SeihinRows(region, rows, k)) {
        mem.SetLine(n, SpecOf(region, row).Name); // matches past the last line are dropped
        lists.SeihinMemEntries.Set(n, {row.Kind, row.Index});
        ++n;
    }
}

} // namespace tembrook
