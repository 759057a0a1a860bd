/*
 * Builds the list of businesses for one product kind: SeihinRows collects the matches and
 * SeihinIchiran writes them to SeihinMem. Each business line carries its row's kind and index, so
 * a click need not rely on the text.
 */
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
            // No break after a match: a business naming the kind in two of its slots is listed
            // twice.
            for (int s = 1; s <= 5; ++s)
                if (spec.SeihinShubetsu[s] == kindName) listed.push_back(row);
        }
    }
    return listed;
}

void SeihinIchiran(const TRegion& region, const TBusinessRows& rows, TBusinessLists& lists)
{
    const int k = lists.SeihinRGIndex;
    std::vector<TListLine> lines;
    // With an index out of range, Fill gets no lines, not even a header.
    if (k >= 0 && k < ShubetsuCount) {
        lines.push_back({QStringLiteral("===== ") + ShubetsuName[static_cast<std::size_t>(k)] + QStringLiteral(" ====="), {}});
        // Matches past the last line are left out.
        for (const TBusinessRow& row : SeihinRows(region, rows, k))
            lines.push_back({SpecOf(region, row).Name, {row.Kind, row.Index}});
    }
    lists.SeihinMem.Fill(lines);
}

} // namespace tembrook
