// SPDX-License-Identifier: MIT
// The platform for play on SDL2: the window and its events, keys and pads, ticks, and frames handed on to be shown.
#include "platform/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/gamepads.h"
#include "platform/quiet_start.h"
#include "platform/raw_input.h"
#include "platform/sdl_host.h"
#include "platform/sdl_renderer.h"
#include "platform/sdl_window_surface.h"
#include "platform/system.h"
#include "platform/window_icon.h"

namespace sjoslag {

namespace {

std::string SdlSays() { return std::string("; SDL says: ") + SDL_GetError(); }

int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void TellPlayer(const std::string& line) { std::fprintf(stderr, "sjoslag: %s\n", line.c_str()); }

constexpr const char* Title = "Sjøslag";
constexpr const char* PausedTitle = "Sjøslag — paused";

// How long a window on the desktop waits for the window manager to tell the frame it draws around it (X11 window
// managers do so within a few frames; with none, or on Wayland, where the game is told nothing, it waits no more).
constexpr uint64_t FrameWaitMilliseconds = 2000;

// How long the window's state is read again, frame by frame, after the window changed: the window manager tells a
// new state and a new size one after the other, in either order.
constexpr uint64_t WindowSettleMilliseconds = 1000;

// The usable area of the display, or, where SDL cannot tell it, an area of the game's own size.
DesktopRect UsableArea(int display, int width, int height) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        return DesktopRect{0, 0, width, height};
    }
    return DesktopRect{usable.x, usable.y, usable.w, usable.h};
}

}  // namespace

DesktopRect FitWindow(DesktopRect usable, WindowFrame frame, int width, int height) {
    const int64_t roomW = std::max(1, usable.W - frame.Left - frame.Right);
    const int64_t roomH = std::max(1, usable.H - frame.Top - frame.Bottom);
    int64_t w = width, h = height;
    if (roomW < w || roomH < h) {
        // The side with less room sets the size; the other follows the aspect, rounded down.
        if (roomH * width <= roomW * height) {
            h = roomH;
            w = std::max<int64_t>(1, roomH * width / height);
        } else {
            w = roomW;
            h = std::max<int64_t>(1, roomW * height / width);
        }
    }
    return DesktopRect{usable.X + frame.Left + static_cast<int>((roomW - w) / 2),
                       usable.Y + frame.Top + static_cast<int>((roomH - h) / 2), static_cast<int>(w),
                       static_cast<int>(h)};
}

SdlPlatform::SdlPlatform(std::filesystem::path programFolder, SdlSettings settings)
    : programFolder_(std::move(programFolder)), settings_(std::move(settings)) {
    // SIGINT and SIGTERM are ours (closeSignals_): SDL is not to turn them into quit events of its own.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    HostPrepareSdl();
    if (SDL_Init(SDL_INIT_TIMER) != 0) {
        const std::string message = "cannot start SDL's timer" + SdlSays();
        SDL_Quit();
        throw PlatformError(message);
    }
    // Without a display SDL would fall back to its invisible off-screen driver and the game would play unseen;
    // unless the player names a driver, only real displays are tried (an empty name names none). The hint shares
    // its name with the environment variable, which wins over a hint of normal priority, even an empty one.
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    if (!driver || !*driver) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, HostVideoDrivers(), SDL_HINT_OVERRIDE);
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
    pads_ = std::make_unique<Gamepads>(os::PadMappingFile());
}

SdlPlatform::~SdlPlatform() {
    if (windowSystem_.WindowGone()) {
        // Another program destroyed the window. Taking it down, SDL would wait for ever for the window system to
        // confirm what it asked about the window; what SDL holds goes with the process, which ends now.
        static_cast<void>(presenter_.release());
        static_cast<void>(renderer_.release());
        static_cast<void>(window_.release());
        return;
    }
    presenter_.reset();
    renderer_.reset();
    window_.reset();
    pads_.reset();
    SDL_Quit();
}

std::filesystem::path SdlPlatform::ExecutableFolder() {
    char* base = SDL_GetBasePath();
    if (!base) throw PlatformError("cannot find the folder of the game's executable" + SdlSays());
    std::filesystem::path folder = os::PathFromUtf8(base);
    SDL_free(base);
    if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();  // the last separator
    return folder;
}

