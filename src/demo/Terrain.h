#pragma once
#include "RegionPlan.h"

namespace tembrook::region {

// The landmass: an irregular main island, two offshore islands and lakes.
// Fills Terrain.Land, Terrain.Lake and Terrain.CoastDistance.
void BuildLand(TPlan& plan);

// Grows 179 contiguous municipalities over the land (provisional numbers 1..179
// in Terrain.Town and plan.Towns, with seeds, areas, centres and islands).
void GrowTowns(TPlan& plan);

// Municipalities sharing a border: (a, b, shared border length in pixels), a < b.
struct TNeighbours { int A, B, Shared; };
std::vector<TNeighbours> FindNeighbours(const TTerrain& terrain);

} // namespace tembrook::region
