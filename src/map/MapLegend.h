#pragma once
#include "canvas/GraphTypes.h"
#include "model/Reach.h"

#include <QRgb>
#include <QString>
#include <array>
#include <vector>

namespace tembrook {

// How a legend entry shows what it names: a filled area, a line or a dot.
enum class TLegendShape { Area, Line, Symbol };

// One thing drawn on the map as the legends name it (a class of areas, a line,
// a symbol), in the colour the map draws it. A Line entry also says how the
// line is drawn, so that a legend tells lines apart on a grey print too.
struct TLegendEntry {
    QString Label;
    QRgb Colour;
    TLegendShape Shape = TLegendShape::Area;
    int Kind = -1;  // the business kind a Symbol entry marks (its marker's shape)
    TLineStyle Dash = SOLID_;
    float WidthMm = 0.5f;  // of a Line entry's line
    // Drawn only in the map's picture (the raster's features), which drawing
    // files (DXF, JWC) leave out: their legend leaves the entry out too.
    bool PictureOnly = false;
    friend bool operator==(const TLegendEntry&, const TLegendEntry&) = default;
};

// How a business kind is marked on every map and legend: a filled glyph in
// the kind's colour under its outline glyph in black. Shapes differ by kind so
// that the kinds stay apart on a greyscale print; the colours keep the hues
// the lists name (水色, 黒, 緑, 黄, 赤) but dark enough to stand out on the
// pale class fills.
struct TKindMarker {
    QString Fill;     // e.g. "●"
    QString Outline;  // e.g. "○", drawn over Fill
    QRgb Colour;
};
// Kind 0..4 (anything else: a black dot).
TKindMarker KindMarker(int kind);

// The painted distance classes: the selected municipality, then one per radius
// ("50km 未満", "100km 未満", "150km 未満"), in their screen colours.
std::vector<TLegendEntry> ReachLegendEntries(const TReachRadii& radii);

// A scale bar of a round length for the map as it shows.
struct TScaleBar {
    int Km;
    double Pixels; // picture pixels
};

// The longest of 10, 20, 50 and 100 km that takes at most a fifth of the
// picture's width at zoom (10 km when none does); pictureWidth is the
// whole-region picture's width in picture pixels.
TScaleBar ChooseScaleBar(int pictureWidth, double zoom, double kmPerPixel);

} // namespace tembrook
