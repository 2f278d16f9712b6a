// SPDX-License-Identifier: MIT
// Tests of the main loop: the keys, the packet and homing timers, the plane's flight and wrap, the crash and the dive.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "game_fixture.h"

namespace sjoslag::testing {
namespace {

class MainLoopTest : public GameTest {
protected:
    // The submarine's missiles stay out of the way unless a test wants them.
    MainLoopTest() { game.NoMissiles = true; }

    // The packet timer has exactly ten seconds left, so no packet (and no random draw) comes.
    void NoPacketYet() { game.NextPacketTime = platform.Ticks + 10000; }
};

TEST_F(MainLoopTest, HoldingPTogglesThePauseOncePerPress) {
    platform.Held = {vk::P};
    Frames(5);
    EXPECT_TRUE(game.Paused);
    EXPECT_TRUE(game.PauseLatch);
    EXPECT_DOUBLE_EQ(game.PlaneX, 0);  // the pause begins in the frame of the press

    platform.Held = {};
    Frames(1);
    EXPECT_TRUE(game.Paused);
    EXPECT_FALSE(game.PauseLatch);

    platform.Held = {vk::P};
    Frames(3);
    EXPECT_FALSE(game.Paused);
    EXPECT_DOUBLE_EQ(game.PlaneX, -24);  // and ends in the frame of the next press
}

TEST_F(MainLoopTest, PIsIgnoredWhileTheConsoleIsOpenAndActsOnceItCloses) {
    platform.Held = {vk::R, vk::J};
    Frames(1);
    ASSERT_TRUE(game.ConsoleOpen);
    ASSERT_TRUE(game.Paused);

    platform.Held = {vk::P};
    Frames(3);
    EXPECT_TRUE(game.Paused);
    EXPECT_FALSE(game.PauseLatch);

    // Enter closes the console and ends the pause at the yield; P is still held in the next frame.
    platform.Type("\r");
    Frames(1);
    EXPECT_FALSE(game.ConsoleOpen);
    EXPECT_FALSE(game.Paused);
    Frames(1);
    EXPECT_TRUE(game.Paused);
    EXPECT_TRUE(game.PauseLatch);
}

TEST_F(MainLoopTest, LosingTheKeyboardPausesARunningGameUntilP) {
    NoPacketYet();
    game.Deactivate();
    EXPECT_TRUE(game.Paused);
    Frames(3);
    EXPECT_DOUBLE_EQ(game.PlaneX, 0);

    // The keyboard comes back and goes again: still paused, and only P goes on.
    game.Deactivate();
    Frames(3);
    EXPECT_TRUE(game.Paused);
    platform.Held = {vk::P};
    Frames(1);
    EXPECT_FALSE(game.Paused);
    EXPECT_DOUBLE_EQ(game.PlaneX, -8);
}

TEST_F(MainLoopTest, LosingTheKeyboardLeavesAGameOverOrAnOpenConsoleAsItWas) {
    game.GameOver = true;
    game.Deactivate();
    EXPECT_FALSE(game.Paused);  // Space still starts a new game at once

    game.GameOver = false;
    platform.Held = {vk::R, vk::J};
    Frames(1);
    ASSERT_TRUE(game.ConsoleOpen);
    platform.Held = {};
    game.Deactivate();
    EXPECT_TRUE(game.Paused);
    EXPECT_TRUE(game.ConsoleOpen);
    platform.Type("\r");  // Enter closes the console and ends its pause, as without the lost keyboard
    Frames(1);
    EXPECT_FALSE(game.Paused);
}

TEST_F(MainLoopTest, LeftAndRightTogetherTurnRightAndUpAndDownCancel) {
    game.PlaneY = 100;
    platform.Held = {vk::Left, vk::Right, vk::Up, vk::Down};
    Frames(1);
    EXPECT_EQ(game.PlaneDir, 1);
    EXPECT_EQ(game.PlaneY, 100);
    EXPECT_DOUBLE_EQ(game.PlaneX, 8);
}

TEST_F(MainLoopTest, UpMovesOnlyWhileThePlaneIsBelowThirty) {
    struct Case {
        int16_t from, to;
    };
    for (const Case c : {Case{30, 30}, Case{31, 27}, Case{34, 30}, Case{35, 31}, Case{100, 96}}) {
        SCOPED_TRACE(c.from);
        game.PlaneY = c.from;
        platform.Held = {vk::Up};
        Frames(1);
        EXPECT_EQ(game.PlaneY, c.to);
    }
}

TEST_F(MainLoopTest, TheFirstFrameDropsAPacketAndAPauseDoesNotStopTheTimer) {
    ASSERT_FALSE(game.PacketActive);
    Frames(1);
    EXPECT_TRUE(game.PacketActive);
    EXPECT_EQ(game.PacketY, -14);  // dropped at -16 and fallen 2 in the frame's pass
    EXPECT_EQ(game.NextPacketTime, 10001);

    platform.Held = {vk::P};
    Frames(1);
    platform.Held = {};
    ASSERT_TRUE(game.Paused);
    game.PacketActive = false;
    platform.Ticks = 10002;  // the pause outlasts the time left
    Frames(3);
    EXPECT_FALSE(game.PacketActive);
    EXPECT_EQ(game.NextPacketTime, 10001);

    platform.Held = {vk::P};
    Frames(1);
    EXPECT_FALSE(game.Paused);
    EXPECT_TRUE(game.PacketActive);
    EXPECT_EQ(game.NextPacketTime, 20002);
}

TEST_F(MainLoopTest, PacketKindAndPlaceComeFromTheTwoDraws) {
    struct Case {
        float r1, r2;
        int16_t x, kind;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 20, 0},
        {0.5f, 0.1666f, 410, 0},         // r2 × 3 just below 0.5
        {0.25f, 0.1667f, 215, 1},        // just above 0.5
        {0.1f, 0.49999997f, 98, 1},      // just below 1.5
        {0.5f, 0.5f, 410, 2},            // exactly 1.5: halves go to the even neighbour
        {0.5f, 0.8333f, 410, 2},         // just below 2.5
        {0.5f, 0.8334f, 410, 3},         // just above 2.5
        {0.5f, 1.0f / 6, 410, 0},        // the draw is single, so r2 × 3 comes to exactly 0.5: even, kind 0
        {0.5f, 5.0f / 6, 410, 2},        // and here to exactly 2.5: kind 2
        {0.99999994f, 0.99999994f, 800, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r2);
        game.NextPacketTime = 0;
        platform.RandomValues = {c.r1, c.r2};
        Frames(1);
        EXPECT_TRUE(platform.RandomValues.empty());
        EXPECT_EQ(game.PacketX, c.x);
        EXPECT_EQ(game.PacketType, c.kind);
    }
}

// The tick count is a signed 32-bit value: negative after some weeks of uptime, and wrapping past its limit.
class PacketTimerTest : public GameTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(PacketTimerTest, DropsOnePacketEveryTenSeconds) {
    platform.Ticks = GetParam();
    platform.TicksPerFrame = 1000;
    std::vector<int> drops;
    for (int frame = 0; frame < 50; ++frame) {
        const int32_t before = game.NextPacketTime;
        game.Frame();
        if (game.NextPacketTime != before) drops.push_back(frame);
    }
    // Ten seconds after a drop the time is not yet past; the frame a second later drops the next.
    EXPECT_EQ(drops, (std::vector<int>{0, 11, 22, 33, 44}));
}

INSTANTIATE_TEST_SUITE_P(TickCounts, PacketTimerTest,
                         ::testing::Values(1, -50000, -20000, std::numeric_limits<int32_t>::max() - 25000,
                                           std::numeric_limits<int32_t>::max() - 5000,
                                           std::numeric_limits<int32_t>::min() + 100),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             const int64_t ticks = info.param;
                             return ticks < 0 ? "minus" + std::to_string(-ticks) : std::to_string(ticks);
                         });

