#pragma once
#include "RegionPlan.h"

namespace tembrook::region {

// Rivers from the uplands to the sea along the valleys of an invented
// elevation; tributaries end where they meet a river already drawn.
void BuildRivers(TPlan& plan);

} // namespace tembrook::region
