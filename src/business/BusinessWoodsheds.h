#pragma once
// The woodshed figures the business table shows beside each business: how
// much wood lies within the chosen reach of its municipality and how many
// businesses of its kind draw on that same reach. Filled by the supply code;
// plain values so the table needs nothing of it.
#include "model/Region.h"

#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace tembrook {

struct TBusinessWoodshed {
    bool HasReach = false;         // false: the business has no municipality, so no reach
    int Municipalities = 0;        // in its reach, its own included
    int Sharing = 0;               // businesses of its kind in the reach, itself included
    std::array<std::int64_t, SpeciesCount> Logs{}; // 本 per species
    std::int64_t Total = 0;        // 本, all species
    double PerPlant = 0;           // Total / Sharing
    QStringList SharingNames;      // the other businesses of its kind in the reach, in file order
};

struct TBusinessWoodsheds {
    int Km = 0;
    // [kind][index - 1] for region.Kojo[kind].Spec[index].
    std::array<std::vector<TBusinessWoodshed>, KindCount> ByKind;

    // nullptr when the business is unknown.
    const TBusinessWoodshed* Find(int kind, int index) const
    {
        if (kind < 0 || kind >= KindCount) return nullptr;
        const auto& list = ByKind[static_cast<std::size_t>(kind)];
        if (index < 1 || index > static_cast<int>(list.size())) return nullptr;
        return &list[static_cast<std::size_t>(index - 1)];
    }
};

} // namespace tembrook
