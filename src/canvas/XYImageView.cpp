#include "canvas/XYImageView.h"
#include <QMouseEvent>
#include <QPainter>

namespace tembrook {

TXYImageView::TXYImageView(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);  // moves are reported without a button held, for hover texts
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TXYImageView::SetControlSize(int w, int h)
{
    image.SetSize(w, h);
    setFixedSize(w, h);
}

void TXYImageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QImage& picture = image.Picture();
    if (picture.isNull())
        p.fillRect(rect(), Qt::white);
    else
        p.drawImage(rect(), picture);  // stretched, without smoothing
}

void TXYImageView::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    emit MouseDown(e->button(), e->modifiers(), pos.x(), pos.y());
}

void TXYImageView::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    emit MouseMove(e->buttons(), e->modifiers(), pos.x(), pos.y());
}

void TXYImageView::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    emit MouseUp(e->button(), e->modifiers(), pos.x(), pos.y());
}

} // namespace tembrook
