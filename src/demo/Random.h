#pragma once
#include <cstdint>
#include <vector>

namespace tembrook::region {

// splitmix64: our own generator, so the region comes out byte-identical on
// every standard library (std distributions differ between versions).
class TRandom {
public:
    explicit TRandom(std::uint64_t seed) : state(seed) {}

    std::uint64_t Next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Real() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Real(double lo, double hi) { return lo + (hi - lo) * Real(); }
    // Uniform integer in lo..hi inclusive.
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    bool Chance(double p) { return Real() < p; }
    // Roughly normal (sum of uniforms), mean 0, deviation 1.
    double Normal()
    {
        double s = 0;
        for (int i = 0; i < 12; ++i) s += Real();
        return s - 6.0;
    }
    // Index drawn with the given non-negative weights.
    int Weighted(const std::vector<double>& weights)
    {
        double total = 0;
        for (double w : weights) total += w;
        double r = Real() * total;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            r -= weights[i];
            if (r < 0) return static_cast<int>(i);
        }
        return static_cast<int>(weights.size()) - 1;
    }
    template <typename T>
    const T& Pick(const std::vector<T>& items) { return items[static_cast<std::size_t>(Int(0, static_cast<int>(items.size()) - 1))]; }
    template <typename T>
    void Shuffle(std::vector<T>& items)
    {
        for (std::size_t i = items.size(); i > 1; --i) {
            const std::size_t j = static_cast<std::size_t>(Next() % i);
            std::swap(items[i - 1], items[j]);
        }
    }
    // An independent generator for one part of the region, so a change in one
    // part does not shift the random numbers of the others.
    static TRandom ForPart(std::uint64_t seed, std::uint64_t part)
    {
        TRandom mix(seed ^ (part * 0xD6E8FEB86659FD93ull));
        return TRandom(mix.Next());
    }

private:
    std::uint64_t state;
};

} // namespace tembrook::region
