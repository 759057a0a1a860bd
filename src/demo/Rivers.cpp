/*
 * Draws rivers as pixel paths by walking from random inland sources towards the sea. The coast
 * distance left by BuildLand stands in for elevation, so the land must be complete before
 * BuildRivers runs. Accepted paths are marked in a local mask, which lets later walks end as
 * tributaries, and are stored in plan.Rivers.
 */
#include "Rivers.h"

#include "Noise.h"
#include "Paths.h"
#include "Random.h"

#include <algorithm>
#include <cmath>

namespace tembrook::region {

namespace {

// Coast distance with the sea and the raster's edge as 0.
int Depth(const TTerrain& t, int x, int y)
{
    if (x < 0 || y < 0 || x >= Size || y >= Size) return 0;
    return t.CoastDistance[At(x, y)];
}

} // namespace

void BuildRivers(TPlan& plan)
{
    const TTerrain& t = plan.Terrain;
    const TNoise bend(plan.Seed ^ 0x5EEDull);
    TRandom rng = TRandom::ForPart(plan.Seed, 61);

    std::vector<std::uint8_t> river(PixelCount, 0);
    std::vector<std::pair<int, int>> sources;
    plan.Rivers.clear();
    for (int attempt = 0; attempt < 4000 && sources.size() < 30; ++attempt) {
        const int x0 = rng.Int(WindowLeft, WindowRight), y0 = rng.Int(WindowBottom, WindowTop);
        const int start = At(x0, y0);
        // Sources lie on the mainland only, at least 45 steps from the sea and outside lakes.
        if (t.Land[start] != 1 || t.CoastDistance[start] < 45 || t.Lake[start]) continue;
        bool apart = true;
        for (const auto& [sx, sy] : sources)
            if (std::hypot(sx - x0, sy - y0) < 110) { apart = false; break; }
        if (!apart) continue;
        sources.emplace_back(x0, y0);

        // Walk downhill (away from the inland), the heading swinging with the
        // noise and carried on by momentum, so the channel meanders; it ends
        // at the sea or where it meets a river already drawn.
        double x = x0, y = y0, hx = 0, hy = 0;
        std::vector<int> path = {start};
        bool ended = false;
        for (int step = 0; step < 4000 && !ended; ++step) {
            const int ix = static_cast<int>(std::lround(x)), iy = static_cast<int>(std::lround(y));
            // The slope is the drop in coast distance across 12 pixels: 50 on the left and 38 on
            // the right give gx = 12, a heading to the right.
            double gx = Depth(t, ix - 6, iy) - Depth(t, ix + 6, iy), gy = Depth(t, ix, iy - 6) - Depth(t, ix, iy + 6);
            const double g = std::hypot(gx, gy);
            // On level ground the previous heading carries on; a walk that starts level has none
            // and stops below.
            if (g > 0) { gx /= g; gy /= g; } else { gx = hx; gy = hy; }
            const double turn = 1.3 * bend.Fbm(x, y, 70, 2);
            const double dx = gx * std::cos(turn) - gy * std::sin(turn), dy = gx * std::sin(turn) + gy * std::cos(turn);
            hx = 0.85 * hx + 0.15 * dx;
            hy = 0.85 * hy + 0.15 * dy;
            const double h = std::hypot(hx, hy);
            if (h == 0) break;
            // Dividing by h makes each step one pixel long, however weak the heading is.
            x += hx / h;
            y += hy / h;
            const int nx = static_cast<int>(std::lround(x)), ny = static_cast<int>(std::lround(y));
            if (nx < 0 || ny < 0 || nx >= Size || ny >= Size) break;
            const int p = At(nx, ny);
            if (p == path.back()) continue;
            for (int q : PixelLine(path.back(), p)) {
                if (q == path.back()) continue;
                if (!t.Land[q]) { ended = true; break; } // reached the sea
                path.push_back(q);
                if (river[q]) { ended = true; break; } // joined another river
            }
        }
        // A dropped walk leaves no mark in the mask, but its source still counts towards the 30
        // and keeps others 110 pixels away.
        if (!ended || path.size() < 50) continue;
        for (int q : path) river[q] = 1;
        plan.Rivers.push_back(std::move(path));
    }
}

} // namespace tembrook::region
