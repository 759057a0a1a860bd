#pragma once
#include "canvas/XYImage.h"
#include <QWidget>

namespace tembrook {

// Shows a TXYImage's picture stretched to the widget (no smoothing) and
// reports the mouse in the control's pixel coordinates. The view owns its
// image; its fixed size is the control size (SetControlSize sets both).
// Call update() after drawing on the image to show the new picture.
class TXYImageView : public QWidget {
    Q_OBJECT
public:
    explicit TXYImageView(QWidget* parent = nullptr);

    TXYImage& Image() { return image; }
    const TXYImage& Image() const { return image; }
    // Control size in pixels: the image's size and the widget's fixed size.
    void SetControlSize(int width, int height);

signals:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TXYImage image;
};

} // namespace tembrook
