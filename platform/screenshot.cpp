// SPDX-License-Identifier: MIT
// Screenshots: the frame converted to 24-bit RGB and written by libpng into a file of its own.
#include "platform/screenshot.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/system.h"

namespace sjoslag {

std::vector<uint8_t> ToRgb(const uint16_t* pixels, int pitchBytes, int width, int height) {
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // Rows are found by pitchBytes counted in bytes, so a pitch wider than width × 2 skips
        // whatever padding ends each row.
        const auto* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                            static_cast<size_t>(y) * pitchBytes);
        for (int x = 0; x < width; ++x) {
            const uint16_t p = row[x];
            const int r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
            // Each channel's top bits are repeated into its low bits so the range reaches a full
            // 255: red 31 gives 248 | 7 = 255 and 0 stays 0, while green's six bits take 63 to 252
            // | 3 = 255.
            rgb.push_back(static_cast<uint8_t>((r << 3) | (r >> 2)));
            rgb.push_back(static_cast<uint8_t>((g << 2) | (g >> 4)));
            rgb.push_back(static_cast<uint8_t>((b << 3) | (b >> 2)));
        }
    }
    return rgb;
}

ScreenshotSaved SaveScreenshot(const std::filesystem::path& folder, std::time_t when, const uint16_t* pixels,
                               int pitchBytes, int width, int height) {
    ScreenshotSaved saved;
    // With no folder, nothing is made or written and only the problem is returned.
    if (folder.empty()) {
        saved.Problem =
            "cannot save a screenshot: there is no folder for it (neither XDG_PICTURES_DIR nor HOME is set)";
        return saved;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        saved.Problem = "cannot save a screenshot in " + os::Utf8(folder) + ": " + error.message();
        return saved;
    }
    const std::tm local = os::LocalTime(when);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H.%M.%S", &local);

    int fd = -1;
    // Tries the plain stamp, then "-2" up to "-100"; only a name that exists already moves on to
    // the next, and any other failure stops at once. When all 100 exist, the error told is that of
    // the last name.
    for (int n = 1; fd < 0 && n <= 100; ++n) {
        std::string name = stamp;
        if (n > 1) {
            name += '-';
            name += std::to_string(n);
        }
        name += ".png";
        saved.File = folder / name;
        fd = os::CreateExclusively(saved.File);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        saved.Problem =
            "cannot save a screenshot as " + os::Utf8(saved.File) + ": " + std::generic_category().message(errno);
        return saved;
    }
    std::error_code ignored;
    // If the descriptor cannot be wrapped in a stream, it is closed here and the empty file made
    // for it is removed.
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        std::filesystem::remove(saved.File, ignored);
        saved.Problem =
            "cannot save a screenshot as " + os::Utf8(saved.File) + ": " + std::generic_category().message(errno);
        return saved;
    }
    const std::vector<uint8_t> rgb = ToRgb(pixels, pitchBytes, width, height);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng the rows lie packed, width × 3 bytes apart, as ToRgb makes
    // them.
    const bool written = png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) != 0;
    // Closing is checked too, since buffered bytes may reach the file only here; either failure
    // removes the file, telling libpng's message when writing failed and errno's when only closing
    // did.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::filesystem::remove(saved.File, ignored);
        saved.Problem = "cannot save a screenshot as " + os::Utf8(saved.File) + ": " +
                        (written ? std::generic_category().message(errno) : std::string(image.message));
    }
    // File names the saved file on success, and the last name tried when saving failed.
    return saved;
}

}  // namespace sjoslag
