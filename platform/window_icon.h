// SPDX-License-Identifier: MIT
// The window's icon: Icon.png beside the pictures, read into RGBA pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace sjoslag {

// An icon of Width × Height pixels, four bytes each (red, green, blue, alpha), row after row.
struct IconPixels {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgba;
};

// Reads a PNG file of at most 1024 × 1024 pixels. Throws PlatformError naming the file and what is wrong with it.
IconPixels ReadIcon(const std::filesystem::path& file);

}  // namespace sjoslag
