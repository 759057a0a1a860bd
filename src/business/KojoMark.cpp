#include "business/Kojo.h"
#include "business/KojoSelect.h"
#include "business/KojoTip.h"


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

TMarkerHit MarkerAt(const TRegion& region, const TKindChecks& shown, float x, float y)
{
    TMarkerHit hit;
    // Strictly nearer replaces, so the first of two equally near markers keeps its later entries.
    float best = MarkerRadius * MarkerRadius + 1e-3f;
    for (int k = 0; k < KindCount; ++k) {
        if (!shown[static_cast<std::size_t>(k)]) continue;
        const TKojoList& list = region.Kojo[static_cast<std::size_t>(k)];
        for (int i = 1; i <= list.Num; ++i) {
            const int no = list.Spec[i].ShichosonNo;
            if (!IsMunicipality(no)) continue;
            const TShichoson& place = region.ShichosonData[static_cast<std::size_t>(no)];
            const float dx = static_cast<float>(place.CenterX + OffsetOf(k).Dx) - x;
            const float dy = static_cast<float>(place.CenterY + OffsetOf(k).Dy) - y;
            const float d = dx * dx + dy * dy;
            if (hit.Kind == k && hit.ShichosonNo == no) {
                hit.Entries.push_back(i);
            } else if (d < best) {
                best = d;
                hit = TMarkerHit{k, no, {i}};
            }
        }
    }
    return hit;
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
