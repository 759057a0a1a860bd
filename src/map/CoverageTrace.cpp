/*
 * Turns a raster of area labels into polygons whose neighbours share identical borders. TCoverage
 * walks the pixel edges between differing labels and stores each stretch between two junctions
 * once, as a chain with a label on either side. Simplify thins each chain as a whole, so both
 * neighbours get the same line, and backs off where thinned chains would collide. CoveragePolygons
 * then strings the chains around each group of labels into outer rings and holes. AbsorbSmallParts
 * rewrites the label raster itself, so it affects only a coverage built from the labels
 * afterwards.
 */
#include "map/CoverageTrace.h"

#include <QPoint>
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <unordered_map>
#include <utility>

namespace tembrook {

namespace {

// Directions of a unit step along pixel edges, counter-clockwise (y upward).
constexpr std::array<QPoint, 4> Step{QPoint(1, 0), QPoint(0, 1), QPoint(-1, 0), QPoint(0, -1)};

// Pixel corners: corner (x, y) is the lower-left corner of pixel (x, y).
class TLabelGrid {
public:
    // The grid keeps a reference to the labels, so the vector must outlive it. The labels are read
    // row by row and must number width times height.
    TLabelGrid(const std::vector<std::int32_t>& labels, int width, int height)
        : labels(labels), width(width), height(height) {}

    int At(int i, int j) const
    {
        // Everything beyond the raster counts as label 0, so an area that reaches the rim gets a
        // border there like any other.
        if (i < 0 || j < 0 || i >= width || j >= height) return 0;
        return labels[static_cast<std::size_t>(j) * static_cast<std::size_t>(width) + static_cast<std::size_t>(i)];
    }
    // The pixels left and right of the unit step from corner v in direction d.
    static QPoint LeftPixel(QPoint v, int d)
    {
        switch (d) {
        case 0: return v;
        case 1: return {v.x() - 1, v.y()};
        case 2: return {v.x() - 1, v.y() - 1};
        default: return {v.x(), v.y() - 1};
        }
    }
    static QPoint RightPixel(QPoint v, int d)
    {
        switch (d) {
        case 0: return {v.x(), v.y() - 1};
        case 1: return v;
        case 2: return {v.x() - 1, v.y()};
        default: return {v.x() - 1, v.y() - 1};
        }
    }
    int Left(QPoint v, int d) const { const QPoint p = LeftPixel(v, d); return At(p.x(), p.y()); }
    int Right(QPoint v, int d) const { const QPoint p = RightPixel(v, d); return At(p.x(), p.y()); }
    bool InRange(QPoint v, int d) const
    {
        // Only the end of the step is checked, so v itself must be a corner of the raster. Corners
        // run from 0 to width and height inclusive, one more than the pixels.
        const QPoint w = v + Step[static_cast<std::size_t>(d)];
        return w.x() >= 0 && w.y() >= 0 && w.x() <= width && w.y() <= height;
    }
    // The answer is the same from either end of an edge, since turning round only swaps left and
    // right.
    bool IsBorder(QPoint v, int d) const { return InRange(v, d) && Left(v, d) != Right(v, d); }
    int Degree(QPoint v) const
    {
        // The four edges separate the four pixels around the corner in a circle, so the label
        // cannot change exactly once: the count is 0, 2, 3 or 4. A border therefore never just
        // stops at a corner.
        int n = 0;
        for (int d = 0; d < 4; ++d) n += IsBorder(v, d) ? 1 : 0;
        return n;
    }
    // Where three or more borders meet, or two parts of one label touch at a corner.
    bool IsJunction(QPoint v) const { return Degree(v) > 2; }

