#pragma once
#include "business/BusinessRows.h"
#include "business/Kojo.h"
#include "business/BusinessTip.h"
#include "canvas/DrawPass.h"
#include "canvas/XYImage.h"
#include "map/Boundaries.h"
#include "map/MapState.h"
#include "model/Region.h"

#include <QDate>
#include <QPoint>
#include <QRectF>
#include <QStringList>
#include <memory>
#include <QString>
#include <vector>

namespace tembrook {

// A business marker as the map draws it: kind, municipality and the business's
// row (name and distance for labels and legends).
struct TMapMarker {
    int Kind = 0;
    int ShichosonNo = 0;
    TBusinessRow Row;
};

// Businesses of one kind that share a marker's spot (one municipality): one
// marker, its names listed beside it.
struct TMarkerStack {
    int Kind = 0;
    QPoint Spot;        // world (raster pixels)
    QStringList Names;  // in the markers' order
    int ShichosonNo = 0;
    std::vector<int> Entries; // the businesses named, indexes into region.Kojo[Kind].Spec
};

// A mark the markers layer draws: its ink's box and the businesses it stands
// for (a stack's: one hit; a cluster's: one hit per stack in it).
struct TDrawnMark {
    QRectF Box; // world (raster pixels)
    std::vector<TMarkerHit> Hits;
};

// How the layers look on a device: the screen picture keeps its designed pens
// and marker size; the page is drawn finer.
struct TMapStyle {
    float CircleWidth = 0.1f;   // mm
    float MarkerHeight = 5.0f;  // mm
    // Printed: lines told apart by dash and width (they may print in grey), classes in the page palette.
    bool Page = false;
};
inline constexpr TMapStyle ScreenMapStyle{0.1f, 5.0f, false};
inline constexpr TMapStyle PageMapStyle{0.35f, 3.2f, true};

// The legend's words for a cluster mark (the number of businesses whose markers would overlap).
inline const QString ClusterLegendText = QStringLiteral("重なる事業体（数字は件数）");

// The map page's window: an A4 landscape sheet in its own millimetres from the centre.
inline constexpr TPassWindow MapSheetWindow{-148.5f, -105.005356f, 148.5f, 105.005356f,
                                            -148.5f, -105.005356f, 148.5f, 105.005356f};

// The map's frame on the page, in sheet mm (y up; top() is the lower edge).
QRectF MapPageFrame();

// The one map: its layers (classes, features, outlines, circle, markers,
// labels, legend) painted into a drawing pass from one map state. The screen
// picture, the exported page, the print and the report are all compositions
// of these layers; nothing else draws a map.
class TMapScene {
public:
    // rows: the business rows of the state's selection, as the window lists
    // them (must outlive the scene); null to measure them anew from the state.
    TMapScene(const TRegion& region, TMapState state, const TBusinessRows* rows = nullptr);

    const TRegion& Region() const { return *region; }
    const TMapState& State() const { return state; }
    bool HasSelection() const;

    // The businesses marked. With a selection: the three nearest of each
    // shown kind that a road reaches, in list order; else every business of
    // the shown kinds with a municipality, kind by kind in municipality order.
    std::vector<TMapMarker> Markers() const;
    // The markers grouped by spot, in the order of their first business.
    std::vector<TMarkerStack> MarkerStacks() const;
    // The marks as the markers layers draw them, bottom to top, where a mm of
    // the style's marker height is worldPerMm world units: on paper markers of
    // different kinds that would overlap are one cluster mark; on the screen
    // each stack is its own mark, then the businesses marked from the lists
    // and the chosen one are drawn again on top.
    std::vector<TDrawnMark> DrawnMarks(double worldPerMm, const TMapStyle& style = ScreenMapStyle) const;
    // The businesses of every mark drawn under world point p, topmost first,
    // each kind and municipality once; empty over bare map. A click and a
    // tooltip find exactly what the painter drew there.
    std::vector<TMarkerHit> MarkersUnder(QPointF p, double worldPerMm, const TMapStyle& style = ScreenMapStyle) const;

