#pragma once
// Supply from the reach: the municipalities within a road distance of one
// municipality and the predicted logs of their forests summed, as a planner
// asks "how much wood can reach a building here".
#include "model/Region.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tembrook {

// Logs of several municipalities summed: wider than one municipality's counts.
using TSupplyNum = std::array<std::array<std::int64_t, ClassCount>, SpeciesCount>; // [species][class], 本
using TSpeciesLogs = std::array<std::int64_t, SpeciesCount>;                         // 本 per species

// One municipality of a reach and its road distance from the reach's centre (km).
struct TReachMember {
    int No = 0;
    double Distance = 0;
};


// The municipalities m with Kukankyori[no, m] < km: no itself (distance 0) and
// every road-connected one nearer than km; a pair without a road is never
// within reach. Ordered by distance, then number. Empty when no is not a municipality.
std::vector<TReachMember> ReachSet(const TRegion& region, int no, int km);

// Whether m lies within km of no by the rule of ReachSet.
bool WithinReach(const TRegion& region, int no, int m, int km);

struct TReachSupply {
    int No = 0;  // the reach's centre
    int Km = 0;  // its radius by road
    std::vector<TReachMember> Members;
    TSupplyNum Logs{}; // KeibetsuNum summed over Members
};

// The reach of no within km and its members' KeibetsuNum summed. The members'
// predictions must be loaded (THarvestLogs) for the sum to mean anything.
TReachSupply ReachSupply(const TRegion& region, int no, int km);

// Logs of one species over the given classes (first..last, clamped to 0..28).
std::int64_t SpeciesLogs(const TSupplyNum& logs, int species, int firstClass = 0, int lastClass = ClassCount - 1);
// One municipality's KeibetsuNum widened.
TSupplyNum SupplyOf(const TKeibetsuNum& keibetsu);
// Per species, all classes.
TSpeciesLogs SpeciesTotals(const TSupplyNum& logs);
// The sum as resource figures for the resource status, each clamped to the
// largest Integer (a sum that large is far beyond any requirement anyway).
TKeibetsuNum ClampedKeibetsu(const TSupplyNum& logs);

// What one member municipality adds to a reach's supply.
struct TContribution {
    int No = 0;
    double Distance = 0;    // km from the reach's centre
    TSpeciesLogs Logs{};    // all classes, per species
    std::int64_t Total = 0; // all species
    double Share = 0;       // % of the reach's total (0 when the reach has none)
};

// Every member's contribution, largest total first (then distance, then number).
std::vector<TContribution> Contributions(const TRegion& region, const TReachSupply& supply);

} // namespace tembrook
