#include "business/Kojo.h"

#include "canvas/DrawPass.h"
#include "canvas/XYImage.h"

namespace tembrook {

namespace {

struct TMarkOffset {
    int Dx = 0, Dy = 0;
};

// World units (raster pixels): kind 0 at the centre, the others at its diagonal corners.
constexpr std::array<TMarkOffset, KindCount> MarkOffset = {{{0, 0}, {11, 11}, {11, -11}, {-11, -11}, {-11, 11}}};

} // namespace

QPoint KojoMarkOffset(int kind)
{
    const TMarkOffset offset = (kind >= 0 && kind < KindCount) ? MarkOffset[static_cast<std::size_t>(kind)] : TMarkOffset{};
    return {offset.Dx, offset.Dy};
}

void KojoMark(const TRegion& region, TXYImage& mapImg, int no, int kind)
{
    // A business outside every municipality has no centre to mark.
    if (!IsMunicipality(no)) return;
    TDrawPass pass(mapImg, A4_, {0, 0, 1799, 1799, -148.5f, -148.5f, 148.5f, 148.5f});
    const QPoint offset = KojoMarkOffset(kind);
    const TShichoson& place = region.ShichosonData[static_cast<std::size_t>(no)];
    mapImg.Move(static_cast<float>(place.CenterX + offset.x()), static_cast<float>(place.CenterY + offset.y()));
    mapImg.SetSymbol(5.0f, 2.5f, 2.5f, 0.0f);
    mapImg.SetSymbolColor(static_cast<TJwColor>(kind + 1));
    mapImg.SymbolXY(QStringLiteral("●"), MIDDLE_, 0.0f, -0.5f);
}

} // namespace tembrook
