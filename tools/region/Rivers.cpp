/*
 * Draws rivers as pixel paths from inland sources down to the coast. Land pixels get a height, a
 * flood from the coast gives each pixel it reaches one downstream neighbour, and randomly picked
 * sources then follow those links until the coast or an earlier river. Noise and random numbers
 * both start from the plan's seed, and the new paths replace the plan's old ones.
 */
#include "Rivers.h"

#include "Noise.h"
#include "Random.h"

#include <algorithm>
#include <cmath>

namespace tembrook::region {

void BuildRivers(TPlan& plan)
{
    const TTerrain& t = plan.Terrain;
    const TNoise relief(plan.Seed ^ 0x5EEDull);
    TRandom rng = TRandom::ForPart(plan.Seed, 61);

    // Elevation rises inland, with ridges and valleys from the noise.
    constexpr int Levels = 4096;
    std::vector<std::int16_t> height(PixelCount, 0);
    for (int p = 0; p < PixelCount; ++p)
        if (t.Land[p]) {
            // The coast term stops growing at 300: a distance of 100 gives 40 + 110 = 150 before
            // noise. The clamp keeps the height a valid bucket index.
            const double h = 40 + 1.1 * std::min(t.CoastDistance[p], 300) + 90 * relief.Fbm(ColumnOf(p), RowOf(p), 170, 4);
            height[p] = static_cast<std::int16_t>(std::clamp(h, 1.0, Levels - 1.0));
        }

    // Priority flood from the coast: every land pixel drains towards the pixel
    // it was reached from, so following the flow always ends at the sea.
    std::vector<int> flow(PixelCount, -1);
    // Set when a pixel is queued, not when it is taken out, so none is queued twice.
    std::vector<std::uint8_t> done(PixelCount, 0);
    std::vector<std::vector<int>> bucket(Levels);
    // Coast pixels keep flow -1, which is what ends a path.
    for (int p = 0; p < PixelCount; ++p)
        if (t.Land[p] && t.CoastDistance[p] == 1) { bucket[height[p]].push_back(p); done[p] = 1; }
    std::vector<int> level(PixelCount, 0);
    for (int lv = 0; lv < Levels; ++lv) {
        // Walked by index with the size read afresh, because the loop body can append to this same
        // bucket.
        for (std::size_t k = 0; k < bucket[lv].size(); ++k) {
            const int p = bucket[lv][k];
            const int x = ColumnOf(p), y = RowOf(p);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx == 0 && dy == 0) || x + dx < 0 || x + dx >= Size || y + dy < 0 || y + dy >= Size) continue;
                    const int q = p + dy * Size + dx;
                    if (!t.Land[q] || done[q]) continue;
                    done[q] = 1;
                    flow[q] = p;
                    // Hollows are raised to the flood's level: height 80 reached from level 120 is
                    // queued at 120, never in a bucket already passed.
                    level[q] = std::max<int>(height[q], lv);
                    bucket[level[q]].push_back(q);
                }
        }
        std::vector<int>().swap(bucket[lv]);
    }

    // Sources: high ground, well apart.
    std::vector<std::uint8_t> river(PixelCount, 0);
    std::vector<std::pair<int, int>> sources;
    plan.Rivers.clear();
    for (int attempt = 0; attempt < 4000 && sources.size() < 22; ++attempt) {
        const int x = rng.Int(WindowLeft, WindowRight), y = rng.Int(WindowBottom, WindowTop);
        const int p = At(x, y);
        if (t.Land[p] != 1 || t.CoastDistance[p] < 70 || t.Lake[p]) continue;
        bool apart = true;
        for (const auto& [sx, sy] : sources)
            if (std::hypot(sx - x, sy - y) < 140) { apart = false; break; }
        if (!apart) continue;
        // Recorded before the length check, so a source whose path is dropped still takes one of
        // the 22 places and keeps later ones 140 pixels away.
        sources.emplace_back(x, y);
        std::vector<int> path;
        for (int q = p; q >= 0; q = flow[q]) {
            // The junction pixel is added before the break, so a tributary touches the river it
            // joins.
            path.push_back(q);
            if (river[q]) break; // joined a river already drawn
        }
        if (path.size() < 60) continue;
        for (int q : path) river[q] = 1;
        plan.Rivers.push_back(std::move(path));
    }
}

} // namespace tembrook::region
