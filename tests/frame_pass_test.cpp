// SPDX-License-Identifier: MIT
// Tests of the frame pass's scene, read from the pixels of the shown frame: sky, sea, strip, counters, console,
// plane and submarine at the edges, shield, panel, laser and banner; and what the laser beam hits.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game_fixture.h"

namespace sjoslag::testing {
namespace {

// White marks the plane sprite's see-through pixels: ThePlaneIsCutAtTheScreenEdges expects sky
// wherever the sprite holds this value.
constexpr uint16_t White = 0xFFFF;
constexpr uint16_t Black = PixelFromColor(0);
constexpr uint16_t DarkBlue = PixelFromColor(0xC00000);
constexpr uint16_t Blue = PixelFromColor(0xFF0000);
constexpr uint16_t Red = PixelFromColor(255);
constexpr uint16_t Cyan = PixelFromColor(0xFFFF00);
constexpr uint16_t Grey = PixelFromColor(0x808080);

// Helpers over GameTest's Shown, which reads back one pixel of the shown frame, so whole areas can
// be compared between two draws.
class FramePassTest : public GameTest {
protected:
    // The shown pixels of a rectangle, row by row.
    std::vector<uint16_t> Snapshot(int left, int top, int right, int bottom) const {
        // Right and bottom are exclusive, so the vector holds (right − left) × (bottom − top)
        // pixels in row order.
        std::vector<uint16_t> pixels;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) pixels.push_back(Shown(x, y));
        }
        return pixels;
    }

    // Counts the pixels in the half-open rectangle equal to one value; the banner test uses it to
    // prove a colour is present or wholly absent.
    int CountShown(int left, int top, int right, int bottom, uint16_t pixel) const {
        int n = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) n += Shown(x, y) == pixel;
        }
        return n;
    }
};

TEST_F(FramePassTest, SkySeaAndStrip) {
    game.Draw();
    EXPECT_EQ(Shown(600, 300), SkyPixel);
    EXPECT_EQ(Shown(799, 0), SkyPixel);
    EXPECT_EQ(Shown(400, 399), SkyPixel);
    // The sea box: a two-pixel outline in dark blue, filled blue, its lowest rows under the strip.
    EXPECT_EQ(Shown(600, 400), DarkBlue);
    EXPECT_EQ(Shown(600, 401), DarkBlue);
    EXPECT_EQ(Shown(0, 460), DarkBlue);
    EXPECT_EQ(Shown(799, 460), DarkBlue);
    // The sea's fill runs from just under the two outline rows down to row 515, where the strip
    // begins.
    for (int y = 402; y < 516; ++y) EXPECT_EQ(Shown(600, y), Blue) << y;

    const Surface& strip = *game.Sprites[7];
    // Rows 516 to 599 must copy sprite 7 pixel for pixel across the full 800 columns, apart from
    // the counters' columns.
    for (int y = 0; y < 84; ++y) {
        for (int x = 0; x < 800; ++x) {
            if (x >= 60 && x < 140) continue;  // the counters
            ASSERT_EQ(Shown(x, 516 + y), strip.Pixel(x, y)) << x << "," << y;
        }
    }
}

TEST_F(FramePassTest, CountersShowLivesLasersAndBombs) {
    const Surface& strip = *game.Sprites[7];
    // Pixels of the counters' dark blue where the strip itself has another colour.
    auto ink = [&](int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y) {
            // Dark blue already in the strip's art does not count, so only pixels that the
            // counters themselves drew are counted.
            for (int x = 60; x < 140; ++x) n += Shown(x, y) == DarkBlue && strip.Pixel(x, y - 516) != DarkBlue;
        }
        return n;
    };
    game.Draw();
    // The three counter rows, each 15 pixels high: lives from 520, then 549 and 577 for the other
    // two counters.
    EXPECT_GT(ink(520, 535), 0);
    EXPECT_GT(ink(549, 564), 0);
    EXPECT_GT(ink(577, 592), 0);
    const auto tenLives = Snapshot(60, 516, 140, 600);

    game.Lives = 7;
    game.Draw();
    const auto sevenLives = Snapshot(60, 516, 140, 600);
    int differing = 0;
    for (size_t i = 0; i < tenLives.size(); ++i) {
        if (tenLives[i] == sevenLives[i]) continue;
        ++differing;
        // The snapshot is 80 pixels wide, so index i lies on row i / 80; for example i = 400 is
        // row 5, screen y 521.
        const int y = 516 + static_cast<int>(i / 80);
        EXPECT_TRUE(y >= 520 && y < 549) << y;  // only the lives row changes
    }
    EXPECT_GT(differing, 0);
}

