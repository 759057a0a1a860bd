// The planner's own layers over the map, first to last (the last on top), on
// the screen and on the page alike.
#include "map/MapScene.h"

#include <algorithm>

namespace tembrook {

namespace {

void PaintPoint(TXYImage& img, QPointF at, double r, TPointSymbol symbol)
{
    const float x = float(at.x()), y = float(at.y()), s = float(r);
    switch (symbol) {
    case TPointSymbol::Circle:
        // Two rings make a bold dot: a circle is drawn as an outline only.
        img.Circle(x, y, s, s);
        img.Circle(x, y, s / 2, s / 2);
        break;
    case TPointSymbol::Square: img.Rectangle(x - s, y - s, x + s, y + s); break;
    case TPointSymbol::Triangle:
        img.Polyline({QPointF(x - s, y - s * 0.8), QPointF(x + s, y - s * 0.8), QPointF(x, y + s), QPointF(x - s, y - s * 0.8)});
        break;
    case TPointSymbol::Cross:
        img.Line(x - s, y, x + s, y);
        img.Line(x, y - s, x, y + s);
        break;
    }
}

} // namespace

void TMapScene::PaintOwnLayers(TDrawPass& pass) const
{
    TXYImage& img = pass.Image();
    const float xfactor = pass.State().Xfactor;
    const double worldPerMm = xfactor > 0 ? 1.0 / xfactor : 1.0;
    for (const TOwnLayer& layer : state.Layers) {
        if (!layer.Shown || !layer.Features) continue;
        pass.SetLayer(QStringLiteral("own: ") + layer.Name);
        const TOwnLayerStyle& style = layer.Style;
        img.SetLineStyle(SOLID_);
        img.SetLineWidth(style.WidthMm);
        img.SetPenColor(style.Colour);
        img.SetBrushStyle(BSOLID_);
        img.SetBrushRgb(style.Colour);
        const TOwnFeatures& f = *layer.Features;
        for (const TPolygon& polygon : f.Polygons) {
            img.Polyline(polygon.Outer);
            for (const TRing& hole : polygon.Holes) img.Polyline(hole);
        }
        for (const auto& line : f.Lines) img.Polyline(line);
        const double r = std::max(0.75f, style.WidthMm * 2) * worldPerMm;
        for (const QPointF& p : f.Points) PaintPoint(img, p, r, style.Symbol);
        img.SetBrushStyle(CLEAR_);
    }
    img.SetLineStyle(SOLID_);
}

} // namespace tembrook
