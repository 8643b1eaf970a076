#include "engine/random.h"

namespace eng {
namespace {

uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::setSeed(uint64_t seed) {
    uint64_t x = seed;
    s_[0] = splitmix64(x);
    s_[1] = splitmix64(x);
    if (s_[0] == 0 && s_[1] == 0) s_[1] = 1;  // the all-zero state would stay zero
}

// xoroshiro128+; the upper 32 bits are the well-mixed ones.
uint32_t Random::next() {
    const uint64_t s0 = s_[0];
    uint64_t s1 = s_[1];
    const uint64_t result = s0 + s1;
    s1 ^= s0;
    s_[0] = rotl(s0, 24) ^ s1 ^ (s1 << 16);
    s_[1] = rotl(s1, 37);
    return static_cast<uint32_t>(result >> 32);
}

float Random::range(float a, float b) {
    // The fraction is formed in double so that 0 and 1 are both exact, then the
    // result is clamped so float rounding never steps outside [a, b].
    double u = static_cast<double>(next()) / 4294967295.0;
    float v = static_cast<float>(static_cast<double>(a) + (static_cast<double>(b) - a) * u);
    float lo = a < b ? a : b, hi = a < b ? b : a;
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

int Random::rangeInt(int a, int b) {
    if (b <= a) return a;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Multiply-shift maps 32 bits onto [0, span) without a modulo bias worth noting.
    uint64_t r = (static_cast<uint64_t>(next()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(r));
}

}  // namespace eng