TEST_F(MainLoopTest, AHomingCountdownOfTwoLaunchesInTheSecondFrameThenEveryThousandFrames) {
    game.HomerCountdown = 2;
    std::vector<int> launches;
    for (int frame = 1; frame <= 2100; ++frame) {
        game.Frame();
        if (game.HomerCountdown == 1000) launches.push_back(frame);
        if (frame == 2) {
            EXPECT_TRUE(game.Homers[0].Active);
        }
    }
    EXPECT_EQ(launches, (std::vector<int>{2, 1002, 2002}));
}

TEST_F(MainLoopTest, TheHomingLaunchWaitsAtOneWhileEverySlotIsBusy) {
    for (Shot& h : game.Homers) h = Shot{600, 500, 0, true};
    game.HomerCountdown = 1;
    Frames(3);
    EXPECT_EQ(game.HomerCountdown, 1);
    game.Homers[4].Active = false;
    Frames(1);
    EXPECT_EQ(game.HomerCountdown, 1000);
    EXPECT_TRUE(game.Homers[4].Active);
}

TEST_F(MainLoopTest, ThePlaneWrapsAtBothEdges) {
    struct Case {
        int16_t dir;
        double from, to;
    };
    const Case cases[] = {
        {0, -122, -130},               // exactly at the edge: no wrap yet
        {0, -123, 926},                // past it: out of sight at the right
        {1, 922, 930},
        {1, 923, -126},                // four pixels of it in sight at the left
        {1, 922.00001, 930.00001},     // compared at single precision, this is still 930
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        game.PlaneDir = c.dir;
        game.PlaneX = c.from;
        Frames(1);
        EXPECT_DOUBLE_EQ(game.PlaneX, c.to);
    }
}

