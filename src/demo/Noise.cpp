/*
 * Gives smooth pseudo-random values at any point without storing a grid. Lattice hashes the seed
 * and a grid corner to a number, Value blends the four corners around a point, and Fbm adds ever
 * finer layers of Value.
 */
#include "Noise.h"

#include <cmath>

namespace tembrook::region {

double TNoise::Lattice(std::int64_t ix, std::int64_t iy) const
{
    std::uint64_t h = seed ^ (static_cast<std::uint64_t>(ix) * 0x9E3779B97F4A7C15ull)
        ^ (static_cast<std::uint64_t>(iy) * 0xC2B2AE3D27D4EB4Full);
    h = (h ^ (h >> 31)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 29)) * 0x94D049BB133111EBull;
    h ^= h >> 32;
    // The low 24 bits map 0 to -1 and 0xFFFFFF to just over 1.
    return static_cast<double>(h & 0xFFFFFF) / static_cast<double>(0x7FFFFF) - 1.0;
}

double TNoise::Value(double x, double y, double cell) const
{
    const double fx = x / cell, fy = y / cell;
    const double x0 = std::floor(fx), y0 = std::floor(fy);
    const auto ix = static_cast<std::int64_t>(x0), iy = static_cast<std::int64_t>(y0);
    const double tx = fx - x0, ty = fy - y0;
    // Smoothstep has zero slope at 0 and 1, so cells join without creases; tx 0.25 gives sx 0.156.
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double a = Lattice(ix, iy), b = Lattice(ix + 1, iy);
    const double c = Lattice(ix, iy + 1), d = Lattice(ix + 1, iy + 1);
    const double top = a + (b - a) * sx, bottom = c + (d - c) * sx;
    return top + (bottom - top) * sy;
}

double TNoise::Fbm(double x, double y, double cell, int octaves) const
{
    double sum = 0, amplitude = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Offset each octave so the lattices do not line up.
        sum += amplitude * Value(x + 97.3 * o, y - 53.1 * o, cell);
        norm += amplitude;
        amplitude *= 0.5;
        cell *= 0.5;
    }
    // Dividing by the summed amplitudes (1.5 for two octaves) keeps Value's range; octaves must be
    // at least 1.
    return sum / norm;
}

} // namespace tembrook::region
