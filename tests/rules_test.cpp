// SPDX-License-Identifier: MIT
// Tests of the rules: a new game, the player's and the submarine's hits, the game-over panel and the level step.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game_fixture.h"

namespace sjoslag::testing {
namespace {

class RulesTest : public GameTest {
protected:
    // This reads the 300 x 100 game-over panel row by row, so pixel (x, y) sits at index y * 300 +
    // x, and two panels can be compared whole.
    std::vector<uint16_t> PanelPixels() const {
        std::vector<uint16_t> pixels;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 300; ++x) pixels.push_back(game.GameOverPanel->Pixel(x, y));
        }
        return pixels;
    }
};

TEST_F(RulesTest, LoseTakesALifeOrStartsTheDive) {
    struct Case {
        const char* name;
        uint8_t lives;
        bool shield, spesial;
        uint8_t livesAfter;
        int16_t diveAfter;
    };
    const Case cases[] = {
        {"a life lost", 3, false, false, 2, 0},
        {"the shield takes it", 3, true, false, 3, 0},
        {"the last life", 1, false, false, 0, 0},
        {"fatal", 0, false, false, 0, 25},
        {"fatal through the shield", 0, true, false, 0, 25},
        {"too low", 0, false, true, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.Lives = c.lives;
        game.Shield = c.shield;
        game.DiveLeft = 0;
        game.DiveX = -5;
        game.DiveTimer = 3;  // left by an earlier dive
        game.FallSpeed = 0.4;
        game.PlaneX = 100.5;
        game.PlaneY = 77;
        game.SubSpeed = 3;
        game.SubFireInterval = 12;
        game.Lose(c.spesial);
        EXPECT_EQ(game.Lives, c.livesAfter);
        EXPECT_EQ(game.DiveLeft, c.diveAfter);
        // A dive is recognised by DiveLeft becoming nonzero, so the columns below depend on
        // whether one started.
        const bool fatal = c.diveAfter != 0;
        EXPECT_EQ(game.DiveX, fatal ? 100 : -5);
        if (fatal) {
            EXPECT_EQ(game.DiveY, 77);
        }
        EXPECT_DOUBLE_EQ(game.SubSpeed, fatal ? 1 : 3);
        EXPECT_DOUBLE_EQ(game.SubFireInterval, fatal ? 20 : 12);
        EXPECT_EQ(game.DiveTimer, 3);
        EXPECT_DOUBLE_EQ(game.FallSpeed, 0.4);
        EXPECT_FALSE(game.GameOver);
        EXPECT_TRUE(ActiveExplosions().empty());
    }
}

TEST_F(RulesTest, AHitThatCostsALifeOrDownsThePlaneIsFeltAndOneThatCostsNothingIsNot) {
    struct Case {
        const char* name;
        uint8_t lives;
        bool shield, spesial, gameOver;
        int16_t diveLeft;
        // A hit that costs a life or starts a dive reports a single false entry. A hit the shield
        // takes, a hit during a dive, and a spesial hit after game over report nothing.
        std::vector<bool> planeHits;  // what the platform is told; the crash comes only when the dive ends
    };
    const Case cases[] = {
        {"a life lost", 3, false, false, false, 0, {false}},
        {"the last life", 1, false, false, false, 0, {false}},
        {"the shield takes it", 3, true, false, false, 0, {}},
        {"fatal: the dive starts", 0, false, false, false, 0, {false}},
        {"fatal through the shield", 0, true, false, false, 0, {false}},
        {"too low", 0, false, true, false, 0, {false}},
        {"hit again while diving", 0, false, false, false, 7, {}},
        {"too low after the game is over", 0, false, true, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.PlaneHits.clear();
        game.Lives = c.lives;
        game.Shield = c.shield;
        game.GameOver = c.gameOver;
        game.DiveLeft = c.diveLeft;
        // PlaneHits is cleared before each case, so each vector holds only that hit's reports.
        game.Lose(c.spesial);
        EXPECT_EQ(platform.PlaneHits, c.planeHits);
    }
}

// The fixture's game starts with 10 lives, so ten plain hits leave 0 without a dive, and the
// eleventh starts the 25-step dive.
TEST_F(RulesTest, TheEleventhHitFromTenLivesIsFatal) {
    for (int hit = 1; hit <= 10; ++hit) game.Lose(false);
    EXPECT_EQ(game.Lives, 0);
    EXPECT_EQ(game.DiveLeft, 0);
    game.Lose(false);
    EXPECT_EQ(game.DiveLeft, 25);
}

// While DiveLeft is nonzero, Lose changes nothing, even for a spesial hit, and the plane's new
// position is not copied.
TEST_F(RulesTest, LoseDuringADiveChangesNothing) {
    game.Lives = 0;
    game.DiveLeft = 7;
    game.DiveX = 12;
    game.PlaneX = 300;
    game.SubSpeed = 4;
    game.Lose(true);
    EXPECT_EQ(game.DiveLeft, 7);
    EXPECT_EQ(game.DiveX, 12);
    EXPECT_DOUBLE_EQ(game.SubSpeed, 4);
}

// After game over, a spesial hit starts a 2-step dive from the plane's position and repaints the
// panel. The corner pixel, filled with 0 beforehand, comes back as sky.
TEST_F(RulesTest, LoseDuringGameOverStartsANewDiveAndPaintsThePanelAgain) {
    game.GameOver = true;
    game.Lives = 0;
    game.PlaneX = -1300;
    game.GameOverPanel->BltColorFill(game.PanelRect, 0);
    game.Lose(true);
    EXPECT_EQ(game.DiveLeft, 2);
    EXPECT_EQ(game.DiveX, -1300);
    EXPECT_TRUE(game.GameOver);
    EXPECT_EQ(game.GameOverPanel->Pixel(299, 99), SkyPixel);
}

// A fatal hit at level 7 paints the panel, leaving the window font at 8, the size of its last
// line. The corners stay sky and each of the three text bands holds ink.
TEST_F(RulesTest, ThePanelNamesTheLevelOfTheFatalHit) {
    game.Lives = 0;
    game.Level = 7;
    game.Lose(false);
    const std::vector<uint16_t> level7 = PanelPixels();
    EXPECT_EQ(game.WindowFont.Size, 8);

    for (const auto& [x, y] : {std::pair{0, 99}, std::pair{299, 99}, std::pair{299, 90}, std::pair{20, 90}}) {
        EXPECT_EQ(level7[y * 300 + x], SkyPixel) << x << "," << y;
    }
    // Each of the three lines of text leaves ink in its rows.
    auto inkInRows = [&](int top, int bottom) {
        int ink = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < 300; ++x) ink += level7[y * 300 + x] != SkyPixel;
        }
        return ink;
    };
    EXPECT_GT(inkInRows(0, 60), 0);
    EXPECT_GT(inkInRows(60, 85), 0);
    EXPECT_GT(inkInRows(85, 100), 0);

    // The same three texts written on a clean panel in the window's face give the same pixels.
    Surface& panel = *game.GameOverPanel;
    panel.BltColorFill(game.PanelRect, SkyPixel);
    FontSpec font = game.WindowFont;
    struct Text {
        double size;
        int x, y;
        const char* words;
    };
    // Drawing the same three texts at sizes 48, 14 and 8, at the same positions on a sky-filled
    // panel, must reproduce the painted panel pixel for pixel.
    for (const Text& t : {Text{48, 0, 0, "Game Over"}, Text{14, 53, 60, "You came to level 7"},
                          Text{8, 53, 85, "Press space to start a new game"}}) {
        font.Size = t.size;
        panel.SetFont(font);
        panel.DrawText(t.x, t.y, t.words, false);
    }
    EXPECT_TRUE(PanelPixels() == level7);
}