TEST_F(FramePassTest, ThePlaneIsCutAtTheScreenEdges) {
    // The sprite used is Sprites[dir]; screenX is where the first visible sprite column lands,
    // firstColumn is the first column not cut off, and columns is how many are shown.
    struct Case {
        double x;
        int16_t dir;
        int screenX, firstColumn, columns;
    };
    // Halves round to even: −10.5 cuts 10 columns, leaving 120, while −11.5 cuts 12; a plane at
    // −130 or less, or at 800, shows nothing.
    const Case cases[] = {
        {300, 0, 300, 0, 130},
        {300, 1, 300, 0, 130},
        {-10.5, 0, 0, 10, 120},  // 10.5 rounds to 10: columns 10 to 129 at x = 0
        {-10.7, 0, 0, 11, 119},
        {-11.5, 0, 0, 12, 118},  // 11.5 rounds to 12
        {750.3, 0, 750, 0, 50},  // 49.7 rounds to 50 columns, its right edge on 800
        {-130, 0, 0, 0, 0},
        {-131, 0, 0, 0, 0},
        {800, 0, 0, 0, 0},
    };
    const int top = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        game.PlaneX = c.x;
        game.PlaneDir = c.dir;
        game.PlaneY = top;
        game.Draw();
        const Surface& plane = *game.Sprites[c.dir];
        int expectedInk = 0;
        for (int r = 0; r < 38; ++r) {
            for (int col = c.firstColumn; col < c.firstColumn + c.columns; ++col) {
                const uint16_t p = plane.Pixel(col, r);
                // A white sprite pixel is not drawn, so the sky stays there and the pixel does not
                // count as ink.
                const uint16_t expected = p == White ? SkyPixel : p;
                expectedInk += expected != SkyPixel;
                ASSERT_EQ(Shown(c.screenX + col - c.firstColumn, top + r), expected) << col << "," << r;
            }
        }
        // Nothing else of the plane anywhere in its rows.
        int ink = 0;
        // Scanning the full width of the plane's 38 rows catches any column drawn outside the
        // expected cut.
        for (int y = top; y < top + 38; ++y) {
            for (int x = 0; x < 800; ++x) ink += Shown(x, y) != SkyPixel;
        }
        EXPECT_EQ(ink, expectedInk);
        // A visible case must leave some ink, so it cannot pass just because everything is sky.
        if (c.columns > 0) {
            EXPECT_GT(ink, 0);
        }
    }
}

TEST_F(FramePassTest, TheSubmarineComesIntoViewColumnByColumn) {
    struct Case {
        double x;
        int screenX, firstColumn, columns;
    };
    // Sprite 2 is 176 wide: at −175 only its last column shows at x 0, at −170.5 the 170 cut
    // columns leave 6, and at 700 the right edge stops 100 columns in.
    const Case cases[] = {
        {-440, 0, 0, 0},  {-177, 0, 0, 0},     {-176, 0, 0, 0},    {-175, 0, 175, 1},
        {-100, 0, 100, 76}, {-170.5, 0, 170, 6}, {300, 300, 0, 176}, {700, 700, 0, 100},
    };
    const Surface& sub = *game.Sprites[2];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        game.SubX = c.x;
        game.Draw();
        for (int r = 0; r < 25; ++r) {
            // Every pixel of the submarine's 25 rows from y 420 that falls outside its shown
            // columns must stay the sea's blue.
            for (int x = 2; x < 798; ++x) {  // inside the sea's outline
                const int col = x - c.screenX + c.firstColumn;
                const bool shown = x >= c.screenX && x < c.screenX + c.columns;
                ASSERT_EQ(Shown(x, 420 + r), shown ? sub.Pixel(col, r) : Blue) << x << "," << r;
            }
            if (c.columns > 0) {
                ASSERT_EQ(Shown(c.screenX, 420 + r), sub.Pixel(c.firstColumn, r));
            }
        }
    }
}

TEST_F(FramePassTest, TheShieldBoxIsOutlinedInTheForeColourInForce) {
    game.PlaneX = 300;
    game.PlaneY = 100;
    game.Draw();
    // The plane's area inside the outline without the shield, later compared after the shield is
    // drawn.
    const auto inside = Snapshot(302, 102, 428, 136);

    struct Case {
        bool console;
        uint16_t outline;
    };
    for (const Case c : {Case{false, DarkBlue}, Case{true, Black}}) {
        SCOPED_TRACE(c.console);
        game.Shield = true;
        game.ConsoleOpen = c.console;
        game.Draw();
        for (int y = 100; y < 138; ++y) {
            for (int x = 300; x < 430; ++x) {
                // The outline is the outer two pixels of the 130 × 38 box from (300, 100), the
                // plane's own size.
                const bool edge = x < 302 || x >= 428 || y < 102 || y >= 136;
                if (edge) {
                    ASSERT_EQ(Shown(x, y), c.outline) << x << "," << y;
                }
            }
        }
        EXPECT_EQ(Snapshot(302, 102, 428, 136), inside);  // not filled: the plane shows through
    }
}

