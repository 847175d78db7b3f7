/*
 * Spreads one 64-bit seed over four state words and derives every integer and real draw from
 * NextU64(). Callers share that state, so adding, dropping or reordering a draw changes what later
 * callers get from the same seed.
 */
#include "platform/core/Random.h"

namespace eng {
namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) {
    // k must lie in 1..63, since shifting a 64-bit value by 64 is undefined.
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    // SplitMix advances x through its reference, so the four words differ. They can't all be zero,
    // a state the generator would never leave.
    for (auto& s : s_) s = SplitMix(x);
}

std::uint64_t Random::NextU64() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int Random::RangeInclusive(int minInclusive, int maxInclusive) {
    // An empty or one-value range returns without a draw, leaving the sequence where it was.
    if (maxInclusive <= minInclusive) return minInclusive;
    // Widening before the subtraction lets the full int range through without overflow; span is
    // then 2^32.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxInclusive) - minInclusive) + 1;
    // Rejection keeps the draw exactly uniform.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t v;
    do {
        // limit is a multiple of span. For span 10 the top six 64-bit values are redrawn; keeping
        // them would favour the remainders 0 to 5.
        v = NextU64();
    } while (v >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(v % span));
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return RangeInclusive(minInclusive, maxExclusive - 1);
}

float Random::Value() {
    // 24 random bits over [0, 2^24] so both ends can occur.
    const std::uint64_t v = NextU64() >> 40;  // 0 .. 2^24-1
    return static_cast<float>(static_cast<double>(v) / static_cast<double>((1u << 24) - 1));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace eng
