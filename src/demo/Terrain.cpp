/*
 * Shapes the land and divides it among the municipalities. BuildLand merges warped ellipses into a
 * coastline, cleans up stray islets and enclosed water, measures the distance to the coast and
 * adds lakes. GrowTowns needs all of that: it scatters seeds by spacing and grows them over the
 * land until every reachable pixel has an owner. FindNeighbours then reads the ownership map to
 * tell which municipalities share a border. Each random stage draws from its own generator or
 * noise derived from the plan's seed.
 */
#include "Terrain.h"

#include "Noise.h"
#include "Random.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <stdexcept>

namespace tembrook::region {

namespace {

// One ellipse of the rough outline. Island + 1 becomes the Land value of the component that holds
// its centre.
struct TBlob {
    double X, Y, Rx, Ry, Angle; // pixels, degrees
    int Island;                 // 0 for the main island
};

// Main body, south-western peninsula with its neck, northern lobe, eastern cape,
// then the two islands (one gets a bridge, one stays without a road link).
const TBlob Blobs[] = {
    {1000, 930, 600, 440, 8, 0},
    {700, 760, 230, 150, -30, 0},
    {430, 560, 250, 135, -40, 0},
    {300, 420, 120, 90, -20, 0},
    {820, 1300, 270, 230, 15, 0},
    {1180, 1400, 230, 140, -10, 0},
    {1560, 1020, 190, 105, 25, 0},
    {320, 1260, 95, 62, 30, 1},
    {1330, 470, 68, 46, -15, 2},
};

// Distance from a blob's centre in units of its radii (1 on its outline).
struct TEllipse {
    explicit TEllipse(const TBlob& b)
        : X(b.X), Y(b.Y), Cos(std::cos(b.Angle * 3.14159265358979 / 180.0) / b.Rx), Sin(std::sin(b.Angle * 3.14159265358979 / 180.0)),
          CosY(std::cos(b.Angle * 3.14159265358979 / 180.0) / b.Ry), SinX(Sin / b.Rx), SinY(Sin / b.Ry), Island(b.Island) {}
    // Turns the offset into the ellipse's own axes and scales each by its radius. With no rotation
    // and Rx = 600, a point 300 pixels to the right of the centre gives 0.5.
    double Distance(double x, double y) const
    {
        const double dx = x - X, dy = y - Y;
        const double u = dx * Cos + dy * SinX;
        const double v = -dx * SinY + dy * CosY;
        return std::sqrt(u * u + v * v);
    }
    // SinX and SinY are computed from Sin, so Sin must stay declared before them; members are
    // initialised in this order. Cos is already divided by Rx, while Sin is the plain sine.
    double X, Y, Cos, Sin, CosY, SinX, SinY;
    int Island;
};

// Pixels to the nearest side of the window, negative outside it. For (100, 900) the left side is
// nearest and the result is 60.
int EdgeDistance(int x, int y)
{
    return std::min({x - WindowLeft, WindowRight - x, y - WindowBottom, WindowTop - y});
}

// Labels 4-connected components of pixels where pick(index) holds; returns the
// component of every pixel (-1 where pick fails) and the component sizes.
template <typename Pick>
std::vector<int> Components(Pick pick, std::vector<int>& sizes)
{
    // Also serves as the visited mark. Pixels are labelled when pushed, so none enters the stack
    // twice.
    std::vector<int> comp(PixelCount, -1);
    std::vector<int> stack;
    for (int start = 0; start < PixelCount; ++start) {
        if (comp[start] >= 0 || !pick(start)) continue;
        // Ids follow the scan order, so with an empty sizes on entry the component of the first
        // matching pixel is 0. BuildLand relies on ids indexing sizes directly.
        const int id = static_cast<int>(sizes.size());
        sizes.push_back(0);
        comp[start] = id;
        stack.push_back(start);
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            ++sizes[id];
            const int x = ColumnOf(p), y = RowOf(p);
            // The column and row checks stop a step at the raster's side from wrapping into the
            // neighbouring row.
            const int next[4] = {x > 0 ? p - 1 : -1, x < Size - 1 ? p + 1 : -1, y > 0 ? p - Size : -1, y < Size - 1 ? p + Size : -1};
            for (int q : next)
                if (q >= 0 && comp[q] < 0 && pick(q)) { comp[q] = id; stack.push_back(q); }
        }
    }
    return comp;
}

// Breadth-first search from the whole coastline at once. Land starts at -1 for not yet reached,
// and pixels touching the sea start at 1. It reads Land alone, so a lake shore does not count as
// coast.
void ComputeCoastDistance(TTerrain& t)
{
    t.CoastDistance.assign(PixelCount, 0);
    std::deque<int> queue;
    for (int p = 0; p < PixelCount; ++p) {
        if (t.Land[p] == 0) continue;
        t.CoastDistance[p] = -1;
        const int x = ColumnOf(p), y = RowOf(p);
        if ((x > 0 && !t.Land[p - 1]) || (x < Size - 1 && !t.Land[p + 1]) || (y > 0 && !t.Land[p - Size]) || (y < Size - 1 && !t.Land[p + Size])) {
            t.CoastDistance[p] = 1;
            queue.push_back(p);
        }
    }
    // The queue is first in, first out, so the first time a pixel is reached is also by the fewest
    // steps.
    while (!queue.empty()) {
        const int p = queue.front();
        queue.pop_front();
        const int x = ColumnOf(p), y = RowOf(p);
        const int next[4] = {x > 0 ? p - 1 : -1, x < Size - 1 ? p + 1 : -1, y > 0 ? p - Size : -1, y < Size - 1 ? p + Size : -1};
        for (int q : next)
            if (q >= 0 && t.CoastDistance[q] < 0) { t.CoastDistance[q] = t.CoastDistance[p] + 1; queue.push_back(q); }
    }
}

// Tries up to 400 random spots for 11 lakes on the mainland. It needs CoastDistance, and it
// changes Lake only: lake pixels remain land in Land.
void AddLakes(TPlan& plan)
{
    TTerrain& t = plan.Terrain;
    t.Lake.assign(PixelCount, 0);
    TRandom rng = TRandom::ForPart(plan.Seed, 11);
    const TNoise noise(plan.Seed ^ 0x1A4Eull);
    int made = 0;
    for (int attempt = 0; attempt < 400 && made < 11; ++attempt) {
        const int x = rng.Int(WindowLeft, WindowRight), y = rng.Int(WindowBottom, WindowTop);
        const int p = At(x, y);
        // One large caldera lake, the rest small.
        const double r = made == 0 ? 46 : rng.Real(9, 26);
        // The first lake needs 46 + 25 = 71 steps to the sea. Since land keeps clear of the
        // window's sides, this margin also keeps the scans below inside the raster.
        if (t.Land[p] != 1 || t.CoastDistance[p] < r + 25) continue;
        bool clear = true;
        // Looks for an existing lake in a square reaching two radii each way, probing every fourth
        // pixel to save time.
        for (int yy = y - static_cast<int>(2 * r); yy <= y + 2 * r && clear; yy += 4)
            for (int xx = x - static_cast<int>(2 * r); xx <= x + 2 * r; xx += 4)
                if (t.Lake[At(xx, yy)]) { clear = false; break; }
        if (!clear) continue;
        const double stretch = rng.Real(0.6, 1.0), angle = rng.Real(0, 3.14159);
        for (int yy = y - static_cast<int>(1.6 * r); yy <= y + 1.6 * r; ++yy)
            for (int xx = x - static_cast<int>(1.6 * r); xx <= x + 1.6 * r; ++xx) {
                const double dx = xx - x, dy = yy - y;
                const double u = dx * std::cos(angle) + dy * std::sin(angle);
                // Dividing by a stretch below 1 makes the distance grow faster on this axis, so
                // the lake is narrower across it.
                const double v = (-dx * std::sin(angle) + dy * std::cos(angle)) / stretch;
                // The noise shifts the outline by a share of the radius, and its scale follows r,
                // so small and large lakes get similarly irregular shores.
                const double d = std::sqrt(u * u + v * v) / r + 0.3 * noise.Fbm(xx, yy, r * 0.8, 3);
                if (d < 1.0 && t.Land[At(xx, yy)] == 1) t.Lake[At(xx, yy)] = 1;
            }
        ++made;
    }
}

// Density of settlement: a few built-up areas, mostly on the coast and in the
// wide central basin; municipalities are smaller where it is high.
double Urban(const std::vector<std::pair<double, double>>& cores, double x, double y)
{
    double u = 0;
    for (const auto& [cx, cy] : cores) {
        const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        // The strongest core counts rather than the sum, which keeps the value within 0..1 where
        // cores overlap. It is 1 at a core, about 0.61 at 120 pixels and 0.14 at 240.
        u = std::max(u, std::exp(-d2 / (2 * 120.0 * 120.0)));
    }
    return u;
}

} // namespace

