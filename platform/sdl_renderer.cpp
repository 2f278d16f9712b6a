// SPDX-License-Identifier: MIT
// SDL's renderer for the game's window: which render driver draws, the textures frames pass through, and vsync.
#include "platform/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/platform.h"
#include "platform/sdl_host.h"
#include "platform/sdl_window_surface.h"

namespace sjoslag {

namespace {

std::string SdlSays() { return std::string("; SDL says: ") + SDL_GetError(); }

RendererDescription Describe(SDL_Renderer* renderer) {
    RendererDescription description;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.name) description.Driver = info.name;
    if (description.Driver.starts_with("opengl")) description.Rasteriser = HostGlRenderer();
    return description;
}

int RenderDriverIndex(const std::string& name) {
    const std::vector<std::string> names = RenderDriverNames();
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

SdlRendererPtr CreateAccelerated(SDL_Window* window) {
    SdlRendererPtr renderer(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
    if (!renderer) renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED));
    return renderer;
}

}  // namespace

std::vector<std::string> RenderDriverNames() {
    std::vector<std::string> names;
    const int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        SDL_RendererInfo info{};
        names.emplace_back(SDL_GetRenderDriverInfo(i, &info) == 0 && info.name ? info.name : "");
    }
    return names;
}

std::unique_ptr<FrameRenderer> MakeFrameRenderer(SDL_Window* window, const std::string& driver, int width, int height) {
    if (driver == "software") return std::make_unique<SdlWindowSurface>(window, width, height);
    if (!driver.empty()) return std::make_unique<SdlRenderer>(window, driver, width, height);

    SdlRendererPtr accelerated = CreateAccelerated(window);
    // In the browser the page chose the kind of drawing before the game started, and the canvas keeps it.
    if (accelerated && !HostMayReplaceRenderer()) {
        return std::make_unique<SdlRenderer>(window, std::move(accelerated), width, height);
    }
    const bool softwareRasteriser = accelerated && IsSoftwareRasteriser(Describe(accelerated.get()).Rasteriser);
    if (accelerated && !softwareRasteriser) {
        return std::make_unique<SdlRenderer>(window, std::move(accelerated), width, height);
    }
    // OpenGL drawn on the processor is no acceleration: the window's own pixels, drawn by bands, show the same
    // picture for a small part of the processor time (bench/present.sh).
    accelerated.reset();
    std::string surfaceRefused;
    try {
        return std::make_unique<SdlWindowSurface>(window, width, height);
    } catch (const PlatformError& error) {
        surfaceRefused = error.what();
    }
    try {
        return std::make_unique<SdlRenderer>(window, "", width, height);
    } catch (const PlatformError& error) {
        if (!softwareRasteriser) throw PlatformError(surfaceRefused + "; " + error.what());
    }
    accelerated = CreateAccelerated(window);
    if (!accelerated) throw PlatformError(surfaceRefused + "; nor with any renderer" + SdlSays());
    return std::make_unique<SdlRenderer>(window, std::move(accelerated), width, height);
}

SdlRenderer::SdlRenderer(SDL_Window* window, const std::string& driver, int width, int height)
    : window_(window), width_(width), height_(height) {
    Create(driver);
    SetUp();
}

SdlRenderer::SdlRenderer(SDL_Window* window, SdlRendererPtr renderer, int width, int height)
    : window_(window), width_(width), height_(height), renderer_(std::move(renderer)) {
    description_ = Describe(renderer_.get());
    SetUp();
}

void SdlRenderer::SetUp() {
    if (SDL_RenderSetLogicalSize(renderer_.get(), width_, height_) != 0) {
        throw PlatformError("cannot scale the game's " + std::to_string(width_) + " x " + std::to_string(height_) +
                            " pixels to the window" + SdlSays());
    }
    ChooseTextureFormats();
    CreateFrameTexture();
}

void SdlRenderer::Create(const std::string& driver) {
    // SDL's software renderer, where no name is given, draws into the window's own pixels, which SDL sends to
    // the screen straight where it can (SdlWindowSurface::ChooseFramebuffer).
    const std::string name = driver.empty() ? "software" : driver;
    const int index = RenderDriverIndex(name);
    if (index < 0) {
        throw PlatformError("cannot draw with the renderer '" + name + "': SDL here has only " +
                            Joined(RenderDriverNames()));
    }
    if (name == "software") SdlWindowSurface::ChooseFramebuffer();
    renderer_.reset(SDL_CreateRenderer(window_, index, SDL_RENDERER_TARGETTEXTURE));
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_, index, 0));
    if (!renderer_) throw PlatformError("cannot draw with the renderer '" + name + "'" + SdlSays());
    description_ = Describe(renderer_.get());
}

