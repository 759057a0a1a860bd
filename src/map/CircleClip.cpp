/*
 * Cuts a circle at the edges of a rectangle by sampling it as a closed polygon and clipping each
 * chord on its own. ClipCircle gathers the pieces of consecutive chords in one growing run and
 * stores that run as an arc when the circle leaves the rectangle. A circle whose bounding box fits
 * inside is only flagged as whole.
 */
#include "map/CircleClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace tembrook {

namespace {

// Liang–Barsky: the part of the segment a→b inside rect, as parameters t0 ≤ t1.
std::optional<std::pair<double, double>> ClipSegment(QPointF a, QPointF b, const QRectF& rect)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(), rect.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        // A chord parallel to this pair of edges has no crossing parameter: it lies beyond the
        // edge or the edge sets no limit, and the division below must not run.
        if (p[i] == 0) {
            if (q[i] < 0) return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return std::nullopt;
    }
    return std::pair{t0, t1};
}

QPointF At(QPointF a, QPointF b, double t) { return a + (b - a) * t; }

} // namespace

TCircleClip ClipCircle(QPointF centre, double radius, const QRectF& rect, double tolerance)
{
    TCircleClip clip;
    const QRectF r = rect.normalized();
    if (radius <= 0) return clip;
    if (centre.x() - radius >= r.left() && centre.x() + radius <= r.right() && centre.y() - radius >= r.top() &&
        centre.y() + radius <= r.bottom()) {
        clip.Whole = true;
        return clip;
    }
    // Chord error r(1 - cos(θ/2)) ≤ tolerance.
    const double step = 2 * std::acos(std::clamp(1 - tolerance / radius, -1.0, 1.0));
    // With radius 100 and tolerance 0.1 the step is about 0.0894 rad, which gives 71 chords. The
    // floor under the step keeps a zero tolerance from dividing by zero.
    const int n = std::clamp(static_cast<int>(std::ceil(2 * std::numbers::pi / std::max(step, 1e-6))), 64, 100000);
    auto point = [&](int i) {
        // The modulo makes point(n) the same value as point(0), which the joining test at the end
        // relies on.
        const double a = 2 * std::numbers::pi * (i % n) / n;
        return centre + QPointF(radius * std::cos(a), radius * std::sin(a));
    };
    std::vector<QPointF> run;
    for (int i = 0; i < n; ++i) {
        const QPointF a = point(i), b = point(i + 1);
        const auto part = ClipSegment(a, b, r);
        if (!part || part->second <= part->first) {  // outside, or only touching a corner or an edge
            if (run.size() > 1) clip.Arcs.push_back(std::move(run));
            run.clear();
            continue;
        }
        const QPointF from = At(a, b, part->first), to = At(a, b, part->second);
        if (run.empty() || part->first > 0) {
            if (run.size() > 1) clip.Arcs.push_back(std::move(run));
            run = {from};
        }
        run.push_back(to);
        if (part->second < 1) {
            clip.Arcs.push_back(std::move(run));
            run.clear();
        }
    }
    if (run.size() > 1) clip.Arcs.push_back(std::move(run));
    // The run that crosses the start angle was cut in two: join it up.
    if (clip.Arcs.size() > 1 && clip.Arcs.front().front() == point(0) && clip.Arcs.back().back() == point(n)) {
        auto& last = clip.Arcs.back();
        // The first point of the front arc is skipped because the last arc already ends on it.
        last.insert(last.end(), clip.Arcs.front().begin() + 1, clip.Arcs.front().end());
        clip.Arcs.erase(clip.Arcs.begin());
    }
    return clip;
}

} // namespace tembrook
