#pragma once
#include "RegionPlan.h"

namespace tembrook::region {

struct TStand {
    int Town = 0;        // municipality number
    int Compartment = 0; // 林班
    int Sub = 0;         // 小班 within the compartment
    double Hectares = 0;
    int Species = 0;     // species code
    int Age = 0;         // years
};

// The planted-forest sub-compartments of every municipality (none in the most
// built-up cities, at most 990 anywhere), about 100,000 in all.
std::vector<TStand> MakeStands(const TPlan& plan);

// How many sub-compartments each municipality has (index No - 1).
std::vector<int> StandCounts(const std::vector<TStand>& stands);

QString ShichosonDataText(const TPlan& plan, const std::vector<TStand>& stands);

} // namespace tembrook::region
