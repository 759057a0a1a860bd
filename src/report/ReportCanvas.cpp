/*
 * Converts positions and sizes in paper millimetres to device pixels through one scale fixed in
 * the constructor, and paints texts, boxes, tables and drawings with them. Font, Px and the text
 * measures share that scale, so a layout worked out in millimetres holds on a screen picture as on
 * a printer. Table is built from Box, TextIn and Line. The text, line and box methods leave their
 * pen or font set in the painter, while the two drawing methods restore its state.
 */
#include "report/ReportCanvas.h"

#include "canvas/DrawingExport.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>

namespace tembrook {

// The smaller ratio wins, so the page fits both ways undistorted: 210 x 297 mm on 2100 x 2000
// pixels gives min(10, 6.73) = 6.73 pixels per mm. The painter must already be active on its
// device.
TReportCanvas::TReportCanvas(QPainter& p, double widthMm, double heightMm) : painter(p)
{
    const QPaintDevice& device = *painter.device();
    scale = std::min(device.width() / widthMm, device.height() / heightMm);
}

QRectF TReportCanvas::Px(const QRectF& mm) const
{
    return {mm.x() * scale, mm.y() * scale, mm.width() * scale, mm.height() * scale};
}

QFont TReportCanvas::Font(double points, bool bold)
{
    QFont font(DocumentFontFamily);
    // Points on paper whatever the device's resolution: the page may be shown smaller than A4.
    const double deviceDpi = painter.device()->logicalDpiY();
    const double paperDpi = scale * 25.4;
    // Qt turns points into pixels with the device's logical resolution, so the size is corrected
    // by the ratio of the two. At 10 pixels per mm the paper has 254 dpi; on a 96 dpi device 12
    // points become 31.75, which Qt draws about 42.3 pixels high, or 4.23 mm, the same as 12
    // points on paper.
    font.setPointSizeF(points * paperDpi / deviceDpi);
    font.setBold(bold);
    return font;
}

double TReportCanvas::TextWidth(double points, const QString& text, bool bold)
{
    return QFontMetricsF(Font(points, bold), painter.device()).horizontalAdvance(text) / scale;
}

QString TReportCanvas::Elided(double points, const QString& text, double widthMm)
{
    // Measured in the regular weight; bold text of the same words can come out wider than widthMm.
    return QFontMetricsF(Font(points, false), painter.device()).elidedText(text, Qt::ElideMiddle, widthMm * scale);
}

double TReportCanvas::Text(double x, double y, double points, const QString& text, bool bold, QColor colour)
{
    const QFont font = Font(points, bold);
    const QFontMetricsF metrics(font, painter.device());
    painter.setFont(font);
    painter.setPen(colour);
    // drawText takes the baseline, so the ascent is added to make y the top of the text.
    painter.drawText(QPointF(x * scale, y * scale + metrics.ascent()), text);
    return metrics.horizontalAdvance(text) / scale;
}

void TReportCanvas::TextIn(const QRectF& boxMm, double points, const QString& text, Qt::Alignment align, QColor colour,
                           bool bold)
{
    painter.setFont(Font(points, bold));
    painter.setPen(colour);
    painter.drawText(Px(boxMm), int(align | Qt::AlignVCenter) | Qt::TextSingleLine, text);
}

void TReportCanvas::Line(double x0, double y0, double x1, double y1, double widthMm, QColor colour, Qt::PenStyle style)
{
    painter.setPen(QPen(colour, widthMm * scale, style));
    painter.drawLine(Px(x0, y0), Px(x1, y1));
}

void TReportCanvas::Box(const QRectF& mm, QColor fill, QColor edge, double widthMm)
{
    // A fully transparent colour means no edge or no fill.
    painter.setPen(edge.alpha() == 0 ? QPen(Qt::NoPen) : QPen(edge, widthMm * scale));
    painter.setBrush(fill.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(fill));
    painter.drawRect(Px(mm));
    // The brush is cleared so that shapes painted later through Painter() are not filled by
    // accident.
    painter.setBrush(Qt::NoBrush);
}

double TReportCanvas::Table(const TTable& table, double x, double y, double widthMm, double rowMm, double points,
                            const std::vector<double>& columnShares)
{
    std::vector<double> widths;
    double shares = 0;
    // A column without a share counts as 1. Shares {2, 1} for three columns in 90 mm add up to 4
    // and give 45, 22.5 and 22.5 mm.
    for (std::size_t c = 0; c < table.Columns.size(); ++c) shares += c < columnShares.size() ? columnShares[c] : 1;
    for (std::size_t c = 0; c < table.Columns.size(); ++c)
        widths.push_back(widthMm * (c < columnShares.size() ? columnShares[c] : 1) / shares);
    constexpr double pad = 0.8;  // mm between a cell's edge and its text

    // Paints the header and the data rows alike; the header passes a null cell, so it never shows
    // an alert.
    const auto row = [&](double top, const auto& cellText, const auto& cellOf, bool header) {
        double left = x;
        for (std::size_t c = 0; c < table.Columns.size(); ++c) {
            const QRectF cell(left, top, widths[c], rowMm);
            const TTableCell* source = cellOf(c);
            const bool alert = source && source->Alert;
            if (header) Box(cell, QColor(0xE8, 0xEC, 0xF0));
            if (alert) Box(cell, QColor::fromRgb(AlertFillRgb));
            const Qt::Alignment align = !header && table.Columns[c].IsNumber() ? Qt::AlignRight : Qt::AlignLeft;
            TextIn(cell.adjusted(pad, 0, -pad, 0), points, cellText(c), align,
                   alert ? QColor::fromRgb(AlertTextRgb) : QColor(Qt::black), header || alert);
            left += widths[c];
        }
        // The rule comes after the cells, whose fills would otherwise cover half of it.
        Line(x, top + rowMm, x + widthMm, top + rowMm, 0.1, QColor(0xA0, 0xA0, 0xA0));
    };
    row(y, [&](std::size_t c) { return table.Columns[c].Header(); }, [](std::size_t) { return nullptr; }, true);
    y += rowMm;
    for (const TTableRow& cells : table.Rows) {
        row(y, [&](std::size_t c) { return GroupedCellText(table.Columns[c], cells[c]); },
            [&](std::size_t c) { return &cells[c]; }, false);
        y += rowMm;
    }
    // With y = 20, 5 mm rows and three data rows, the header included, this is 40.
    return y;
}

void TReportCanvas::Drawing(const QRectF& targetMm, const TDrawingPage& page, const TDrawing& draw)
{
    // save and restore keep the clip and the shifted origin from reaching what is painted next.
    painter.save();
    const QRectF target = Px(targetMm);
    // Only the box, as a page of that size would show it (the chart draws past its frame).
    painter.setClipRect(target, Qt::IntersectClip);
    // The clip is set before the shift because its box is in page coordinates; RenderDrawing then
    // paints from the box's corner as its origin.
    painter.translate(target.topLeft());
    RenderDrawing(painter, QSize(int(std::lround(target.width())), int(std::lround(target.height()))), page, draw);
    painter.restore();
}

void TReportCanvas::DrawingPart(const QRectF& targetMm, QSizeF sizeMm, QPointF from, const TDrawingPage& page,
                                const TDrawing& draw)
{
    painter.save();
    const QRectF target = Px(targetMm);
    painter.setClipRect(target, Qt::IntersectClip);
    // Moves the origin back by `from`. At 10 pixels per mm, a target at (10, 50) mm and from (30,
    // 20) mm put the origin at (-200, 300) pixels, so that point lands on the target's corner at
    // (100, 500).
    painter.translate(target.topLeft() - QPointF(from.x() * scale, from.y() * scale));
    RenderDrawing(painter, QSize(int(std::lround(sizeMm.width() * scale)), int(std::lround(sizeMm.height() * scale))),
                  page, draw);
    painter.restore();
}

} // namespace tembrook