std::vector<std::string> SdlPlatform::RenderDriverNames() { return sjoslag::RenderDriverNames(); }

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
        window_.reset(SDL_CreateWindow(
            Title, screen.x, screen.y, screen.w, screen.h,
            SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE));
    } else {
        // Placed as if it had no frame; once the window manager tells the frame, placed again so that the frame
        // fits too (FitToFrame). In the browser the canvas keeps the game's size and the page scales it.
        const bool resizes = HostResizesWindows();
        const DesktopRect place = resizes ? FitWindow(UsableArea(0, width_, height_), WindowFrame{}, width_, height_)
                                          : DesktopRect{0, 0, width_, height_};
        window_.reset(SDL_CreateWindow(Title, place.X, place.Y, place.W, place.H,
                                       SDL_WINDOW_ALLOW_HIGHDPI | (resizes ? SDL_WINDOW_RESIZABLE : 0)));
        fitPending_ = resizes;
        fitUntil_ = SDL_GetTicks64() + FrameWaitMilliseconds;
    }
    if (!window_) throw PlatformError("cannot open the game's window" + SdlSays());
    fullScreen_ = settings_.FullScreen;

    renderer_ = MakeFrameRenderer(window_.get(), settings_.Renderer, width_, height_);
    sdlRenderer_ = dynamic_cast<SdlRenderer*>(renderer_.get());
    if (auto* surface = dynamic_cast<SdlWindowSurface*>(renderer_.get()))
        surface->SetAlwaysWhole(settings_.WholeFrames);
    const PresentChoices choices{settings_.Scale, HostPacing(settings_.Pacing), settings_.UpdatesPerSecond};
    presenter_ =
        std::make_unique<Presenter>(*renderer_, choices, width_, height_, SteadyNanoseconds, HostSleep, TellPlayer);
    // After the renderer, which may have made the window anew for its kind of drawing.
    SetWindowIcon();
    windowSystem_.Adopt(window_.get(), Title);

    SDL_ShowCursor(fullScreen_ ? SDL_DISABLE : SDL_ENABLE);
    SDL_StartTextInput();
}

int SdlPlatform::ClientWidth() const { return width_ > 0 ? width_ : 800; }
int SdlPlatform::ClientHeight() const { return height_ > 0 ? height_ : 600; }

bool SdlPlatform::KeyHeld(int virtualKey) {
    return KeyboardHolds(bindings_, virtualKey, keyState_, keyStateLength_,
                         [](int keycode) -> int { return SDL_GetScancodeFromKey(keycode); }) ||
           pads_->Held(virtualKey);
}

void SdlPlatform::DoEvents(WindowEvents& events) {
    // One pump updates the key state KeyHeld answers from; the queue is then drained without pumping again.
    // A handler may run frames with their own DoEvents (a typed Enter runs a console command), which simply
    // takes over the rest of the queue; and it may throw ProgramEnd, which leaves the rest where it is.
    HostYield();
    SDL_PumpEvents();
    // An error of the window system (the window destroyed by another program) ends the game in one line.
    if (const std::string error = windowSystem_.Error(); !error.empty()) throw PlatformError(error);
    bool unloadSent = false;  // the window's close and SDL's quit come together for one request
    if (closeSignals_.Take()) {
        unloadSent = true;
        events.Unload();
    }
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
                    if (presenter_) presenter_->DisplayChanged();  // another display, maybe another refresh rate
                } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                           event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                           event.window.event == SDL_WINDOWEVENT_MOVED) {
                    if (presenter_ && event.window.event != SDL_WINDOWEVENT_MOVED) presenter_->WindowChanged();
                    if (event.window.event != SDL_WINDOWEVENT_EXPOSED) WatchWindowState();
                }
                break;
            case SDL_DISPLAYEVENT:
                // A display came, went or turned: the window's may refresh at another rate now.
                if (presenter_) presenter_->DisplayChanged();
                break;
            case SDL_KEYDOWN: {
                const SDL_Keycode key = event.key.keysym.sym;
                const KeyWentDown down{event.key.keysym.scancode, key, (event.key.keysym.mod & KMOD_ALT) != 0,
                                       event.key.repeat != 0};
                const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
                if (rawInput_ && rawInput_->KeyDown(down)) {
                    // Taken before the game, by the options screen say.
                } else if (bindings_.Triggers(Action::FullScreen, down.Scancode, down.Keycode, down.Alt)) {
                    // The full-screen switch (Alt+Enter) belongs to the platform: the game never sees this Enter.
                    if (!down.Repeat && window_) ToggleFullScreen();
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
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERAXISMOTION:
                if (const std::optional<PadControl> pressed = pads_->HandleEvent(event)) {
                    if (window_ && bindings_.Triggers(Action::FullScreen, *pressed)) ToggleFullScreen();
                    if (rawInput_) rawInput_->PadDown(*pressed);
                }
                break;
            case SDL_RENDER_DEVICE_RESET:
                // The graphics device was lost and every texture with it.
                if (sdlRenderer_) {
                    sdlRenderer_->RemakeTextures();
                    presenter_->TexturesLost();
                }
                break;
            default: break;
        }
    }
    pads_->Update(bindings_);  // with the pads that came and went in this pump
    if (SDL_GetTicks64() <= followUntil_) FollowFullScreen();
    if (fitPending_) FitToFrame();
}

