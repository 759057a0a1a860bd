#include "business/Kojo.h"

#include <cstdio>
#include <utility>

namespace tembrook {

namespace {

const QString CatalogMark = QStringLiteral("（カタログ有）");

} // namespace

void KojoKyori(const TRegion& region, TKojo& kojo, int a)
{
    for (TKojoList& list : kojo) {
        for (int i = 1; i <= list.Num; ++i) {
            TSpec& spec = list.Spec[i];
            // Distance() gives 999.0 for a business outside every municipality
            // instead of reading past the table.
            spec.Kyori = region.Distance(a, spec.ShichosonNo);
        }
    }
}

void KojoSortList(TKojoList& list)
{
    const int n = list.Num;
    for (int i = 1; i <= n - 1; ++i) {
        TSpec candidate = list.Spec[i];
        int best = i;
        for (int j = i + 1; j <= n; ++j) {
            // "not <=" is true for a larger candidate and for unordered values (NaN).
            if (!(candidate.Kyori <= list.Spec[j].Kyori)) {
                candidate = list.Spec[j];
                best = j;
            }
        }
        list.Spec[best] = std::move(list.Spec[i]);
        list.Spec[i] = std::move(candidate);
    }
}

void KojoSort(TKojo& kojo)
{
    for (TKojoList& list : kojo) KojoSortList(list);
}

std::vector<TSpec> NearestKojo(const TRegion& region, const TKojo& kojo, int a, int kind, int count)
{
    if (kind < 0 || kind >= KindCount) return {};
    TKojoList list = kojo[static_cast<std::size_t>(kind)];
    for (int i = 1; i <= list.Num; ++i) list.Spec[i].Kyori = region.Distance(a, list.Spec[i].ShichosonNo);
    KojoSortList(list);
    std::vector<TSpec> nearest;
    for (int i = 1; i <= std::min(count, list.Num); ++i) nearest.push_back(list.Spec[i]);
    return nearest;
}

QString KojoEntryText(const TSpec& spec)
{
    char distance[64];
    std::snprintf(distance, sizeof distance, "%5.1fkm  ", spec.Kyori);
    QString text = QString::fromLatin1(distance) + spec.Name;
    if (spec.Catalog) text += CatalogMark;
    return text;
}

std::optional<int> KojoKindOf(const QString& header)
{
    for (int k = 0; k < KindCount; ++k) {
        if (header.contains(KojoKey[static_cast<std::size_t>(k)])) return k;
    }
    return std::nullopt;
}

void KojoList(const TKojo& kojo, TBusinessLists& lists, int kind, int& line, const TKojoMarker& mark)
{
    emit lists.CloseKojoForm();
    lists.Info2Mem.SetLine(line, QStringLiteral("=====  ") + KojoName[static_cast<std::size_t>(kind)] +
                                     QStringLiteral("  ====="));
    ++line;
    const TKojoList& list = kojo[static_cast<std::size_t>(kind)];
    for (int i = 1; i <= 3; ++i) {
        // A kind with fewer than three businesses leaves its remaining entry lines empty.
        if (i <= list.Num) {
            const TSpec& spec = list.Spec[i];
            lists.Info2Mem.SetLine(line, KojoEntryText(spec));
            if (mark) mark(spec.ShichosonNo, kind);
        }
        ++line;
    }
    ++line; // the separator line stays empty
}

int KojoMarkAll(const TRegion& region, const TKindChecks& checked, TStatusPanels& status, const TKojoMarker& mark)
{
    int total = 0;
    for (int k = 0; k < KindCount; ++k) {
        if (!checked[static_cast<std::size_t>(k)]) continue;
        const TKojoList& list = region.Kojo[static_cast<std::size_t>(k)];
        total += list.Num;
        // Municipality order first, then list order, so overlapping markers stack the same way each time.
        for (int n = 1; n <= MunicipalityCount; ++n) {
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
