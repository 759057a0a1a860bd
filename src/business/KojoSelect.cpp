#include "business/KojoSelect.h"

#include <algorithm>

namespace tembrook {

namespace {

constexpr int NearbyCount = 3;   // the window never lists fewer than the three nearest

// The details of the business a line shows; nothing for a header or an empty line.
void ShowEntry(const TRegion& region, const TBusinessRows& rows, TBusinessLists& lists, TListEntry entry)
{
    if (!entry.IsBusiness()) return;
    if (const TBusinessRow* row = rows.Find(entry.Kind, entry.Index)) KojoShosai(region, rows, lists, *row);
}

} // namespace

void KojoSelect(const TRegion& region, const TBusinessRows& rows, TBusinessLists& lists, TBusinessBox sender, int line,
                int limitKm, const TBusinessMarker& mark)
{
    if (line < 0) return;
    switch (sender) {
    case TBusinessBox::Info2Mem: {
        emit lists.CloseKojoForm();
        const TListEntry entry = lists.Info2Mem.Entry(line);
        // The kind comes from the block, not its position: blocks of unchecked kinds are left out.
        if (entry.IsHeader())
            KojoIchiran(region, rows, lists, entry.Kind, limitKm, mark);
        else
            ShowEntry(region, rows, lists, entry);
        break;
    }
    case TBusinessBox::KojoMem: ShowEntry(region, rows, lists, lists.KojoMem.Entry(line)); break;
    case TBusinessBox::SeihinMem: ShowEntry(region, rows, lists, lists.SeihinMem.Entry(line)); break;
    }
}

std::vector<TBusinessRow> KojoIchiranRows(const TBusinessRows& rows, int kind, int limitKm)
{
    const double limit = limitKm;
    std::vector<TBusinessRow> listed;
    for (const TBusinessRow& row : rows.OfKind(kind)) {
        if (listed.size() < NearbyCount || (row.Kyori && *row.Kyori <= limit))
            listed.push_back(row);
        else
            break; // nearest first: every later row is farther or unreachable
    }
    return listed;
}

void KojoIchiran(const TRegion& region, const TBusinessRows& rows, TBusinessLists& lists, int kind, int limitKm,
                 const TBusinessMarker& mark)
{
    const std::vector<TBusinessRow> listed = KojoIchiranRows(rows, kind, limitKm);
    std::vector<TListLine> lines{{KindHeading(kind), {kind, 0}}};
    for (const TBusinessRow& row : listed) lines.push_back({RowEntryText(region, row), {kind, row.Index}});
    // Every business of the kind is listed: the list grows past its 80 designed lines when it must.
    lists.KojoMem.SetCount(std::max(KojoMemLineCount, static_cast<int>(lines.size())));
    lists.KojoMem.Fill(lines);
    lists.KojoMemLimitKm = limitKm;
    for (const TBusinessRow& row : listed) {
        if (!mark || !row.Reachable()) continue;
        const int no = SpecOf(region, row).ShichosonNo;
        mark(no, kind);
        lists.KojoMemMarks.emplace_back(no, kind);
    }
    emit lists.ShowKojoForm();
    lists.SetInfo3PnlVisible(false);
}

void KojoShosai(const TRegion& region, const TBusinessRows& rows, TBusinessLists& lists, const TBusinessRow& row)
{
    const TSpec& s = SpecOf(region, row);
    const QString place = IsMunicipality(s.ShichosonNo) ? region.ShichosonData[static_cast<std::size_t>(s.ShichosonNo)].Name
                                                        : QString();
    QString first = s.Name + QStringLiteral("    （") + place + u' ' + RowDetailDistance(rows, row) + QStringLiteral("）");
    lists.Info3Mem.SetLine(2, QStringLiteral("    所  在  地： ") + s.Shozaichi + QStringLiteral("    電  話： ") + s.Denwa);
    lists.Info3Mem.SetLine(3, QStringLiteral("    生産品目： ") + s.Seihin);
    bool any = false;
    for (int j = TCatalog::Low; j <= TCatalog::High; ++j) {
        // An unnamed business never owns the unused (unnamed) catalogue entries.
        lists.CatalogAble[j] = !s.Name.isEmpty() && region.Catalog[j].Name == s.Name;
        any = any || lists.CatalogAble[j];
    }
    if (any) first += QStringLiteral("                 製品カタログがあります");
    lists.Info3Mem.SetLine(0, first, {row.Kind, row.Index});
    lists.SetInfo3PnlVisible(true);
}

} // namespace tembrook
