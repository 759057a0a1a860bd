/*
 * Sizes a picture to the screen's pixel density, paints it on the widget and turns mouse events
 * into signals. SetControlSize reads the device pixel ratio and keeps it. The mouse handlers pass
 * positions through Reported, which uses that ratio, and ControlPoint converts back.
 */
#include "canvas/XYImageView.h"
#include "platform/Round.h"
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace tembrook {

TXYImageView::TXYImageView(QWidget* parent, TPixels pixels) : QWidget(parent), pixels(pixels)
{
    setMouseTracking(true);  // moves are reported without a button held, for hover texts
    // Qt no longer clears the background, so paintEvent has to cover the whole rectangle, even
    // without a picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TXYImageView::SetControlSize(int w, int h)
{
    ratio = devicePixelRatioF();
    if (!(ratio > 0)) ratio = 1;
    if (pixels == TPixels::Picture) {
        // At ratio 1.25 a 675 x 240 control gets an 844 x 300 picture.
        image.SetSize(RoundHalfEven(w * ratio), RoundHalfEven(h * ratio));
        // Changing a copy of the view keeps the scale and offsets already set.
        TScreenView view = image.View();
        view.Ratio = ratio;
        image.SetView(view);
    } else {
        image.SetSize(w, h);
        image.SetPaintRatio(ratio);
    }
    setFixedSize(w, h);
}

QPoint TXYImageView::Reported(QPointF point) const
{
    if (pixels == TPixels::Control) return point.toPoint();
    // Floor names the pixel that holds the point: at ratio 1.5, 10.5 becomes 15.75 and so 15, not
    // 16.
    return {static_cast<int>(std::floor(point.x() * ratio)), static_cast<int>(std::floor(point.y() * ratio))};
}

QPoint TXYImageView::ControlPoint(int x, int y) const
{
    if (pixels == TPixels::Control) return {x, y};
    return {RoundHalfEven(x / ratio), RoundHalfEven(y / ratio)};
}

void TXYImageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QImage& picture = image.Picture();
    if (picture.isNull())
        p.fillRect(rect(), Qt::white);
    else
        p.drawImage(rect(), picture);  // one picture pixel per device pixel, or stretched without smoothing
    if (overlay) overlay(p);
}

void TXYImageView::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = Reported(e->position());
    emit MouseDown(e->button(), e->modifiers(), pos.x(), pos.y());
}

void TXYImageView::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = Reported(e->position());
    emit MouseMove(e->buttons(), e->modifiers(), pos.x(), pos.y());
}

void TXYImageView::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pos = Reported(e->position());
    emit MouseUp(e->button(), e->modifiers(), pos.x(), pos.y());
}

void TXYImageView::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QPoint pos = Reported(e->position());
    emit MouseDoubleClick(e->button(), pos.x(), pos.y());
}

void TXYImageView::wheelEvent(QWheelEvent* e)
{
    const QPoint pos = Reported(e->position());
    // Qt counts 120 units to a usual notch; a finer turn of 30 gives 0.25 steps.
    emit MouseWheel(e->angleDelta().y() / 120.0, pos.x(), pos.y());
    e->accept();
}

} // namespace tembrook
