#pragma once
#include "canvas/XYImage.h"

namespace tembrook::test {

// The main map set-up on an image of w x h: A4 sheet, raster world, square viewport.
void MapSetUp(TXYImage& image);

} // namespace tembrook::test

#include <ostream>
namespace tembrook {
inline void PrintTo(const TPixel& p, std::ostream* os) { *os << "(" << p.X << ", " << p.Y << ")"; }
} // namespace tembrook
