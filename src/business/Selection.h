#pragma once
#include "business/BusinessRows.h"
#include "model/Region.h"

namespace tembrook {

// The municipality selected on the map and what it derives: the business rows
// with every business's road distance from it, nearest first. Clearing the
// selection leaves the rows unmeasured, in file order. The region's own lists
// never change.
struct TSelection {
    TSelection() = default;
    explicit TSelection(const TRegion& region) : Rows(region, 0) {}

    // Selects municipality a (its rows: KojoKyori, then KojoSort); a number
    // outside 1..179 clears the selection.
    void Select(const TRegion& region, int a);

    int ShichosonNo = 0; // 0 = none
    TBusinessRows Rows;
};

} // namespace tembrook
