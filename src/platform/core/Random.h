#pragma once
// The seeded uniform random source. Its draws are defined here (not by the standard library's
// distributions, whose results differ between implementations), so a seed gives the same
// sequence on every build.

#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }

    void Seed(std::uint64_t seed);
    /// Next raw 64-bit value (xoshiro256**).
    std::uint64_t NextU64();
    /// Uniform integer in [minInclusive, maxInclusive]. Returns minInclusive when the range is empty.
    int RangeInclusive(int minInclusive, int maxInclusive);
    /// Uniform integer in [minInclusive, maxExclusive), like an engine's integer Range.
    int Range(int minInclusive, int maxExclusive);
    /// Uniform real in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    /// Uniform real in [0, 1].
    float Value();

private:
    std::uint64_t s_[4]{};
};

}  // namespace eng
