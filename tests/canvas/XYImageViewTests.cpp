// The view shows its image stretched and reports the mouse in control pixels.
#include "canvas/XYImageView.h"
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace tembrook;

TEST(XYImageView, FixedSizeIsTheControlSize)
{
    TXYImageView view;
    view.SetControlSize(320, 200);
    EXPECT_EQ(view.size(), QSize(320, 200));
    // Equal minimum and maximum sizes are what keep a layout or the user from resizing the widget.
    // The image takes the same size, so control pixels and canvas pixels agree.
    EXPECT_EQ(view.minimumSize(), QSize(320, 200));
    EXPECT_EQ(view.maximumSize(), QSize(320, 200));
    EXPECT_EQ(view.Image().Width(), 320);
    EXPECT_EQ(view.Image().Height(), 200);
}

TEST(XYImageView, ShowsThePictureStretchedWithoutSmoothing)
{
    TXYImageView view;
    view.SetControlSize(40, 20);
    view.Image().InitGraph(A4_);
    view.Image().Picture().fill(Qt::white);
    // This resizes the image alone; the widget stays 40 by 20, so painting has to stretch by two.
    view.Image().SetSize(20, 10);  // picture half the widget's size
    view.Image().InitGraph(A4_);
    QImage& pic = view.Image().Picture();
    pic = QImage(20, 10, QImage::Format_RGB32);
    pic.fill(Qt::white);
    // At a scale of two, pixel (5, 5) covers columns and rows 10 to 11 of the widget.
    pic.setPixel(5, 5, qRgb(255, 0, 0));
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(40, 20));
    for (int y = 10; y < 12; ++y)
        for (int x = 10; x < 12; ++x) EXPECT_EQ(shown.pixel(x, y), qRgb(255, 0, 0)) << x << "," << y;
    // The direct neighbours must be pure white, since smoothing would blend some red into them.
    EXPECT_EQ(shown.pixel(9, 10), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(12, 11), qRgb(255, 255, 255));
}

TEST(XYImageView, ReportsMouseInControlPixels)
{
    TXYImageView view;
    view.SetControlSize(100, 80);
    // A spy records only what is emitted after it is made, so all three come before the first
    // event.
    QSignalSpy down(&view, &TXYImageView::MouseDown);
    QSignalSpy move(&view, &TXYImageView::MouseMove);
    QSignalSpy up(&view, &TXYImageView::MouseUp);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::mousePress(&view, Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 34));
    QTest::mouseMove(&view, QPoint(20, 40));
    // The button released differs from the one pressed, so the signal must take it from the event
    // itself.
    QTest::mouseRelease(&view, Qt::RightButton, Qt::NoModifier, QPoint(56, 78));
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(down[0][0].value<Qt::MouseButton>(), Qt::LeftButton);
    EXPECT_EQ(down[0][1].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    EXPECT_EQ(down[0][2].toInt(), 12);
    EXPECT_EQ(down[0][3].toInt(), 34);
    // The window system may add moves of its own, so the count is a minimum and only the last move
    // is compared.
    ASSERT_GE(move.count(), 1);
    EXPECT_EQ(move.last()[2].toInt(), 20);
    EXPECT_EQ(move.last()[3].toInt(), 40);
    ASSERT_EQ(up.count(), 1);
    EXPECT_EQ(up[0][0].value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(up[0][2].toInt(), 56);
    EXPECT_EQ(up[0][3].toInt(), 78);
}
