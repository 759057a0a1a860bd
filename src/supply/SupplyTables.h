#pragma once
// The supply tables the windows show and export and the batch commands print.
#include "export/Table.h"
#include "supply/ReachSupply.h"
#include "supply/Woodshed.h"

namespace tembrook {

// "供給量 <name> <km>km圏": one row per species and class as predict prints a
// municipality's logs (species, diameter in mm, logs), only `species` when it
// is 0..2; its JSON adds "km" and "municipalities" ([{number, name, distance}]).
TTable SupplyLogTable(const TRegion& region, const TReachSupply& supply, int species = -1);

// The reach's logs per diameter class with a column per species (the supply window's grid).
TTable SupplyClassTable(const TRegion& region, const TReachSupply& supply);

// Where the wood comes from: one row per member municipality, largest total first
// (number, name, distance, logs per species, total, share of the reach in %).
TTable ContributionTable(const TRegion& region, const TReachSupply& supply);

// The woodsheds of every plant of `kind` (file order): its municipality, the
// municipalities in reach, the plants of its kind sharing the reach, the logs
// per species and in all, and the logs per sharing plant. A plant without a
// municipality has empty cells.
TTable WoodshedTable(const TRegion& region, int kind, int km);

// Per species: the own municipality's logs, the reach's logs and their ratio (the report's comparison).
TTable SupplyComparisonTable(const TRegion& region, const TReachSupply& supply);

// " 北見沢町 100km圏" and similar: the reach's caption.
QString ReachCaption(const TRegion& region, int no, int km);

} // namespace tembrook
