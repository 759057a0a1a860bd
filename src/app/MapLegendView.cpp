/*
 * Draws the legend entries that a callback returns and takes the widget's size from the same
 * callback, so the layout follows whatever the entries are at that moment.
 */
#include "app/MapLegendView.h"

#include "map/MapOverlay.h"

#include <QPainter>
#include <QPixmap>

namespace tembrook {

TMapLegendView::TMapLegendView(TEntries entries, QWidget* parent) : QWidget(parent), entries(std::move(entries))
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

QSize TMapLegendView::sizeHint() const
{
    // Measuring the text needs a painter; a one-pixel pixmap provides one outside a paint event.
    QPixmap probe(1, 1);
    QPainter p(&probe);
    p.setFont(font());
    return LegendPanelSize(p, entries()).expandedTo(QSize(120, 40));
}

QSize TMapLegendView::minimumSizeHint() const
{
    // Its whole height: the pane scrolls rather than cutting entries off.
    return QSize(60, sizeHint().height());
}

void TMapLegendView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintLegendPanel(p, QPoint(0, 0), entries());
}

} // namespace tembrook
