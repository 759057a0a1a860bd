#pragma once
#include <cstdint>

namespace tembrook::region {

// Smooth value noise on a lattice of the given cell size (pixels), deterministic
// in the seed; Fbm sums octaves. Both return values in about -1..1.
class TNoise {
public:
    explicit TNoise(std::uint64_t noiseSeed) : seed(noiseSeed) {}
    double Value(double x, double y, double cell) const;
    double Fbm(double x, double y, double cell, int octaves) const;

private:
    double Lattice(std::int64_t ix, std::int64_t iy) const;
    std::uint64_t seed;
};

} // namespace tembrook::region
