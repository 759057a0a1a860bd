#pragma once
#include "model/Region.h"

namespace tembrook {

// The municipality selected on the map and what it derives: the business lists
// with every business's road distance from it, nearest first. The lists start
// as a copy of the region's (file order) and are re-sorted in place at each
// selection, so equal distances keep the order the previous selection left;
// clearing the selection keeps the last order and distances. The region's own
// lists never change.
struct TSelection {
    TSelection() = default;
    explicit TSelection(const TRegion& region) : Kojo(region.Kojo) {}

    // Selects municipality a (KojoKyori, then KojoSort on Kojo); a number
    // outside 1..179 clears the selection.
    void Select(const TRegion& region, int a);

    int ShichosonNo = 0; // 0 = none
    TKojo Kojo{};
};

} // namespace tembrook