TEST_F(FramePassTest, TheConsoleBoxWithAndWithoutText) {
    const Surface& box = *game.Sprites[9];
    game.ConsoleOpen = true;
    game.Draw();
    for (int y = 0; y < 29; ++y) {
        for (int x = 0; x < 211; ++x) ASSERT_EQ(Shown(x, y), box.Pixel(x, y)) << x << "," << y;
    }

    game.ConsoleText = "no_bases";
    // Text may only change pixels to black, and only from column 7 and row 6 of the box; the box's
    // own pixels stay everywhere else.
    game.Draw();
    int text = 0;
    for (int y = 0; y < 29; ++y) {
        for (int x = 0; x < 211; ++x) {
            if (Shown(x, y) == box.Pixel(x, y)) continue;
            ++text;
            EXPECT_EQ(Shown(x, y), Black) << x << "," << y;  // the text is black, its cell left untouched
            EXPECT_TRUE(x >= 7 && y >= 6) << x << "," << y;
        }
    }
    EXPECT_GT(text, 0);
}

TEST_F(FramePassTest, TheGameOverPanelLiesOverTheBombs) {
    game.Lives = 0;
    game.Level = 3;
    game.Lose(false);
    game.GameOver = true;
    // The panel covers 300 × 100 from (250, 150), so the first bomb lies under it and the second,
    // at x 600, lies outside.
    game.Bombs[0] = Shot{400, 200, 0, true};  // under the panel
    game.Bombs[1] = Shot{600, 200, 0, true};  // beside it
    game.Draw();
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 300; ++x) {
            ASSERT_EQ(Shown(250 + x, 150 + y), game.GameOverPanel->Pixel(x, y)) << x << "," << y;
        }
    }
    // The bomb outside the panel is still drawn, in grey.
    EXPECT_EQ(Shown(600, 200), Grey);
}

TEST_F(FramePassTest, TheLaserBeamIsRedFromThePlanesMiddle) {
    game.PlaneX = 300;
    game.PlaneY = 100;
    game.LaserActive = true;
    game.LaserY = 200;
    game.Draw();
    // Drawing moves the beam's end 50 pixels down, from 200 to 250, before it is drawn.
    EXPECT_EQ(game.LaserY, 250);
    // Red runs down column PlaneX + 65 to just above the new end; y 260, past the end, stays sky.
    for (int y = 140; y < 250; ++y) EXPECT_EQ(Shown(365, y), Red) << y;
    EXPECT_EQ(Shown(365, 260), SkyPixel);
    // Three pixels wide, centred on the plane's middle.
    std::vector<int> redColumns;
    for (int x = 0; x < 800; ++x) {
        if (Shown(x, 200) == Red) redColumns.push_back(x);
    }
    EXPECT_EQ(redColumns, (std::vector<int>{364, 365, 366}));
}

TEST_F(FramePassTest, TheBannerIsRedWhileABeamFlies) {
    game.BackBuffer->SetFontBackColor(0xFFFF00);  // as the level step sets it
    game.Banner.Text = "Level 3";
    game.Banner.FontSize = 40;
    game.Banner.Visible = true;

    struct Case {
        bool laser;
        uint16_t ink, notInk;
    };
    // Without a beam the banner text is black and no red appears in its area; with a beam it is
    // red and no black appears.
    for (const Case c : {Case{false, Black, Red}, Case{true, Red, Black}}) {
        SCOPED_TRACE(c.laser);
        game.LaserActive = c.laser;
        game.LaserY = 100;
        game.Draw();
        // The banner's cell starts at (400 - 2 × 40, 280) and is filled cyan.
        EXPECT_EQ(Shown(320, 280), Cyan);
        EXPECT_GT(CountShown(320, 280, 800, 400, c.ink), 0);
        EXPECT_EQ(CountShown(320, 280, 800, 400, c.notInk), 0);
    }
}

