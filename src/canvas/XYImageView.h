#pragma once
#include "canvas/XYImage.h"
#include <QPoint>
#include <QWidget>
#include <functional>

class QPainter;

namespace tembrook {

// Shows a TXYImage's picture on the widget at the screen's device pixel ratio
// and reports the mouse. The view owns its image; its fixed size is the
// control size (SetControlSize sets both). Call update() after drawing on the
// image to show the new picture.
//
// Two ways to be sharp on a high-density screen:
//  - Pixels::Picture: the picture has one pixel per device pixel and every
//    drawing maps to it (TScreenView::Ratio); mouse positions are reported
//    in picture pixels. Files that keep the picture use its plain size.
//  - Pixels::Control: the canvas scales the drawing (TXYImage::SetPaintRatio);
//    mouse positions and all coordinates stay in control pixels.
class TXYImageView : public QWidget {
    Q_OBJECT
public:
    enum class TPixels { Control, Picture };
    explicit TXYImageView(QWidget* parent = nullptr, TPixels pixels = TPixels::Control);

    TXYImage& Image() { return image; }
    const TXYImage& Image() const { return image; }
    // Control size in screen pixels: the widget's fixed size; the image's at the device pixel ratio.
    void SetControlSize(int width, int height);
    // Picture pixels per screen pixel (1 on an ordinary screen).
    double Ratio() const { return ratio; }
    // The widget point of a reported mouse position.
    QPoint ControlPoint(int x, int y) const;
    // Painted over the picture in widget pixels at every repaint (legends and
    // the like that no file of the picture keeps).
    void SetOverlay(std::function<void(QPainter&)> paint) { overlay = std::move(paint); }

signals:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void MouseDoubleClick(Qt::MouseButton button, int x, int y);
    // A wheel turn of steps notches (positive away from the user) at (x, y).
    void MouseWheel(double steps, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // The reported position of a widget point.
    QPoint Reported(QPointF point) const;

private:
    TXYImage image;
    TPixels pixels;
    double ratio = 1;
    std::function<void(QPainter&)> overlay;
};

} // namespace tembrook
