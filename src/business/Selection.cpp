#include "business/Selection.h"

#include "business/Kojo.h"

namespace tembrook {

void TSelection::Select(const TRegion& region, int a)
{
    if (!IsMunicipality(a)) {
        ShichosonNo = 0;
        return;
    }
    ShichosonNo = a;
    KojoKyori(region, Kojo, a);
    KojoSort(Kojo);
}

} // namespace tembrook
