// SPDX-License-Identifier: MIT
// libFuzzer target: bytes typed into the console of a running game, with a frame of the main loop now and then.
//
// One game is started once and plays on from input to input; when the program ends (a command like "exit", a
// jump past level 60) a new one starts, with the pictures the first one decoded. Each input begins with a frame
// holding R and J, which opens the console with an empty text. The first byte steers the run:
//   bits 0-4  characters between two frames (0: frames only after Enter);
//   bit 5     after each Enter a frame with R and J, so the next command starts from an empty text again;
//   bit 6     the characters go through the platform's queue and arrive at the next yield, where the yields of
//             a level banner take them inside the command that is running.
// Every other byte is one typed character, a Windows-1252 code. After each step the record must keep its bounds.
// An input ends once it has drawn MaxFrames frames. A frame costs as much as hundreds of typed characters, and
// the game's state carries over from input to input, so the frames it takes to get somewhere are spread over
// many short inputs rather than spent by one long one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "game/game.h"
#include "platform/scripted_platform.h"

namespace sjoslag {
namespace {

constexpr int16_t Enter = 13;
// A level banner that has begun draws its 22 frames to the end, so one input may go past this by as many.
constexpr int MaxFrames = 4;

class RunningGame {
public:
    RunningGame() { Start(); }

    Game& game() { return *game_; }
    ScriptedPlatform& platform() { return *platform_; }
    // Frames drawn since the first start-up, by every game.
    int64_t Flips() const { return earlierFlips_ + platform_->Flips; }

    // One round of the main loop with these keys held.
    void Frame(std::set<int> held) {
        platform_->Held = std::move(held);
        Step([this] { game_->Frame(); });
    }
    // One character straight into the window's key-press event.
    void KeyPress(int16_t code) {
        Step([this, code] { game_->KeyPress(code); });
    }

private:
    void Start() {
        game_.reset();  // the game holds a reference to its platform: it goes first
        if (platform_) earlierFlips_ += platform_->Flips;
        platform_ = std::make_unique<ScriptedPlatform>(SJOSLAG_PICTURES_DIR);
        platform_->TicksPerFrame = 17;
        game_ = std::make_unique<Game>(*platform_);
        if (pictures_[0]) {
            game_->StartUp(pictures_);
        } else {
            game_->StartUp();
            pictures_ = game_->Sprites;
        }
    }

    template <typename Action>
    void Step(Action action) {
        const uint8_t livesBefore = game_->Lives;
        try {
            action();
        } catch (const ProgramEnd&) {
            Start();
            return;
        }
        Check(livesBefore);
    }

    // The bounds the record keeps between events; a broken one is reported as a crash.
    void Check(uint8_t livesBefore) const {
        const Game& g = *game_;
        auto fail = [](const char* what, double value) {
            std::fprintf(stderr, "console_fuzz: %s is %g\n", what, value);
            std::abort();
        };
        if (!std::isfinite(g.PlaneX)) fail("PlaneX", g.PlaneX);
        if (!std::isfinite(g.SubX)) fail("SubX", g.SubX);
        if (!std::isfinite(g.SubSpeed)) fail("SubSpeed", g.SubSpeed);
        if (!(std::isfinite(g.SubFireInterval) && g.SubFireInterval > 5)) fail("SubFireInterval", g.SubFireInterval);
        if (!std::isfinite(g.BombsLeft) || g.BombsLeft < 0) fail("BombsLeft", g.BombsLeft);
        if (g.BombReload != 40 && g.BombReload != 5) fail("BombReload", g.BombReload);
        if (g.SubLives < 1 || g.SubLives > 3) fail("SubLives", g.SubLives);
        if (g.LasersLeft < 0) fail("LasersLeft", g.LasersLeft);
        // One packet or a refill to 10 at most; more is a wrap below zero.
        if (g.Lives > std::max<int>(livesBefore, 10) + 1) fail("Lives", g.Lives);
        if (g.Banner.Visible) fail("Banner.Visible", 1);
        for (int i = BaseSlotsSearched; i < BaseSlots; ++i) {
            if (g.Bases[i].Active) fail("the active base slot", i);
        }
    }

    Pictures pictures_;  // decoded by the first start-up, shared by every later one
    int64_t earlierFlips_ = 0;
    std::unique_ptr<ScriptedPlatform> platform_;
    std::unique_ptr<Game> game_;
};

}  // namespace
}  // namespace sjoslag

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sjoslag;
    if (size == 0) return 0;
    // Made by the first input that is not empty: libFuzzer counts no coverage of the empty one it starts with, and
    // the start-up that decodes the pictures runs only once.
    static RunningGame running;
    const int frameEvery = data[0] & 31;
    const bool reopen = data[0] & 32;
    const bool queued = data[0] & 64;
    const std::set<int> console{vk::R, vk::J};

    const int64_t firstFlip = running.Flips();
    // A console left open by the last input is closed with Enter first: R and J are not seen while paused.
    if (running.game().Paused) running.KeyPress(Enter);
    running.Frame(console);

    int sinceFrame = 0;
    for (size_t i = 1; i < size && running.Flips() - firstFlip < MaxFrames; ++i) {
        const int16_t code = data[i];
        if (queued) {
            running.platform().Typed.push_back(code);
        } else {
            running.KeyPress(code);
        }
        ++sinceFrame;
        if (code == Enter || (frameEvery != 0 && sinceFrame >= frameEvery)) {
            running.Frame(code == Enter && reopen ? console : std::set<int>{});
            sinceFrame = 0;
        }
    }
    // Whatever is still queued arrives now.
    if (!running.platform().Typed.empty()) running.Frame({});
    return 0;
}
