// SPDX-License-Identifier: MIT
// The window's icon, decoded by libpng's simplified reader.
#include "platform/window_icon.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "platform/platform.h"
#include "platform/system.h"

namespace sjoslag {

// Decodes a PNG into packed RGBA rows for the window's icon: the file is opened as a descriptor,
// wrapped in a stdio stream for libpng's simplified reader, checked against 1024 × 1024 once its
// header is read, then decoded whole. Each failure throws PlatformError naming the file.
IconPixels ReadIcon(const std::filesystem::path& file) {
    const std::string name = os::Utf8(file);
    // Opened here, by its name in any script, and read by libpng from the stream.
    const int fd = os::OpenForReading(file);
    FILE* in = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!in) {
        // Taken before close, which may overwrite errno.
        const std::string cause = std::strerror(errno);
        if (fd >= 0) close(fd);
        throw PlatformError("cannot read " + name + ": " + cause);
    }
    // Closing the stream closes the descriptor too, on every return and throw below.
    const std::unique_ptr<FILE, int (*)(FILE*)> closer(in, std::fclose);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&image, in)) {
        throw PlatformError("cannot read " + name + ": " + image.message);
    }
    if (image.width > 1024 || image.height > 1024) {
        png_image_free(&image);
        throw PlatformError(name + " is larger than 1024 x 1024");
    }
    image.format = PNG_FORMAT_RGBA;
    // Four bytes a pixel: a 32 × 32 icon takes 4096; stride 0 below packs rows at width × 4.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        throw PlatformError("cannot read " + name + ": " + image.message);
    }
    return IconPixels{static_cast<int>(image.width), static_cast<int>(image.height), std::move(pixels)};
}

}  // namespace sjoslag
