#pragma once
// A planner's own vector layer over the map: the file it comes from, how it is
// drawn, and its features as plain geometry in world (raster) coordinates.
#include "map/CoverageTrace.h"

#include <QPointF>
#include <QRgb>
#include <QString>
#include <memory>
#include <vector>

namespace tembrook {

// The shapes a layer's points are drawn with.
enum class TPointSymbol { Circle, Square, Triangle, Cross };
inline constexpr int PointSymbolCount = 4;
// "●", "■", "▲", "＋" as the legend's menu names them.
QString PointSymbolName(TPointSymbol symbol);
// The symbol of a plan file's word ("circle", "square", "triangle", "cross"); Circle for anything else.
TPointSymbol PointSymbolOf(const QString& word);
QString PointSymbolWord(TPointSymbol symbol);

struct TOwnLayerStyle {
    QRgb Colour = 0xFF00A0;
    float WidthMm = 0.5f;   // lines and outlines; a point symbol is 4 widths across (at least 1.5 mm)
    TPointSymbol Symbol = TPointSymbol::Circle;
    friend bool operator==(const TOwnLayerStyle&, const TOwnLayerStyle&) = default;
};
inline constexpr float OwnLayerMinWidthMm = 0.1f, OwnLayerMaxWidthMm = 5.0f;

// A file's features, every layer of it together, in the coordinates they were
// read into (the loader moves them to world coordinates: x the raster column,
// y the stored row counted upward).
struct TOwnFeatures {
    std::vector<QPointF> Points;
    std::vector<std::vector<QPointF>> Lines;  // line strings (open)
    std::vector<TPolygon> Polygons;           // rings closed
    bool HasCrs = false;                      // the file says what system its coordinates are in
    bool Empty() const { return Points.empty() && Lines.empty() && Polygons.empty(); }
};

// One own layer as the map, the legend and the plan hold it.
struct TOwnLayer {
    QString Path;   // the file, absolute
    QString Name;   // shown in the legends: the file's name without its folder
    TOwnLayerStyle Style;
    bool Shown = true;
    // Read from Path; null until read, or when the file could not be read again (nothing drawn).
    std::shared_ptr<const TOwnFeatures> Features;
    friend bool operator==(const TOwnLayer&, const TOwnLayer&) = default;
};

// The style a newly added layer gets: colours that stand apart from the map's
// own (red roads, blue water, green borders, the class fills), taken in turn.
TOwnLayerStyle NewLayerStyle(int index);

// Moves the layer at from to place to (both clamped to the list); the list is
// drawn first to last, so the last lies on top.
void MoveOwnLayer(std::vector<TOwnLayer>& layers, int from, int to);

// The bounds of the features (world), empty for none.
struct TFeatureBounds {
    double Left = 0, Bottom = 0, Right = 0, Top = 0;
    bool Valid = false;
};
TFeatureBounds BoundsOf(const TOwnFeatures& features);

} // namespace tembrook
