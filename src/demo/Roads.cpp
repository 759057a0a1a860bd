#include "Roads.h"

#include "Noise.h"
#include "Paths.h"
#include "Random.h"
#include "Terrain.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <queue>

namespace tembrook::region {

namespace {

// Roads wind a little more than a path on the raster can show.
constexpr double Winding = 1.12;

// Sixteen headings (king's and knight's moves), so paths are not bound to
// multiples of 45 degrees.
struct TMove { int Dx, Dy; double Length; };
const TMove Moves[] = {
    {1, 0, 1.0}, {-1, 0, 1.0}, {0, 1, 1.0}, {0, -1, 1.0},
    {1, 1, 1.41421356}, {1, -1, 1.41421356}, {-1, 1, 1.41421356}, {-1, -1, 1.41421356},
    {2, 1, 2.23606798}, {2, -1, 2.23606798}, {-2, 1, 2.23606798}, {-2, -1, 2.23606798},
    {1, 2, 2.23606798}, {1, -2, 2.23606798}, {-1, 2, 2.23606798}, {-1, -2, 2.23606798},
};

class TPathFinder {
public:
    explicit TPathFinder(const TPlan& plan) : terrain(plan.Terrain), cost(PixelCount, 0), g(PixelCount, 0), from(PixelCount, -1), stamp(PixelCount, 0)
    {
        const TNoise hills(plan.Seed ^ 0x4111ull);
        for (int p = 0; p < PixelCount; ++p) {
            if (!terrain.Land[p]) continue;
            // Rugged ground costs more; lakes are skirted.
            cost[p] = static_cast<float>(terrain.Lake[p] ? 14.0 : 1.0 + 0.9 * (hills.Fbm(ColumnOf(p), RowOf(p), 140, 3) + 1.0));
        }
    }

    // Cheapest 8-connected path from a to b (pixel indices); empty when none.
    // With overSea the sea can be crossed at a high price (a bridge).
    std::vector<int> Find(int a, int b, bool overSea)
    {
        // Search near the straight line first; a wide detour only when needed.
        std::vector<int> path = Find(a, b, overSea, 120);
        return path.empty() ? Find(a, b, overSea, 500) : path;
    }

private:
    std::vector<int> Find(int a, int b, bool overSea, int margin)
    {
        ++round;
        const int bx = ColumnOf(b), by = RowOf(b);
        const int x0 = std::max(0, std::min(ColumnOf(a), bx) - margin), x1 = std::min(Size - 1, std::max(ColumnOf(a), bx) + margin);
        const int y0 = std::max(0, std::min(RowOf(a), by) - margin), y1 = std::min(Size - 1, std::max(RowOf(a), by) + margin);
        auto h = [&](int p) {
            const double dx = std::abs(ColumnOf(p) - bx), dy = std::abs(RowOf(p) - by);
            return 2.0 * (std::max(dx, dy) + 0.41421356 * std::min(dx, dy)); // greedy: fast, slightly longer paths
        };
        using TItem = std::pair<double, int>;
        std::priority_queue<TItem, std::vector<TItem>, std::greater<>> open;
        stamp[a] = round;
        g[a] = 0;
        from[a] = -1;
        open.emplace(h(a), a);
        while (!open.empty()) {
            const auto [f, p] = open.top();
            open.pop();
            if (p == b) break;
            if (f > g[p] + h(p) + 1e-9) continue;
            const int x = ColumnOf(p), y = RowOf(p);
            for (const TMove& m : Moves) {
                const int nx = x + m.Dx, ny = y + m.Dy;
                if (nx < x0 || nx > x1 || ny < y0 || ny > y1) continue;
                const int q = At(nx, ny);
                // A knight's move must not jump over the sea or a lake shore.
                const int mid = At(x + m.Dx / 2 + (m.Dx % 2), y + m.Dy / 2 + (m.Dy % 2));
                double c = std::max(cost[q], cost[mid]);
                if (cost[q] == 0 || cost[mid] == 0) {
                    if (!overSea) continue;
                    c = 6.0;
                }
                const double ng = g[p] + m.Length * 0.5 * (c + (cost[p] == 0 ? 6.0 : cost[p]));
                if (stamp[q] != round || ng < g[q]) {
                    stamp[q] = round;
                    g[q] = ng;
                    from[q] = p;
                    open.emplace(ng + h(q), q);
                }
            }
        }
        if (stamp[b] != round) return {};
        std::vector<int> nodes;
        for (int p = b; p >= 0; p = from[p]) nodes.push_back(p);
        std::reverse(nodes.begin(), nodes.end());
        std::vector<int> path = {nodes.front()};
        for (std::size_t i = 1; i < nodes.size(); ++i) {
            const std::vector<int> piece = PixelLine(nodes[i - 1], nodes[i]);
            path.insert(path.end(), piece.begin() + 1, piece.end());
        }
        return path;
    }

