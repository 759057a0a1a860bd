#include "business/Kojo.h"

#include "canvas/XYImage.h"

namespace tembrook {

namespace {

struct TMarkOffset {
    int Dx = 0, Dy = 0;
};

// World units (raster pixels): kind 0 at the centre, the others at its diagonal corners.
constexpr std::array<TMarkOffset, KindCount> MarkOffset = {{{0, 0}, {11, 11}, {11, -11}, {-11, -11}, {-11, 11}}};

} // namespace

void KojoMark(const TRegion& region, TXYImage& mapImg, int no, int kind)
{
    // A business outside every municipality has no centre to mark.
    if (!IsMunicipality(no)) return;
    mapImg.InitGraph(A4_);
    mapImg.OpenGraph(CRT_);
    mapImg.World(0, 0, 1799, 1799);
    mapImg.Viewport(-148.5f, -148.5f, 148.5f, 148.5f);
    const TMarkOffset offset = (kind >= 0 && kind < KindCount) ? MarkOffset[static_cast<std::size_t>(kind)] : TMarkOffset{};
    const TShichoson& place = region.ShichosonData[static_cast<std::size_t>(no)];
    mapImg.Move(static_cast<float>(place.CenterX + offset.Dx), static_cast<float>(place.CenterY + offset.Dy));
    mapImg.SetSymbol(5.0f, 2.5f, 2.5f, 0.0f);
    mapImg.SetSymbolColor(static_cast<TJwColor>(kind + 1));
    mapImg.SymbolXY(QStringLiteral("●"), MIDDLE_, 0.0f, -0.5f);
    mapImg.CloseGraph();
}

} // namespace tembrook