    // One flag per unit edge: horizontal edges first, then vertical ones.
    std::size_t EdgeIndex(QPoint v, int d) const
    {
        const QPoint w = v + Step[static_cast<std::size_t>(d)];
        // Taking the lower-left end of the edge gives both directions of travel the same index. In
        // a raster 3 wide and 2 high there are 9 horizontal edges, so the vertical edge from (1,
        // 0) to (1, 1) has index 9 + 0 * 4 + 1 = 10, and EdgeCount is 17.
        const QPoint a(std::min(v.x(), w.x()), std::min(v.y(), w.y()));
        if (d == 0 || d == 2)
            return static_cast<std::size_t>(a.y()) * static_cast<std::size_t>(width) + static_cast<std::size_t>(a.x());
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height + 1) +
               static_cast<std::size_t>(a.y()) * static_cast<std::size_t>(width + 1) + static_cast<std::size_t>(a.x());
    }
    std::size_t EdgeCount() const
    {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height + 1) +
               static_cast<std::size_t>(width + 1) * static_cast<std::size_t>(height);
    }

    const std::vector<std::int32_t>& labels;
    int width, height;
};

long long Cross(QPoint o, QPoint a, QPoint b)
{
    // The sign tells the side of the line o→a on which b lies: positive to the left, 0 on the
    // line. One factor of each product is widened first, so the products are formed in 64 bits.
    return static_cast<long long>(a.x() - o.x()) * (b.y() - o.y()) - static_cast<long long>(a.y() - o.y()) * (b.x() - o.x());
}

int Sign(long long v) { return (v > 0) - (v < 0); }

bool OnSegment(QPoint p, QPoint a, QPoint b)
{
    // This tests only the bounding box, so it is valid only for a point already known to lie on
    // the line through a and b.
    return std::min(a.x(), b.x()) <= p.x() && p.x() <= std::max(a.x(), b.x()) && std::min(a.y(), b.y()) <= p.y() &&
           p.y() <= std::max(a.y(), b.y());
}

// Whether segments ab and cd meet anywhere but at one end they share.
bool Conflict(QPoint a, QPoint b, QPoint c, QPoint d)
{
    const int o1 = Sign(Cross(a, b, c)), o2 = Sign(Cross(a, b, d));
    const int o3 = Sign(Cross(c, d, a)), o4 = Sign(Cross(c, d, b));
    if (o1 * o2 < 0 && o3 * o4 < 0) return true;  // a proper crossing
    std::vector<QPoint> touches;
    // Collects each end that lies on the other segment. A shared end is entered twice, once from
    // each segment.
    if (o1 == 0 && OnSegment(c, a, b)) touches.push_back(c);
    if (o2 == 0 && OnSegment(d, a, b)) touches.push_back(d);
    if (o3 == 0 && OnSegment(a, c, d)) touches.push_back(a);
    if (o4 == 0 && OnSegment(b, c, d)) touches.push_back(b);
    for (const QPoint& t : touches) {
        const bool endOfFirst = t == a || t == b;
        const bool endOfSecond = t == c || t == d;
        // A touch is harmless only where both segments end. A T-shaped contact, such as (2, 0) on
        // (0, 0)→(4, 0), is an end of one segment only and counts as a conflict.
        if (!endOfFirst || !endOfSecond) return true;
    }
    // Collinear segments sharing one end but running on over each other.
    if (o1 == 0 && o2 == 0 && touches.size() > 2) {
        // Partial overlaps have already returned above, because an end of one segment lies within
        // the other. What is caught here is two segments with the same two ends, giving four
        // touches at two distinct points, as when two chains between the same junctions both
        // shrink to one chord.
        std::set<std::pair<int, int>> distinct;
        for (const QPoint& t : touches) distinct.insert({t.x(), t.y()});
        if (distinct.size() > 1) return true;
    }
    return false;
}

double SegmentDistance(QPoint p, QPoint a, QPoint b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double length2 = dx * dx + dy * dy;
    // The clamp measures to the nearest end when the foot of the perpendicular falls outside the
    // segment, and a segment of zero length measures to its single point.
    double t = length2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x() - (a.x() + t * dx), p.y() - (a.y() + t * dy));
}

