// SPDX-License-Identifier: MIT
// The main loop: one frame of keys, timers, flight and the submarine, then the frame pass and the yield.
#include "game/game.h"
#include "base/numbers.h"

namespace sjoslag {

void Game::Load() {
    StartUp();
    for (;;) Frame();
}

void Game::Deactivate() {
    // A player who switched to another window is not playing: nothing moves until P is pressed again. A game
    // that is over has nothing to pause, and a paused one (the console is open, say) stays as it is.
    if (!GameOver && !Paused) Paused = true;
}

void Game::Frame() {
    Platform& os = platform_;
    os.GamePaused(Paused);

    // Escape ends the program, paused or not.
    if (os.KeyHeld(vk::Escape)) Unload();

    // P toggles the pause once per press; while the console is open it neither toggles nor latches.
    if (os.KeyHeld(vk::P)) {
        if (!ConsoleOpen && !PauseLatch) {
            Paused = !Paused;
            PauseLatch = true;
        }
    } else {
        PauseLatch = false;
    }

    if (!Paused) {
        if (BombCooldown != 0) --BombCooldown;
        if (LaserCooldown != 0) --LaserCooldown;
        if (SubFireCooldown != 0) --SubFireCooldown;

        if (HomerCountdown > 1) {
            --HomerCountdown;
        } else if (HomerCountdown == 1) {
            Skytt3();
        }

        // A packet every ten seconds of real time; the timer runs on through a pause. The tick count is a
        // signed 32-bit value that wraps, so the time left is taken modulo 2^32: the test holds across the wrap
        // and while the count is negative. A time left beyond the ten seconds ever set (the 0 of a fresh start)
        // counts as due.
        const int32_t now = Dx->TickCount();
        const int32_t left = static_cast<int32_t>(static_cast<uint32_t>(NextPacketTime) - static_cast<uint32_t>(now));
        if (left < 0 || left > 10000) {
            NextPacketTime = static_cast<int32_t>(static_cast<uint32_t>(Dx->TickCount()) + 10000u);
            const float r1 = os.Rnd();
            // The client size is taken as a double here and as a 64-bit number in the crash and edge tests
            // below: for any window there is, the values are those of 32-bit arithmetic, and no size a platform
            // might answer overflows.
            const double width = os.ClientWidth();
            const float r2 = os.Rnd();
            const int16_t x = ToInt16(20 + static_cast<double>(r1) * (width - 20));
            // A single times a small whole number stays single: r2 × 3 can be exactly 0.5 or 2.5, which round
            // to the even kinds 0 and 2.
            const int32_t kind = ToInt32(r2 * 3.0f);
            CreatePacked(x, kind);
        }

        if (DiveLeft != 0) {
            DiveX = ToInt16(PlaneX);
            DiveY = PlaneY;
            FallSpeed = FallSpeed + 0.1;
            if (DiveTimer == 0) {
                const float r = os.Rnd();
                const int16_t x = ToInt16(static_cast<float>(DiveX) + r * static_cast<float>(SpriteW[1]));
                Spreng(x, DiveY, false, 0);
                DiveTimer = 3;
                --DiveLeft;
            } else {
                --DiveTimer;
            }
            if (DiveLeft == 0 || PlaneY > int64_t{os.ClientHeight()} - 200) {
                // The crash: a big explosion on the sea, the plane parked out of sight, and the game is over.
                // It is felt once: a plane left too low crashes again and again after the game is over.
                if (!GameOver) os.PlaneHit(true);
                const int16_t x = ToInt16(PlaneX);
                const int16_t y = static_cast<int16_t>(ScreenH() - 200 - 200 / 2);
                Spreng(x, y, false, 1);
                PlaneX = -10.0 * SpriteW[1];
                GameOver = true;
                DiveLeft = 0;
                FallSpeed = 0;
            }
        }

        if (os.KeyHeld(vk::Down)) PlaneY = ToInt16(PlaneY + 4.0);
        if (os.KeyHeld(vk::Up) && PlaneY > 30) PlaneY = ToInt16(PlaneY - 4.0);
        if (os.KeyHeld(vk::Left)) PlaneDir = 0;
        if (os.KeyHeld(vk::Right)) PlaneDir = 1;

        // Both keys are polled every time, in this order.
        const bool r = os.KeyHeld(vk::R);
        const bool j = os.KeyHeld(vk::J);
        if (r && j) {
            ConsoleOpen = true;
            Paused = true;
            ConsoleText.clear();
        }

        if (os.KeyHeld(vk::Ctrl) && BombCooldown == 0) Skytt();

        if (os.KeyHeld(vk::Space) && GameOver) {
            GameOver = false;
            NewGame();
        }

        if (os.KeyHeld(vk::Shift) && LaserCooldown == 0 && LasersLeft > 0) {
            --LasersLeft;
            LaserActive = true;
            LaserCooldown = ToInt16(BombReload + 10);
            // The beam starts the plane's width (130), not its height, below the plane's top.
            LaserY = ToInt16(PlaneY + static_cast<double>(SpriteW[1]));
        }

        // The plane never stands still: the arrows only choose its direction.
        if (!GameOver) {
            if (PlaneDir == 0) PlaneX = PlaneX - 8;
            if (PlaneDir == 1) PlaneX = PlaneX + 8;
        }
        if (PlaneX < -SpriteW[0] && !GameOver) PlaneX = ScreenW() + SpriteW[0] - 4;
        // This edge is compared at single precision.
        const float rightEdge = static_cast<float>(int64_t{os.ClientWidth()} + SpriteW[0]);
        if (static_cast<float>(PlaneX) > rightEdge && !GameOver) PlaneX = 4 - SpriteW[0];

        // Too low is fatal whatever the lives or the shield; it is tested in every unpaused frame, also while
        // a dive runs and after the game is over.
        if (PlaneY > SkyRect.Bottom - 200 + 20) {
            Lives = 0;
            Lose(true);
        }

        if (SubX > BaseDeployX && BasesToDeploy > 0 && !NoBases) {
            const int16_t x = ToInt16(SubX);
            const int16_t y = ToInt16(SubY + static_cast<double>(SpriteH[2]));
            CreateMissilBase(x, y);
            --BasesToDeploy;
        }

        SubX = SubX + SubSpeed;
        PlaneY = ToInt16(PlaneY + FallSpeed);
        if (SubX > ScreenW()) SubX = -SpriteW[2];

        // The submarine fires unless it trails more than 196 pixels behind the plane's left edge.
        if (PlaneX - SpriteW[2] <= SubX + 20 && SubFireCooldown == 0) {
            const int16_t x = ToInt16(SubX + SpriteW[2] - 30);
            Skytt2(x, SubY);
        }
    }

    Draw();
    os.DoEvents(*this);
}

}  // namespace sjoslag
