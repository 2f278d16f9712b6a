// SPDX-License-Identifier: MIT
// The platform for play: a full-screen SDL2 window, its renderer, the keyboard, the event queue and the clock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/pacer.h"
#include "platform/platform.h"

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

class SdlPlatform : public Platform {
public:
    // Starts SDL's video and timer; throws PlatformError when there is no display to open.
    explicit SdlPlatform(std::filesystem::path programFolder, SdlSettings settings = {});
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // The folder of the running executable, where the game's pictures lie beside it.
    static std::filesystem::path ExecutableFolder();

    void SetCooperativeLevel(std::intptr_t windowHandle, int32_t flags) override;
    // Opens the window full screen on the desktop (the display keeps its own mode) and scales the game's
    // width × height pixels to it. Only 16 bits per pixel (RGB565) is offered.
    void SetDisplayMode(int width, int height, int bitsPerPixel) override;
    std::intptr_t WindowHandle() const override;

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

    // Whether the window covers the screen (true) or is a window on the desktop; Alt+Enter switches.
    bool FullScreen() const { return fullScreen_; }

private:
    void ToggleFullScreen();
    SDL_Rect WindowedSize(int display) const;
    void ChooseVsync();
    void ChooseTextureFormats();
    void CreateFrameTexture();
    void UploadFrame(const uint16_t* pixels, int pitchBytes);
    void UpdateScaledTarget();
    void ReleaseTextures();

    std::filesystem::path programFolder_;
    SdlSettings settings_;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;   // the game's pixels, drawn nearest-neighbour
    SDL_Texture* scaled_ = nullptr;  // the frame at a whole multiple of its size, smoothed down to the window
    uint32_t frameFormat_ = 0;       // RGB565, or the window's own format on SDL's software renderer
    uint32_t scaledFormat_ = 0;
    int scaledFactor_ = 0;           // the multiple scaled_ was made for; 0 when there is none
    bool targetsSupported_ = false;
    int width_ = 0, height_ = 0;     // the display mode: the game's logical size
    bool fullScreen_ = false;
    bool vsyncPaces_ = false;        // vsync is on and the display runs at 60 Hz

    const uint8_t* keyState_ = nullptr;  // SDL's key state by scancode, updated when events are pumped
    int keyStateLength_ = 0;
    std::unique_ptr<Gamepads> pads_;     // the second source of keys, read when events are pumped

    FramePacer pacer_;
};

}  // namespace sjoslag
