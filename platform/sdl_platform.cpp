// SPDX-License-Identifier: MIT
// The platform for play on SDL2: window and renderer, sharp scaling, keys, typed text, ticks and frame pacing.
#include "platform/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>

#include "platform/codepage.h"
#include "platform/keys.h"

namespace sjoslag {

namespace {

std::string SdlSays() { return std::string("; SDL says: ") + SDL_GetError(); }

int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SleepNanoseconds(int64_t nanoseconds) { std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds)); }

// Displays sold as 60 Hz report 59 or 61 as well (59.94 Hz and rounding).
bool IsSixtyHertz(int refreshRate) { return refreshRate >= 59 && refreshRate <= 61; }

}  // namespace

SdlPlatform::SdlPlatform(std::filesystem::path programFolder)
    : programFolder_(std::move(programFolder)), pacer_(SteadyNanoseconds, SleepNanoseconds) {
    if (SDL_Init(SDL_INIT_TIMER) != 0) {
        const std::string message = "cannot start SDL's timer" + SdlSays();
        SDL_Quit();
        throw PlatformError(message);
    }
    // Without a display SDL would fall back to its invisible off-screen driver and the game would play unseen;
    // unless the player names a driver, only real displays are tried. Wayland is asked only where it runs, so
    // its probe prints nothing of its own on a machine without it.
    if (!SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, SDL_getenv("WAYLAND_DISPLAY") ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // The display tried is the one the variables name.
        std::string display;
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            const char* value = SDL_getenv(name);
            if (value) display += (display.empty() ? " " : " or ") + std::string(name) + "=\"" + value + "\"";
        }
        if (display.empty()) display = " (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        const std::string message =
            "cannot open the display" + display + ": the game needs a graphical display (X11 or Wayland)" + SdlSays();
        SDL_Quit();
        throw PlatformError(message);
    }
    keyState_ = SDL_GetKeyboardState(&keyStateLength_);
}

SdlPlatform::~SdlPlatform() {
    ReleaseTextures();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

std::filesystem::path SdlPlatform::ExecutableFolder() {
    char* base = SDL_GetBasePath();
    if (!base) throw PlatformError("cannot find the folder of the game's executable" + SdlSays());
    std::string folder(base);
    SDL_free(base);
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

void SdlPlatform::SetCooperativeLevel(std::intptr_t, int32_t) {
    // Nothing to take yet: the window covers the screen as soon as SetDisplayMode opens it.
}

void SdlPlatform::SetDisplayMode(int width, int height, int bitsPerPixel) {
    const std::string mode = std::to_string(width) + " x " + std::to_string(height) + " x " +
                             std::to_string(bitsPerPixel);
    if (window_) throw PlatformError("cannot set the display mode " + mode + ": it is already set");
    if (width <= 0 || height <= 0 || bitsPerPixel != 16) {
        throw PlatformError("cannot set the display mode " + mode + ": the game draws 16-bit pixels on a real size");
    }

    // Full screen on the desktop: the display keeps its own mode and the renderer scales the game up to it.
    // The window is made as large as the screen as well, so that it covers it even where no window manager
    // acts on the full-screen request.
    SDL_Rect screen{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height};
    SDL_GetDisplayBounds(0, &screen);
    window_ = SDL_CreateWindow("Sjøslag", screen.x, screen.y, screen.w, screen.h,
                               SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALLOW_HIGHDPI |
                                   SDL_WINDOW_RESIZABLE);
    if (!window_) throw PlatformError("cannot open the game's window" + SdlSays());
    fullScreen_ = true;

    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        throw PlatformError("cannot draw in the game's window, not even with SDL's software renderer" + SdlSays());
    }

    width_ = width;
    height_ = height;
    if (SDL_RenderSetLogicalSize(renderer_, width_, height_) != 0) {
        throw PlatformError("cannot scale the game's " + mode + " pixels to the window" + SdlSays());
    }
    targetsSupported_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
    ChooseTextureFormats();
    CreateFrameTexture();
    ChooseVsync();

    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
}

std::intptr_t SdlPlatform::WindowHandle() const {
    // SDL offers the game no handle of its own; the platform object stands for its one window.
    return reinterpret_cast<std::intptr_t>(this);
}

int SdlPlatform::ClientWidth() const { return width_ > 0 ? width_ : 800; }
int SdlPlatform::ClientHeight() const { return height_ > 0 ? height_ : 600; }

bool SdlPlatform::KeyHeld(int virtualKey) {
    return VirtualKeyHeld(virtualKey, keyState_, keyStateLength_, SDL_GetScancodeFromKey);
}

void SdlPlatform::DoEvents(WindowEvents& events) {
    // One pump updates the key state KeyHeld answers from; the queue is then drained without pumping again.
    // A handler may run frames with their own DoEvents (a typed Enter runs a console command), which simply
    // takes over the rest of the queue; and it may throw ProgramEnd, which leaves the rest where it is.
    SDL_PumpEvents();
    bool unloadSent = false;  // the window's close and SDL's quit come together for one request
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        switch (event.type) {
            case SDL_QUIT:
                if (!std::exchange(unloadSent, true)) events.Unload();
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    if (!std::exchange(unloadSent, true)) events.Unload();
                } else if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
                    ChooseVsync();
                }
                break;
            case SDL_KEYDOWN: {
                const SDL_Keycode key = event.key.keysym.sym;
                const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
                if (enter && (event.key.keysym.mod & KMOD_ALT) != 0) {
                    // Alt+Enter belongs to the platform: the game never sees this Enter.
                    if (event.key.repeat == 0) ToggleFullScreen();
                } else if (enter) {
                    events.KeyPress(13);
                } else if (key == SDLK_BACKSPACE) {
                    events.KeyPress(8);
                } else if (key == SDLK_ESCAPE) {
                    events.KeyPress(27);
                }
                break;
            }
            case SDL_TEXTINPUT:
                for (const int16_t code : TypedCodes(event.text.text)) events.KeyPress(code);
                break;
            case SDL_RENDER_DEVICE_RESET:
                // The graphics device was lost and every texture with it.
                if (renderer_) {
                    ReleaseTextures();
                    CreateFrameTexture();
                }
                break;
            default:
                break;
        }
    }
}

