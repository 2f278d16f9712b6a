// SPDX-License-Identifier: MIT
// Screenshots: the game's frame of RGB565 pixels saved as a PNG file named by the date and time.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace sjoslag {

// RGB565 pixels as 24-bit RGB, each channel widened by repeating its top bits, as displays show them.
std::vector<uint8_t> ToRgb(const uint16_t* pixels, int pitchBytes, int width, int height);

// What saving a screenshot came to: the file written, or a one-line problem naming the file.
struct ScreenshotSaved {
    std::filesystem::path File;
    std::string Problem;  // empty when it was saved
};

// Saves the frame in the folder, made where it is missing, as "YYYY-MM-DD HH.MM.SS.png" in local time (with
// "-2", "-3" ... before ".png" where a screenshot of the same second is there already). An existing file is never
// replaced, and a file that could not be written whole is removed again.
ScreenshotSaved SaveScreenshot(const std::filesystem::path& folder, std::time_t when, const uint16_t* pixels,
                               int pitchBytes, int width, int height);

}  // namespace sjoslag
