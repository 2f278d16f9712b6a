// SPDX-License-Identifier: MIT
// Tests of the frame pass's pool steps: bombs, enemy and homing missiles, bases, the packet and the explosions.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game_fixture.h"

namespace sjoslag::testing {
namespace {

constexpr uint16_t White = PixelFromColor(0xFFFFFF);  // the transparent colour of keyed pictures

class PoolStepsTest : public GameTest {
protected:
    // The plane and the submarine are parked out of sight, where nothing collides with them, unless a test
    // brings them in.
    PoolStepsTest() {
        game.PlaneX = -1300;
        game.SubX = -440;
    }

    static Shot& Put(Shot& shot, int x, int y) {
        shot = Shot{static_cast<int16_t>(x), static_cast<int16_t>(y), 0, true};
        return shot;
    }
    // A base that keeps its fire until a test wants it.
    MissilBase& PutBase(int slot, int x, int y, int countdown = 1000) {
        MissilBase& base = game.Bases[slot];
        base = MissilBase{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(countdown), 20, true};
        return base;
    }
    void Passes(int n) {
        for (int i = 0; i < n; ++i) game.Draw();
    }
    int ActiveEnemyShots() const {
        int n = 0;
        for (const Shot& s : game.EnemyShots) n += s.Active ? 1 : 0;
        return n;
    }
};

// ---- What moves while paused and while the banner shows ----

TEST_F(PoolStepsTest, WhatMovesWhilePausedAndWhileTheBannerShows) {
    struct Case {
        const char* name;
        bool paused, banner;
        int bombDY, missileDY, homerDY, packetDY;
    };
    // Bases and explosions go on, and homing missiles follow the plane sideways, in every case.
    const Case cases[] = {
        {"playing", false, false, 6, -8, -2, 2},
        {"paused", true, false, 6, 0, -2, 0},
        {"banner", false, true, 0, 0, 0, 2},
        {"paused with the banner", true, true, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.PlaneX = 100;
        game.PlaneY = 30;
        game.Paused = c.paused;
        game.Banner = {10, "Level 2", c.banner};
        Put(game.Bombs[0], 600, 100);
        Put(game.EnemyShots[0], 300, 300);
        Put(game.Homers[0], 125, 300);  // 25 right of the plane
        PutBase(0, 500, 300, 10);
        game.CreatePacked(700, 1);
        game.PacketY = 200;
        game.Explosions = {};
        game.Spreng(300, 100, false, 0);

        game.Draw();

        EXPECT_EQ(game.Bombs[0].Y, 100 + c.bombDY);
        EXPECT_EQ(game.EnemyShots[0].Y, 300 + c.missileDY);
        EXPECT_EQ(game.Homers[0].Y, 300 + c.homerDY);
        EXPECT_EQ(game.Homers[0].X, 115);
        EXPECT_EQ(game.Bases[0].Y, 304);
        EXPECT_EQ(game.Bases[0].FireCountdown, 9);
        EXPECT_EQ(game.PacketY, 200 + c.packetDY);
        EXPECT_FLOAT_EQ(game.Explosions[0].Frame, 0.5f);
    }
}

// ---- Bombs ----

TEST_F(PoolStepsTest, ABombLeavesOnlyOnceBelowTheScreen) {
    struct Case {
        int y, yAfter;
        bool stays;
    };
    const Case cases[] = {{594, 600, true}, {595, 601, false}, {600, 606, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        Put(game.Bombs[0], 400, c.y);
        game.Draw();
        EXPECT_EQ(game.Bombs[0].Y, c.yAfter);
        EXPECT_EQ(game.Bombs[0].Active, c.stays);
    }
}

TEST_F(PoolStepsTest, ABombHitsTheSubmarineOnlyStrictlyInsideItsEdges) {
    game.SubX = 200;  // the submarine covers 200..375 across, 420..444 down
    struct Case {
        int x, y;  // the bomb's centre after its move
        bool hit;
    };
    const Case cases[] = {
        {208, 435, false}, {209, 435, true},   // SubX + 8
        {375, 435, true},  {376, 435, false},  // SubX + 176
        {300, 428, false}, {300, 429, true},   // SubY + 8
        {300, 444, true},  {300, 445, false},  // SubY + 25
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        game.SubLives = 3;
        game.Explosions = {};
        Put(game.Bombs[0], c.x, c.y - 6);

        game.Draw();

        EXPECT_EQ(game.Bombs[0].Active, !c.hit);
        if (c.hit) {
            EXPECT_EQ(game.SubLives, 2);
            const std::vector<Explosion> e = ActiveExplosions();
            ASSERT_EQ(e.size(), 1u);
            EXPECT_EQ(e[0].X, c.x - 24);
            EXPECT_EQ(e[0].Y, c.y - 50);
            EXPECT_EQ(e[0].Stor, 0);
            EXPECT_FALSE(e[0].NesteLevel);
        } else {
            EXPECT_EQ(game.SubLives, 3);
            EXPECT_TRUE(ActiveExplosions().empty());
        }
    }
}

TEST_F(PoolStepsTest, ABaseBlownUpByABombBurstsHalfItsHeightHigherRoundedToEven) {
    struct Case {
        int baseY, explosionY;
    };
    // Y - 29.5 lies half-way: an even Y gives Y - 30, an odd one Y - 29.
    const Case cases[] = {{90, 60}, {91, 62}, {430, 400}, {431, 402}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseY);
        game.Explosions = {};
        PutBase(0, 400, c.baseY);
        Put(game.Bombs[0], 410, c.baseY + 4);  // below the base's top once it has moved

        game.Draw();

        EXPECT_FALSE(game.Bases[0].Active);
        EXPECT_TRUE(game.Bombs[0].Active);  // a base does not use the bomb up
        const std::vector<Explosion> e = ActiveExplosions();
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].X, 400);
        EXPECT_EQ(e[0].Y, c.explosionY);
    }
}

TEST_F(PoolStepsTest, ABombTakesABaseOnlyStrictlyInsideItsReach) {
    struct Case {
        int x, y;  // the bomb's centre after its move
        bool hit;
    };
    // The base at (400, 300) is taken by a bomb centre between 344 and 480 across and below 300.
    const Case cases[] = {
        {344, 310, false}, {345, 310, true}, {479, 310, true}, {480, 310, false},
        {400, 300, false}, {400, 301, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        PutBase(0, 400, 300);
        Put(game.Bombs[0], c.x, c.y - 6);
        game.Draw();
        EXPECT_EQ(game.Bases[0].Active, !c.hit);
    }
}

TEST_F(PoolStepsTest, ABombOnTheSubmarineStillTakesTheBaseItLiesOver) {
    game.SubX = 200;
    PutBase(0, 280, 430);
    Put(game.Bombs[0], 300, 429);  // 435 after its move: on the submarine and below the base's top

    game.Draw();

    EXPECT_FALSE(game.Bombs[0].Active);
    EXPECT_FALSE(game.Bases[0].Active);
    EXPECT_EQ(game.SubLives, 2);
    // The submarine's explosion first, then the base's.
    EXPECT_EQ(game.Explosions[0].X, 276);
    EXPECT_EQ(game.Explosions[0].Y, 385);
    EXPECT_EQ(game.Explosions[1].X, 280);
    EXPECT_EQ(game.Explosions[1].Y, 400);
}

TEST_F(PoolStepsTest, ABombThatTookABaseFallsOnAndTakesAnother) {
    PutBase(0, 380, 90);
    PutBase(1, 400, 525);  // resting on the floor: it no longer sinks
    Put(game.Bombs[0], 400, 94);

    game.Draw();
    EXPECT_FALSE(game.Bases[0].Active);
    EXPECT_TRUE(game.Bases[1].Active);
    EXPECT_TRUE(game.Bombs[0].Active);

    // After n passes the bomb is at 94 + 6n; it passes below 525 in pass 72 (526), not 71 (520).
    Passes(70);
    EXPECT_EQ(game.Bombs[0].Y, 520);
    EXPECT_TRUE(game.Bases[1].Active);
    Passes(1);
    EXPECT_FALSE(game.Bases[1].Active);
    EXPECT_TRUE(game.Bombs[0].Active);
    const std::vector<Explosion> e = ActiveExplosions();
    ASSERT_EQ(e.size(), 1u);  // the first base's explosion ended long ago
    EXPECT_EQ(e[0].X, 400);
    EXPECT_EQ(e[0].Y, 496);  // 525 - 29.5 rounds to the even 496
}

// ---- Enemy and homing missiles ----

TEST_F(PoolStepsTest, AnEnemyMissileAboveTheTopIsDrawnCutFromYZero) {
    const Surface& picture = *game.Sprites[3];
    struct Case {
        int y, yAfter;
        bool stays;
    };
    // At -10 its rows 10 to 34 show; at -30 its rows 30 to 34 show, then it moves to -38 and is gone. Lower
    // down it is drawn whole at its Y.
    const Case cases[] = {{-10, -18, true}, {-30, -38, false}, {100, 92, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        Put(game.EnemyShots[0], 400, c.y);

        game.Draw();

        const int top = c.y < 0 ? 0 : c.y;
        const int hidden = c.y < 0 ? -c.y : 0;
        for (int row = hidden; row < 35; ++row) {
            for (int col = 0; col < 24; ++col) {
                const uint16_t px = picture.Pixel(col, row);
                ASSERT_EQ(Shown(400 + col, top + row - hidden), px == White ? SkyPixel : px) << col << ", " << row;
            }
        }
        for (int col = 0; col < 24; ++col) ASSERT_EQ(Shown(400 + col, top + 35 - hidden), SkyPixel) << col;
        EXPECT_EQ(game.EnemyShots[0].Y, c.yAfter);
        EXPECT_EQ(game.EnemyShots[0].ClipY, c.yAfter < 0 ? c.yAfter : 0);
        EXPECT_EQ(game.EnemyShots[0].Active, c.stays);
    }
}

TEST_F(PoolStepsTest, AMissileHitsThePlaneOnlyStrictlyInsideItsEdges) {
    game.PlaneX = 300;  // the plane's edges: 300 and 430 across; a missile hits when its Y lies
    game.PlaneY = 100;  // below 100 and no more than its own height lower
    struct Case {
        bool homing;
        int x, y;  // after the move
        bool hit;
    };
    const Case cases[] = {
        {false, 300, 120, false}, {false, 301, 120, true}, {false, 429, 120, true}, {false, 430, 120, false},
        {false, 350, 100, false}, {false, 350, 101, true}, {false, 350, 134, true}, {false, 350, 135, false},
        {true, 300, 120, false},  {true, 301, 120, true},  {true, 429, 120, true},  {true, 430, 120, false},
        {true, 350, 100, false},  {true, 350, 101, true},  {true, 350, 139, true},  {true, 350, 140, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.homing ? "homing " : "enemy ") << c.x << ", " << c.y);
        game.Lives = 10;
        game.Explosions = {};
        Shot& shot = c.homing ? Put(game.Homers[0], c.x, c.y + 2) : Put(game.EnemyShots[0], c.x, c.y + 8);

        game.Draw();

        EXPECT_EQ(shot.Active, !c.hit);
        EXPECT_EQ(game.Lives, c.hit ? 9 : 10);
        const std::vector<Explosion> e = ActiveExplosions();
        if (c.hit) {
            ASSERT_EQ(e.size(), 1u);
            EXPECT_EQ(e[0].X, c.x);  // where the missile was when it hit, before a homing missile's side step
            EXPECT_EQ(e[0].Y, c.y - (c.homing ? 40 : 24));
        } else {
            EXPECT_TRUE(e.empty());
        }
        shot.Active = false;
    }
}

TEST_F(PoolStepsTest, AHomingMissileStepsTenTowardThePlaneAfterTestingBothSides) {
    game.PlaneX = 300;
    game.PlaneY = 30;
    struct Case {
        int offset, offsetAfter;  // of the missile's left edge from PlaneX
    };
    // Less than 10 left: 10 right, then 10 back, as the second test sees it right of the plane.
    const Case cases[] = {{-5, -5}, {5, -5}, {25, 15}, {-15, -5}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        Put(game.Homers[0], 300 + c.offset, 300);
        game.Draw();
        EXPECT_EQ(game.Homers[0].X, 300 + c.offsetAfter);
    }
}

// ---- Bases ----

TEST_F(PoolStepsTest, ABaseFiresWhenItsCountdownRunsOutAndThenEveryTwentiethPass) {
    game.SubFireInterval = 17.5;
    struct Case {
        int countdown, firstFire;
    };
    const Case cases[] = {{1, 1}, {0, 1}, {-4, 1}, {2, 2}, {7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.countdown);
        game.EnemyShots = {};
        game.SubFireCooldown = 3;
        PutBase(0, 400, 524, c.countdown);

        std::vector<int> firedIn;
        for (int pass = 1; pass <= c.firstFire + 20; ++pass) {
            const int before = ActiveEnemyShots();
            game.Draw();
            if (ActiveEnemyShots() > before) firedIn.push_back(pass);
            if (pass == c.firstFire) {
                // Fired after the missiles have moved: it starts at X + 23 and the base's Y.
                EXPECT_EQ(game.EnemyShots[0].X, 423);
                EXPECT_EQ(game.EnemyShots[0].Y, 524);
                EXPECT_EQ(game.SubFireCooldown, 18);  // the submarine's interval, rounded half to even
                EXPECT_EQ(game.Bases[0].FireCountdown, 20);
            }
        }
        EXPECT_EQ(firedIn, (std::vector<int>{c.firstFire, c.firstFire + 20}));
    }
}

TEST_F(PoolStepsTest, ABaseSinksFourAPassToTheFirstYOf521OrMore) {
    struct Case {
        int y, rest, passes;
    };
    const Case cases[] = {{445, 521, 19}, {446, 522, 19}, {518, 522, 1}, {520, 524, 1}, {521, 521, 0}, {530, 530, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        PutBase(0, 400, c.y);
        Passes(c.passes);
        EXPECT_EQ(game.Bases[0].Y, c.rest);
        Passes(5);
        EXPECT_EQ(game.Bases[0].Y, c.rest);
    }
}

// ---- The packet ----

TEST_F(PoolStepsTest, APacketComesIntoViewTwoRowsAPass) {
    const Surface& picture = *game.Sprites[10];
    game.CreatePacked(400, 1);
    // Pass k draws it at PacketY = -16 + 2(k - 1): nothing in the first pass, whole in the ninth.
    for (int pass = 1; pass <= 9; ++pass) {
        SCOPED_TRACE(pass);
        const int rows = 2 * (pass - 1);
        game.Draw();
        for (int col = 0; col < 16; ++col) {
            for (int y = 0; y < rows; ++y) ASSERT_EQ(Shown(400 + col, y), picture.Pixel(col, 16 - rows + y));
            ASSERT_EQ(Shown(400 + col, rows), SkyPixel);
        }
        EXPECT_EQ(game.PacketY, -16 + 2 * pass);
    }
}

TEST_F(PoolStepsTest, EachKindOfPacketCaught) {
    game.PlaneX = 300.5;  // rounds to 300
    game.PlaneY = 100;
    struct Case {
        int16_t type;
        int lives, bombs, lasers;
        bool explosion;
    };
    const Case cases[] = {
        {0, 11, 75, 10, false},  // a life
        {1, 10, 80, 10, false},  // five bombs
        {2, 10, 75, 12, false},  // two lasers
        {3, 9, 75, 10, true},    // bad: a life lost, and it bursts on the plane
        {4, 10, 75, 10, false},  // any other kind does nothing
        {-1, 10, 75, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        game.Lives = 10;
        game.BombsLeft = 75;
        game.LasersLeft = 10;
        game.Explosions = {};
        game.CreatePacked(350, c.type);
        game.PacketY = 110;

        game.Draw();

        EXPECT_FALSE(game.PacketActive);
        EXPECT_EQ(game.Lives, c.lives);
        EXPECT_DOUBLE_EQ(game.BombsLeft, c.bombs);
        EXPECT_EQ(game.LasersLeft, c.lasers);
        const std::vector<Explosion> e = ActiveExplosions();
        if (c.explosion) {
            ASSERT_EQ(e.size(), 1u);
            EXPECT_EQ(e[0].X, 330);  // rounded PlaneX + 30
            EXPECT_EQ(e[0].Y, 69);   // PlaneY - 31
            EXPECT_EQ(e[0].Stor, 0);
            EXPECT_FALSE(e[0].NesteLevel);
        } else {
            EXPECT_TRUE(e.empty());
        }
    }
}

TEST_F(PoolStepsTest, APacketIsCaughtOnlyWhenItOverlapsThePlane) {
    game.PlaneX = 300;  // the plane covers 300..429 across and 100..137 down
    game.PlaneY = 100;
    struct Case {
        int x, y;  // after the move
        bool caught;
    };
    const Case cases[] = {
        {284, 120, false}, {285, 120, true}, {429, 120, true}, {430, 120, false},
        {350, 84, false},  {350, 85, true},  {350, 137, true}, {350, 138, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        game.Lives = 10;
        game.CreatePacked(static_cast<int16_t>(c.x), 0);
        game.PacketY = static_cast<int16_t>(c.y - 2);
        game.Draw();
        EXPECT_EQ(game.PacketActive, !c.caught);
        EXPECT_EQ(game.Lives, c.caught ? 11 : 10);
    }
}

// ---- Explosions ----

TEST_F(PoolStepsTest, AnExplosionLastsUntilItsFramePassesTheLast) {
    struct Case {
        int16_t stor;
        int passes;  // Frame 0 to 14 in halves is 29 passes; 0 to 29 is 59
    };
    const Case cases[] = {{0, 29}, {1, 59}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stor);
        game.Spreng(100, 100, false, c.stor);
        Passes(c.passes - 1);
        EXPECT_TRUE(game.Explosions[0].Active);
        Passes(1);
        EXPECT_FALSE(game.Explosions[0].Active);
    }
}

TEST_F(PoolStepsTest, TheLevelChangeLeavesHigherSlotsForTheNextPass) {
    game.Spreng(100, 100, false, 0);
    game.Spreng(300, 100, true, 0);
    game.Explosions[1].Frame = 14;  // ends in this pass
    game.Spreng(500, 100, false, 0);
    const int flips = platform.Flips;

    game.Draw();

    EXPECT_EQ(game.Level, 2);
    EXPECT_EQ(platform.Flips, flips + 23);  // the banner's 22 and the outer pass's own
    EXPECT_FALSE(game.Explosions[1].Active);
    // Slot 0: once in the outer pass before slot 1, and once in each banner pass.
    EXPECT_FLOAT_EQ(game.Explosions[0].Frame, 0.5f + 22 * 0.5f);
    // Slot 2: only in the banner passes; the outer pass ended its walk at slot 1.
    EXPECT_FLOAT_EQ(game.Explosions[2].Frame, 22 * 0.5f);
}

}  // namespace
}  // namespace sjoslag::testing
