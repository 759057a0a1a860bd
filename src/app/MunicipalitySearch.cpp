/*
 * Collects the municipality names in number order; numbers start at 1, so index 0 is skipped.
 */
#include "app/MunicipalitySearch.h"

namespace tembrook {

QStringList MunicipalityNames(const TRegion& region)
{
    QStringList names;
    for (int no = 1; no <= region.Municipalities; ++no) names.append(region.ShichosonData[static_cast<std::size_t>(no)].Name);
    return names;
}

} // namespace tembrook
