// SPDX-License-Identifier: MIT
// Lives, levels and game over: a new game, the player's hits, the submarine's hits and the step to the next level.
#include "game/game.h"
#include "base/numbers.h"

namespace sjoslag {

void Game::NewGame() {
    // Only these fields: the other pools, the packet, the cooldowns, the dive and the cheat flags
    // NoMissiles and NoBases carry over into the new game.
    Level = 1;
    PlaneY = 30;
    PlaneX = 0;
    Shield = false;
    PlaneDir = 0;
    Lives = 10;
    BombReload = 40;
    LasersLeft = 10;
    BombsLeft = 75;
    GameOver = false;
    SubY = ToInt16(ScreenH() - 200 / 2.0 - 80);
    SubX = 0;
    SubSpeed = 1;
    SubLives = 3;
    HomerCountdown = 0;
    SubFireInterval = 20;
    DeleteAllBase();
}

void Game::Lose(const bool& Spesial) {
    if (Lives != 0) {
        if (Shield) return;
        Lives = static_cast<uint8_t>(Lives - 1);
        platform_.PlaneHit(false);
        return;
    }
    // A hit with no life left is fatal, shield or not. A dive already running is not started again.
    if (DiveLeft != 0) return;
    // After the game is over a plane left too low dives and crashes again and again, unfelt.
    if (!GameOver) platform_.PlaneHit(false);
    DiveX = ToInt16(PlaneX);
    DiveY = PlaneY;
    // Flying too low gives a short dive of two explosions; a hit gives twenty-five.
    DiveLeft = Spesial ? 2 : 25;
    SubSpeed = 1;
    SubFireInterval = 20;
    DrawGameOverPanel();
}

void Game::DrawGameOverPanel() {
    GameOverPanel->BltColorFill(PanelRect, SkyPixel);
    struct Line {
        double size;
        int x, y;
        std::string text;
    };
    const Line lines[] = {
        {48, 0, 0, "Game Over"},
        {14, 53, 60, "You came to level " + std::to_string(Level)},
        {8, 53, 85, "Press space to start a new game"},
    };
    for (const Line& line : lines) {
        WindowFont.Size = line.size;
        GameOverPanel->SetFont(WindowFont);
        GameOverPanel->DrawText(line.x, line.y, line.text, false);
    }
}

void Game::BlowUpSub() {
    // Four explosions along the submarine; only the first carries the level change, which comes when it ends.
    const int16_t y = static_cast<int16_t>(SubY - 25);
    for (int k = 0; k < 4; ++k) Spreng(ToInt16(RoundHalfEven(SubX) + 50.0 * k), y, k == 0, 0);
    // Back far off the left edge.
    SubX = -SpriteW[2] * 2.5;
}

void Game::BlowUpBase(MissilBase& base) {
    base.Active = false;
    Spreng(base.X, ToInt16(base.Y - SpriteH[8] / 2.0), false, 0);
}

void Game::UbåtLoseLife() {
    SubLives = static_cast<uint8_t>(SubLives - 1);
    if (SubLives > 0) return;
    BlowUpSub();
    SubLives = 3;
}

void Game::NesteLevel() {
    Level = ToInt16(Level + 1.0);
    SubSpeed = SubSpeed + 0.5;
    SubFireInterval = SubFireInterval - 0.25;
    Banner.Text = "Level " + std::to_string(Level);
    Banner.Visible = true;
    BackBuffer->SetFontBackColor(0xFFFF00);
    BackBuffer->SetFontTransparency(false);
    // Past level 60 the submarine would fire too often: the game ends there, before any banner.
    if (SubFireInterval <= 5) Unload();
    // Only arriving at level 10 itself starts the homing missiles.
    if (Level == 10) HomerCountdown = 2;
    if (Level > 13 && Level % 2 == 0) {
        BasesToDeploy = 1;
        platform_.Randomize();
        const float r = platform_.Rnd();
        BaseDeployX = ToInt16(211 + static_cast<double>(r) * (ScreenW() - SpriteW[8] - 211));
    }
    // The banner grows over 22 frame passes; the main loop stands still meanwhile. Each pass yields, and this can
    // run again inside itself: a "gotolevel" typed during the banner runs a whole NesteLevel from the yield, and
    // a level-ending explosion that ends in one of these passes runs one from Draw. The inner one finishes its
    // banner and clears the shots, then this one carries on with its remaining steps, one level further on.
    for (int16_t size = 7; size <= 72; size += 3) {
        Banner.FontSize = size;
        Draw();
        platform_.Sleep(10);
        platform_.DoEvents(*this);
    }
    ClearSkudd();
    Banner.FontSize = 10;
    Banner.Visible = false;
}

}  // namespace sjoslag
