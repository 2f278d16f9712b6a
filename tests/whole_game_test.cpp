// SPDX-License-Identifier: MIT
// Two whole games played headless from start-up: three bomb hits up to level 2, and a plane shot down to game over.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "game_fixture.h"

namespace sjoslag::testing {
namespace {

class WholeGameTest : public GameTest {
protected:
    // Plays main-loop frames up to and including frame `last` (the first frame after start-up is frame 1),
    // holding in each frame the keys that `keys` names for it.
    void PlayTo(int last) {
        while (frame < last) {
            ++frame;
            platform.Held = keys ? keys(frame) : std::set<int>{};
            game.Frame();
        }
    }

    int frame = 0;
    std::function<std::set<int>(int)> keys;
};

// The plane flies left from a new game and never turns; Ctrl is held only in frames 109, 228 and 346.
//
// The plane: PlaneX goes 0, -8, ... -128 (frame 16); after frame 17 it is -136 < -130 and wraps to 926. From
// there it loses 8 a frame: after frame 149 it is exactly -130, not past the edge, and after frame 150 it wraps
// again, so it wraps in frames 17, 150 and 283, every 133 frames.
// A bomb dropped in frame f starts at rounded (PlaneX + 65) with PlaneX as the frame before left it, and at
// Y = 30 + 38 = 68; the Draw of frame f already moves it, so after frame f + n - 1 it is at 68 + 6n.
// It is on the submarine's height (Y - 8 > 420 and Y < 445) first at n = 61 (434; at n = 60, 428 - 8 is not
// above 420): in frame f + 60, when the submarine, at 1 a frame from 0, is at SubX = f + 60.
//   f = 109: PlaneX 926 - 8 * (108 - 17) = 198, bomb X 263; frame 169: 263 - 8 > 169 and 263 < 345: hit.
//   f = 228: PlaneX 926 - 8 * (227 - 150) = 310, bomb X 375; frame 288: 367 > 288 and 375 < 464: hit.
//   f = 346: PlaneX 926 - 8 * (345 - 283) = 430, bomb X 495; frame 406: 487 > 406 and 495 < 582: hit.
// The cooldown of 40 is long over between the drops.
TEST_F(WholeGameTest, ThreeBombHitsSinkTheSubmarineAndLevelTwoBegins) {
    game.NoMissiles = true;  // the console's cheat: the submarine does not fire back in this game
    // The first frame drops a packet (the timer starts at 0): x = 20 + 0.5 * 780 = 410, kind 0.75 -> 1, five
    // bombs. The ticks stand still, so it is the only one. It falls 2 a frame from -16 and is at the plane's
    // height (above 68, below 14 + 16) only in frames 16 to 41, when the plane is at -128 or 734..926: never
    // over x 410, so it is not caught.
    platform.RandomValues = {0.5f, 0.25f};
    const std::set<int> drops{109, 228, 346};
    keys = [&](int f) { return drops.count(f) != 0 ? std::set<int>{vk::Ctrl} : std::set<int>{}; };
    const int flips = platform.Flips;

    PlayTo(1);
    EXPECT_TRUE(game.PacketActive);
    EXPECT_EQ(game.PacketX, 410);
    EXPECT_EQ(game.PacketType, 1);

    PlayTo(109);
    EXPECT_TRUE(game.Bombs[0].Active);
    EXPECT_EQ(game.Bombs[0].X, 263);
    EXPECT_EQ(game.Bombs[0].Y, 74);

    PlayTo(168);
    EXPECT_EQ(game.SubLives, 3);
    PlayTo(169);
    EXPECT_EQ(game.SubLives, 2);
    EXPECT_FALSE(game.Bombs[0].Active);
    EXPECT_EQ(game.Explosions[0].X, 239);  // 263 - 24, 434 - 50
    EXPECT_EQ(game.Explosions[0].Y, 384);

    PlayTo(287);
    EXPECT_EQ(game.SubLives, 2);
    PlayTo(288);
    EXPECT_EQ(game.SubLives, 1);

    PlayTo(405);
    EXPECT_EQ(game.SubLives, 1);
    EXPECT_DOUBLE_EQ(game.SubX, 405);
    // Frame 406: the bomb's explosion takes slot 0 (the earlier ones have long played out), then the four
    // along the submarine at y 395 follow, the first carrying the level change; the submarine goes to -440.
    PlayTo(406);
    EXPECT_EQ(game.SubLives, 3);
    EXPECT_DOUBLE_EQ(game.SubX, -440);
    const std::pair<int, int> expected[] = {{471, 384}, {406, 395}, {456, 395}, {506, 395}, {556, 395}};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(game.Explosions[k].Active);
        EXPECT_EQ(game.Explosions[k].X, expected[k].first);
        EXPECT_EQ(game.Explosions[k].Y, expected[k].second);
        EXPECT_EQ(game.Explosions[k].NesteLevel, k == 1);
    }
    EXPECT_FALSE(game.Explosions[5].Active);
    EXPECT_DOUBLE_EQ(game.BombsLeft, 72);

