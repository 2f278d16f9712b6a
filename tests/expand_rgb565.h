// SPDX-License-Identifier: MIT
// RGB565 rows to a window's 32-bit pixels, as SDL converts them: for the band presenter's tests and benchmark.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sjoslag {

// Each channel's top bits copied into its low ones, as a window's format has them.
inline void Expand(const uint16_t* pixels, int pitchBytes, uint32_t* out, int outPitchBytes, int width, int rows) {
    for (int y = 0; y < rows; ++y) {
        const uint16_t* from = pixels + static_cast<std::ptrdiff_t>(y) * (pitchBytes / 2);
        uint32_t* to = out + static_cast<std::ptrdiff_t>(y) * (outPitchBytes / 4);
        for (int x = 0; x < width; ++x) {
            const uint32_t r = (from[x] >> 11) & 31, g = (from[x] >> 5) & 63, b = from[x] & 31;
            to[x] = 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
        }
    }
}

}  // namespace sjoslag
