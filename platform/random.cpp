// SPDX-License-Identifier: MIT
// The game's random generator: splitmix64 steps, 24 bits per draw.
#include "platform/random.h"

#include <chrono>

namespace sjoslag {

void Random::Seed(uint64_t seed) { state_ = seed; }

void Random::SeedFromTimeOfDay() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    Seed(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

float Random::Next() {
    state_ += 0x9E3779B97F4A7C15ULL;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

}  // namespace sjoslag