    // The explosions started in frame 406 are advanced in that frame's pass too; their 29th pass is in frame
    // 434, where the one in slot 1 ends and the banner runs inside the pass.
    PlayTo(433);
    EXPECT_EQ(game.Level, 1);
    EXPECT_TRUE(game.Explosions[1].Active);
    EXPECT_EQ(platform.Flips, flips + 433);

    std::vector<std::pair<bool, int>> atYields;  // the banner as each yield finds it
    platform.OnYield = [&] { atYields.emplace_back(game.Banner.Visible, game.Banner.FontSize); };
    PlayTo(434);
    platform.OnYield = nullptr;

    EXPECT_EQ(game.Level, 2);
    EXPECT_DOUBLE_EQ(game.SubSpeed, 1.5);
    EXPECT_DOUBLE_EQ(game.SubFireInterval, 19.75);
    EXPECT_EQ(platform.Flips, flips + 434 + 22);  // the 22 banner passes flip as well
    ASSERT_EQ(atYields.size(), 23u);               // 22 banner steps, then the main loop's own yield
    for (int i = 0; i < 22; ++i) EXPECT_EQ(atYields[i], std::make_pair(true, 7 + 3 * i));
    EXPECT_EQ(atYields[22], std::make_pair(false, 10));
    for (const Explosion& e : game.Explosions) EXPECT_FALSE(e.Active);  // slots 2 to 4 ended in the banner
    for (const Shot& b : game.Bombs) EXPECT_FALSE(b.Active);