// The submarine has 3 lives. Two bomb hits leave it in place with no explosions. The third
// restores its 3 lives, moves it to -440, and sets off four explosions 50 apart at height 395 from
// its rounded position. Only the first carries NesteLevel.
TEST_F(RulesTest, TheThirdBombHitBlowsUpTheSubmarine) {
    game.SubX = 100.5;
    game.UbåtLoseLife();
    game.UbåtLoseLife();
    EXPECT_EQ(game.SubLives, 1);
    EXPECT_DOUBLE_EQ(game.SubX, 100.5);
    EXPECT_TRUE(ActiveExplosions().empty());

    game.UbåtLoseLife();
    EXPECT_EQ(game.SubLives, 3);
    EXPECT_DOUBLE_EQ(game.SubX, -440);
    const auto active = ActiveExplosions();
    ASSERT_EQ(active.size(), 4u);
    const int16_t xs[] = {100, 150, 200, 250};  // 100.5 rounds to the even 100
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(active[k].X, xs[k]);
        EXPECT_EQ(active[k].Y, 395);
        EXPECT_EQ(active[k].Stor, 0);
        EXPECT_EQ(active[k].NesteLevel, k == 0);
    }
}

TEST_F(RulesTest, OnlyArrivingAtLevelTenStartsTheHomingMissiles) {
    struct Case {
        int16_t from, countdown;
    };
    // Only the step from 9 to 10 sets the homing countdown, to 2. The step from 10 to 11 leaves it
    // at 0.
    for (const Case c : {Case{8, 0}, Case{9, 2}, Case{10, 0}}) {
        SCOPED_TRACE(c.from);
        game.Level = c.from;
        game.HomerCountdown = 0;
        game.NesteLevel();
        EXPECT_EQ(game.Level, c.from + 1);
        EXPECT_EQ(game.HomerCountdown, c.countdown);
    }
}