void DouglasPeucker(const std::vector<QPoint>& points, std::size_t first, std::size_t last, double tolerance,
                    std::vector<bool>& keep)
{
    // An explicit stack takes the place of recursion, so a long border cannot exhaust the call
    // stack. The caller marks the two ends as kept; this function marks only points between them.
    std::vector<std::pair<std::size_t, std::size_t>> stack{{first, last}};
    while (!stack.empty()) {
        const auto [i, j] = stack.back();
        stack.pop_back();
        double worst = -1;
        std::size_t at = i;
        for (std::size_t k = i + 1; k < j; ++k) {
            const double d = SegmentDistance(points[k], points[i], points[j]);
            if (d > worst) worst = d, at = k;
        }
        // Since worst starts at -1, at stays equal to i only when there is no point in between. A
        // point exactly at the tolerance is dropped.
        if (at == i || worst <= tolerance) continue;
        keep[at] = true;
        stack.push_back({i, at});
        stack.push_back({at, j});
    }
}

// A loop keeps at least three corners besides its closing one, so it stays a ring.
std::vector<QPoint> Simplified(const std::vector<QPoint>& points, double tolerance)
{
    if (tolerance <= 0 || points.size() <= 2) return points;
    std::vector<bool> keep(points.size(), false);
    keep.front() = keep.back() = true;
    const std::size_t last = points.size() - 1;
    if (points.front() == points.back()) {
        // A loop starts and ends at the same point, so there is no chord to measure from. It is
        // split at the corner farthest from the start, and the two halves are thinned separately.
        std::size_t far = 1;
        double farthest = -1;
        for (std::size_t k = 1; k < last; ++k) {
            const double d = std::hypot(points[k].x() - points[0].x(), points[k].y() - points[0].y());
            if (d > farthest) farthest = d, far = k;
        }
        keep[far] = true;
        for (auto [i, j] : {std::pair{std::size_t{0}, far}, std::pair{far, last}}) {
            std::size_t side = i;
            double widest = -1;
            for (std::size_t k = i + 1; k < j; ++k) {
                const double d = SegmentDistance(points[k], points[i], points[j]);
                if (d > widest) widest = d, side = k;
            }
            // The widest corner of each half is kept whatever the tolerance, or both halves could
            // collapse onto one line. For the loop (0, 0), (4, 0), (4, 2), (0, 2), (0, 0) the far
            // corner is (4, 2), and the halves keep (4, 0) and (0, 2).
            if (side != i) keep[side] = true;
            DouglasPeucker(points, i, j, tolerance, keep);
        }
    } else {
        DouglasPeucker(points, 0, last, tolerance, keep);
    }
    std::vector<QPoint> out;
    for (std::size_t k = 0; k < points.size(); ++k)
        if (keep[k]) out.push_back(points[k]);
    return out;
}

struct TPointHash {
    std::size_t operator()(QPoint p) const
    {
        return std::hash<long long>()((static_cast<long long>(p.x()) << 32) ^ static_cast<unsigned>(p.y()));
    }
};

// Pixel centres fall on whole numbers: pixel (0, 0) spans -0.5 to 0.5 on both axes.
QPointF WorldOf(QPoint corner) { return {corner.x() - 0.5, corner.y() - 0.5}; }

// Twice the signed area (positive counter-clockwise).
long long DoubleArea(const std::vector<QPoint>& ring)
{
    // The ring must repeat its first corner at the end, since no closing edge is added here. A
    // unit square walked counter-clockwise gives 2.
    long long sum = 0;
    for (std::size_t k = 0; k + 1 < ring.size(); ++k)
        sum += static_cast<long long>(ring[k].x()) * ring[k + 1].y() - static_cast<long long>(ring[k + 1].x()) * ring[k].y();
    return sum;
}

// Whether the centre of a pixel lies inside a ring of pixel corners (never on it).
bool Contains(const std::vector<QPoint>& ring, QPoint pixel)
{
    // Ring corners have whole coordinates, so a ray at half height never passes through one, and
    // horizontal edges are skipped by the test below. Each edge crossed to the right of the point
    // flips the result.
    const double px = pixel.x() + 0.5, py = pixel.y() + 0.5;
    bool inside = false;
    for (std::size_t k = 0; k + 1 < ring.size(); ++k) {
        const QPoint a = ring[k], b = ring[k + 1];
        if ((a.y() > py) != (b.y() > py)) {
            const double x = a.x() + (py - a.y()) * (b.x() - a.x()) / static_cast<double>(b.y() - a.y());
            if (px < x) inside = !inside;
        }
    }
    return inside;
}

} // namespace