    // ---- layers, drawn in a pass whose world window is the raster's ----
    // The areas' classes (the selection's distance classes, none without one,
    // or the harvest map's log classes with the reach's outline) with the map
    // features on top, painted from the raster onto the screen picture as its
    // own passes (cleared first).
    void PaintClasses(TXYImage& mapImg) const;
    // The same classes and features as one picture over the raster's scanned
    // window, in the page's colours and feature widths. With lines (the page
    // draws the outlines and the harvest reach as lines over it) the raster's
    // own border pixels and the reach's pixel outline are left out.
    void PaintClassesPicture(TDrawPass& pass, bool lines = false) const;
    // The classes the picture shows, for the DXF (which leaves pictures out):
    // each class's municipalities dissolved along the traced borders into one
    // filled area in the picture's colour, on the layer "classes".
    void RecordClassAreas(TDrawPass& pass, const TRegionBoundaries& boundaries) const;
    // On the harvest map of a selection: the reach's outline along the traced
    // borders, a thick line on a white casing (layer "reach").
    void PaintReachOutline(TDrawPass& pass, const TRegionBoundaries& boundaries) const;
    // Municipality and subprefecture outlines, in the style's pens.
    void PaintOutlines(TDrawPass& pass, const TRegionBoundaries& boundaries, const TMapStyle& style = ScreenMapStyle) const;
    // The red reach circle of the state's radius around the selection (when shown).
    void PaintCircle(TDrawPass& pass, const TMapStyle& style) const;
    // The markers; on paper (style.Page) markers of different kinds that
    // would overlap are one cluster mark that counts them. Returns whether
    // any cluster mark was drawn (for the legend).
    bool PaintMarkers(TDrawPass& pass, const TMapStyle& style) const;
    // The businesses marked from the lists.
    void PaintMarked(TDrawPass& pass, const TMapStyle& style) const;
    // The chosen business (State().Chosen): its marker drawn again inside a
    // bold orange ring on a white casing, so that it stands out from every
    // other marker and class colour.
    void PaintChosen(TDrawPass& pass, const TMapStyle& style) const;
    // Every municipality's name at its centre.
    void PaintNames(TDrawPass& pass) const;
    // The planner's own layers that are shown, first to last, each in its style.
    void PaintOwnLayers(TDrawPass& pass) const;

    // ---- compositions ----
    // The screen over the classes already on mapImg (the reach map or the
    // blank map, from the cache or PaintClasses): with State().Borders the
    // outlines (when boundaries are given) and the names, then circle, markers
    // and the businesses marked from the lists, in one pass.
    void PaintScreenOverlay(TXYImage& mapImg, const TRegionBoundaries* boundaries = nullptr) const;
    // The whole screen picture painted from the raster.
    void PaintScreen(TXYImage& mapImg) const;

    // The legend of everything the screen map draws: the areas' classes (the
    // distance classes with a selection, the log classes of the harvest map),
    // the map's lines (roads, coast and rivers, borders; the municipality
    // borders when shown), the reach circle or outline, and each kind's marker.
    std::vector<TLegendEntry> LegendEntries() const;
    // The areas' classes alone.
    std::vector<TLegendEntry> ClassLegendEntries() const;
    // The legend of a printed map (the page, the report): the classes in the
    // page palette, each line as the page draws it (outlines: whether the
    // municipality and subprefecture borders are drawn), the circle, the
    // reach's outline and the kinds' markers.
    std::vector<TLegendEntry> PageLegendEntries(bool outlines) const;

    // The title of the map page: what it shows.
    QString Title() const;
    // The whole map page on an A4 landscape sheet (world = sheet mm): title,
    // classes and features, outlines (when given), circle, one marker per
    // stack with its businesses' names (and, with State().Borders, the
    // municipality names) placed where no label covers another or a marker,
    // frame, legend of everything drawn, scale bar and north arrow.
    void PaintPage(TDrawPass& pass, const QDate& date, const TRegionBoundaries* boundaries) const;

private:
    // The legend's entries; outlines: whether the municipality and subprefecture borders are drawn.
    std::vector<TLegendEntry> LegendOf(bool outlines, bool page) const;
    // Markers and labels on the page (world = sheet mm), clear of furniture (sheet mm boxes).
    // Returns whether any cluster mark was drawn.
    bool PaintPageMarks(TDrawPass& pass, const std::vector<QRectF>& furniture) const;
    // clusters: name the cluster mark too.
    void PaintLegend(TDrawPass& pass, bool outlines, bool clusters) const;
    // Each returns the sheet mm it covers, kept free of labels.
    QRectF PaintScaleBar(TDrawPass& pass) const;
    QRectF PaintNorthArrow(TDrawPass& pass) const;

    const TRegion* region;
    TMapState state;
    const TBusinessRows* rows;
    // Measured here when no rows were given; shared, so copies of the scene
    // keep pointing at live rows.
    std::shared_ptr<const TBusinessRows> ownRows;
};

// Draws one business marker of kind on mapImg (screen style), as a list that
// marks the businesses it names does; nothing for a number outside 1..179.
void KojoMark(const TRegion& region, TXYImage& mapImg, int no, int kind);
// A marker that draws on mapImg through KojoMark; both must outlive it.
TBusinessMarker MapMarker(const TRegion& region, TXYImage& mapImg);

} // namespace tembrook
