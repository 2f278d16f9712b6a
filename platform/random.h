// SPDX-License-Identifier: MIT
// The game's random generator: uniform single-precision draws in [0, 1), repeatable until reseeded.
#pragma once

#include <cstdint>

namespace sjoslag {

class Random {
public:
    // The same fixed seed on every run, so every game draws the same numbers until the first reseeding.
    static constexpr uint64_t DefaultSeed = 0x853C49E6748FEA9BULL;

    explicit Random(uint64_t seed = DefaultSeed) { Seed(seed); }

    void Seed(uint64_t seed);
    void SeedFromTimeOfDay();

    // The whole state: Seed(State()) goes on with the very same draws (a recorded game keeps it).
    uint64_t State() const { return state_; }

    // A draw with 24 random bits: every value is exactly representable as a float and lies in [0, 1).
    float Next();

private:
    uint64_t state_ = 0;
};

}  // namespace sjoslag
