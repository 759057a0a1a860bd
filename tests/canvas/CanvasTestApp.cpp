/*
 * Maps world 0 to 1799 onto a 297-unit square centred on the origin.
 */
#include "CanvasTestApp.h"

namespace tembrook::test {

void MapSetUp(TXYImage& image)
{
    image.InitGraph(A4_);
    image.OpenGraph(CRT_);
    image.World(0, 0, 1799, 1799);
    image.Viewport(-148.5f, -148.5f, 148.5f, 148.5f);
}

} // namespace tembrook::test