TEST_F(RulesTest, EvenLevelsFromFourteenLayABase) {
    struct Case {
        int16_t from;
        float r;
        bool deploys;
        int16_t x;
    };
    // A base is laid on arriving at even levels from 14. The rows fit x = 211 + 533 r rounded half
    // to even: 0 gives 211, 0.5 gives 477.5 and so 478, and just under 1 gives 744. Laying a base
    // uses the one random value and reseeds once. Otherwise the value stays unused.
    const Case cases[] = {
        {12, 0.5f, false, 0},
        {13, 0.0f, true, 211},
        {14, 0.5f, false, 0},
        {15, 0.99999994f, true, 744},
        {17, 0.5f, true, 478},  // 477.5 goes to the even neighbour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        game.Level = c.from;
        game.BasesToDeploy = 0;
        game.BaseDeployX = 5;
        platform.RandomValues = {c.r};
        const int reseeds = platform.Reseeds;
        game.NesteLevel();
        EXPECT_EQ(game.BasesToDeploy, c.deploys ? 1 : 0);
        EXPECT_EQ(game.BaseDeployX, c.deploys ? c.x : 5);
        EXPECT_EQ(platform.Reseeds, reseeds + (c.deploys ? 1 : 0));
        EXPECT_EQ(platform.RandomValues.empty(), c.deploys);
    }
}

TEST_F(RulesTest, LevelSixtyIsTheLast) {
    // Each step from level 1 to 60 must return normally. At 60 the submarine fires every 5.25 and
    // moves at 30.5.
    for (int level = 2; level <= 60; ++level) {
        ASSERT_FALSE(Ends([&] { game.NesteLevel(); })) << level;
    }
    EXPECT_EQ(game.Level, 60);
    EXPECT_DOUBLE_EQ(game.SubFireInterval, 5.25);
    EXPECT_DOUBLE_EQ(game.SubSpeed, 30.5);

    const int flips = platform.Flips;
    const size_t sleeps = platform.Sleeps.size();
    // The step past 60 ends the game, per Ends, with Level at 61 and no banner, so neither a flip
    // nor a sleep happens.
    EXPECT_TRUE(Ends([&] { game.NesteLevel(); }));
    EXPECT_EQ(game.Level, 61);
    EXPECT_EQ(platform.Flips, flips);
    EXPECT_EQ(platform.Sleeps.size(), sleeps);
}

TEST_F(RulesTest, TheBannerGrowsInTwentyTwoSteps) {
    std::vector<int> sizes, flipsSeen, sleepsSeen;
    // The yield hook samples the banner and the counters once for each step of its growth.
    platform.OnYield = [&] {
        EXPECT_TRUE(game.Banner.Visible);
        sizes.push_back(game.Banner.FontSize);
        flipsSeen.push_back(platform.Flips);
        sleepsSeen.push_back(static_cast<int>(platform.Sleeps.size()));
    };
    const int flips = platform.Flips;
    game.NesteLevel();

    std::vector<int> expectedSizes, expectedFlips, expectedSleeps;
    // The banner grows from size 7 by 3 per step to 70 at the 22nd. Each step flips once, sleeps
    // 10, then yields, and the banner is then hidden at size 10 with the new level's text.
    for (int step = 0; step < 22; ++step) {
        expectedSizes.push_back(7 + 3 * step);
        expectedFlips.push_back(flips + step + 1);  // one pass, with its flip, before each sleep and yield
        expectedSleeps.push_back(step + 1);
    }
    EXPECT_EQ(sizes, expectedSizes);
    EXPECT_EQ(flipsSeen, expectedFlips);
    EXPECT_EQ(sleepsSeen, expectedSleeps);
    EXPECT_EQ(platform.Sleeps, std::vector<int>(22, 10));
    EXPECT_EQ(platform.Yields, 22);
    EXPECT_EQ(game.Banner.Text, "Level 2");
    EXPECT_EQ(game.Banner.FontSize, 10);
    EXPECT_FALSE(game.Banner.Visible);
}

