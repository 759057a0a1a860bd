#pragma once
#include "RegionPlan.h"

namespace tembrook::region {

// 8-connected pixel line from a to b (pixel indices), both ends included.
std::vector<int> PixelLine(int a, int b);

// The path with its corners rounded: each point moved to the mean of the
// points within radius steps along it, then joined again by pixel lines.
// The ends stay where they were.
std::vector<int> SmoothPath(const std::vector<int>& path, int radius);

// Length in pixels of an 8-connected path (diagonal steps count sqrt 2).
double PathPixels(const std::vector<int>& path);

} // namespace tembrook::region
