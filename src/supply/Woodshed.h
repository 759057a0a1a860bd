#pragma once
// Woodsheds: the wood within hauling distance of a plant, and how many plants
// of the same kind draw on that same reach.
#include "business/BusinessWoodsheds.h"
#include "supply/ReachSupply.h"

#include <vector>

namespace tembrook {

struct TWoodshed {
    int Kind = 0;             // business kind 0..4
    int Index = 0;            // line of the business in its kind's list (Kojo, file order), 1-based
    int No = 0;               // the plant's municipality; 0 when it has none (then no reach and no figures)
    int Municipalities = 0;   // in its reach
    std::vector<int> Sharing; // indices (as Index) of the plants of Kind in the reach, itself included
    TSpeciesLogs Logs{};      // supply of the reach per species, all classes (本)
    std::int64_t Total = 0;   // all species
    // Total divided among the plants sharing the reach (本 per plant).
    double PerPlant() const { return Sharing.empty() ? 0.0 : double(Total) / double(Sharing.size()); }
};

// The woodshed of business `index` (1..Num) of `kind` within km of its municipality.
TWoodshed Woodshed(const TRegion& region, int kind, int index, int km);

// Every business of `kind`, in file order.
std::vector<TWoodshed> Woodsheds(const TRegion& region, int kind, int km);

// The figures of every business of every kind, as the business table shows them.
TBusinessWoodsheds BusinessWoodsheds(const TRegion& region, int km);

} // namespace tembrook
