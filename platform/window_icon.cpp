// SPDX-License-Identifier: MIT
// The window's icon, decoded by libpng's simplified reader.
#include "platform/window_icon.h"

#include <png.h>

#include <string>
#include <utility>

#include "platform/platform.h"

namespace sjoslag {

IconPixels ReadIcon(const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.string().c_str())) {
        throw PlatformError("cannot read " + file.string() + ": " + image.message);
    }
    if (image.width > 1024 || image.height > 1024) {
        png_image_free(&image);
        throw PlatformError(file.string() + " is larger than 1024 x 1024");
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        throw PlatformError("cannot read " + file.string() + ": " + image.message);
    }
    return IconPixels{static_cast<int>(image.width), static_cast<int>(image.height), std::move(pixels)};
}

}  // namespace sjoslag
