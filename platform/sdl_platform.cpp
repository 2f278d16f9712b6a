// SPDX-License-Identifier: MIT
// The platform for play on SDL2: window and renderer, sharp scaling, keys, typed text, ticks and frame pacing.
#include "platform/sdl_platform.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/gamepads.h"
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

// Runs the action with the process's standard error caught in a temporary file. Whatever was written there is
// passed on when the action succeeds and dropped when it fails: the libraries behind SDL print lines of their own
// while they look for a display (a missing runtime folder, say), and the player is to read only ours.
template <typename Action>
bool QuietUnlessItWorks(Action action) {
    std::fflush(stderr);
    FILE* caught = std::tmpfile();
    const int saved = caught ? dup(STDERR_FILENO) : -1;
    if (saved < 0 || dup2(fileno(caught), STDERR_FILENO) < 0) {
        if (saved >= 0) close(saved);
        if (caught) std::fclose(caught);
        return action();
    }
    const bool worked = action();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    if (worked) {
        std::rewind(caught);
        char buffer[4096];
        size_t length = 0;
        while ((length = std::fread(buffer, 1, sizeof buffer, caught)) > 0) std::fwrite(buffer, 1, length, stderr);
    }
    std::fclose(caught);
    return worked;
}

// The window's icon, Icon.png beside the pictures. A game without its icon still plays, so a missing or damaged
// file only leaves the window with the desktop's default icon, and says why.
void SetWindowIcon(SDL_Window* window, const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        std::fprintf(stderr, "sjoslag: the window has no icon: cannot read %s: %s\n", file.c_str(), image.message);
        return;
    }
    if (image.width > 1024 || image.height > 1024) {
        png_image_free(&image);
        std::fprintf(stderr, "sjoslag: the window has no icon: %s is larger than 1024 x 1024\n", file.c_str());
        return;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "sjoslag: the window has no icon: cannot read %s: %s\n", file.c_str(), image.message);
        return;
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), static_cast<int>(image.width),
                                                           static_cast<int>(image.height), 32,
                                                           static_cast<int>(PNG_IMAGE_ROW_STRIDE(image)),
                                                           SDL_PIXELFORMAT_RGBA32);
    if (icon) {
        SDL_SetWindowIcon(window, icon);  // SDL keeps its own copy
        SDL_FreeSurface(icon);
    }
}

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
    const std::vector<std::string> names = SdlPlatform::RenderDriverNames();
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