int32_t SdlPlatform::TickCount() {
    // The low 32 bits of the milliseconds since start, read as signed: it wraps after 24.8 days.
    return static_cast<int32_t>(static_cast<uint32_t>(SDL_GetTicks64()));
}

void SdlPlatform::Sleep(int milliseconds) {
    if (milliseconds > 0) SDL_Delay(static_cast<Uint32>(milliseconds));
}

void SdlPlatform::Present(const uint16_t* pixels, int pitchBytes, int width, int height) {
    if (!renderer_) throw PlatformError("cannot show a frame: the display mode is not set");
    if (!pixels || width != width_ || height != height_ || pitchBytes < width * 2) {
        throw PlatformError("cannot show a frame of " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels (pitch " + std::to_string(pitchBytes) + ") on a display of " +
                            std::to_string(width_) + " x " + std::to_string(height_));
    }
    UploadFrame(pixels, pitchBytes);

    UpdateScaledTarget();
    if (scaled_) {
        // Nearest neighbour up to a whole multiple: every game pixel becomes an even block.
        if (SDL_SetRenderTarget(renderer_, scaled_) != 0 || SDL_RenderCopy(renderer_, frame_, nullptr, nullptr) != 0) {
            SDL_SetRenderTarget(renderer_, nullptr);
            targetsSupported_ = false;
            UpdateScaledTarget();
        } else {
            SDL_SetRenderTarget(renderer_, nullptr);
        }
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_);
    // Then smoothly to the window's size, inside the bars the logical size leaves.
    if (SDL_RenderCopy(renderer_, scaled_ ? scaled_ : frame_, nullptr, nullptr) != 0) {
        throw PlatformError("cannot show a frame" + SdlSays());
    }
    SDL_RenderPresent(renderer_);
    pacer_.WaitForNextFrame(vsyncPaces_);
}

std::filesystem::path SdlPlatform::ProgramFolder() const { return programFolder_; }

void SdlPlatform::ToggleFullScreen() {
    if (fullScreen_) {
        if (SDL_SetWindowFullscreen(window_, 0) != 0) return;
        // A window on the desktop at the game's own size, with a frame to move and close it by.
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, width_, height_);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        SDL_ShowCursor(SDL_ENABLE);
        fullScreen_ = false;
    } else {
        // Screen-sized before the request, for the same reason as when the window was made.
        SDL_Rect screen{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) == 0) {
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, screen.x, screen.y);
            SDL_SetWindowSize(window_, screen.w, screen.h);
        }
        if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
        SDL_ShowCursor(SDL_DISABLE);
        fullScreen_ = true;
    }
}

