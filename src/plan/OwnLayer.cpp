/*
 * Converts point symbols to and from words, picks the style of a new layer, reorders the layer
 * list and measures the extent of a layer's features. One table serves the three symbol functions,
 * so a word from PointSymbolWord reads back as the same symbol through PointSymbolOf. Nothing here
 * keeps state between calls.
 */
#include "plan/OwnLayer.h"

#include <algorithm>
#include <array>

namespace tembrook {

namespace {
struct TSymbolWords {
    TPointSymbol Symbol;
    const char* Word;
    const char16_t* Name;
};
constexpr std::array<TSymbolWords, PointSymbolCount> SymbolWords{{
    {TPointSymbol::Circle, "circle", u"●"},
    {TPointSymbol::Square, "square", u"■"},
    {TPointSymbol::Triangle, "triangle", u"▲"},
    {TPointSymbol::Cross, "cross", u"＋"},
}};

// Magenta, orange, violet, teal, brown: none of them a colour the map already means something by.
constexpr std::array<QRgb, 5> NewLayerColours{0xE0009C, 0xFF8C00, 0x7030A0, 0x008B8B, 0x8B4513};
} // namespace

QString PointSymbolName(TPointSymbol symbol)
{
    for (const auto& s : SymbolWords)
        if (s.Symbol == symbol) return QString::fromUtf16(s.Name);
    return QString();
}

// The match is exact and case-sensitive, so "Square" gives Circle.
TPointSymbol PointSymbolOf(const QString& word)
{
    for (const auto& s : SymbolWords)
        if (word == QLatin1String(s.Word)) return s.Symbol;
    return TPointSymbol::Circle;
}

QString PointSymbolWord(TPointSymbol symbol)
{
    for (const auto& s : SymbolWords)
        if (s.Symbol == symbol) return QString::fromLatin1(s.Word);
    return QStringLiteral("circle");
}

TOwnLayerStyle NewLayerStyle(int index)
{
    TOwnLayerStyle style;
    // A negative index counts as 0, and index 5 starts again at the first colour.
    style.Colour = NewLayerColours[static_cast<std::size_t>(std::max(0, index)) % NewLayerColours.size()];
    return style;
}

void MoveOwnLayer(std::vector<TOwnLayer>& layers, int from, int to)
{
    if (layers.empty()) return;
    const int last = static_cast<int>(layers.size()) - 1;
    from = std::clamp(from, 0, last);
    to = std::clamp(to, 0, last);
    if (from == to) return;
    TOwnLayer moved = std::move(layers[static_cast<std::size_t>(from)]);
    // The place to is counted after the removal: moving 0 to 2 in A B C D leaves B C D, then gives
    // B C A D.
    layers.erase(layers.begin() + from);
    layers.insert(layers.begin() + to, std::move(moved));
}

TFeatureBounds BoundsOf(const TOwnFeatures& features)
{
    TFeatureBounds b;
    const auto add = [&b](const QPointF& p) {
        // The first point sets all four sides; starting from the zeros in the struct would stretch
        // the box to the origin. A single point gives a valid box of no size.
        if (!b.Valid) {
            b = {p.x(), p.y(), p.x(), p.y(), true};
            return;
        }
        b.Left = std::min(b.Left, p.x());
        b.Right = std::max(b.Right, p.x());
        b.Bottom = std::min(b.Bottom, p.y());
        b.Top = std::max(b.Top, p.y());
    };
    for (const QPointF& p : features.Points) add(p);
    for (const auto& line : features.Lines)
        for (const QPointF& p : line) add(p);
    for (const TPolygon& polygon : features.Polygons)
        for (const QPointF& p : polygon.Outer) add(p);
    return b;
}

} // namespace tembrook
