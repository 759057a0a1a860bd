/*
 * Works on paths held as lists of pixel indices: draws straight lines, rounds corners and measures
 * length. SmoothPath averages every third point and rejoins the results with PixelLine, so
 * neighbouring pixels touch again, which PathPixels relies on when it counts one step per pair.
 */
#include "Paths.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tembrook::region {

std::vector<int> PixelLine(int a, int b)
{
    int x0 = ColumnOf(a), y0 = RowOf(a);
    const int x1 = ColumnOf(b), y1 = RowOf(b);
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    std::vector<int> out;
    for (;;) {
        out.push_back(At(x0, y0));
        if (x0 == x1 && y0 == y1) break;
        // Bresenham stepping; when both tests pass the step is diagonal. From (0, 0) to (3, 1) the
        // line visits (1, 0) and (2, 1) in between.
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
    return out;
}

std::vector<int> SmoothPath(const std::vector<int>& path, int radius)
{
    const int n = static_cast<int>(path.size());
    if (n < 3 || radius <= 0) return path;
    std::vector<int> points;
    for (int i = 0; i < n; i += 3) {
        const int lo = std::max(0, i - radius), hi = std::min(n - 1, i + radius);
        // Shrink the window near the ends so they stay fixed.
        const int r = std::min(i - lo, hi - i);
        // With radius 4, i = 3 gives r = 3 and averages points 0 to 6.
        double sx = 0, sy = 0;
        for (int k = i - r; k <= i + r; ++k) { sx += ColumnOf(path[k]); sy += RowOf(path[k]); }
        const int p = At(static_cast<int>(std::lround(sx / (2 * r + 1))), static_cast<int>(std::lround(sy / (2 * r + 1))));
        if (points.empty() || points.back() != p) points.push_back(p);
    }
    // Stepping by three can miss the last point.
    if (points.back() != path.back()) points.push_back(path.back());
    std::vector<int> out;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const std::vector<int> piece = PixelLine(points[i - 1], points[i]);
        // Neighbouring pieces share an end pixel, so later pieces drop their first.
        out.insert(out.end(), piece.begin() + (out.empty() ? 0 : 1), piece.end());
    }
    return out;
}

double PathPixels(const std::vector<int>& path)
{
    double length = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const bool diagonal = ColumnOf(path[i]) != ColumnOf(path[i - 1]) && RowOf(path[i]) != RowOf(path[i - 1]);
        length += diagonal ? 1.41421356 : 1.0;
    }
    return length;
}

} // namespace tembrook::region
