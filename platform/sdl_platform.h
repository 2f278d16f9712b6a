// SPDX-License-Identifier: MIT
// The platform for play: a full-screen SDL2 window and its events, the keyboard and pads, and the clock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bindings.h"
#include "platform/close_signals.h"
#include "platform/platform.h"
#include "platform/presenter.h"
#include "platform/random.h"
#include "platform/sdl_handles.h"
#include "platform/window_system.h"

namespace sjoslag {

class Gamepads;
class RawInput;
class SdlRenderer;

// What the player chose on the command line.
struct SdlSettings {
    bool FullScreen = true;                      // false: a window of the game's size, made smaller where the screen is
    std::string Renderer;                        // SDL's name of a render driver; empty: the best one that works
    std::optional<Scaling> Scale;                // none: the way the renderer can afford (ChoosePresentPath)
    PresentPacing Pacing = PresentPacing::Auto;  // --present: vsync where the display's refresh is the clock
    double UpdatesPerSecond = 60;                // the game's rate, 60 × its speed / 100
    bool Rumble = true;                          // gamepads rumble when the plane is hit
    bool WholeFrames = false;  // every frame drawn and sent whole, where frames are drawn by bands (for tests)
};

// A rectangle on the desktop, in pixels.
struct DesktopRect {
    int X = 0, Y = 0, W = 0, H = 0;
    bool operator==(const DesktopRect&) const = default;
};

// The frame a window manager draws around a window (its title bar and borders), in pixels on each side.
struct WindowFrame {
    int Top = 0, Left = 0, Bottom = 0, Right = 0;
};

// Where the game's window goes on the desktop: the game's width × height, or smaller at the same aspect, so that
// the window with its frame fits the usable area (the screen less the desktop's panels), centred there. The
// rectangle is the window's inside, which SDL places and sizes.
DesktopRect FitWindow(DesktopRect usable, WindowFrame frame, int width, int height);

class SdlPlatform : public Platform {
public:
    // Starts SDL's video and timer; throws PlatformError when there is no display to open.
    explicit SdlPlatform(std::filesystem::path programFolder, SdlSettings settings = {});
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // The folder of the running executable, where the game's pictures lie beside it.
    static std::filesystem::path ExecutableFolder();

    // SDL's names of the render drivers this build of SDL has, in its order of preference.
    static std::vector<std::string> RenderDriverNames();

    // Opens the window full screen on the desktop (the display keeps its own mode) or as a window, and scales the
    // game's width × height pixels to it.
    void OpenScreen(int width, int height) override;

    int ClientWidth() const override;
    int ClientHeight() const override;

    bool KeyHeld(int virtualKey) override;
    // Also hands a request to close from outside (SIGINT, SIGTERM) to the game, as the window's close.
    void DoEvents(WindowEvents& events) override;
    int32_t TickCount() override;
    void Sleep(int milliseconds) override;
    // Presents the frame and paces it to the game's rate (platform/presenter.h).
    void Present(const uint16_t* pixels, int pitchBytes, int width, int height) override;
    std::filesystem::path ProgramFolder() const override;
    // Rumbles the pads, short for a life lost and long for the crash, unless the player turned rumble off.
    void PlaneHit(bool crashed) override;
    float Rnd() override { return random_.Next(); }
    void Randomize() override { random_.SeedFromTimeOfDay(); }
    uint64_t RandomState() const override { return random_.State(); }
    // The window's title says "paused" while the game is.
    void GamePaused(bool paused) override;

    // ---- The player's settings, changed at once ----
    // Which keys and pad controls hold the game's keys and switch to full screen.
    void SetBindings(const Bindings& bindings) { bindings_ = bindings; }
    const Bindings& CurrentBindings() const { return bindings_; }
    // Game speed in percent (50 to 100): updates are paced at 60 × speed / 100 a second (UpdatesPerSecond).
    void SetSpeed(int percent);
    void SetFullScreen(bool fullScreen);
    void SetScaling(std::optional<Scaling> scaling);
    void SetRumble(bool rumble) { settings_.Rumble = rumble; }
    // Who hears of keys and pad controls going down before the game does; nobody when null.
    void SetRawInput(RawInput* listener) { rawInput_ = listener; }
    // Whether a pad's button is held, at the last event pump.
    bool PadButtonHeld(const PadControl& button) const;

    // Whether the window covers the screen (true) or is a window on the desktop, as the window is: Alt+Enter
    // switches, and so may the window manager on its own (xfwm4's Alt+F11, say).
    bool FullScreen() const { return fullScreen_; }

    // One line for --stats: the frames presented, the seconds the game ran, their rate, how they were presented
    // and paced, the updates late, the frames shown twice and never shown, and the pace the game speed sets.
    std::string PresentedSummary() const;

private:
    void ToggleFullScreen();
    // Whether the window is full screen now, as the window manager keeps it where it says, else as SDL made it.
    bool WindowIsFullScreen() const;
    // Reads the window's state again for a while from now: the window changed, or was asked to.
    void WatchWindowState();
    // Takes the window's state as it is: the window manager may have changed it.
    void FollowFullScreen();
    // Sizes and places the window as FitWindow says, in the usable area of its display.
    void PlaceWindow(WindowFrame frame);
    // Places the window again once the window manager has told the frame it draws around it.
    void FitToFrame();
    void SetWindowIcon();

    std::filesystem::path programFolder_;
    SdlSettings settings_;
    CloseSignals closeSignals_;
    WindowSystem windowSystem_;  // before SDL's video starts, after it has ended

    SdlWindowPtr window_;
    std::unique_ptr<FrameRenderer> renderer_;
    SdlRenderer* sdlRenderer_ = nullptr;  // renderer_ where it is SDL's renderer, whose textures a reset loses
    std::unique_ptr<Presenter> presenter_;
    int width_ = 0, height_ = 0;  // the game's screen, once open
    bool fullScreen_ = false;
    WindowFrame frame_;         // the window manager's frame around the window, as last told
    bool fitPending_ = false;   // the window waits for its frame to be told, to be placed again
    uint64_t fitUntil_ = 0;     // SDL's milliseconds after which it waits no longer
    uint64_t followUntil_ = 0;  // SDL's milliseconds until which the window's state is read every frame

    const uint8_t* keyState_ = nullptr;  // SDL's key state by scancode, updated when events are pumped
    int keyStateLength_ = 0;
    std::unique_ptr<Gamepads> pads_;  // the second source of keys, read when events are pumped
    Bindings bindings_;               // the player's keys and pad controls
    RawInput* rawInput_ = nullptr;    // hears of keys and pad controls going down
    bool pausedTitle_ = false;        // the title says the game is paused

    Random random_;
};

}  // namespace sjoslag
