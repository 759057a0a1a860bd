#pragma once
#include <array>
#include <cstddef>

namespace tembrook {

// Distance thresholds in km, as the radius choices "50km", "100km", "150km"
// list them: the reach map's classes, the circle, the nearby-business window's
// limit and the GIS reach classes all read this one table.
constexpr std::array<int, 3> ReachThresholds{50, 100, 150};
// The choice at start: "100km".
constexpr int DefaultReachIndex = 1;

// km of radius choice index (0 "50km", 1 "100km", 2 "150km"); any other index
// gives the choice at start.
constexpr int ReachKm(int index)
{
    return (index >= 0 && index < static_cast<int>(ReachThresholds.size()))
               ? ReachThresholds[static_cast<std::size_t>(index)]
               : ReachThresholds[DefaultReachIndex];
}

} // namespace tembrook