int32_t SdlPlatform::TickCount() {
    // The low 32 bits of the milliseconds since start, read as signed: it wraps after 24.8 days.
    return static_cast<int32_t>(static_cast<uint32_t>(SDL_GetTicks64()));
}

void SdlPlatform::Sleep(int milliseconds) {
    if (milliseconds > 0) HostSleep(int64_t{milliseconds} * 1'000'000);
}

void SdlPlatform::Present(const uint16_t* pixels, int pitchBytes, int width, int height) {
    if (!presenter_) throw PlatformError("cannot show a frame: the game's screen is not open");
    presenter_->Present(pixels, pitchBytes, width, height);
    HostFramePresented();
}

std::string SdlPlatform::PresentedSummary() const {
    std::string summary = presenter_ ? presenter_->Summary()
                                     : "presented 0 frames in 0.00 s (0.0 a second) by no renderer, nothing yet\n";
    if (!summary.empty() && summary.back() == '\n') summary.pop_back();
    // The pace the game was set to, and the game speed it stands for.
    const double rate = settings_.UpdatesPerSecond;
    char pace[80];
    std::snprintf(pace, sizeof pace, "; paced at %g a second (game speed %.0f %%)\n", rate,
                  rate * 100 / FramePacer::FramesPerSecond);
    summary += pace;
    return summary;
}

std::filesystem::path SdlPlatform::ProgramFolder() const { return programFolder_; }

void SdlPlatform::PlaneHit(bool crashed) {
    if (settings_.Rumble) pads_->Rumble(crashed ? CrashPulse : HitPulse);
}

bool SdlPlatform::WindowIsFullScreen() const {
    return windowSystem_.FullScreen(window_.get())
        .value_or((SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0);
}

void SdlPlatform::WatchWindowState() { followUntil_ = SDL_GetTicks64() + WindowSettleMilliseconds; }

void SdlPlatform::FollowFullScreen() {
    if (!window_ || WindowIsFullScreen() == fullScreen_) return;
    fullScreen_ = !fullScreen_;
    SDL_ShowCursor(fullScreen_ ? SDL_DISABLE : SDL_ENABLE);
    if (!fullScreen_) {
        // Out of full screen by the window manager's hand: at the size it chose, framed again.
        frame_ = WindowFrame{};
        fitPending_ = true;
        fitUntil_ = SDL_GetTicks64() + FrameWaitMilliseconds;
    }
}

void SdlPlatform::PlaceWindow(WindowFrame frame) {
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_.get()));
    const DesktopRect place = FitWindow(UsableArea(display, width_, height_), frame, width_, height_);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    if (w != place.W || h != place.H) SDL_SetWindowSize(window_.get(), place.W, place.H);
    SDL_SetWindowPosition(window_.get(), place.X, place.Y);
}

