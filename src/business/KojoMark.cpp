#include "business/Kojo.h"
#include "business/KojoSelect.h"
#include "business/BusinessTip.h"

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
