/*
 * Checks a municipality number and rebuilds the business rows for it.
 */
#include "business/Selection.h"

namespace tembrook {

void TSelection::Select(const TRegion& region, int a)
{
    ShichosonNo = IsMunicipality(a) ? a : 0;
    Rows = TBusinessRows(region, ShichosonNo);
}

} // namespace tembrook