void SdlPlatform::FitToFrame() {
    WindowFrame frame;
    const bool told =
        SDL_GetWindowBordersSize(window_.get(), &frame.Top, &frame.Left, &frame.Bottom, &frame.Right) == 0;
    // Where the window system tells no frame (Wayland draws its own), or none comes in time (no window manager),
    // the window stays where it is.
    if (fullScreen_ || !told || SDL_GetTicks64() > fitUntil_) {
        fitPending_ = false;
        return;
    }
    if (frame.Top + frame.Left + frame.Bottom + frame.Right == 0) return;  // not told yet
    fitPending_ = false;
    frame_ = frame;
    PlaceWindow(frame);
}

void SdlPlatform::GamePaused(bool paused) {
    if (paused == pausedTitle_ || !window_) return;
    pausedTitle_ = paused;
    const char* title = paused ? PausedTitle : Title;
    // The title is UTF-8 (its dash), which SDL may pass on only as the locale's text (X11).
    os::WithUtf8Text([&] { SDL_SetWindowTitle(window_.get(), title); });
    // The older WM_NAME as compound text, as for the first title; where compound text cannot hold the title (the
    // paused one's dash), it stays as SDL wrote it, in UTF-8.
    windowSystem_.Adopt(window_.get(), title);
}

void SdlPlatform::SetSpeed(int percent) {
    settings_.UpdatesPerSecond = static_cast<double>(FramePacer::FramesPerSecond) * std::clamp(percent, 50, 100) / 100;
    if (presenter_) presenter_->SetRate(settings_.UpdatesPerSecond);
}

void SdlPlatform::SetFullScreen(bool fullScreen) {
    settings_.FullScreen = fullScreen;
    if (window_ && fullScreen != fullScreen_) ToggleFullScreen();
}

void SdlPlatform::SetScaling(std::optional<Scaling> scaling) {
    settings_.Scale = scaling;
    if (presenter_) presenter_->Choose(scaling);
}

bool SdlPlatform::PadButtonHeld(const PadControl& button) const { return pads_->Pressed(button); }

void SdlPlatform::ToggleFullScreen() {
    SDL_Window* window = window_.get();
    // The window's own state, not the one the game last asked for: the window manager may have changed it
    // unknown to SDL, which then takes a request for the state it thinks the window is in as done already. SDL is
    // first told the state the window is in.
    const bool sdlFullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (WindowIsFullScreen()) {
        if (!sdlFullScreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        if (SDL_SetWindowFullscreen(window, 0) != 0) return;
        // A window on the desktop at the game's own size, with a frame to move and close it by, where that fits
        // the screen; placed again when the window manager tells its frame.
        SDL_SetWindowBordered(window, SDL_TRUE);
        PlaceWindow(frame_);
        fitPending_ = true;
        fitUntil_ = SDL_GetTicks64() + FrameWaitMilliseconds;
        SDL_ShowCursor(SDL_ENABLE);
        fullScreen_ = false;
        presenter_->WindowChanged();
        WatchWindowState();
    } else {
        if (sdlFullScreen) SDL_SetWindowFullscreen(window, 0);
        // Screen-sized before the request, for the same reason as when the window was made.
        SDL_Rect screen{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &screen) == 0) {
            SDL_SetWindowBordered(window, SDL_FALSE);
            SDL_SetWindowPosition(window, screen.x, screen.y);
            SDL_SetWindowSize(window, screen.w, screen.h);
        }
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
        SDL_ShowCursor(SDL_DISABLE);
        fullScreen_ = true;
        fitPending_ = false;
        presenter_->WindowChanged();
        WatchWindowState();
    }
}

void SdlPlatform::SetWindowIcon() {
    // The window's icon, Icon.png beside the pictures. A game without its icon still plays, so a missing or
    // damaged file only leaves the window with the desktop's default icon, and says why.
    IconPixels icon;
    try {
        icon = ReadIcon(programFolder_ / "Icon.png");
    } catch (const PlatformError& error) {
        std::fprintf(stderr, "sjoslag: the window has no icon: %s\n", error.what());
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.Rgba.data(), icon.Width, icon.Height, 32,
                                                              icon.Width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
        SDL_SetWindowIcon(window_.get(), surface);  // SDL keeps its own copy
        SDL_FreeSurface(surface);
    }
}

}  // namespace sjoslag
