#pragma once
#include "RegionPlan.h"

namespace tembrook::region {

// Road links between neighbouring municipalities (paths found over the terrain,
// avoiding the sea and lakes), a bridge to one island, the main roads shown on
// the map, and the shortest road distance between every two municipalities.
void BuildRoads(TPlan& plan);

} // namespace tembrook::region
