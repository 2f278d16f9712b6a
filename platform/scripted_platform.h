// SPDX-License-Identifier: MIT
// The platform without a window: keys, typing, ticks and random draws come from a script, so runs are exact.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#include "platform/platform.h"
#include "platform/random.h"

namespace sjoslag {

class ScriptedPlatform : public Platform {
public:
    explicit ScriptedPlatform(std::filesystem::path programFolder = {}) : folder_(std::move(programFolder)) {}

    // ---- The script, set by the caller between frames ----
    std::set<int> Held;                   // virtual-key codes held now
    std::deque<int16_t> Typed;            // characters delivered, all of them, at the next yield
    bool CloseRequested = false;          // the next yield asks the window to close
    int32_t Ticks = 1;                    // what TickCount answers
    int32_t TicksPerFrame = 0;            // added to Ticks at each flip (17 gives about 60 frames a second)
    std::function<float()> RandomSource;  // when set, answers Rnd instead of the generator
    std::deque<float> RandomValues;       // when not empty, Rnd takes the next of these first
    std::function<void()> OnYield;        // runs at each yield, before the typed characters are delivered
    int Width = 800, Height = 600;        // the client size

    // ---- What the game did ----
    int Flips = 0;                  // frames presented
    int Yields = 0;                 // calls of DoEvents
    int Reseeds = 0;                // calls of Randomize
    std::vector<int> Sleeps;        // each Sleep's milliseconds
    std::vector<bool> PlaneHits;    // each PlaneHit: false a life lost, true the crash
    bool SaidPaused = false;        // what the game last said of its pause

    // Types a Windows-1252 text, one character at a time, for the next yield.
    void Type(const std::string& text);

    void OpenScreen(int, int) override {}
    int ClientWidth() const override { return Width; }
    int ClientHeight() const override { return Height; }
    bool KeyHeld(int virtualKey) override { return Held.count(virtualKey) != 0; }
    void DoEvents(WindowEvents& events) override;
    int32_t TickCount() override { return Ticks; }
    void Sleep(int milliseconds) override { Sleeps.push_back(milliseconds); }
    void Present(const uint16_t* pixels, int pitchBytes, int width, int height) override;
    std::filesystem::path ProgramFolder() const override { return folder_; }
    void PlaneHit(bool crashed) override { PlaneHits.push_back(crashed); }
    void GamePaused(bool paused) override { SaidPaused = paused; }
    float Rnd() override;
    void Randomize() override;
    uint64_t RandomState() const override { return random_.State(); }

private:
    std::filesystem::path folder_;
    Random random_;
};

}  // namespace sjoslag
