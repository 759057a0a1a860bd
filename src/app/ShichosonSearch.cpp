/*
 * Returns the municipality names in number order, reading the table from index 1 on.
 */
#include "app/ShichosonSearch.h"

namespace tembrook {

QStringList ShichosonNames(const TRegion& region)
{
    QStringList names;
    for (int no = 1; no <= region.Municipalities; ++no) names.append(region.ShichosonData[static_cast<std::size_t>(no)].Name);
    return names;
}

} // namespace tembrook
