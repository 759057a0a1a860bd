#pragma once
#include <cmath>
#include <limits>

namespace tembrook {

// Nearest integer, ties to even (2.5 -> 2, 3.5 -> 4), as every real-to-integer
// conversion of the program does. Values beyond the int range saturate instead
// of invoking undefined behaviour; NaN gives 0.
inline int RoundHalfEven(double v)
{
    if (std::isnan(v)) return 0;
    const double r = std::nearbyint(v);
    if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

} // namespace tembrook