TEST_F(MainLoopTest, FlyingBelow336IsFatalWhateverTheLivesAndTheShield) {
    struct Case {
        int16_t y;
        bool down, crashes;
    };
    const Case cases[] = {{336, false, false}, {337, false, true}, {332, true, false}, {334, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        NoPacketYet();
        game.PlaneX = 400;
        game.PlaneY = c.y;
        game.Lives = 10;
        game.Shield = true;
        game.DiveLeft = 0;
        platform.Held.clear();
        if (c.down) platform.Held = {vk::Down};
        Frames(1);
        EXPECT_EQ(game.Lives, c.crashes ? 0 : 10);
        EXPECT_EQ(game.DiveLeft, c.crashes ? 2 : 0);
        EXPECT_FALSE(game.GameOver);
    }
}

TEST_F(MainLoopTest, TheTooLowDiveExplodesEveryFourthFrameAndEndsTheGame) {
    NoPacketYet();
    game.PlaneX = 400;
    game.PlaneY = 337;
    game.Shield = true;
    platform.RandomValues = {0.5f, 0.0f};

    Frames(1);  // the crash: the dive is set up, no explosion yet
    ASSERT_EQ(game.DiveLeft, 2);
    EXPECT_EQ(game.DiveX, 392);
    EXPECT_TRUE(ActiveExplosions().empty());

    Frames(1);  // DiveTimer is 0 after start-up: the first explosion comes at once
    auto active = ActiveExplosions();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].X, 392 + 65);
    EXPECT_EQ(active[0].Y, 337);
    EXPECT_EQ(game.DiveLeft, 1);

    Frames(3);
    EXPECT_EQ(ActiveExplosions().size(), 1u);
    EXPECT_EQ(game.PlaneY, 337);  // a fall speed below 0.5 does not sink the plane
    EXPECT_FALSE(game.GameOver);

    game.GameOverPanel->BltColorFill(game.PanelRect, 0);
    Frames(1);  // the fifth frame: the last small explosion, the big one, and the game is over
    active = ActiveExplosions();
    ASSERT_EQ(active.size(), 3u);
    EXPECT_EQ(active[1].X, 360);
    EXPECT_EQ(active[1].Y, 337);
    EXPECT_EQ(active[1].Stor, 0);
    EXPECT_EQ(active[2].X, 360);
    EXPECT_EQ(active[2].Y, 300);
    EXPECT_EQ(active[2].Stor, 1);
    EXPECT_TRUE(game.GameOver);
    EXPECT_DOUBLE_EQ(game.PlaneX, -1300);
    EXPECT_DOUBLE_EQ(game.FallSpeed, 0);
    // Still below the crash line: a new short dive starts in the same frame, at the parked plane, and the
    // panel is painted again.
    EXPECT_EQ(game.DiveLeft, 2);
    EXPECT_EQ(game.DiveX, -1300);
    EXPECT_EQ(game.GameOverPanel->Pixel(299, 99), SkyPixel);

    // The last explosion left DiveTimer at 3, so the new dive's first explosion comes in its fourth frame.
    Frames(3);
    EXPECT_EQ(game.DiveLeft, 2);
    Frames(1);
    EXPECT_EQ(game.DiveLeft, 1);

    platform.Held = {vk::Space};
    Frames(1);
    EXPECT_FALSE(game.GameOver);
    EXPECT_EQ(game.Lives, 10);
}

TEST_F(MainLoopTest, TheCrashIsFeltOnceThoughAPlaneLeftLowCrashesAgainAndAgain) {
    NoPacketYet();
    game.PlaneX = 400;
    game.PlaneY = 337;
    game.Lives = 5;
    Frames(1);  // too low: the plane is hit and the dive starts
    EXPECT_EQ(platform.PlaneHits, std::vector<bool>{false});
    Frames(4);
    EXPECT_FALSE(game.GameOver);
    Frames(1);  // the dive's last explosion: the crash
    EXPECT_TRUE(game.GameOver);
    EXPECT_EQ(platform.PlaneHits, (std::vector<bool>{false, true}));

    // The parked plane is still below the line: it dives and crashes every nine frames while the game is over.
    Frames(40);
    int crashes = 0;
    for (const Explosion& e : ActiveExplosions()) crashes += e.Stor == 1 ? 1 : 0;
    EXPECT_GE(crashes, 4);
    EXPECT_EQ(platform.PlaneHits, (std::vector<bool>{false, true}));
}

