/*
 * Draws the map's legend and scale bar with QPainter, over the map or, for the legend alone, as a
 * separate panel. A legend is measured first, its box size follows from those metrics, and the
 * rows are painted from the same metrics. The public functions set a 9-point font before
 * measuring, so that text and box agree, and restore the caller's painter state afterwards. The
 * overlay fills a translucent box behind its content, while the panel paints only the entries.
 */
#include "map/MapOverlay.h"

#include <QPainter>

namespace tembrook {

namespace {

constexpr int Margin = 6;   // from the map's edge
constexpr int BottomMargin = 12; // the status bar covers the map's lowest pixels
constexpr int Padding = 4;  // inside the semi-opaque box
const QColor BoxColour(255, 255, 255, 200);

// Shared by all rows: the widest label and the tallest label's height, both zero for an empty
// list.
struct TLegendMetrics {
    int TextWidth = 0;
    int Line = 0;
};

TLegendMetrics MeasureLegend(QPainter& p, const std::vector<TLegendEntry>& entries)
{
    // Measured as drawn: the Japanese glyphs may come from a larger fallback font.
    TLegendMetrics m;
    for (const TLegendEntry& entry : entries) {
        const QRect drawn = p.boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, entry.Label);
        m.TextWidth = std::max(m.TextWidth, drawn.width());
        m.Line = std::max(m.Line, drawn.height());
    }
    return m;
}

QSize LegendBoxSize(const TLegendMetrics& m, std::size_t count)
{
    const int swatch = m.Line - 4;
    return {Padding * 2 + swatch + 4 + m.TextWidth, Padding * 2 + m.Line * int(count)};
}

void PaintLegendEntries(QPainter& p, QRect box, const TLegendMetrics& m, const std::vector<TLegendEntry>& entries)
{
    const int swatch = m.Line - 4;
    int y = box.top() + Padding;
    for (const TLegendEntry& entry : entries) {
        const QRect sw(box.left() + Padding, y + 2, swatch, swatch);
        switch (entry.Shape) {
        case TLegendShape::Area:
            p.fillRect(sw, QColor(entry.Colour));
            p.setPen(Qt::black);
            p.drawRect(sw);
            break;
        case TLegendShape::Line:
            p.setPen(QPen(QColor(entry.Colour), 2));
            p.drawLine(sw.left(), sw.center().y(), sw.right(), sw.center().y());
            break;
        case TLegendShape::Symbol: {
            // The kind's marker as the map draws it: its shape in its colour, outlined.
            const TKindMarker marker = KindMarker(entry.Kind);
            p.setPen(QColor(entry.Colour));
            p.drawText(sw, Qt::AlignCenter, marker.Fill);
            p.setPen(Qt::black);
            p.drawText(sw, Qt::AlignCenter, marker.Outline);
            break;
        }
        }
        // A line entry leaves its own colour in the pen, which would tint the label.
        p.setPen(Qt::black);
        p.drawText(QRect(sw.right() + 5, y, m.TextWidth, m.Line), Qt::AlignLeft | Qt::AlignVCenter, entry.Label);
        y += m.Line;
    }
}

void PaintLegend(QPainter& p, QRect area, const std::vector<TLegendEntry>& entries)
{
    const TLegendMetrics m = MeasureLegend(p, entries);
    const QSize size = LegendBoxSize(m, entries.size());
    // QRect's right() and bottom() are the last pixels inside, hence the + 1. In an 800 x 600 area
    // at the origin an 84 x 88 box starts at (710, 500).
    const QRect box(QPoint(area.right() + 1 - Margin - size.width(), area.bottom() + 1 - BottomMargin - size.height()), size);
    p.fillRect(box, BoxColour);
    PaintLegendEntries(p, box, m, entries);
}

void PaintScaleBar(QPainter& p, QRect area, const TScaleBar& bar, double ratio)
{
    const QString label = QStringLiteral("%1 km").arg(bar.Km);
    const QRect drawn = p.boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, label);
    // From picture to widget pixels: 150 at a ratio of 1.5 gives 100. The ratio must not be zero.
    const double length = bar.Pixels / ratio;
    const int tick = 5;
    const int w = Padding * 2 + int(std::ceil(length)) + 4 + drawn.width();
    const int h = Padding * 2 + std::max(drawn.height(), tick);
    const QRect box(area.left() + Margin, area.bottom() + 1 - BottomMargin - h, w, h);
    p.fillRect(box, BoxColour);
    // The ticks rise from the baseline, so it lies half a tick below the middle to centre them.
    const double x0 = box.left() + Padding, y0 = box.center().y() + tick / 2.0;
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(QPointF(x0, y0), QPointF(x0 + length, y0));
    p.drawLine(QPointF(x0, y0), QPointF(x0, y0 - tick));
    p.drawLine(QPointF(x0 + length / 2, y0), QPointF(x0 + length / 2, y0 - tick / 2.0));
    p.drawLine(QPointF(x0 + length, y0), QPointF(x0 + length, y0 - tick));
    p.setPen(Qt::black);
    p.drawText(QRect(int(x0 + length) + 4, box.top(), drawn.width() + 2, box.height()),
               Qt::AlignLeft | Qt::AlignVCenter, label);
}

} // namespace

QSize LegendPanelSize(QPainter& p, const std::vector<TLegendEntry>& legend)
{
    p.save();
    QFont f = p.font();
    f.setPointSize(9);
    p.setFont(f);
    const QSize size = LegendBoxSize(MeasureLegend(p, legend), legend.size());
    p.restore();
    return size;
}

void PaintLegendPanel(QPainter& p, QPoint topLeft, const std::vector<TLegendEntry>& legend)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    QFont f = p.font();
    f.setPointSize(9);
    p.setFont(f);
    // Measured in the same font as in LegendPanelSize, so the rows fit the size reported there.
    const TLegendMetrics m = MeasureLegend(p, legend);
    PaintLegendEntries(p, QRect(topLeft, LegendBoxSize(m, legend.size())), m, legend);
    p.restore();
}

void PaintMapOverlay(QPainter& p, QRect area, const std::vector<TLegendEntry>& legend, const TScaleBar& bar,
                     double ratio)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    QFont f = p.font();
    f.setPointSize(9);
    p.setFont(f);
    // An empty list would still leave an 8 x 8 box, from the padding alone.
    if (!legend.empty()) PaintLegend(p, area, legend);
    PaintScaleBar(p, area, bar, ratio);
    p.restore();
}

} // namespace tembrook