TCoverage::TCoverage(const std::vector<std::int32_t>& labels, int width, int height)
{
    const TLabelGrid grid(labels, width, height);
    std::vector<bool> visited(grid.EdgeCount(), false);

    // Follows the border from corner start in direction d to the next junction
    // (or back to start, for a border that meets no other).
    auto walk = [&](QPoint start, int d) {
        TBorderChain chain;
        chain.Left = grid.Left(start, d);
        chain.Right = grid.Right(start, d);
        chain.FirstDirection = d;
        chain.Corners.push_back(start);
        QPoint at = start;
        for (;;) {
            // The edge is marked for both directions, so a chain already walked from one junction
            // is not walked again from the other.
            visited[grid.EdgeIndex(at, d)] = true;
            at += Step[static_cast<std::size_t>(d)];
            chain.LastDirection = d;
            // The test for the start ends loops that pass no junction. Elsewhere the walk runs on,
            // so the labels on its left and right stay the same for the whole chain.
            if (at == start || grid.IsJunction(at)) break;
            int next = d;
            // Straight, left and right are tried, but not back. At a corner that is no junction
            // exactly one of them is a border, so the order does not affect the path.
            for (int turn : {0, 1, 3}) {
                const int e = (d + turn) % 4;
                if (grid.IsBorder(at, e)) {
                    next = e;
                    break;
                }
            }
            // Only turns are stored, so a straight run of any length adds no points between its
            // ends.
            if (next != d) chain.Corners.push_back(at);
            d = next;
        }
        chain.Corners.push_back(at);
        // Starting out as a copy of the exact corners lets polygons be built without calling
        // Simplify first.
        chain.Simplified = chain.Corners;
        chains.push_back(std::move(chain));
    };

    for (int y = 0; y <= height; ++y)
        for (int x = 0; x <= width; ++x) {
            const QPoint v(x, y);
            // Chains from junctions must come first: a walk started in mid-border would store a
            // false end there and split one chain in two.
            if (!grid.IsJunction(v)) continue;
            for (int d = 0; d < 4; ++d)
                if (grid.IsBorder(v, d) && !visited[grid.EdgeIndex(v, d)]) walk(v, d);
        }
    // Borders that meet no other: islands, lakes, an area inside one neighbour.
    for (int y = 0; y <= height; ++y)
        for (int x = 0; x < width; ++x) {
            const QPoint v(x, y);
            // Any border left over is a closed loop and must contain a horizontal edge, so trying
            // the step to the right from each corner finds them all.
            if (grid.IsBorder(v, 0) && !visited[grid.EdgeIndex(v, 0)]) walk(v, 0);
        }
}

