#include "business/Kojo.h"

namespace tembrook {

void KojoMark(const TRegion& region, TXYImage& mapImg, int no, int kind)
{
    // Drawn once the canvas is available.
    (void)region;
    (void)mapImg;
    (void)no;
    (void)kind;
}

} // namespace tembrook