// Fills Land, CoastDistance and Lake from the seed alone. Land holds plain 0 and 1 until the
// components are sorted out, and only then the island numbers.
void BuildLand(TPlan& plan)
{
    TTerrain& t = plan.Terrain;
    t.Land.assign(PixelCount, 0);
    const TNoise coast(plan.Seed ^ 0xC0A57ull);
    // Warping the plane bends the outline into bays and capes (the warp is
    // smooth, so a coarse grid of it interpolated is enough); the finer noise
    // roughens the coast.
    constexpr int Step = 8, Cells = Size / Step + 2;
    // The grid has 1800 / 8 + 2 = 227 nodes a side, so the interpolation can read the node after
    // the last cell.
    std::vector<double> warpX(Cells * Cells), warpY(Cells * Cells);
    for (int gy = 0; gy < Cells; ++gy)
        for (int gx = 0; gx < Cells; ++gx) {
            warpX[gy * Cells + gx] = 110 * coast.Fbm(gx * Step, gy * Step, 380, 3);
            // The offsets read a distant part of the same noise, so the vertical shift does not
            // simply repeat the horizontal one.
            warpY[gy * Cells + gx] = 110 * coast.Fbm(gx * Step + 5000, gy * Step - 3000, 380, 3);
        }
    // Bilinear interpolation between the four surrounding nodes: x = 20 lies halfway between nodes
    // 2 and 3.
    auto warp = [&](const std::vector<double>& w, int x, int y) {
        const int gx = x / Step, gy = y / Step;
        const double tx = (x % Step) / double(Step), ty = (y % Step) / double(Step);
        const double a = w[gy * Cells + gx], b = w[gy * Cells + gx + 1], c = w[(gy + 1) * Cells + gx], d = w[(gy + 1) * Cells + gx + 1];
        return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
    };
    std::vector<TEllipse> ellipses;
    for (const TBlob& b : Blobs) ellipses.emplace_back(b);
    for (int y = WindowBottom; y <= WindowTop; ++y)
        for (int x = WindowLeft; x <= WindowRight; ++x) {
            const int edge = EdgeDistance(x, y);
            // A frame of sea is left along the window's sides, so the land never touches them.
            if (edge < 14) continue;
            const double dx = warp(warpX, x, y), dy = warp(warpY, x, y);
            double best = -10;
            for (const TEllipse& b : ellipses) {
                // Islands get a lighter warp so they stay where they are put.
                const double k = b.Island ? 0.35 : 1.0;
                // 1 at the blob's centre, 0 on its outline and negative outside. Taking the
                // largest value over the blobs merges them into one shape.
                const double f = 1.0 - b.Distance(x + k * dx, y + k * dy);
                best = std::max(best, f);
            }
            // Pulls the land down near the window's sides so the coast ends before them: by 0.25
            // at 35 pixels and by 0.4 at 14.
            if (edge < 70) best -= (70.0 - edge) / 70.0 * 0.5;
            // Only pixels close to the outline are worth the finer noise; the others are settled
            // by their sign. At best = -0.05 the noise must exceed about 0.29 to make land.
            if (best < -0.3 || best > 0.3) {
                if (best > 0) t.Land[At(x, y)] = 1;
                continue;
            }
            const double f = best + 0.17 * coast.Fbm(x - 777, y + 333, 110, 6);
            if (f > 0) t.Land[At(x, y)] = 1;
        }

    // Keep the main island and the two islands; drop islets, fill inland seas.
    std::vector<int> sizes;
    const std::vector<int> comp = Components([&](int p) { return t.Land[p] != 0; }, sizes);
    std::vector<int> keep(sizes.size(), 0);
    for (const TBlob& b : Blobs) {
        // The component under each blob's centre is the one to keep. A centre that ended up in the
        // sea gives -1 and claims nothing.
        const int c = comp[At(static_cast<int>(b.X), static_cast<int>(b.Y))];
        if (c >= 0 && keep[c] == 0) keep[c] = b.Island + 1; // an island grown onto the main island stays part of it
    }
    for (int p = 0; p < PixelCount; ++p) t.Land[p] = comp[p] >= 0 ? static_cast<std::uint8_t>(keep[comp[p]]) : 0;
    std::vector<int> seaSizes;
    // Labelled afresh because dropping the islets has changed the sea.
    const std::vector<int> sea = Components([&](int p) { return t.Land[p] == 0; }, seaSizes);
    // Pixel 0 lies outside the window and is therefore sea, so its component is the open sea
    // around the land.
    const int openSea = sea[0];
    for (int p = 0; p < PixelCount; ++p)
        if (t.Land[p] == 0 && sea[p] != openSea) t.Land[p] = 1;

    // Distances need the final coastline, and AddLakes needs the distances.
    ComputeCoastDistance(t);
    AddLakes(plan);
}