    const TTerrain& terrain;
    std::vector<float> cost; // 0 = sea
    std::vector<double> g;
    std::vector<int> from;
    std::vector<int> stamp;
    int round = 0;
};

// The A* path with its grid corners rounded off, unless that would put the
// road into the sea or a lake.
std::vector<int> Rounded(const TPlan& plan, const std::vector<int>& path, bool bridge)
{
    std::vector<int> smooth = SmoothPath(path, 14);
    for (int p : smooth)
        if ((!bridge && !plan.Terrain.Land[p]) || plan.Terrain.Lake[p]) return path;
    return smooth;
}

// The municipality's own dry pixel nearest its centre (where its roads meet).
int Hub(const TPlan& plan, const TTown& town)
{
    const int cx = static_cast<int>(std::lround(town.CenterX)), cy = static_cast<int>(std::lround(town.CenterY));
    for (int r = 0; r < Size; ++r)
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                if (std::max(std::abs(x - cx), std::abs(y - cy)) != r || x < 0 || y < 0 || x >= Size || y >= Size) continue;
                const int p = At(x, y);
                if (plan.Terrain.Town[p] == town.No && !plan.Terrain.Lake[p]) return p;
            }
    return At(town.SeedX, town.SeedY);
}

struct TUnion {
    std::vector<int> parent;
    explicit TUnion(int n) : parent(static_cast<std::size_t>(n)) { std::iota(parent.begin(), parent.end(), 0); }
    int Find(int a) { return parent[a] == a ? a : parent[a] = Find(parent[a]); }
    bool Join(int a, int b)
    {
        a = Find(a); b = Find(b);
        if (a == b) return false;
        parent[a] = b;
        return true;
    }
};

} // namespace

void BuildRoads(TPlan& plan)
{
    TRandom rng = TRandom::ForPart(plan.Seed, 51);
    TPathFinder finder(plan);
    std::vector<int> hub(TownCount + 1, 0);
    for (const TTown& t : plan.Towns) hub[t.No] = Hub(plan, t);

    plan.Roads.clear();
    for (const TNeighbours& n : FindNeighbours(plan.Terrain)) {
        if (n.Shared < 6) continue;
        TRoad road{n.A, n.B, 0, finder.Find(hub[n.A], hub[n.B], false), false, false};
        if (road.Path.empty()) continue;
        road.Path = Rounded(plan, road.Path, false);
        road.Km = PathPixels(road.Path) * KmPerPixel * Winding;
        plan.Roads.push_back(std::move(road));
    }

    // A bridge joins the smaller island to the nearest mainland municipality.
    for (const TTown& t : plan.Towns) {
        if (t.Island != 2) continue;
        int nearest = 0;
        double best = 1e18;
        for (const TTown& m : plan.Towns)
            if (m.Island == 0) {
                const double d = std::hypot(m.CenterX - t.CenterX, m.CenterY - t.CenterY);
                if (d < best) { best = d; nearest = m.No; }
            }
        TRoad road{t.No, nearest, 0, finder.Find(hub[t.No], hub[nearest], true), true, true};
        road.Path = Rounded(plan, road.Path, true);
        road.Km = PathPixels(road.Path) * KmPerPixel * Winding;
        plan.Roads.push_back(std::move(road));
    }

    // Main roads: a spanning network of the shortest links plus a share of the rest.
    std::vector<int> order(plan.Roads.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return plan.Roads[a].Km < plan.Roads[b].Km; });
    TUnion joined(TownCount + 1);
    for (int i : order) {
        TRoad& r = plan.Roads[i];
        const bool cities = plan.TownNo(r.A).Kind == TSettlement::City && plan.TownNo(r.B).Kind == TSettlement::City;
        if (joined.Join(r.A, r.B) || r.Bridge || (cities && rng.Chance(0.4)) || rng.Chance(0.06)) r.Drawn = true;
    }

    // Shortest road distances (Floyd-Warshall over at most a few hundred links).
    const double none = 1e18;
    std::vector<std::vector<double>> d(TownCount, std::vector<double>(TownCount, none));
    for (int i = 0; i < TownCount; ++i) d[i][i] = 0;
    for (const TRoad& r : plan.Roads) {
        double& e = d[r.A - 1][r.B - 1];
        e = std::min(e, r.Km);
        d[r.B - 1][r.A - 1] = e;
    }
    for (int k = 0; k < TownCount; ++k)
        for (int i = 0; i < TownCount; ++i) {
            if (d[i][k] >= none) continue;
            for (int j = 0; j < TownCount; ++j)
                if (d[i][k] + d[k][j] < d[i][j]) d[i][j] = d[i][k] + d[k][j];
        }
    for (int i = 0; i < TownCount; ++i)
        for (int j = 0; j < i; ++j) {
            const double v = std::min(d[i][j], d[j][i]);
            d[i][j] = d[j][i] = v >= none ? -1.0 : v;
        }
    plan.Distance = std::move(d);
}

} // namespace tembrook::region
