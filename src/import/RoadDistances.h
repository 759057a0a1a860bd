#pragma once
#include "import/RoadNetwork.h"

#include <functional>
#include <vector>

namespace tembrook {

// Shortest road distances in km between the given vertices of the network,
// [a][b] for a, b in 0..size-1 (symmetric; -1: no road joins them; a negative
// vertex has no road, so its whole row is -1). Row a below the diagonal comes
// from the shortest-path tree grown from vertexOf[a].
//
// A prefecture's roads have millions of vertices, most of them shape points,
// so the trees run on a smaller graph with the same distances: dead ends that
// hold no municipality's vertex are left out and every chain of vertices of
// degree 2 becomes one edge of its summed length. Each tree stops once the
// vertices it must reach are settled, and the trees run on every core.
// progress(share), share 0..1, is called as trees finish, one call at a time,
// from any of the threads.
std::vector<std::vector<double>> RoadDistances(const TRoadNetwork& network, const std::vector<int>& vertexOf,
                                               const std::function<void(double share)>& progress = {});

// The municipalities (indices) that have a road vertex but whose roads reach
// no other municipality that has one (an island's own roads, say).
std::vector<int> CutOffMunicipalities(const std::vector<std::vector<double>>& km, const std::vector<int>& vertexOf);

} // namespace tembrook