TEST_F(MainLoopTest, ADiveEndsAfterItsLastExplosionOrBelowTheSea) {
    struct Case {
        const char* name;
        int16_t diveLeft, diveTimer, planeY;
        size_t explosions;  // small and big together
        bool over;
        int16_t diveLeftAfter;
    };
    const Case cases[] = {
        {"last explosion", 1, 0, 100, 2, true, 0},
        {"at 400, not yet below", 20, 2, 400, 0, false, 20},
        {"below 400", 20, 2, 401, 1, true, 2},  // ends, and the crash line starts a new one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Explosion& e : game.Explosions) e.Active = false;
        NoPacketYet();
        game.GameOver = false;
        game.Lives = 0;
        game.PlaneX = 200;
        game.PlaneDir = 1;
        game.PlaneY = c.planeY;
        game.DiveLeft = c.diveLeft;
        game.DiveTimer = c.diveTimer;
        game.FallSpeed = 0;
        platform.RandomValues = {0.0f};
        Frames(1);
        const auto active = ActiveExplosions();
        EXPECT_EQ(active.size(), c.explosions);
        EXPECT_EQ(game.GameOver, c.over);
        EXPECT_EQ(game.DiveLeft, c.diveLeftAfter);
        if (c.over) {
            EXPECT_EQ(active.back().Stor, 1);
            EXPECT_EQ(active.back().X, 200);
            EXPECT_EQ(active.back().Y, 300);
            EXPECT_DOUBLE_EQ(game.PlaneX, -1300);
            EXPECT_DOUBLE_EQ(game.FallSpeed, 0);
        } else {
            EXPECT_DOUBLE_EQ(game.PlaneX, 208);
            EXPECT_EQ(game.DiveTimer, 1);
        }
    }
}

TEST_F(MainLoopTest, TheDivingPlaneSinksByItsRoundedFallSpeed) {
    struct Case {
        int16_t from;
        double fallSpeed;  // before the frame adds its 0.1
        int16_t to;
    };
    const Case cases[] = {
        {101, 0.3, 101},  // 0.4: not at all
        {101, 0.4, 102},  // 0.5 from an odd height: 101.5 goes to the even 102
        {102, 0.4, 102},  // 102.5 goes to the even 102
        {102, 0.5, 103},  // 0.6: one pixel
        {102, 1.4, 104},  // 1.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fallSpeed);
        NoPacketYet();
        game.Lives = 0;
        game.DiveLeft = 5;
        game.DiveTimer = 2;
        game.PlaneY = c.from;
        game.FallSpeed = c.fallSpeed;
        Frames(1);
        EXPECT_EQ(game.PlaneY, c.to);
    }
}

TEST_F(MainLoopTest, WhileTheGameIsOverTheKeysActAndThePlaneStaysParked) {
    game.GameOver = true;
    game.Lives = 0;
    game.PlaneX = -1300;
    game.PlaneY = 100;
    platform.Held = {vk::Right, vk::Down, vk::Ctrl, vk::Shift};
    Frames(1);
    EXPECT_EQ(game.PlaneDir, 1);
    EXPECT_EQ(game.PlaneY, 104);
    EXPECT_DOUBLE_EQ(game.PlaneX, -1300);
    EXPECT_EQ(game.BombsLeft, 74);
    EXPECT_EQ(game.LasersLeft, 9);
    EXPECT_TRUE(game.PacketActive);
    EXPECT_DOUBLE_EQ(game.SubX, 1);

    platform.Held = {vk::Left};
    Frames(20);
    EXPECT_EQ(game.PlaneDir, 0);
    EXPECT_DOUBLE_EQ(game.PlaneX, -1300);
    EXPECT_DOUBLE_EQ(game.SubX, 21);
    EXPECT_TRUE(game.GameOver);
}

TEST_F(MainLoopTest, SpaceStartsANewGameOnlyWhenTheGameIsOver) {
    game.Level = 5;
    game.Lives = 3;
    platform.Held = {vk::Space};
    Frames(1);
    EXPECT_EQ(game.Level, 5);
    EXPECT_EQ(game.Lives, 3);

    game.GameOver = true;
    game.PlaneX = -1300;
    Frames(1);
    EXPECT_FALSE(game.GameOver);
    EXPECT_EQ(game.Level, 1);
    EXPECT_EQ(game.Lives, 10);
    EXPECT_DOUBLE_EQ(game.PlaneX, -8);  // the new game's plane flies in the same frame
}