    // The submarine stood still through the banner at -440 + 28 and now moves at its new speed.
    PlayTo(435);
    EXPECT_DOUBLE_EQ(game.SubX, -412 + 1.5);
}

// The plane, with two lives, holds its place by turning each frame: Right in odd frames, Left in even ones, from
// PlaneX 100, so the main loop's Draw sees it at 108 in odd frames and 100 in even ones, always at Y 30.
// The submarine (SubX = frame number) fires in frame 1 (its cooldown starts at 0) and every 20 frames after,
// at x = SubX + 146: 147, 167, 187, ... A missile fired in frame f is at 420 - 8m after its m-th pass (frame
// f + m - 1); it is at the plane's height (Y > 30 and Y - 35 < 30) first at m = 45, Y = 60, in frame f + 44,
// an odd frame, with the plane at 108..238 across. So the missiles of frames 1, 21 and 41 hit in frames 45, 65
// and 85: the first two take the two lives and the third starts the dive. Missiles fired from frame 101 on lie
// right of x 238 and never hit.
//
// The dive starts in frame 86 with DiveTimer 0 (no dive before it since start-up), so its explosions come in
// frames 86, 90, ..., the 25th in frame 86 + 96 = 182, which ends it. The player holds Up through the dive: the
// fall speed grows by 0.1 a frame and Up takes back 4 while the plane is below 30, so the plane is still only
// at about 190 at the end, short of the crash line (400) and of the too-low line (336), and the dive runs its
// full length.
TEST_F(WholeGameTest, ShotDownThePlaneDivesAndSpaceStartsANewGame) {
    game.Lives = 2;
    game.PlaneX = 100;
    // The first frame's packet falls at x 410, far right of the plane, and is never caught.
    platform.RandomValues = {0.5f, 0.25f};
    int draws = 0;  // each dive explosion draws one number; 0.5 puts it at DiveX + 65
    platform.RandomSource = [&] {
        ++draws;
        return 0.5f;
    };
    keys = [](int f) {
        std::set<int> held{f % 2 == 1 ? vk::Right : vk::Left};
        if (f >= 86) held.insert(vk::Up);
        return held;
    };

    PlayTo(44);
    EXPECT_EQ(game.Lives, 2);
    PlayTo(45);
    EXPECT_EQ(game.Lives, 1);
    PlayTo(65);
    EXPECT_EQ(game.Lives, 0);
    PlayTo(84);
    EXPECT_EQ(game.DiveLeft, 0);
    PlayTo(85);
    EXPECT_EQ(game.DiveLeft, 25);
    EXPECT_EQ(game.DiveX, 108);
    EXPECT_EQ(game.DiveY, 30);
    EXPECT_FALSE(game.GameOver);

    PlayTo(86);
    EXPECT_EQ(game.DiveLeft, 24);
    EXPECT_EQ(draws, 1);

    PlayTo(181);
    EXPECT_EQ(game.DiveLeft, 1);
    EXPECT_FALSE(game.GameOver);

    PlayTo(182);
    EXPECT_EQ(draws, 25);
    EXPECT_TRUE(game.GameOver);
    EXPECT_EQ(game.DiveLeft, 0);
    EXPECT_DOUBLE_EQ(game.PlaneX, -1300);
    EXPECT_LE(game.PlaneY, 336);
    bool crash = false;  // the big explosion on the sea, at the plane's last x (108 after odd frame 181)
    for (const Explosion& e : game.Explosions) crash |= e.Active && e.Stor == 1 && e.X == 108 && e.Y == 300;
    EXPECT_TRUE(crash);

    // The panel shows at (250, 150). Nothing lies over it in this frame: the dive's explosions end left of
    // x 245, the crash's lies below y 300, the missiles in the air are at y 92..126 (fired in frame 141),
    // 252..286 (frame 161) and 412.. (frame 181), and the packet has fallen to y 346.
    const Surface& panel = *game.GameOverPanel;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 300; ++x) ASSERT_EQ(Shown(250 + x, 150 + y), panel.Pixel(x, y)) << x << ", " << y;
    }

    // Space: a new game, and the panel is gone. Its right part (from panel column 110, screen x 360) is then
    // plain sky: the missile of frame 161 reaches up into the panel's rows, but only at x 307..330.
    keys = [](int) { return std::set<int>{vk::Space}; };
    PlayTo(183);
    EXPECT_FALSE(game.GameOver);
    EXPECT_EQ(game.Level, 1);
    EXPECT_EQ(game.Lives, 10);
    EXPECT_DOUBLE_EQ(game.PlaneX, -8);  // NewGame's 0, then one step left
    EXPECT_EQ(game.PlaneY, 30);
    int textPixels = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 110; x < 300; ++x) {
            textPixels += panel.Pixel(x, y) != SkyPixel ? 1 : 0;
            ASSERT_EQ(Shown(250 + x, 150 + y), SkyPixel) << x << ", " << y;
        }
    }
    EXPECT_GT(textPixels, 0);  // that part of the panel does hold some of its text
}

}  // namespace
}  // namespace sjoslag::testing
