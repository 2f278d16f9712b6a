// SPDX-License-Identifier: MIT
// The platform for play: a full-screen SDL2 window, its renderer, the keyboard, the event queue and the clock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pacer.h"
#include "platform/platform.h"
#include "platform/random.h"

struct SDL_Rect;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace sjoslag {

class Gamepads;

// How the game's 800 × 600 pixels are scaled to the window. Sharp: nearest neighbour to a whole multiple, then
// smoothly down to the window; smooth: one smooth pass; nearest: one nearest-neighbour pass.
enum class Scaling { Measured, Sharp, Smooth, Nearest };

// What the player chose on the command line.
struct SdlSettings {
    bool FullScreen = true;             // false: a window of the game's size, made smaller where the screen is
    std::string Renderer;               // SDL's name of a render driver; empty: the best one that works
    Scaling Scale = Scaling::Measured;  // Measured: chosen by what the renderer can afford
    bool Rumble = true;                 // gamepads rumble when the plane is hit
};

// What a renderer says of itself, as far as choosing how to present goes.
struct RendererDescription {
    std::string Driver;      // SDL's name of the render driver: "opengl", "opengles2", "software", ...
    std::string Rasteriser;  // OpenGL's name of what draws, "llvmpipe (LLVM 15.0.6, 256 bits)" say; empty elsewhere
};

// Whether OpenGL's renderer string names a rasteriser that draws on the processor (Mesa's llvmpipe, softpipe and
// swrast, and their kind), where every pass over the window's pixels costs as much as a memory-bound loop.
bool IsSoftwareRasteriser(std::string_view glRenderer);

// Whether a second pass over the window costs more than the frame can spare: on SDL's software renderer and on
// OpenGL drawn by a software rasteriser.
bool PassesAreDear(const RendererDescription& renderer);

// How a frame is to be presented (Sharp, Smooth or Nearest) on an output of outputWidth × outputHeight pixels
// that shows the game's width × height: the player's choice where one was made; otherwise one nearest-neighbour
// pass where the picture fills the output at a whole multiple (as sharp as two passes, for the price of one), one
// smooth pass where passes are dear, render targets are missing or the picture is made smaller, and sharp elsewhere.
Scaling ChoosePresentPath(Scaling chosen, bool passesDear, bool targetsSupported, int outputWidth, int outputHeight,
                          int width, int height);

// The next cheaper way to present after path: sharp, then one smooth pass, then one nearest-neighbour pass.
Scaling CheaperPath(Scaling path);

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
    void DoEvents(WindowEvents& events) override;
    int32_t TickCount() override;
    void Sleep(int milliseconds) override;
    void Present(const uint16_t* pixels, int pitchBytes, int width, int height) override;
    std::filesystem::path ProgramFolder() const override;
    // Rumbles the pads, short for a life lost and long for the crash, unless the player turned rumble off.
    void PlaneHit(bool crashed) override;
    float Rnd() override { return random_.Next(); }
    void Randomize() override { random_.SeedFromTimeOfDay(); }
    uint64_t RandomState() const override { return random_.State(); }

    // Whether the window covers the screen (true) or is a window on the desktop; Alt+Enter switches.
    bool FullScreen() const { return fullScreen_; }

    // One line for --stats: the frames presented, the seconds from the first to the last, their rate, and how
    // they were presented.
    std::string PresentedSummary() const;

private:
    void ToggleFullScreen();
    SDL_Rect WindowedSize(int display) const;
    void CreateRenderer();
    void ChooseVsync();
    void ChooseTextureFormats();
    void CreateFrameTexture();
    void UploadFrame(const uint16_t* pixels, int pitchBytes);
    void UpdatePath();
    bool UpdateScaledTarget(int outputWidth, int outputHeight);
    void CountPresentedFrame();
    void StepDown(double rate);
    std::string PathDescription() const;
    void ReleaseTextures();

    std::filesystem::path programFolder_;
    SdlSettings settings_;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;   // the game's pixels
    SDL_Texture* scaled_ = nullptr;  // sharp: the frame at a whole multiple of its size, smoothed down to the window
    uint32_t frameFormat_ = 0;       // RGB565, or the window's own format on SDL's software renderer
    uint32_t scaledFormat_ = 0;
    int scaledFactor_ = 0;           // the multiple scaled_ was made for; 0 when there is none
    bool targetsSupported_ = false;
    RendererDescription description_;
    bool passesDear_ = false;             // see PassesAreDear
    Scaling path_ = Scaling::Measured;    // how frames are presented now; Measured until the first frame
    Scaling dearestAllowed_ = Scaling::Sharp;  // the dearest path still allowed: a slow start lowers it
    int outputWidth_ = 0, outputHeight_ = 0;  // the renderer's output the path was chosen for
    bool toldSlow_ = false;               // the player was told that the game runs slower than it should

    int64_t framesPresented_ = 0;
    int64_t firstPresent_ = 0, lastPresent_ = 0;  // steady clock, nanoseconds
    int width_ = 0, height_ = 0;     // the display mode: the game's logical size
    bool fullScreen_ = false;
    bool vsyncPaces_ = false;        // vsync is on and the display runs at 60 Hz

    const uint8_t* keyState_ = nullptr;  // SDL's key state by scancode, updated when events are pumped
    int keyStateLength_ = 0;
    std::unique_ptr<Gamepads> pads_;     // the second source of keys, read when events are pumped

    FramePacer pacer_;
    PresentRateWatch watch_;
    Random random_;
};

}  // namespace sjoslag
