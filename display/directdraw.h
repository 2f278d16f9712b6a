// SPDX-License-Identifier: MIT
// The display objects: the DirectX root object, the display driver object and the surface descriptions they take.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "display/pictures.h"
#include "display/surface.h"
#include "platform/platform.h"

namespace sjoslag {

// Which fields of a SurfaceDesc are valid.
namespace ddsd {
inline constexpr int32_t Caps = 1, Height = 2, Width = 4, BackBufferCount = 32;
}
// Surface capabilities.
namespace ddscaps {
inline constexpr int32_t BackBuffer = 4, Complex = 8, Flip = 16, OffscreenPlain = 64, PrimarySurface = 512;
}
// Cooperative level and display mode flags.
inline constexpr int32_t CoopFullScreen = 1, CoopExclusive = 16;

struct SurfaceCaps {
    int32_t Caps = 0;
};

// What a new surface should be: Flags says which of the other fields are valid.
struct SurfaceDesc {
    int32_t Flags = 0;
    SurfaceCaps Caps;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BackBufferCount = 0;
};

// The display driver: takes the screen and makes surfaces. All surfaces share one font cache.
class DirectDraw7 {
public:
    explicit DirectDraw7(Platform& platform);

    // Start-up's ceremony, kept in the shape the game calls it: the window takes the screen when the display mode
    // opens it, so there is nothing to do here.
    void SetCooperativeLevel(const WindowEvents& window, int32_t flags);
    // Opens the platform's screen at width × height; only 16 bits per pixel is offered, at the display's own
    // refresh rate. Throws PlatformError.
    void SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t refreshRate, int32_t flags);

    // The primary surface with its back buffers attached (capabilities with PrimarySurface), or a plain
    // off-screen surface of the described size. Throws PlatformError for a description it cannot make.
    std::shared_ptr<Surface> CreateSurface(const SurfaceDesc& desc);

    // An off-screen surface of the described size holding the bitmap file's picture, stretched to that size if
    // the picture's own size differs. Throws PlatformError naming the file when it cannot be read.
    std::shared_ptr<Surface> CreateSurfaceFromFile(TemporaryBitmap& bitmap, const SurfaceDesc& desc);

private:
    Platform& platform_;
    std::shared_ptr<FontCache> fonts_;
    int32_t width_ = 0, height_ = 0;  // the display mode, once set
};

// The root object: the tick count and the display driver.
class DirectX7 {
public:
    explicit DirectX7(Platform& platform) : platform_(platform) {}

    std::unique_ptr<DirectDraw7> DirectDrawCreate(const std::string& driver);
    int32_t TickCount() { return platform_.TickCount(); }

private:
    Platform& platform_;
};

}  // namespace sjoslag
