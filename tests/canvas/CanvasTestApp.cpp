#include "CanvasTestApp.h"
#include <QGuiApplication>

namespace tembrook::test {

void EnsureGuiApp()
{
    if (QGuiApplication::instance()) return;
    static int argc = 1;
    static char name[] = "canvas_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing the application down at exit races Qt's own statics.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

void MapSetUp(TXYImage& image)
{
    image.InitGraph(A4_);
    image.OpenGraph(CRT_);
    image.World(0, 0, 1799, 1799);
    image.Viewport(-148.5f, -148.5f, 148.5f, 148.5f);
}

} // namespace tembrook::test