double SdlRenderer::RefreshRate() {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

bool SdlRenderer::CanWaitForRefresh() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer_.get(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

bool SdlRenderer::CanHoldForRefreshes() const { return description_.Driver.starts_with("opengl"); }

bool SdlRenderer::SetVsync(int refreshes) {
    if (SDL_RenderSetVSync(renderer_.get(), refreshes > 0 ? 1 : 0) != 0) return refreshes == 0;
    SDL_RendererInfo info{};
    const bool on = SDL_GetRendererInfo(renderer_.get(), &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    if (refreshes <= 1 || !on) return on == (refreshes > 0);
    // OpenGL holds each swap for as many refreshes as its swap interval says; SDL's renderer leaves its own
    // context current.
    return CanHoldForRefreshes() && SDL_GL_SetSwapInterval(refreshes) == 0 && SDL_GL_GetSwapInterval() == refreshes;
}

void SdlRenderer::ChooseTextureFormats() {
    frameFormat_ = SDL_PIXELFORMAT_RGB565;
    scaledFormat_ = SDL_PIXELFORMAT_ARGB8888;
    // SDL's software renderer scales quickly only between surfaces of one format; between two formats it
    // goes pixel by pixel, several times slower than a frame lasts. There every texture takes the window's
    // format, and the game's pixels are converted once as they are uploaded.
    SDL_RendererInfo info{};
    const Uint32 windowFormat = SDL_GetWindowPixelFormat(window_);
    if (SDL_GetRendererInfo(renderer_.get(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
        windowFormat != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(windowFormat) == 4) {
        frameFormat_ = windowFormat;
        scaledFormat_ = windowFormat;
    }
}

void SdlRenderer::CreateFrameTexture() {
    frame_.reset(SDL_CreateTexture(renderer_.get(), frameFormat_, SDL_TEXTUREACCESS_STREAMING, width_, height_));
    if (!frame_) throw PlatformError("cannot make the texture the game's frames are shown through" + SdlSays());
}

void SdlRenderer::RemakeTextures() {
    scaled_.reset();
    frame_.reset();
    CreateFrameTexture();
}

bool SdlRenderer::TargetsSupported() const { return SDL_RenderTargetSupported(renderer_.get()) == SDL_TRUE; }

std::optional<PixelSize> SdlRenderer::OutputSize() {
    PixelSize size;
    if (SDL_GetRendererOutputSize(renderer_.get(), &size.Width, &size.Height) != 0) return std::nullopt;
    return size;
}

PixelSize SdlRenderer::MaxTextureSize() {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_.get(), &info) != 0) return {};
    return {info.max_texture_width, info.max_texture_height};
}

void SdlRenderer::Upload(const uint16_t* pixels, int pitchBytes) {
    int failed = 0;
    if (frameFormat_ == SDL_PIXELFORMAT_RGB565) {
        failed = SDL_UpdateTexture(frame_.get(), nullptr, pixels, pitchBytes);
    } else {
        void* texels = nullptr;
        int texelPitch = 0;
        failed = SDL_LockTexture(frame_.get(), nullptr, &texels, &texelPitch);
        if (failed == 0) {
            failed = SDL_ConvertPixels(width_, height_, SDL_PIXELFORMAT_RGB565, pixels, pitchBytes, frameFormat_,
                                       texels, texelPitch);
            SDL_UnlockTexture(frame_.get());
        }
    }
    if (failed != 0) throw PlatformError("cannot show a frame: its pixels do not reach the renderer" + SdlSays());
}

void SdlRenderer::SetFrameSmooth(bool smooth) {
    SDL_SetTextureScaleMode(frame_.get(), smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

bool SdlRenderer::MakeScaledTarget(int width, int height) {
    scaled_.reset();
    scaled_.reset(SDL_CreateTexture(renderer_.get(), scaledFormat_, SDL_TEXTUREACCESS_TARGET, width, height));
    if (!scaled_) return false;
    SDL_SetTextureScaleMode(scaled_.get(), SDL_ScaleModeLinear);
    return true;
}

void SdlRenderer::DropScaledTarget() { scaled_.reset(); }

bool SdlRenderer::DrawFrameToTarget() {
    // Nearest neighbour up to a whole multiple: every game pixel becomes an even block.
    const bool drawn = SDL_SetRenderTarget(renderer_.get(), scaled_.get()) == 0 &&
                       SDL_RenderCopy(renderer_.get(), frame_.get(), nullptr, nullptr) == 0;
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    return drawn;
}

void SdlRenderer::Draw(bool fromScaledTarget) {
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_.get());
    // Then to the window's size, inside the bars the logical size leaves.
    SDL_Texture* shown = fromScaledTarget ? scaled_.get() : frame_.get();
    if (SDL_RenderCopy(renderer_.get(), shown, nullptr, nullptr) != 0) {
        throw PlatformError("cannot show a frame" + SdlSays());
    }
}

void SdlRenderer::Show() { SDL_RenderPresent(renderer_.get()); }

}  // namespace sjoslag