TEST_F(FramePassTest, TheLaserHitsWhenThePlanesLeftEdgeIsOverTheSubmarine) {
    struct Case {
        // The hit depends on PlaneX, the plane's left edge, and not on where the beam is drawn:
        // offsets 1 to 175 hit, while 0 and 176 miss.
        double planeOffset;  // PlaneX − SubX
        int16_t laserY;      // before the pass adds its 50
        // After the pass adds 50 the end must pass row 420, the submarine's top: 370 ends on 420
        // and misses, 371 ends on 421 and hits.
        bool hits;
    };
    const Case cases[] = {
        {170, 400, true},   // drawn right of the submarine, yet it hits
        {-50, 400, false},  // drawn across it, yet it misses
        {0, 400, false},    {1, 400, true},   {175, 400, true}, {176, 400, false},
        {100, 370, false},  {100, 371, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.planeOffset);
        SCOPED_TRACE(c.laserY);
        // Explosions from the previous case are cleared, so each case counts only its own.
        for (Explosion& e : game.Explosions) e.Active = false;
        game.SubX = 300;
        game.SubLives = 2;
        game.PlaneX = 300 + c.planeOffset;
        game.PlaneY = 100;
        game.LaserActive = true;
        game.LaserY = c.laserY;
        game.Draw();
        // A hit leaves SubLives as it is, turns the beam off and sends the submarine back to −440.
        EXPECT_EQ(game.SubLives, 2);
        EXPECT_EQ(game.LaserActive, !c.hits);
        EXPECT_DOUBLE_EQ(game.SubX, c.hits ? -440 : 300);
        // The beam is drawn either way, from the plane's middle.
        EXPECT_EQ(Shown(static_cast<int>(game.PlaneX) + 65, 300), Red);
        const auto active = ActiveExplosions();
        // A hit makes four explosions 50 apart from the submarine's x, all at y 395, and only the
        // first has NesteLevel set.
        ASSERT_EQ(active.size(), c.hits ? 4u : 0u);
        for (size_t k = 0; k < active.size(); ++k) {
            EXPECT_EQ(active[k].X, 300 + 50 * static_cast<int>(k));
            EXPECT_EQ(active[k].Y, 395);
            EXPECT_EQ(active[k].NesteLevel, k == 0);
        }
    }
}

TEST_F(FramePassTest, OneBeamTakesTheSubmarineAndSeveralBases) {
    game.SubX = 300;
    game.PlaneX = 400;
    game.PlaneY = 100;
    game.LaserActive = true;
    game.LaserY = 400;  // 450 after the pass's move
    // A base is taken when its X lies strictly between PlaneX and PlaneX + 56, here 401 to 455,
    // and its Y lies above the beam's end of 450.
    game.Bases[0] = MissilBase{401, 301, 50, 20, true};
    game.Bases[1] = MissilBase{456, 300, 50, 20, true};  // not left of PlaneX + 56
    game.Bases[2] = MissilBase{455, 400, 50, 20, true};
    game.Bases[3] = MissilBase{400, 300, 50, 20, true};  // not right of PlaneX
    game.Bases[4] = MissilBase{420, 450, 50, 20, true};  // not above the beam's end
    game.Draw();
    EXPECT_FALSE(game.Bases[0].Active);
    EXPECT_TRUE(game.Bases[1].Active);
    EXPECT_FALSE(game.Bases[2].Active);
    EXPECT_TRUE(game.Bases[3].Active);
    EXPECT_TRUE(game.Bases[4].Active);
    EXPECT_DOUBLE_EQ(game.SubX, -440);

    const auto active = ActiveExplosions();
    // Four explosions for the submarine, then one each for the two bases taken, in base order.
    ASSERT_EQ(active.size(), 6u);
    EXPECT_EQ(active[0].X, 300);
    EXPECT_EQ(active[4].X, 401);
    EXPECT_EQ(active[4].Y, 272);  // 301 − 29.5 = 271.5, to the even 272
    EXPECT_EQ(active[5].X, 455);
    EXPECT_EQ(active[5].Y, 370);  // 400 − 29.5 = 370.5, to the even 370
}

TEST_F(FramePassTest, ABeamThatLeavesTheScreenStillHitsAndIsDrawn) {
    game.SubX = 300;
    game.PlaneX = 310;
    game.PlaneY = 100;
    game.LaserActive = true;
    // Beams past the bottom still test their hits, against the end at 610: the submarine and the
    // base at y 521 are both taken.
    game.LaserY = 560;  // 610 after the move: past the bottom
    game.Bases[0] = MissilBase{320, 521, 50, 20, true};
    game.Draw();
    EXPECT_FALSE(game.LaserActive);
    EXPECT_DOUBLE_EQ(game.SubX, -440);
    EXPECT_FALSE(game.Bases[0].Active);
    // The beam is drawn down to the screen's last rows, in column 310 + 65.
    EXPECT_EQ(Shown(375, 595), Red);
    EXPECT_EQ(Shown(375, 200), Red);
}

}  // namespace
}  // namespace sjoslag::testing
