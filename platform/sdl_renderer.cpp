// SPDX-License-Identifier: MIT
// SDL's renderer for the game's window: which render driver draws, the textures frames pass through, and vsync.
#include "platform/sdl_renderer.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <utility>

#include "platform/platform.h"

namespace sjoslag {

namespace {

std::string SdlSays() { return std::string("; SDL says: ") + SDL_GetError(); }

// Displays sold as 60 Hz report 59 or 61 as well (59.94 Hz and rounding).
bool IsSixtyHertz(int refreshRate) { return refreshRate >= 59 && refreshRate <= 61; }

// What OpenGL says draws for the renderer just made, where it draws through OpenGL: SDL leaves the renderer's
// context current.
std::string GlRendererString() {
    if (!SDL_GL_GetCurrentContext()) return {};
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* text = getString ? getString(GL_RENDERER) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

RendererDescription Describe(SDL_Renderer* renderer) {
    RendererDescription description;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.name) description.Driver = info.name;
    if (description.Driver.starts_with("opengl")) description.Rasteriser = GlRendererString();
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

// SDL's software renderer draws into the window's surface. Unless told otherwise, SDL shows that surface through
// an OpenGL texture of its own: a second pass over the whole window, which on a software rasteriser costs more
// than the first. Told so, it writes straight into the window's framebuffer instead. The environment variable of
// the same name still wins.
void WriteSoftwareFramesStraightToTheWindow() { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); }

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

SdlRenderer::SdlRenderer(SDL_Window* window, const std::string& driver, int width, int height)
    : window_(window), width_(width), height_(height) {
    Create(driver);
    if (SDL_RenderSetLogicalSize(renderer_.get(), width_, height_) != 0) {
        throw PlatformError("cannot scale the game's " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels to the window" + SdlSays());
    }
    ChooseTextureFormats();
    CreateFrameTexture();
}

void SdlRenderer::Create(const std::string& driver) {
    if (!driver.empty()) {
        // The player's choice, or nothing.
        const int index = RenderDriverIndex(driver);
        if (index < 0) {
            throw PlatformError("cannot draw with the renderer '" + driver + "': SDL here has only " +
                                Joined(RenderDriverNames()));
        }
        if (driver == "software") WriteSoftwareFramesStraightToTheWindow();
        renderer_.reset(SDL_CreateRenderer(window_, index, SDL_RENDERER_TARGETTEXTURE));
        if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_, index, 0));
        if (!renderer_) throw PlatformError("cannot draw with the renderer '" + driver + "'" + SdlSays());
    } else {
        renderer_.reset(SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
        if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED));
        // OpenGL drawn on the processor is no acceleration: SDL's own software renderer, writing straight into the
        // window, shows the same picture for half the processor time or less (bench/present.sh).
        const bool softwareRasteriser = renderer_ && IsSoftwareRasteriser(Describe(renderer_.get()).Rasteriser);
        if (softwareRasteriser) renderer_.reset();
        if (!renderer_) {
            WriteSoftwareFramesStraightToTheWindow();
            renderer_.reset(SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
        }
        if (!renderer_ && softwareRasteriser) {
            renderer_.reset(SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED));
        }
        if (!renderer_) {
            throw PlatformError("cannot draw in the game's window, not even with SDL's software renderer" + SdlSays());
        }
    }
    description_ = Describe(renderer_.get());
}

bool SdlRenderer::ChooseVsync() {
    // Vsync paces the game only where the display runs at the game's own 60 frames a second.
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    const bool sixtyHertz =
        display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0 && IsSixtyHertz(mode.refresh_rate);
    SDL_RenderSetVSync(renderer_.get(), sixtyHertz ? 1 : 0);  // a renderer without vsync keeps going without it
    SDL_RendererInfo info{};
    const bool vsyncOn =
        SDL_GetRendererInfo(renderer_.get(), &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return sixtyHertz && vsyncOn;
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

void SdlRenderer::Show(bool fromScaledTarget) {
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_.get());
    // Then to the window's size, inside the bars the logical size leaves.
    SDL_Texture* shown = fromScaledTarget ? scaled_.get() : frame_.get();
    if (SDL_RenderCopy(renderer_.get(), shown, nullptr, nullptr) != 0) {
        throw PlatformError("cannot show a frame" + SdlSays());
    }
    SDL_RenderPresent(renderer_.get());
}

}  // namespace sjoslag
