#include "business/KojoSelect.h"
#include "model/Reach.h"

#include <cstdio>

namespace tembrook {

namespace {

constexpr int KojoMemLast = 80;  // last list line of TKojoForm

void SelectInInfo2Mem(const TRegion& region, const TKojo& kojo, TBusinessLists& lists, int c, int kenikiIndex,
                      const TKojoMarker& mark)
{
    emit lists.CloseKojoForm();
    const QString text = lists.Info2Mem.Line(c);
    if (text.isEmpty()) return;
    const int b = c % 5;
    if (b == 4) {
        lists.SetInfo3PnlVisible(false);
        return;
    }
    // The kind comes from the header text, not the block position: blocks of unchecked kinds are left out.
    const std::optional<int> kind = KojoKindOf(lists.Info2Mem.Line(c - b));
    if (!kind) return;
    if (b == 0) {
        KojoIchiran(kojo, lists, *kind, text, kenikiIndex, mark);
        return;
    }
    const TKojoList& list = kojo[static_cast<std::size_t>(*kind)];
    if (b > list.Num) return;
    KojoShosai(region, kojo, lists, *kind, b, KyoriText(list.Spec[b].Kyori));
}

void SelectInKojoMem(const TRegion& region, const TKojo& kojo, TBusinessLists& lists, int c)
{
    if (c == 0 || lists.KojoMem.Line(c).isEmpty()) return;
    const std::optional<int> kind = KojoKindOf(lists.KojoMem.Line(0));
    if (!kind) return;
    // Line c shows Spec[c]: the window lists a prefix of the distance-sorted list.
    const TKojoList& list = kojo[static_cast<std::size_t>(*kind)];
    if (c > list.Num) return;
    KojoShosai(region, kojo, lists, *kind, c, KyoriText(list.Spec[c].Kyori));
}

void SelectInSeihinMem(const TRegion& region, const TKojo& kojo, TBusinessLists& lists, int c)
{
    const QString name = lists.SeihinMem.Line(c);
    if (c == 0 || name.isEmpty()) return;
    int foundKind = -1;
    int foundIndex = 0;
    // The last match wins: a business of several kinds is shown as its highest kind.
    for (int k = 0; k < KindCount; ++k) {
        const TKojoList& list = kojo[static_cast<std::size_t>(k)];
        for (int i = 1; i <= list.Num; ++i) {
            if (list.Spec[i].Name == name) {
                foundKind = k;
                foundIndex = i;
            }
        }
    }
    if (foundKind < 0) return;
    KojoShosai(region, kojo, lists, foundKind, foundIndex, QStringLiteral("---"));
}

} // namespace

double KenikiLimit(int kenikiIndex)
{
    return ReachKm(kenikiIndex);
}

QString KyoriText(double km)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", km);
    return QString::fromLatin1(text);
}

void KojoSelect(const TRegion& region, const TKojo& kojo, TBusinessLists& lists, TBusinessBox sender, int line,
                int kenikiIndex, const TKojoMarker& mark)
{
    if (line < 0) return;
    switch (sender) {
    case TBusinessBox::Info2Mem: SelectInInfo2Mem(region, kojo, lists, line, kenikiIndex, mark); break;
    case TBusinessBox::SeihinMem: SelectInSeihinMem(region, kojo, lists, line); break;
    case TBusinessBox::KojoMem: SelectInKojoMem(region, kojo, lists, line); break;
    }
}

void KojoIchiran(const TKojo& kojo, TBusinessLists& lists, int kind, const QString& header, int kenikiIndex,
                 const TKojoMarker& mark)
{
    lists.KojoMem.SetLine(0, header);
    lists.KojoMem.ClearLines(1, KojoMemLast);
    lists.KojoMemKenikiIndex = kenikiIndex;
    const double limit = KenikiLimit(kenikiIndex);
    const TKojoList& list = kojo[static_cast<std::size_t>(kind)];
    int f = 1;
    for (int i = 1; i <= list.Num; ++i) {
        const TSpec& spec = list.Spec[i];
        // "not >" also lists a distance that is not a number.
        if (i <= 3 || !(spec.Kyori > limit)) {
            lists.KojoMem.SetLine(f, KojoEntryText(spec));  // past line 80 only the marker is drawn
            if (mark) mark(spec.ShichosonNo, kind);
            ++f;
        }
    }
    emit lists.ShowKojoForm();
    lists.SetInfo3PnlVisible(false);
}

void KojoShosai(const TRegion& region, const TKojo& kojo, TBusinessLists& lists, int kind, int index, const QString& distance)
{
    const TSpec& s = kojo[static_cast<std::size_t>(kind)].Spec[index];
    const QString place = IsMunicipality(s.ShichosonNo) ? region.ShichosonData[static_cast<std::size_t>(s.ShichosonNo)].Name
                                                        : QString();
    QString first = s.Name + QStringLiteral("    （") + place + u' ' + distance + QStringLiteral("km）");
    lists.Info3Mem.SetLine(2, QStringLiteral("    所  在  地： ") + s.Shozaichi + QStringLiteral("    電  話： ") + s.Denwa);
    lists.Info3Mem.SetLine(3, QStringLiteral("    生産品目： ") + s.Seihin);
    bool any = false;
    for (int j = TCatalog::Low; j <= TCatalog::High; ++j) {
        // An unnamed business never owns the unused (unnamed) catalogue entries.
        lists.CatalogAble[j] = !s.Name.isEmpty() && region.Catalog[j].Name == s.Name;
        any = any || lists.CatalogAble[j];
    }
    if (any) first += QStringLiteral("                 製品カタログがあります");
    lists.Info3Mem.SetLine(0, first);
    lists.SetInfo3PnlVisible(true);
}

} // namespace tembrook
