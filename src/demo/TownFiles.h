#pragma once
#include "RegionPlan.h"

namespace tembrook::region {

QString ShichosonNameText(const TPlan& plan);
QString ShichosonCodeText(const TPlan& plan);
// Road distances in km with one decimal, "-" on the diagonal and for pairs no
// road joins; the lower triangle only unless fullMatrix.
QString KukanKyoriText(const TPlan& plan, bool fullMatrix);

} // namespace tembrook::region
