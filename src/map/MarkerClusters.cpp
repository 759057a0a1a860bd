/*
 * Groups overlapping marker boxes: joins the overlapping pairs, collects each group under its root
 * in input order, then centres the groups of two or more.
 */
#include "map/MarkerClusters.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tembrook {

std::vector<TMarkerCluster> ClusterMarkers(const std::vector<QPointF>& at, double size)
{
    // Union-find over the pairs that overlap; a few dozen markers, so all pairs.
    std::vector<std::size_t> parent(at.size());
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    // Climbs to the group's root, shortening the path on the way to keep later searches quick.
    const auto root = [&parent](std::size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    // With size 10, markers at x 0, 8 and 16 on one row form one group through the middle one;
    // boxes exactly 10 apart stay separate.
    for (std::size_t i = 0; i < at.size(); ++i)
        for (std::size_t j = i + 1; j < at.size(); ++j)
            if (std::abs(at[i].x() - at[j].x()) < size && std::abs(at[i].y() - at[j].y()) < size) {
                const std::size_t a = root(i), b = root(j);
                // The smaller index becomes the root, so a root is its group's first member and
                // its cluster exists before later members look it up below.
                if (a != b) parent[std::max(a, b)] = std::min(a, b);
            }
    std::vector<TMarkerCluster> clusters;
    std::vector<std::size_t> clusterOf(at.size(), 0);
    for (std::size_t i = 0; i < at.size(); ++i) {
        const std::size_t r = root(i);
        if (r == i) {
            clusterOf[i] = clusters.size();
            clusters.push_back({at[i], {}});
        } else {
            clusterOf[i] = clusterOf[r];
        }
        clusters[clusterOf[i]].Members.push_back(i);
    }
    for (TMarkerCluster& c : clusters) {
        if (c.Members.size() < 2) continue;
        double left = at[c.Members.front()].x(), right = left, bottom = at[c.Members.front()].y(), top = bottom;
        for (std::size_t m : c.Members) {
            left = std::min(left, at[m].x());
            right = std::max(right, at[m].x());
            bottom = std::min(bottom, at[m].y());
            top = std::max(top, at[m].y());
        }
        // Middle of the extent, not the mean: x at 0, 2 and 10 gives 5.
        c.At = QPointF((left + right) / 2, (bottom + top) / 2);
    }
    return clusters;
}

} // namespace tembrook