bool IsSoftwareRasteriser(std::string_view glRenderer) {
    // Mesa's three (llvmpipe, softpipe, and swrast, which calls itself "Software Rasterizer"), Google's
    // SwiftShader, and Windows' two: its old OpenGL 1.1 and the Direct3D rasteriser that Mesa's d3d12 driver
    // names where there is no graphics driver (in WSL, say).
    static constexpr std::string_view Names[] = {"llvmpipe",    "softpipe",    "swrast", "software rasterizer",
                                                 "swiftshader", "gdi generic", "basic render driver"};
    std::string lower(glRenderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(std::begin(Names), std::end(Names),
                       [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

bool PassesAreDear(const RendererDescription& renderer) {
    return renderer.Driver == "software" || IsSoftwareRasteriser(renderer.Rasteriser);
}

Scaling ChoosePresentPath(Scaling chosen, bool passesDear, bool targetsSupported, int outputWidth, int outputHeight,
                          int width, int height) {
    if (chosen == Scaling::Sharp && !targetsSupported) return Scaling::Smooth;  // the first pass needs a target
    if (chosen != Scaling::Measured) return chosen;
    // The logical size keeps the aspect: the side that fills the output sets the scale.
    const bool widthFills = static_cast<int64_t>(outputWidth) * height <= static_cast<int64_t>(outputHeight) * width;
    const int output = widthFills ? outputWidth : outputHeight;
    const int game = widthFills ? width : height;
    if (game <= 0 || output <= 0) return Scaling::Nearest;
    if (output % game == 0) return Scaling::Nearest;  // every game pixel an even block already
    if (passesDear || !targetsSupported || output < game) return Scaling::Smooth;
    return Scaling::Sharp;
}

Scaling CheaperPath(Scaling path) {
    switch (path) {
        case Scaling::Measured:
        case Scaling::Sharp:
            return Scaling::Smooth;
        case Scaling::Smooth:
        case Scaling::Nearest:
            return Scaling::Nearest;
    }
    return Scaling::Nearest;
}

SdlPlatform::SdlPlatform(std::filesystem::path programFolder, SdlSettings settings)
    : programFolder_(std::move(programFolder)),
      settings_(std::move(settings)),
      pacer_(SteadyNanoseconds, SleepNanoseconds) {
    if (SDL_Init(SDL_INIT_TIMER) != 0) {
        const std::string message = "cannot start SDL's timer" + SdlSays();
        SDL_Quit();
        throw PlatformError(message);
    }
    // Without a display SDL would fall back to its invisible off-screen driver and the game would play unseen;
    // unless the player names a driver, only real displays are tried (an empty name names none). Wayland is asked
    // only where it runs, so its probe prints nothing of its own on a machine without it. The hint shares its
    // name with the environment variable, which wins over a hint of normal priority, even an empty one.
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    if (!driver || !*driver) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER,
                                SDL_getenv("WAYLAND_DISPLAY") ? "x11,wayland,KMSDRM" : "x11,KMSDRM",
                                SDL_HINT_OVERRIDE);
    }
    if (!QuietUnlessItWorks([] { return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; })) {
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
    pads_ = std::make_unique<Gamepads>(PadMappingFile(SDL_getenv("XDG_CONFIG_HOME"), SDL_getenv("HOME")));
}

SdlPlatform::~SdlPlatform() {
    ReleaseTextures();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    pads_.reset();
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

std::vector<std::string> SdlPlatform::RenderDriverNames() {
    std::vector<std::string> names;
    const int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        SDL_RendererInfo info{};
        names.emplace_back(SDL_GetRenderDriverInfo(i, &info) == 0 && info.name ? info.name : "");
    }
    return names;
}

void SdlPlatform::OpenScreen(int width, int height) {
    const std::string mode = std::to_string(width) + " x " + std::to_string(height);
    if (window_) throw PlatformError("cannot open the game's screen of " + mode + ": it is already open");
    if (width <= 0 || height <= 0) throw PlatformError("cannot open the game's screen of " + mode + " pixels");

    width_ = width;
    height_ = height;
    if (settings_.FullScreen) {
        // Full screen on the desktop: the display keeps its own mode and the renderer scales the game up to it.
        // The window is made as large as the screen as well, so that it covers it even where no window manager
        // acts on the full-screen request.
        SDL_Rect screen{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height};
        SDL_GetDisplayBounds(0, &screen);
        window_ = SDL_CreateWindow("Sjøslag", screen.x, screen.y, screen.w, screen.h,
                                   SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALLOW_HIGHDPI |
                                       SDL_WINDOW_RESIZABLE);
    } else {
        const SDL_Rect size = WindowedSize(0);
        window_ = SDL_CreateWindow("Sjøslag", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                                   SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    }
    if (!window_) throw PlatformError("cannot open the game's window" + SdlSays());
    fullScreen_ = settings_.FullScreen;

    CreateRenderer();
    // After the renderer, which may have made the window anew for its kind of drawing.
    SetWindowIcon(window_, programFolder_ / "Icon.png");

    if (SDL_RenderSetLogicalSize(renderer_, width_, height_) != 0) {
        throw PlatformError("cannot scale the game's " + mode + " pixels to the window" + SdlSays());
    }
    targetsSupported_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
    ChooseTextureFormats();
    CreateFrameTexture();
    ChooseVsync();

    SDL_ShowCursor(fullScreen_ ? SDL_DISABLE : SDL_ENABLE);
    SDL_StartTextInput();
}

SDL_Rect SdlPlatform::WindowedSize(int display) const {
    // The game's own size, or smaller at the same aspect where the screen's usable area is smaller.
    SDL_Rect usable{0, 0, width_, height_};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        return SDL_Rect{0, 0, width_, height_};
    }
    const double scale = std::min({1.0, static_cast<double>(usable.w) / width_,
                                   static_cast<double>(usable.h) / height_});
    return SDL_Rect{0, 0, std::max(1, static_cast<int>(width_ * scale)), std::max(1, static_cast<int>(height_ * scale))};
}

int SdlPlatform::ClientWidth() const { return width_ > 0 ? width_ : 800; }
int SdlPlatform::ClientHeight() const { return height_ > 0 ? height_ : 600; }

bool SdlPlatform::KeyHeld(int virtualKey) {
    return VirtualKeyHeld(virtualKey, keyState_, keyStateLength_, SDL_GetScancodeFromKey) || pads_->Held(virtualKey);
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
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    events.Deactivate();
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
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
                pads_->HandleEvent(event);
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
    pads_->Update();  // with the pads that came and went in this pump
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

    UpdatePath();
    if (path_ == Scaling::Sharp) {
        // Nearest neighbour up to a whole multiple: every game pixel becomes an even block.
        const bool drawn =
            SDL_SetRenderTarget(renderer_, scaled_) == 0 && SDL_RenderCopy(renderer_, frame_, nullptr, nullptr) == 0;
        SDL_SetRenderTarget(renderer_, nullptr);
        if (!drawn) {
            targetsSupported_ = false;
            UpdatePath();
        }
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_);
    // Then to the window's size, inside the bars the logical size leaves.
    if (SDL_RenderCopy(renderer_, path_ == Scaling::Sharp ? scaled_ : frame_, nullptr, nullptr) != 0) {
        throw PlatformError("cannot show a frame" + SdlSays());
    }
    SDL_RenderPresent(renderer_);
    pacer_.WaitForNextFrame(vsyncPaces_);
    CountPresentedFrame();
}

void SdlPlatform::CountPresentedFrame() {
    const int64_t now = SteadyNanoseconds();
    if (framesPresented_++ == 0) firstPresent_ = now;
    lastPresent_ = now;
    if (const std::optional<double> rate = watch_.FramePresented(now)) StepDown(*rate);
}

void SdlPlatform::StepDown(double rate) {
    // Every speed of the game counts frames: a present that cannot keep up is a slower game. Unless the player
    // chose how to present, the next cheaper way is taken and watched in its turn.
    const Scaling cheaper = CheaperPath(path_);
    if (settings_.Scale != Scaling::Measured || cheaper == path_) {
        if (!std::exchange(toldSlow_, true)) {
            std::fprintf(stderr,
                         "sjoslag: the game runs slow, at %.0f frames a second instead of 60, presenting with %s%s\n",
                         rate, PathDescription().c_str(),
                         settings_.Scale != Scaling::Measured ? " as --scaling asks" : ", the cheapest there is");
        }
        return;
    }
    const std::string before = PathDescription();
    dearestAllowed_ = cheaper;
    std::fprintf(stderr,
                 "sjoslag: presenting in one %s: %.0f frames a second with %s, under the %.0f the game needs\n",
                 cheaper == Scaling::Smooth ? "pass" : "nearest-neighbour pass", rate, before.c_str(),
                 PresentRateWatch::MinimumRate);
}

std::string SdlPlatform::PathDescription() const {
    switch (path_) {
        case Scaling::Sharp:
            return "two passes (nearest neighbour to " + std::to_string(width_ * scaledFactor_) + " x " +
                   std::to_string(height_ * scaledFactor_) + ", then smooth to the window)";
        case Scaling::Smooth:
            return "one smooth pass";
        case Scaling::Nearest:
            return "one nearest-neighbour pass";
        case Scaling::Measured:
            break;
    }
    return "nothing yet";
}

std::string SdlPlatform::PresentedSummary() const {
    const double seconds = static_cast<double>(lastPresent_ - firstPresent_) / FramePacer::SecondNanoseconds;
    const double rate = seconds > 0 ? static_cast<double>(framesPresented_ - 1) / seconds : 0.0;
    std::string renderer = description_.Driver.empty() ? "no renderer" : description_.Driver;
    if (!description_.Rasteriser.empty()) renderer += " on " + description_.Rasteriser;
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "presented %lld frames in %.2f s (%.1f a second)",
                  static_cast<long long>(framesPresented_), seconds, rate);
    return std::string(numbers) + " by " + renderer + ", " + PathDescription() + "\n";
}

std::filesystem::path SdlPlatform::ProgramFolder() const { return programFolder_; }

void SdlPlatform::PlaneHit(bool crashed) {
    if (settings_.Rumble) pads_->Rumble(crashed ? CrashPulse : HitPulse);
}

void SdlPlatform::ToggleFullScreen() {
    if (fullScreen_) {
        if (SDL_SetWindowFullscreen(window_, 0) != 0) return;
        // A window on the desktop at the game's own size, with a frame to move and close it by.
        SDL_SetWindowBordered(window_, SDL_TRUE);
        const SDL_Rect size = WindowedSize(std::max(0, SDL_GetWindowDisplayIndex(window_)));
        SDL_SetWindowSize(window_, size.w, size.h);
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

void SdlPlatform::CreateRenderer() {
    if (!settings_.Renderer.empty()) {
        // The player's choice, or nothing.
        const int index = RenderDriverIndex(settings_.Renderer);
        if (index < 0) {
            throw PlatformError("cannot draw with the renderer '" + settings_.Renderer + "': SDL here has only " +
                                Joined(RenderDriverNames()));
        }
        if (settings_.Renderer == "software") WriteSoftwareFramesStraightToTheWindow();
        renderer_ = SDL_CreateRenderer(window_, index, SDL_RENDERER_TARGETTEXTURE);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, index, 0);
        if (!renderer_) throw PlatformError("cannot draw with the renderer '" + settings_.Renderer + "'" + SdlSays());
    } else {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        // OpenGL drawn on the processor is no acceleration: SDL's own software renderer, writing straight into the
        // window, shows the same picture for half the processor time or less (bench/present.sh).
        const bool softwareRasteriser = renderer_ && IsSoftwareRasteriser(Describe(renderer_).Rasteriser);
        if (softwareRasteriser) SDL_DestroyRenderer(std::exchange(renderer_, nullptr));
        if (!renderer_) {
            WriteSoftwareFramesStraightToTheWindow();
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        }
        if (!renderer_ && softwareRasteriser) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) {
            throw PlatformError("cannot draw in the game's window, not even with SDL's software renderer" +
                                SdlSays());
        }
    }
    description_ = Describe(renderer_);
    passesDear_ = PassesAreDear(description_);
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
    path_ = Scaling::Measured;  // the next frame chooses its path and sets the texture's scaling for it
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

void SdlPlatform::UpdatePath() {
    int outputWidth = width_, outputHeight = height_;
    if (SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight) != 0) {
        outputWidth = width_;
        outputHeight = height_;
    }
    Scaling path = ChoosePresentPath(settings_.Scale, passesDear_, targetsSupported_, outputWidth, outputHeight,
                                     width_, height_);
    if (settings_.Scale == Scaling::Measured && path < dearestAllowed_) path = dearestAllowed_;
    if (path == path_ && outputWidth == outputWidth_ && outputHeight == outputHeight_) return;

    if (path == Scaling::Sharp && !UpdateScaledTarget(outputWidth, outputHeight)) path = Scaling::Smooth;
    if (path != Scaling::Sharp && scaled_) {
        SDL_DestroyTexture(std::exchange(scaled_, nullptr));
        scaledFactor_ = 0;
    }
    SDL_SetTextureScaleMode(frame_, path == Scaling::Smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    path_ = path;
    outputWidth_ = outputWidth;
    outputHeight_ = outputHeight;
    // A new way or a new size (Alt+Enter, a moved window): is it fast enough?
    watch_.Restart();
}

bool SdlPlatform::UpdateScaledTarget(int outputWidth, int outputHeight) {
    // The smallest whole multiple at least as large as the picture on the screen, so that the smooth step
    // only ever scales down: at 1080 lines the 600 become 1200, then 1080.
    const double scale =
        std::min(static_cast<double>(outputWidth) / width_, static_cast<double>(outputHeight) / height_);
    int factor = std::max(1, static_cast<int>(std::ceil(scale - 1e-9)));
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0) {
        factor = std::max(1, std::min({factor, info.max_texture_width / width_, info.max_texture_height / height_}));
    }
    if (scaled_ && factor == scaledFactor_) return true;

    if (scaled_) SDL_DestroyTexture(std::exchange(scaled_, nullptr));
    scaledFactor_ = 0;
    scaled_ = SDL_CreateTexture(renderer_, scaledFormat_, SDL_TEXTUREACCESS_TARGET, width_ * factor,
                                height_ * factor);
    if (!scaled_) {
        targetsSupported_ = false;
        return false;
    }
    SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
    scaledFactor_ = factor;
    return true;
}

void SdlPlatform::ReleaseTextures() {
    if (scaled_) SDL_DestroyTexture(std::exchange(scaled_, nullptr));
    if (frame_) SDL_DestroyTexture(std::exchange(frame_, nullptr));
    scaledFactor_ = 0;
    path_ = Scaling::Measured;
}

}  // namespace sjoslag
