// SPDX-License-Identifier: MIT
// The window's own pixels through SDL: the framebuffer chosen, the surface taken, the rectangles sent.
#include "platform/sdl_window_surface.h"

#include <SDL.h>

#include <cstring>

#include "platform/platform.h"

namespace sjoslag {

namespace {

std::string SdlSays() {
    const char* error = SDL_GetError();
    if (error && *error) return std::string("; SDL says: ") + error;
    const char* driver = SDL_GetCurrentVideoDriver();
    return std::string("; SDL gives no reason (video driver ") + (driver ? driver : "none") + ")";
}

bool DriverHasItsOwnFramebuffer() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "windows") == 0);
}

}  // namespace

void SdlWindowSurface::ChooseFramebuffer() {
    // Through a texture of SDL's own, every frame would cost a second pass over the whole window; straight, the
    // changed rectangles go to the screen as they are. The environment variable of the same name still wins.
    if (DriverHasItsOwnFramebuffer()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

SdlWindowSurface::SdlWindowSurface(SDL_Window* window, int width, int height)
    : window_(window),
      presenter_(width, height,
                 [this](const uint16_t* pixels, int pitchBytes, uint32_t* out, int outPitchBytes, int w, int rows) {
                     // SDL's own conversion, as its renderers make it.
                     SDL_ConvertPixels(w, rows, SDL_PIXELFORMAT_RGB565, pixels, pitchBytes, format_, out,
                                       outPitchBytes);
                 }) {
    ChooseFramebuffer();
    TakeSurface();
}

void SdlWindowSurface::TakeSurface() {
    SDL_ClearError();
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) throw PlatformError("cannot draw into the game's window" + SdlSays());
    if (surface->format->BytesPerPixel != 4 || surface->format->BitsPerPixel < 24) {
        throw PlatformError("cannot draw into the game's window: its pixels have " +
                            std::to_string(surface->format->BitsPerPixel) + " bits, not 32");
    }
    format_ = surface->format->format;
    presenter_.SetTarget(static_cast<uint32_t*>(surface->pixels), surface->pitch / 4, surface->w, surface->h,
                         SDL_MapRGB(surface->format, 0, 0, 0));
}

std::optional<PixelSize> SdlWindowSurface::OutputSize() {
    PixelSize size;
    SDL_GetWindowSizeInPixels(window_, &size.Width, &size.Height);
    if (size.Width <= 0 || size.Height <= 0) return std::nullopt;
    return size;
}

double SdlWindowSurface::RefreshRate() {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void SdlWindowSurface::Upload(const uint16_t* pixels, int pitchBytes) {
    pixels_ = pixels;
    pitchBytes_ = pitchBytes;
}

void SdlWindowSurface::Draw(bool sharp) {
    presenter_.SetKernel(sharp ? ScaleKernel::Sharp : smooth_ ? ScaleKernel::Smooth : ScaleKernel::Nearest);
    // SDL makes the window's pixels anew when its size changes; the same ones otherwise.
    TakeSurface();
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        throw PlatformError("cannot draw into the game's window" + SdlSays());
    }
    rects_.clear();
    for (const PixelRect& rect : presenter_.Draw(pixels_, pitchBytes_)) {
        rects_.push_back(SDL_Rect{rect.Left, rect.Top, rect.Width(), rect.Height()});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void SdlWindowSurface::Show() {
    if (rects_.empty()) return;  // nothing changed: the screen shows the frame already
    if (SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size())) != 0) {
        throw PlatformError("cannot show a frame" + SdlSays());
    }
    rects_.clear();
}

}  // namespace sjoslag
