#pragma once
#include "RegionPlan.h"

namespace tembrook::region {

// Noki.txt: log lead times by subprefecture and month, then the six member lead times.
QString NokiText(const TPlan& plan);

} // namespace tembrook::region