TEST_F(MainLoopTest, TheLaserCooldownFollowsTheBombReload) {
    struct Case {
        double reload;
        int16_t cooldown;
    };
    for (const Case c : {Case{40, 50}, Case{5, 15}}) {
        SCOPED_TRACE(c.reload);
        game.BombReload = c.reload;
        game.LasersLeft = 10;
        game.LaserCooldown = 0;
        game.LaserActive = false;
        game.PlaneY = 100;
        platform.Held = {vk::Shift};
        Frames(1);
        EXPECT_EQ(game.LasersLeft, 9);
        EXPECT_TRUE(game.LaserActive);
        EXPECT_EQ(game.LaserCooldown, c.cooldown);
        // The beam starts the plane's width (130) below its top, and the frame's pass has moved it 50.
        EXPECT_EQ(game.LaserY, 100 + 130 + 50);

        int frames = 0;
        while (game.LasersLeft == 9 && frames < 100) {
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(frames, c.cooldown);
    }

    game.LasersLeft = 0;
    game.LaserCooldown = 0;
    game.LaserActive = false;
    Frames(1);
    EXPECT_EQ(game.LasersLeft, 0);
    EXPECT_FALSE(game.LaserActive);
}

TEST_F(MainLoopTest, PositionsBeyondSixteenBitsStopAtTheLimit) {
    game.PlaneY = 32765;
    platform.Held = {vk::Down, vk::Ctrl};
    EXPECT_NO_THROW(Frames(30));
    EXPECT_EQ(game.PlaneY, 32767);
    EXPECT_EQ(game.Lives, 0);  // far too low: crashed
    EXPECT_TRUE(game.GameOver);

    game.PlaneX = -1e7;  // parked far out, as a console move can leave it
    game.DiveLeft = 0;
    EXPECT_NO_THROW(Frames(1));
    EXPECT_EQ(game.DiveX, -32768);
    EXPECT_NO_THROW(Frames(5));
}

// The game reads the client size in three places: the packet's drop, the plane's right edge and the dive's crash
// line. Whatever size a platform answers, the same rules hold and no sum overflows (the sanitized build would
// stop at one).
TEST_F(MainLoopTest, AnyClientSizeFollowsTheRulesWithoutOverflow) {
    struct Case {
        const char* name;
        int width, height;
        int16_t packetX;  // 20 + 0.5 × (width − 20), held to 16 bits
        double planeX;    // flying right from 900: on to 908, or wrapped to −126 past the right edge
        bool crashed;     // the dive ends below the client height less 200; the plane is parked at −1300
    };
    const Case cases[] = {
        {"the usual window", 800, 600, 410, 908, false},
        {"the widest", INT32_MAX, 600, 32767, 908, false},
        {"the narrowest", INT32_MIN, 600, -32768, -126, false},
        {"no width", 0, 600, 10, -126, false},
        {"the highest", 800, INT32_MAX, 410, 908, false},
        {"the lowest", 800, INT32_MIN, 410, -1300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.Width = c.width;
        platform.Height = c.height;
        game.NextPacketTime = 0;
        platform.RandomValues = {0.5f, 0.0f};
        game.GameOver = false;
        game.PlaneDir = 1;
        game.PlaneX = 900;
        game.PlaneY = 100;
        game.DiveLeft = 20;
        game.DiveTimer = 2;
        game.FallSpeed = 0;
        Frames(1);
        EXPECT_EQ(game.PacketX, c.packetX);
        EXPECT_DOUBLE_EQ(game.PlaneX, c.planeX);
        EXPECT_EQ(game.GameOver, c.crashed);
    }
}

// Escape ends the program in every state, before anything else of the frame runs.
struct EscapeCase {
    const char* name;
    bool paused, console, gameOver;
};
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class EscapeTest : public GameTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeTest, EndsTheProgram) {
    const EscapeCase& c = GetParam();
    game.Paused = c.paused;
    game.ConsoleOpen = c.console;
    game.GameOver = c.gameOver;
    platform.Held = {vk::Escape, vk::Down};
    const int flips = platform.Flips;
    EXPECT_TRUE(Ends([&] { game.Frame(); }));
    EXPECT_EQ(platform.Flips, flips);
    EXPECT_EQ(game.PlaneY, 30);
}

INSTANTIATE_TEST_SUITE_P(States, EscapeTest,
                         ::testing::Values(EscapeCase{"playing", false, false, false},
                                           EscapeCase{"paused", true, false, false},
                                           EscapeCase{"console", true, true, false},
                                           EscapeCase{"gameover", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sjoslag::testing
