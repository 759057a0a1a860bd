#pragma once
#include "RegionPlan.h"

namespace tembrook::region {

// Groups the grown municipalities into 14 contiguous subprefectures (1..30
// each), makes the most built-up ones cities and a few remote ones villages,
// and numbers them: by subprefecture, cities first, then outward from the
// first city. Renumbers Terrain.Town to match.
void OrganiseTowns(TPlan& plan);

} // namespace tembrook::region
