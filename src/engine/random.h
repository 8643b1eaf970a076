// Seeded, platform-independent random numbers (same seed, same sequence).
#pragma once

#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }
    void setSeed(uint64_t seed);
    uint32_t next();  // 32 random bits
    // Uniform float in [a, b], both ends included.
    float range(float a, float b);
    // Uniform int in [a, b), as an engine's integer range usually is.
    int rangeInt(int a, int b);

private:
    uint64_t s_[2];
};

}  // namespace eng
