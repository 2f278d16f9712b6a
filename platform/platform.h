// SPDX-License-Identifier: MIT
// The operating system's services as the game sees them: window, keys, events, time, randomness, files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>

namespace sjoslag {

// A failure of the platform: a missing picture, no display, no font. The message names what failed and why.
class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown by Game::Unload to end the program at once; only main() and tests catch it.
struct ProgramEnd {};

// Virtual-key codes of the keys the main loop polls.
namespace vk {
inline constexpr int Shift = 16, Ctrl = 17, Escape = 27, Space = 32;
inline constexpr int Left = 37, Up = 38, Right = 39, Down = 40;
inline constexpr int J = 74, P = 80, R = 82;
}  // namespace vk

// Who receives the window's events; the game implements it.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    virtual void KeyPress(int16_t charCode) = 0;  // one typed character, as a Windows-1252 code
    virtual void Unload() = 0;                    // a request to close the window
    virtual void Deactivate() = 0;                // the window lost the keyboard to another one
};

// The game's whole view of the operating system: pure calls, no state. SDL2 for play, scripted for tests and
// tools; a recording and a playback wrap another platform through ForwardingPlatform
// (platform/forwarding_platform.h).
class Platform {
public:
    virtual ~Platform() = default;

    // Start-up, once: opens the game's screen of width × height RGB565 pixels (the display driver's display
    // mode). Throws PlatformError.
    virtual void OpenScreen(int width, int height) = 0;

    // The window's client size in pixels, read by the main loop at each use.
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;

    // Whether a key is down at the moment of the call, by virtual-key code (the main loop, once per frame per key).
    virtual bool KeyHeld(int virtualKey) = 0;

    // The yield: runs every waiting window event on the game's thread, then returns. Called once per frame and
    // once per banner step; a handler may throw ProgramEnd through it.
    virtual void DoEvents(WindowEvents& events) = 0;

    // Milliseconds, a signed 32-bit count that wraps (the main loop's packet timer).
    virtual int32_t TickCount() = 0;

    // Pauses the thread (the level banner's 10 ms step).
    virtual void Sleep(int milliseconds) = 0;

    // Shows a finished frame of RGB565 pixels and returns at the game's steady rate (the flip).
    virtual void Present(const uint16_t* pixels, int pitchBytes, int width, int height) = 0;

    // The folder the game's pictures are read from (start-up).
    virtual std::filesystem::path ProgramFolder() const = 0;

    // Told by the rules of a hit that costs the plane a life or sends it down (false) and of its crash into the
    // sea (true), so that a gamepad can rumble.
    virtual void PlaneHit(bool crashed) = 0;

    // Told by the main loop at the start of each frame whether the game is paused (by P, a lost keyboard, the
    // console or the options screen), so that the window can say so. The game reads nothing back.
    virtual void GamePaused(bool paused) = 0;

    // Uniform draws in [0, 1) from the platform's generator (the main loop and the rules): the same sequence on
    // every run until Randomize reseeds it from the time of day (a new game).
    virtual float Rnd() = 0;
    virtual void Randomize() = 0;
    // The generator's whole state (Random::State), for a recording to write down.
    virtual uint64_t RandomState() const = 0;
};

}  // namespace sjoslag