void TCoverage::Simplify(double tolerance)
{
    // Tolerance per level; the last level keeps every corner, which never conflicts.
    const std::array<double, 4> levels{tolerance, tolerance / 2, tolerance / 4, 0};
    // Each chain has its own level, so a conflict refines only the chains involved. With a
    // tolerance of 2 a chain goes through 2, 1, 0.5 and 0.
    std::vector<int> level(chains.size(), 0);
    std::vector<bool> dirty(chains.size(), true);
    constexpr int cell = 16;
    for (;;) {
        for (std::size_t c = 0; c < chains.size(); ++c)
            if (dirty[c]) chains[c].Simplified = Simplified(chains[c].Corners, levels[static_cast<std::size_t>(level[c])]);
        // Every segment in the grid cells its box covers.
        struct TSegment {
            std::size_t Chain;
            QPoint A, B;
        };
        std::vector<TSegment> segments;
        // Two segments that meet both cover the cell holding the meeting point, so comparing
        // segments within a cell is enough. The segments are collected afresh each round, because
        // a refined chain may run into one that did not change.
        std::unordered_map<long long, std::vector<std::size_t>> cells;
        for (std::size_t c = 0; c < chains.size(); ++c) {
            const auto& p = chains[c].Simplified;
            for (std::size_t k = 0; k + 1 < p.size(); ++k) {
                const std::size_t s = segments.size();
                segments.push_back({c, p[k], p[k + 1]});
                for (int cy = std::min(p[k].y(), p[k + 1].y()) / cell; cy <= std::max(p[k].y(), p[k + 1].y()) / cell; ++cy)
                    for (int cx = std::min(p[k].x(), p[k + 1].x()) / cell; cx <= std::max(p[k].x(), p[k + 1].x()) / cell; ++cx)
                        cells[(static_cast<long long>(cy) << 32) | static_cast<unsigned>(cx)].push_back(s);
            }
        }
        std::fill(dirty.begin(), dirty.end(), false);
        bool any = false;
        auto bump = [&](std::size_t c) {
            // A chain rises at most one level per round, however many conflicts it has or cells it
            // shares with the other. A chain already at the last level stays there, and its
            // partner gives way.
            if (level[c] + 1 < static_cast<int>(levels.size()) && !dirty[c]) {
                ++level[c];
                dirty[c] = true;
                any = true;
            }
        };
        for (const auto& [key, inCell] : cells)
            for (std::size_t i = 0; i < inCell.size(); ++i)
                for (std::size_t j = i + 1; j < inCell.size(); ++j) {
                    const TSegment& s = segments[inCell[i]];
                    const TSegment& t = segments[inCell[j]];
                    // Both chains have all their corners here, and no finer level is left to try.
                    if (level[s.Chain] == 3 && level[t.Chain] == 3) continue;
                    if (std::max(s.A.x(), s.B.x()) < std::min(t.A.x(), t.B.x()) ||
                        std::max(t.A.x(), t.B.x()) < std::min(s.A.x(), s.B.x()) ||
                        std::max(s.A.y(), s.B.y()) < std::min(t.A.y(), t.B.y()) ||
                        std::max(t.A.y(), t.B.y()) < std::min(s.A.y(), s.B.y()))
                        continue;
                    if (!Conflict(s.A, s.B, t.A, t.B)) continue;
                    bump(s.Chain);
                    bump(t.Chain);
                }
        // Each further round raises at least one chain, and a chain can rise only three times, so
        // the loop ends.
        if (!any) break;
    }
}

