#include "business/Kojo.h"
#include "business/KojoSelect.h"
#include "business/KojoTip.h"

#include <algorithm>


namespace tembrook {

namespace {

struct TMarkOffset {
    int Dx = 0, Dy = 0;
};

// World units (raster pixels): kind 0 at the centre, the others at its diagonal corners.
constexpr std::array<TMarkOffset, KindCount> MarkOffset = {{{0, 0}, {11, 11}, {11, -11}, {-11, -11}, {-11, 11}}};

TMarkOffset OffsetOf(int kind)
{
    return (kind >= 0 && kind < KindCount) ? MarkOffset[static_cast<std::size_t>(kind)] : TMarkOffset{};
}

} // namespace

QPoint KojoMarkOffset(int kind)
{
    const TMarkOffset offset = OffsetOf(kind);
    return {offset.Dx, offset.Dy};
}

QPoint KojoMarkSpot(const TRegion& region, int no, int kind)
{
    const TShichoson& place = region.ShichosonData[static_cast<std::size_t>(no)];
    const QPoint wanted = QPoint(place.CenterX, place.CenterY) + KojoMarkOffset(kind);
    const auto inside = [&region, no](int x, int y) {
        return x >= 0 && y >= 0 && x < RasterSize && y < RasterSize && region.Pixel(x, y).tbReserved == no;
    };
    if (inside(wanted.x(), wanted.y())) return wanted;
    // The offset is at most 11 px each way: the municipality's own pixels lie within reach.
    constexpr int Reach = 16;
    QPoint best = wanted;
    int bestDistance = Reach * Reach + 1;
    for (int dy = -Reach; dy <= Reach; ++dy)
        for (int dx = -Reach; dx <= Reach; ++dx) {
            const int d = dx * dx + dy * dy;
            if (d < bestDistance && inside(wanted.x() + dx, wanted.y() + dy)) {
                bestDistance = d;
                best = wanted + QPoint(dx, dy);
            }
        }
    return best;  // no pixel of it near (a region without its raster): where the offset puts it
}

std::vector<TMarkerHit> MarkersAt(const TRegion& region, const TKindChecks& shown, float x, float y)
{
    std::vector<TMarkerHit> hits;
    std::vector<float> distances;
    constexpr float Reach = MarkerRadius * MarkerRadius + 1e-3f;
    for (int k = 0; k < KindCount; ++k) {
        if (!shown[static_cast<std::size_t>(k)]) continue;
        const TKojoList& list = region.Kojo[static_cast<std::size_t>(k)];
        for (int i = 1; i <= list.Num; ++i) {
            const int no = list.Spec[i].ShichosonNo;
            if (!IsMunicipality(no)) continue;
            const auto same = std::find_if(hits.begin(), hits.end(),
                                           [&](const TMarkerHit& h) { return h.Kind == k && h.ShichosonNo == no; });
            if (same != hits.end()) {
                same->Entries.push_back(i); // every business of the kind there shares the dot
                continue;
            }
            const QPoint spot = KojoMarkSpot(region, no, k);
            const float dx = static_cast<float>(spot.x()) - x;
            const float dy = static_cast<float>(spot.y()) - y;
            const float d = dx * dx + dy * dy;
            if (d >= Reach) continue;
            hits.push_back(TMarkerHit{k, no, {i}});
            distances.push_back(d);
        }
    }
    // Nearest first; equally near ones in kind order.
    std::vector<std::size_t> order(hits.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return distances[a] < distances[b]; });
    std::vector<TMarkerHit> sorted;
    for (std::size_t i : order) sorted.push_back(std::move(hits[i]));
    return sorted;
}

TMarkerHit MarkerAt(const TRegion& region, const TKindChecks& shown, float x, float y)
{
    std::vector<TMarkerHit> hits = MarkersAt(region, shown, x, y);
    return hits.empty() ? TMarkerHit{} : std::move(hits.front());
}

QString MarkerTip(const TRegion& region, const TBusinessRows& rows, const TMarkerHit& hit)
{
    QStringList lines;
    for (int i : hit.Entries) {
        const TSpec& spec = region.Kojo[static_cast<std::size_t>(hit.Kind)].Spec[i];
        QString line = spec.Name + QStringLiteral("（") + KindCaption[static_cast<std::size_t>(hit.Kind)];
        const TBusinessRow* row = rows.Find(hit.Kind, i);
        if (rows.Measured() && row)
            line += QStringLiteral("、") + (row->Kyori ? KyoriText(*row->Kyori) + QStringLiteral("km") : NoRoadText());
        lines.append(line + QStringLiteral("）"));
    }
    return lines.join(u'\n');
}

} // namespace tembrook
