#include "map/MapOverlay.h"

#include <QPainter>

namespace tembrook {

namespace {

constexpr int Margin = 6;   // from the map's edge
constexpr int BottomMargin = 12; // the status bar covers the map's lowest pixels
constexpr int Padding = 4;  // inside the semi-opaque box
const QColor BoxColour(255, 255, 255, 200);

void PaintLegend(QPainter& p, QRect area, const std::vector<TLegendEntry>& entries)
{
    // Measured as drawn: the Japanese glyphs may come from a larger fallback font.
    int textWidth = 0, line = 0;
    for (const TLegendEntry& entry : entries) {
        const QRect drawn = p.boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, entry.Label);
        textWidth = std::max(textWidth, drawn.width());
        line = std::max(line, drawn.height());
    }
    const int swatch = line - 4;
    const int w = Padding * 2 + swatch + 4 + textWidth;
    const int h = Padding * 2 + line * int(entries.size());
    const QRect box(area.right() + 1 - Margin - w, area.bottom() + 1 - BottomMargin - h, w, h);
    p.fillRect(box, BoxColour);
    int y = box.top() + Padding;
    for (const TLegendEntry& entry : entries) {
        const QRect sw(box.left() + Padding, y + 2, swatch, swatch);
        p.fillRect(sw, QColor(entry.Colour));
        p.setPen(Qt::black);
        p.drawRect(sw);
        p.drawText(QRect(sw.right() + 5, y, textWidth, line), Qt::AlignLeft | Qt::AlignVCenter, entry.Label);
        y += line;
    }
}

void PaintScaleBar(QPainter& p, QRect area, const TScaleBar& bar, double ratio)
{
    const QString label = QStringLiteral("%1 km").arg(bar.Km);
    const QRect drawn = p.boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, label);
    const double length = bar.Pixels / ratio;
    const int tick = 5;
    const int w = Padding * 2 + int(std::ceil(length)) + 4 + drawn.width();
    const int h = Padding * 2 + std::max(drawn.height(), tick);
    const QRect box(area.left() + Margin, area.bottom() + 1 - BottomMargin - h, w, h);
    p.fillRect(box, BoxColour);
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

void PaintMapOverlay(QPainter& p, QRect area, const std::vector<TLegendEntry>& legend, const TScaleBar& bar,
                     double ratio)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    QFont f = p.font();
    f.setPointSize(9);
    p.setFont(f);
    if (!legend.empty()) PaintLegend(p, area, legend);
    PaintScaleBar(p, area, bar, ratio);
    p.restore();
}

} // namespace tembrook
