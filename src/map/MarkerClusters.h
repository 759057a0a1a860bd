#pragma once
#include <QPointF>
#include <cstddef>
#include <vector>

namespace tembrook {

// Markers that would stand on each other, drawn as one mark: where the mark
// goes and which markers it holds (indices into the markers given, in their
// order). A lone marker is a cluster of one at its own place.
struct TMarkerCluster {
    QPointF At;
    std::vector<std::size_t> Members;
};

// Groups markers centred at `at` whose square boxes of side `size` (any unit,
// the same as at's) would overlap, also through others (a chain of overlaps is
// one group); a group's mark stands at the middle of its members' extent.
// Clusters come in the order of their first member. The page and the screen
// both group with it, each in its own units.
std::vector<TMarkerCluster> ClusterMarkers(const std::vector<QPointF>& at, double size);

} // namespace tembrook