// The level step clears bombs and enemy shots only. Homing missiles, bases, explosions and the
// packet are kept, and a homing missile does not move while the banner shows.
TEST_F(RulesTest, TheLevelStepClearsBombsAndMissilesOnly) {
    game.Bombs[0] = Shot{600, 100, 0, true};
    game.EnemyShots[0] = Shot{300, 300, 0, true};
    game.Homers[0] = Shot{600, 200, 0, true};
    game.Bases[0] = MissilBase{700, 521, 100, 20, true};
    game.Explosions[0] = Explosion{500, 100, 0, false, true, 1};  // a big one outlasts the banner
    game.PacketActive = true;
    game.PacketX = 600;
    game.PacketY = 0;
    game.NesteLevel();
    EXPECT_FALSE(game.Bombs[0].Active);
    EXPECT_FALSE(game.EnemyShots[0].Active);
    EXPECT_TRUE(game.Homers[0].Active);
    EXPECT_TRUE(game.Bases[0].Active);
    EXPECT_TRUE(game.Explosions[0].Active);
    EXPECT_TRUE(game.PacketActive);
    EXPECT_EQ(game.Homers[0].Y, 200);  // it held its height while the banner showed
}

// NewGame restores the lives but leaves a running dive untouched. In one frame the dive's timer
// drops from 2 to 1 and its fall speed grows by 0.1, while DiveLeft stays 10.
TEST_F(RulesTest, NewGameDuringADiveLeavesTheDiveRunning) {
    game.Lives = 0;
    game.DiveLeft = 10;
    game.DiveTimer = 2;
    game.FallSpeed = 0.7;
    game.NewGame();
    EXPECT_EQ(game.Lives, 10);
    EXPECT_EQ(game.DiveLeft, 10);
    EXPECT_EQ(game.DiveTimer, 2);
    EXPECT_DOUBLE_EQ(game.FallSpeed, 0.7);

    // Moving the packet time 10000 ticks ahead keeps it from coming due during the frame below.
    game.NextPacketTime = platform.Ticks + 10000;
    Frames(1);
    EXPECT_EQ(game.DiveLeft, 10);
    EXPECT_EQ(game.DiveTimer, 1);
    EXPECT_DOUBLE_EQ(game.FallSpeed, 0.8);
}

// NewGame resets the plane, the lives, the weapons, the level, the submarine and the bases. It
// keeps the two option flags, the bomb cooldown, a pending base, and any bombs, shots, explosions
// and packet in flight.
TEST_F(RulesTest, NewGameResetsThePlayerAndKeepsTheRest) {
    game.Level = 7;
    game.PlaneX = 333;
    game.PlaneY = 200;
    game.PlaneDir = 1;
    game.Lives = 2;
    game.Shield = true;
    game.BombReload = 5;
    game.LasersLeft = 1000;
    game.BombsLeft = 1000000;
    game.GameOver = true;
    game.SubX = 500;
    game.SubSpeed = 4;
    game.SubLives = 1;
    game.HomerCountdown = 500;
    game.SubFireInterval = 18.5;
    game.NoMissiles = true;
    game.NoBases = true;
    game.BombCooldown = 3;
    game.BasesToDeploy = 1;
    game.BaseDeployX = 300;
    game.Bombs[3].Active = true;
    game.EnemyShots[4].Active = true;
    game.Explosions[2].Active = true;
    game.PacketActive = true;
    for (int j = 0; j < 6; ++j) game.Bases[j].Active = true;

    game.NewGame();

    EXPECT_EQ(game.Level, 1);
    EXPECT_EQ(game.PlaneY, 30);
    EXPECT_DOUBLE_EQ(game.PlaneX, 0);
    EXPECT_FALSE(game.Shield);
    EXPECT_EQ(game.PlaneDir, 0);
    EXPECT_EQ(game.Lives, 10);
    EXPECT_DOUBLE_EQ(game.BombReload, 40);
    EXPECT_EQ(game.LasersLeft, 10);
    EXPECT_DOUBLE_EQ(game.BombsLeft, 75);
    EXPECT_FALSE(game.GameOver);
    EXPECT_EQ(game.SubY, 420);
    EXPECT_DOUBLE_EQ(game.SubX, 0);
    EXPECT_DOUBLE_EQ(game.SubSpeed, 1);
    EXPECT_EQ(game.SubLives, 3);
    EXPECT_EQ(game.HomerCountdown, 0);
    EXPECT_DOUBLE_EQ(game.SubFireInterval, 20);
    for (int j = 0; j < 6; ++j) EXPECT_FALSE(game.Bases[j].Active) << j;

    EXPECT_TRUE(game.NoMissiles);
    EXPECT_TRUE(game.NoBases);
    EXPECT_EQ(game.BombCooldown, 3);
    EXPECT_EQ(game.BasesToDeploy, 1);
    EXPECT_EQ(game.BaseDeployX, 300);
    EXPECT_TRUE(game.Bombs[3].Active);
    EXPECT_TRUE(game.EnemyShots[4].Active);
    EXPECT_TRUE(game.Explosions[2].Active);
    EXPECT_TRUE(game.PacketActive);
}

}  // namespace
}  // namespace sjoslag::testing