// Places the seeds, spreads ownership from them over the land, then sums up each municipality's
// pixels. Requires the terrain as BuildLand leaves it.
void GrowTowns(TPlan& plan)
{
    TTerrain& t = plan.Terrain;
    TRandom rng = TRandom::ForPart(plan.Seed, 21);
    const TNoise rough(plan.Seed ^ 0x6B0Dull);

    std::vector<std::pair<double, double>> cores;
    for (int i = 0; i < 9; ++i) {
        for (;;) {
            const int x = rng.Int(WindowLeft, WindowRight), y = rng.Int(WindowBottom, WindowTop);
            const int p = At(x, y);
            // Towns gather on the coast and along the central basin.
            if (t.Land[p] == 1 && !t.Lake[p] && t.CoastDistance[p] < (i < 6 ? 60 : 400)) { cores.emplace_back(x, y); break; }
        }
    }

    // Seeds by best-candidate sampling: the candidate farthest from the others,
    // measured against the local spacing, wins.
    struct TSeed { int X, Y, Island; double Urban; };
    // The position in this list decides the number: element i becomes municipality i + 1. The
    // mainland takes 1 to 176, the first island 177 and 178, the second 179.
    std::vector<TSeed> seeds;
    const int islandSeeds[3] = {0, 2, 1}; // per island id: island 1 holds two municipalities, island 2 one
    // Ranges from 1.0 in open country to 0.4 at a core. A candidate 40 pixels from its nearest
    // seed scores 100 at a core and beats one 80 pixels away in the country, which scores 80.
    auto spacing = [&](double x, double y) { return 1.0 - 0.6 * Urban(cores, x, y); };
    std::vector<int> landPixels(4, 0);
    for (int p = 0; p < PixelCount; ++p) ++landPixels[std::min<int>(t.Land[p], 3)];
    // Must come before the placing, which keeps drawing until it has enough valid candidates and
    // would not end on an absent island.
    if (landPixels[1] == 0 || landPixels[2] < 2000 || landPixels[3] < 1000)
        throw std::runtime_error("the landmass lacks its islands; choose another seed");
    auto place = [&](int island, int count, int candidates) {
        for (int n = 0; n < count; ++n) {
            double bestScore = -1;
            TSeed best{};
            for (int c = 0; c < candidates;) {
                const int x = rng.Int(WindowLeft, WindowRight), y = rng.Int(WindowBottom, WindowTop);
                const int p = At(x, y);
                if (t.Land[p] != island + 1 || t.Lake[p] || t.CoastDistance[p] < 6) continue;
                // Only valid positions count as candidates, so a small island gets its full number
                // of them despite many misses.
                ++c;
                double nearest = 1e9;
                for (const TSeed& s : seeds) nearest = std::min(nearest, std::hypot(s.X - x, s.Y - y));
                const double score = nearest / spacing(x, y);
                if (score > bestScore) { bestScore = score; best = TSeed{x, y, island, Urban(cores, x, y)}; }
            }
            seeds.push_back(best);
        }
    };
    place(0, TownCount - islandSeeds[1] - islandSeeds[2], 40);
    place(1, islandSeeds[1], 200);
    place(2, islandSeeds[2], 200);

    // Multi-source shortest paths over the land (Dial's buckets). A pixel takes
    // the municipality of the neighbour it is reached from, so every
    // municipality is one connected area; the rough step costs bend the borders.
    std::vector<std::uint8_t> cost(PixelCount, 0);
    for (int p = 0; p < PixelCount; ++p)
        if (t.Land[p]) {
            const double n = rough.Fbm(ColumnOf(p), RowOf(p), 90, 4);
            // Land costs 1 to 8 and a lake adds 3, so costs run from 1 to 11 and 0 is left for the
            // sea.
            cost[p] = static_cast<std::uint8_t>(std::clamp(4.0 + 3.5 * n, 1.0, 8.0) + (t.Lake[p] ? 3 : 0));
        }
    t.Town.assign(PixelCount, 0);
    std::vector<std::int32_t> dist(PixelCount, INT32_MAX);
    // The longest step is 11 * 7 = 77, less than the ring's 128 buckets, so entries for different
    // distances never share a bucket at the same time.
    constexpr int Buckets = 128;
    std::vector<std::vector<int>> bucket(Buckets);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const int p = At(seeds[i].X, seeds[i].Y);
        dist[p] = 0;
        t.Town[p] = static_cast<std::uint8_t>(i + 1);
        bucket[0].push_back(p);
    }
    // Counts every queued entry, outdated ones included, so the loop can pass over empty buckets
    // and still stop when nothing is left.
    std::int64_t pending = static_cast<std::int64_t>(seeds.size());
    for (std::int32_t d = 0; pending > 0; ++d) {
        // A step costs between 5 and 77, so nothing is added to this bucket while it is being read
        // and the reference stays valid.
        std::vector<int>& current = bucket[d % Buckets];
        for (std::size_t k = 0; k < current.size(); ++k) {
            const int p = current[k];
            --pending;
            // An entry whose pixel has since been reached more cheaply is outdated and is skipped.
            if (dist[p] != d) continue;
            const int x = ColumnOf(p), y = RowOf(p);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx == 0 && dy == 0) || x + dx < 0 || x + dx >= Size || y + dy < 0 || y + dy >= Size) continue;
                    const int q = p + dy * Size + dx;
                    if (!t.Land[q]) continue;
                    // The factors 5 and 7 approximate 1 to the square root of 2 in whole numbers:
                    // at cost 4 a straight step is 20 and a diagonal one 28.
                    const int w = (dx != 0 && dy != 0) ? cost[q] * 7 : cost[q] * 5;
                    if (d + w < dist[q]) {
                        dist[q] = d + w;
                        t.Town[q] = t.Town[p];
                        bucket[(d + w) % Buckets].push_back(q);
                        ++pending;
                    }
                }
        }
        current.clear();
    }

    plan.Towns.assign(TownCount, TTown{});
    std::vector<double> sx(TownCount, 0), sy(TownCount, 0);
    std::vector<int> dry(TownCount, 0);
    for (int p = 0; p < PixelCount; ++p) {
        const int m = t.Town[p];
        if (m == 0) continue;
        TTown& town = plan.Towns[m - 1];
        ++town.Area;
        // Lake pixels count towards Area but not towards the centre, which is the mean of dry
        // land.
        if (!t.Lake[p]) { sx[m - 1] += ColumnOf(p); sy[m - 1] += RowOf(p); ++dry[m - 1]; }
    }
    for (int i = 0; i < TownCount; ++i) {
        TTown& town = plan.Towns[i];
        town.No = i + 1;
        town.SeedX = seeds[i].X;
        town.SeedY = seeds[i].Y;
        town.Island = seeds[i].Island;
        town.Urban = seeds[i].Urban;
        // The seed stands in when there are no dry pixels, which avoids dividing by zero.
        town.CenterX = dry[i] ? sx[i] / dry[i] : town.SeedX;
        town.CenterY = dry[i] ? sy[i] / dry[i] : town.SeedY;
    }
}

// Counts the pixel edges shared by each pair of municipalities; BuildRoads ignores pairs with
// fewer than 6.
std::vector<TNeighbours> FindNeighbours(const TTerrain& terrain)
{
    std::map<std::pair<int, int>, int> shared;
    for (int y = 0; y < Size - 1; ++y)
        for (int x = 0; x < Size - 1; ++x) {
            const int p = At(x, y);
            const int a = terrain.Town[p];
            if (a == 0) continue;
            // Looking only right and up counts each edge once, and stopping one short of the last
            // row and column keeps both indices in range.
            for (int q : {p + 1, p + Size}) {
                const int b = terrain.Town[q];
                // The smaller number goes first, so 12 beside 7 and 7 beside 12 add to the same
                // pair (7, 12).
                if (b != 0 && b != a) ++shared[{std::min(a, b), std::max(a, b)}];
            }
        }
    std::vector<TNeighbours> out;
    // The map is ordered, so the pairs come out sorted by first and then second number, the same
    // on every run.
    for (const auto& [pair, n] : shared) out.push_back(TNeighbours{pair.first, pair.second, n});
    return out;
}

} // namespace tembrook::region