void SdlPlatform::ChooseVsync() {
    // Vsync paces the game only where the display runs at the game's own 60 frames a second.
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    const bool sixtyHertz =
        display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0 && IsSixtyHertz(mode.refresh_rate);
    SDL_RenderSetVSync(renderer_, sixtyHertz ? 1 : 0);  // a renderer without vsync keeps going without it
    SDL_RendererInfo info{};
    const bool vsyncOn = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    vsyncPaces_ = sixtyHertz && vsyncOn;
}

void SdlPlatform::ChooseTextureFormats() {
    frameFormat_ = SDL_PIXELFORMAT_RGB565;
    scaledFormat_ = SDL_PIXELFORMAT_ARGB8888;
    // SDL's software renderer scales quickly only between surfaces of one format; between two formats it
    // goes pixel by pixel, several times slower than a frame lasts. There every texture takes the window's
    // format, and the game's pixels are converted once as they are uploaded.
    SDL_RendererInfo info{};
    const Uint32 windowFormat = SDL_GetWindowPixelFormat(window_);
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
        windowFormat != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(windowFormat) == 4) {
        frameFormat_ = windowFormat;
        scaledFormat_ = windowFormat;
    }
}

void SdlPlatform::CreateFrameTexture() {
    frame_ = SDL_CreateTexture(renderer_, frameFormat_, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    if (!frame_) throw PlatformError("cannot make the texture the game's frames are shown through" + SdlSays());
    SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
}

void SdlPlatform::UploadFrame(const uint16_t* pixels, int pitchBytes) {
    int failed = 0;
    if (frameFormat_ == SDL_PIXELFORMAT_RGB565) {
        failed = SDL_UpdateTexture(frame_, nullptr, pixels, pitchBytes);
    } else {
        void* texels = nullptr;
        int texelPitch = 0;
        failed = SDL_LockTexture(frame_, nullptr, &texels, &texelPitch);
        if (failed == 0) {
            failed = SDL_ConvertPixels(width_, height_, SDL_PIXELFORMAT_RGB565, pixels, pitchBytes, frameFormat_,
                                       texels, texelPitch);
            SDL_UnlockTexture(frame_);
        }
    }
    if (failed != 0) throw PlatformError("cannot show a frame: its pixels do not reach the renderer" + SdlSays());
}

void SdlPlatform::UpdateScaledTarget() {
    int outputWidth = 0, outputHeight = 0;
    if (!targetsSupported_ || SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight) != 0) {
        // No render targets: plain nearest neighbour straight to the window.
        if (scaled_) SDL_DestroyTexture(std::exchange(scaled_, nullptr));
        scaledFactor_ = 0;
        return;
    }
    // The smallest whole multiple at least as large as the picture on the screen, so that the smooth step
    // only ever scales down: at 1080 lines the 600 become 1200, then 1080.
    const double scale =
        std::min(static_cast<double>(outputWidth) / width_, static_cast<double>(outputHeight) / height_);
    int factor = std::max(1, static_cast<int>(std::ceil(scale - 1e-9)));
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0) {
        factor = std::max(1, std::min({factor, info.max_texture_width / width_, info.max_texture_height / height_}));
    }
    if (scaled_ && factor == scaledFactor_) return;

    if (scaled_) SDL_DestroyTexture(std::exchange(scaled_, nullptr));
    scaledFactor_ = 0;
    scaled_ = SDL_CreateTexture(renderer_, scaledFormat_, SDL_TEXTUREACCESS_TARGET, width_ * factor,
                                height_ * factor);
    if (!scaled_) {
        targetsSupported_ = false;
        return;
    }
    SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
    scaledFactor_ = factor;
}

void SdlPlatform::ReleaseTextures() {
    if (scaled_) SDL_DestroyTexture(std::exchange(scaled_, nullptr));
    if (frame_) SDL_DestroyTexture(std::exchange(frame_, nullptr));
    scaledFactor_ = 0;
}

}  // namespace sjoslag
