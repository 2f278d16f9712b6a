// SPDX-License-Identifier: MIT
// A started game on the scripted platform, with the built pictures, for tests that drive frames and read pixels.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/game.h"
#include "platform/scripted_platform.h"

namespace sjoslag::testing {

class GameTest : public ::testing::Test {
protected:
    GameTest() : platform(SJOSLAG_PICTURES_DIR), game(platform) { game.StartUp(); }

    // Runs n frames of the main loop.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game.Frame();
    }
    // Runs the action and reports whether it ended the program.
    static bool Ends(const std::function<void()>& action) {
        try {
            action();
        } catch (const ProgramEnd&) {
            return true;
        }
        return false;
    }
    // A pixel of the frame last drawn. Draw flips at its end, so the finished frame is on the primary surface.
    uint16_t Shown(int x, int y) const { return game.Primary->Pixel(x, y); }

    // The running explosions, lowest slot first.
    std::vector<Explosion> ActiveExplosions() const {
        std::vector<Explosion> active;
        for (const Explosion& e : game.Explosions) {
            if (e.Active) active.push_back(e);
        }
        return active;
    }

    ScriptedPlatform platform;
    Game game;
};

}  // namespace sjoslag::testing