std::map<int, std::vector<TPolygon>> CoveragePolygons(const std::vector<TBorderChain>& chains,
                                                      const std::function<int(int)>& group)
{
    // A chain taken with the group on its left: forwards for its left side,
    // backwards for its right.
    struct TDirected {
        std::size_t Chain;
        bool Backwards;
        QPoint Start, End;
        int Out, In;  // direction of the first step, and of the step arriving at End
    };
    std::map<int, std::vector<TDirected>> byGroup;
    for (std::size_t c = 0; c < chains.size(); ++c) {
        const TBorderChain& chain = chains[c];
        const int left = group(chain.Left), right = group(chain.Right);
        // A border between two labels of the same group is left out, which is what merges their
        // areas.
        if (left == right) continue;
        if (left != 0)
            byGroup[left].push_back({c, false, chain.Corners.front(), chain.Corners.back(), chain.FirstDirection, chain.LastDirection});
        // Backwards, the last step becomes the first and each direction turns by 180 degrees. A
        // chain that sets out with 0 and arrives with 1 leaves with 3 and arrives with 2.
        if (right != 0)
            byGroup[right].push_back({c, true, chain.Corners.back(), chain.Corners.front(), (chain.LastDirection + 2) % 4,
                                      (chain.FirstDirection + 2) % 4});
    }

    std::map<int, std::vector<TPolygon>> out;
    for (const auto& group : byGroup) {
        const int g = group.first;
        const std::vector<TDirected>& directed = group.second;  // named, so the lambdas below may capture it
        std::unordered_map<QPoint, std::vector<std::size_t>, TPointHash> leaving;
        for (std::size_t k = 0; k < directed.size(); ++k) leaving[directed[k].Start].push_back(k);
        // Next along the border: the sharpest left turn, which keeps pixels
        // meeting only at a corner in separate rings.
        auto next = [&](const TDirected& d) {
            static constexpr std::array<int, 4> rank{1, 0, 3, 2};  // by turn: straight, left, back, right
            std::size_t best = 0;
            int bestRank = 99;
            for (std::size_t k : leaving[d.End]) {
                // Arriving with direction 0 where chains leave with 1 and 3, the turns are 1 and 3
                // and their ranks 0 and 2, so the one leaving with 1 is taken. It goes on around
                // the same pixel.
                const int r = rank[static_cast<std::size_t>((directed[k].Out - d.In + 4) % 4)];
                if (r < bestRank) bestRank = r, best = k;
            }
            return best;
        };
        auto pointsOf = [&](const TDirected& d, bool simplified) {
            const auto& source = simplified ? chains[d.Chain].Simplified : chains[d.Chain].Corners;
            std::vector<QPoint> p(source.begin(), source.end());
            if (d.Backwards) std::reverse(p.begin(), p.end());
            return p;
        };

        struct TRawRing {
            std::vector<QPoint> Exact, Simple;
            QPoint Pixel;  // a pixel of the group just inside
            long long Area2 = 0;
        };
        std::vector<TRawRing> rings;
        std::vector<bool> used(directed.size(), false);
        for (std::size_t first = 0; first < directed.size(); ++first) {
            if (used[first]) continue;
            std::vector<std::size_t> cycle;
            // Borders with the group on their left form closed walks, so each one ends where
            // another starts, and the walk comes back to its first chain.
            for (std::size_t k = first; !used[k]; k = next(directed[k])) {
                used[k] = true;
                cycle.push_back(k);
            }
            // A border walk that passes a corner twice is cut there into simple rings.
            std::vector<std::size_t> path;
            std::unordered_map<QPoint, std::size_t, TPointHash> seen;
            // Makes a ring of the path from the given position to its end and removes that
            // stretch, so the walk continues from the corner where the ring closed.
            auto close = [&](std::size_t from) {
                TRawRing ring;
                for (std::size_t i = from; i < path.size(); ++i) {
                    const TDirected& d = directed[path[i]];
                    auto exact = pointsOf(d, false), simple = pointsOf(d, true);
                    // The last point of each chain is left out because the next chain begins with
                    // it. The ring is closed afterwards by repeating its first point.
                    ring.Exact.insert(ring.Exact.end(), exact.begin(), exact.end() - 1);
                    ring.Simple.insert(ring.Simple.end(), simple.begin(), simple.end() - 1);
                    seen.erase(d.Start);
                }
                ring.Exact.push_back(ring.Exact.front());
                ring.Simple.push_back(ring.Simple.front());
                const TDirected& d0 = directed[path[from]];
                // The group lies left of every directed chain, so this pixel belongs to it. For a
                // hole it lies just outside the hole, in the part that surrounds it.
                ring.Pixel = TLabelGrid::LeftPixel(d0.Start, d0.Out);
                // The area comes from the exact corners, so simplification cannot change which
                // rings count as holes.
                ring.Area2 = DoubleArea(ring.Exact);
                rings.push_back(std::move(ring));
                path.resize(from);
            };
            for (std::size_t k : cycle) {
                // This happens where a hole touches the outer border at a corner. For chains A→B,
                // B→C, C→B, B→A the fourth finds B at position 1: B→C→B is closed as a ring, and
                // A→B remains to be joined by B→A.
                if (auto it = seen.find(directed[k].Start); it != seen.end()) close(it->second);
                seen[directed[k].Start] = path.size();
                path.push_back(k);
            }
            if (!path.empty()) close(0);
        }

        std::vector<TPolygon>& polygons = out[g];
        std::vector<const TRawRing*> outers;
        for (const TRawRing& r : rings)
            if (r.Area2 > 0) outers.push_back(&r);
        // Smallest first, so that the first outer ring found to contain a hole is the innermost
        // one. A hole in an island goes to the island and not to the area around the lake.
        std::sort(outers.begin(), outers.end(), [](auto* a, auto* b) { return a->Area2 < b->Area2; });
        std::vector<std::vector<TRing>> holes(outers.size());
        auto world = [](const std::vector<QPoint>& corners) {
            TRing ring;
            ring.reserve(corners.size());
            for (QPoint p : corners) ring.push_back(WorldOf(p));
            return ring;
        };
        for (const TRawRing& r : rings) {
            if (r.Area2 >= 0) continue;
            for (std::size_t k = 0; k < outers.size(); ++k)
                if (Contains(outers[k]->Exact, r.Pixel)) {
                    // Containment is decided on the exact ring, while the simplified one goes into
                    // the result.
                    holes[k].push_back(world(r.Simple));
                    break;
                }
        }
        // Largest part first.
        for (std::size_t k = outers.size(); k-- > 0;) polygons.push_back({world(outers[k]->Simple), std::move(holes[k])});
    }
    return out;
}

void AbsorbSmallParts(std::vector<std::int32_t>& labels, int width, int height, int minPixels)
{
    const auto at = [&](int i, int j) { return static_cast<std::size_t>(j) * static_cast<std::size_t>(width) + static_cast<std::size_t>(i); };
    std::vector<int> part(labels.size());
    // Merging changes part sizes and neighbours, so the parts are found anew in each pass. After
    // four passes the work stops even if small parts remain.
    for (int pass = 0; pass < 4; ++pass) {
        std::fill(part.begin(), part.end(), -1);
        std::vector<std::vector<std::size_t>> small;  // pixels of parts below minPixels
        std::vector<std::size_t> sizes;
        std::unordered_map<int, std::size_t> largest;  // label -> its largest part
        std::vector<std::size_t> queue;
        for (std::size_t start = 0; start < labels.size(); ++start) {
            if (part[start] >= 0) continue;
            const int id = static_cast<int>(sizes.size());
            const int label = labels[start];
            queue.assign(1, start);
            part[start] = id;
            // The queue grows while it is read and ends up holding the pixels of the whole part,
            // so its length is the part's size. Parts connect along edges only, not across
            // corners.
            for (std::size_t q = 0; q < queue.size(); ++q) {
                const int i = static_cast<int>(queue[q] % static_cast<std::size_t>(width));
                const int j = static_cast<int>(queue[q] / static_cast<std::size_t>(width));
                for (const QPoint& s : Step) {
                    const int ni = i + s.x(), nj = j + s.y();
                    if (ni < 0 || nj < 0 || ni >= width || nj >= height) continue;
                    const std::size_t n = at(ni, nj);
                    if (part[n] < 0 && labels[n] == label) {
                        part[n] = id;
                        queue.push_back(n);
                    }
                }
            }
            sizes.push_back(queue.size());
            auto [it, fresh] = largest.try_emplace(label, static_cast<std::size_t>(id));
            if (!fresh && sizes[it->second] < queue.size()) it->second = static_cast<std::size_t>(id);
            // Larger parts get an empty entry, which keeps the positions in small equal to the
            // part numbers.
            if (queue.size() < static_cast<std::size_t>(minPixels)) small.push_back(queue);
            else small.emplace_back();
        }
        bool changed = false;
        for (std::size_t id = 0; id < small.size(); ++id) {
            const auto& pixels = small[id];
            // The largest part of a label is spared however small it is, so no label vanishes from
            // the raster.
            if (pixels.empty() || largest[labels[pixels.front()]] == id) continue;
            std::map<int, int> shared;
            for (std::size_t p : pixels) {
                const int i = static_cast<int>(p % static_cast<std::size_t>(width));
                const int j = static_cast<int>(p / static_cast<std::size_t>(width));
                for (const QPoint& s : Step) {
                    const int ni = i + s.x(), nj = j + s.y();
                    const bool inside = ni >= 0 && nj >= 0 && ni < width && nj < height;
                    if (inside && part[at(ni, nj)] == static_cast<int>(id)) continue;
                    // Counts the pixel edges shared with each neighbouring label, with the rim of
                    // the raster counted as label 0. Labels are read as they stand now, including
                    // changes made earlier in this pass.
                    ++shared[inside ? labels[at(ni, nj)] : 0];
                }
            }
            int best = labels[pixels.front()], most = 0;
            // The longest shared border wins: with 1 edge to label 0, 3 to label 5 and 2 to label
            // 7 the part becomes 5. On a tie the lower label wins, because the map is in ascending
            // order.
            for (auto [label, count] : shared)
                if (count > most) most = count, best = label;
            for (std::size_t p : pixels) labels[p] = best;
            changed = true;
        }
        if (!changed) break;
    }
}

} // namespace tembrook
