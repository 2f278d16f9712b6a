// SPDX-License-Identifier: MIT
// Tests of the graphics layer, read back pixel by pixel: copies, fills, boxes, circles, lines, text, colours, flip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "display/directdraw.h"
#include "display/fonts.h"
#include "display/surface.h"
#include "platform/scripted_platform.h"

namespace sjoslag {
namespace {

// White is the raw pixel that the colour key {0xFFFFFF, 0xFFFFFF} set in the copy tests matches.
// Keyed copies leave out source pixels equal to it and copy every other pixel.
constexpr uint16_t White = 0xFFFF;
constexpr uint16_t Red = 0xF800;   // &H0000FF
constexpr uint16_t Blue = 0x001F;  // &HFF0000
// These are blue-green-red numbers of the kind the drawing state takes. The Colours test maps them
// to the raw Red and Blue pixels above, so shapes drawn with them read back as Red and Blue.
constexpr int32_t RedColor = 0x0000FF, BlueColor = 0xFF0000;

class SurfaceTest : public ::testing::Test {
protected:
    // A surface whose every pixel holds the raw value, written without the layer's own fill.
    std::unique_ptr<Surface> Make(int w, int h, uint16_t pixel) {
        // Rows are found by PitchBytes(), not by w. This means the fill still lands on the right
        // pixels when the surface keeps more bytes per row than w pixels need.
        auto s = std::make_unique<Surface>(w, h, fonts);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(s->Pixels()) + y * s->PitchBytes());
            for (int x = 0; x < w; ++x) row[x] = pixel;
        }
        return s;
    }
    // Put uses the same pitch arithmetic as Make and does no bounds check, so callers must pass x
    // and y inside the surface.
    static void Put(Surface& s, int x, int y, uint16_t pixel) {
        reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(s.Pixels()) + y * s.PitchBytes())[x] = pixel;
    }
    // Pixels are pushed row by row, so pixel (x, y) lands at index y * Width() + x. The copy test
    // indexes a Figure snapshot as row * 4 + column on that basis.
    static std::vector<uint16_t> Snapshot(const Surface& s) {
        std::vector<uint16_t> all;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x) all.push_back(s.Pixel(x, y));
        return all;
    }
    // Checks every pixel of the surface against the expected one.
    static void ExpectPixels(const Surface& s, const std::function<uint16_t(int, int)>& expected) {
        // A failed ASSERT_EQ returns from this helper only. One wrong pixel is reported once, and
        // the calling test still carries on with its later checks.
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x)
                ASSERT_EQ(s.Pixel(x, y), expected(x, y)) << "at (" << x << ", " << y << ")";
    }

    // A 4 × 3 picture on white: a red, a blue, a dark blue and a near-white pixel make the figure.
    std::unique_ptr<Surface> Figure() {
        auto src = Make(4, 3, White);
        Put(*src, 1, 0, Red);
        Put(*src, 2, 1, Blue);
        Put(*src, 0, 2, 0x0018);
        Put(*src, 3, 2, 0xFFFE);  // one step off white: drawn, not skipped
        return src;
    }

    // One cache is shared by every surface Make builds. Text drawn on them and the mask the text
    // test renders directly therefore come from the same place.
    std::shared_ptr<FontCache> fonts = std::make_shared<FontCache>();
};

// ---- Copies ----

struct CopyCase {
    const char* name;
    bool keyed;        // the source has the colour key
    int32_t flags;     // 1 keyed, 16 opaque
    int32_t x, y;
    // The source rectangle excludes Right and Bottom, so its size is Right - Left by Bottom - Top,
    // as the test computes it.
    Rect from;
    // This is true only where the source has the key and the flags carry BltSrcColorKey. A key
    // without the flag, or the flag without a key, copies white as well.
    bool skipsWhite;   // white source pixels are left out
};

TEST_F(SurfaceTest, CopiesLeaveOutWhiteOnlyWhenKeyed) {
    // At (6, 5) the 4 × 3 picture ends at x 9 and y 7, the last column and row of the 10 × 8
    // destination. A copy whose edge sits exactly on the border is therefore accepted.
    const CopyCase cases[] = {
        {"keyed copy", true, BltSrcColorKey, 3, 2, {0, 0, 4, 3}, true},
        {"keyed part of the picture", true, BltSrcColorKey, 0, 0, {1, 1, 4, 3}, true},
        {"keyed copy touching the far corner", true, BltSrcColorKey, 6, 5, {0, 0, 4, 3}, true},
        {"opaque copy of a keyed picture", true, BltWait, 3, 2, {0, 0, 4, 3}, false},
        {"keyed flag on a picture without key", false, BltSrcColorKey, 3, 2, {0, 0, 4, 3}, false},
        {"opaque copy touching the far corner", false, BltWait, 6, 5, {0, 0, 4, 3}, false},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = Figure();
        const std::vector<uint16_t> picture = Snapshot(*src);
        // Both ends of the key are white, so only 0xFFFF is left out. The near-white 0xFFFE at (3,
        // 2) is still copied.
        if (c.keyed) src->SetColorKey(ColorKeySrcBlt, {0xFFFFFF, 0xFFFFFF});
        auto dst = Make(10, 8, SkyPixel);
        ASSERT_EQ(dst->BltFast(c.x, c.y, *src, c.from, c.flags), BltOk);
        const int w = c.from.Right - c.from.Left, h = c.from.Bottom - c.from.Top;
        ExpectPixels(*dst, [&](int x, int y) -> uint16_t {
            // Here is a worked case: "keyed part of the picture" copies {1, 1, 4, 3} to (0, 0), so
            // w is 3 and h is 2. Destination (1, 0) reads picture[(0 + 1) * 4 + (1 + 1)] =
            // picture[6], the Blue at (2, 1).
            if (x < c.x || y < c.y || x >= c.x + w || y >= c.y + h) return SkyPixel;
            const uint16_t p = picture[(y - c.y + c.from.Top) * 4 + (x - c.x + c.from.Left)];
            return c.skipsWhite && p == White ? SkyPixel : p;
        });
    }
}

// A strip of frames, as the explosions are: one frame cut from its middle, then the same after the picture
// itself was drawn on, which a keyed copy must follow.
TEST_F(SurfaceTest, KeyedCopyOfOneFrameFromAStripFollowsLaterChangesToThePicture) {
    auto strip = Make(12, 2, White);
    for (int frame = 0; frame < 3; ++frame) Put(*strip, frame * 4 + frame, frame % 2, Red);  // (0,0) (5,1) (10,0)
    strip->SetColorKey(ColorKeySrcBlt, {0xFFFFFF, 0xFFFFFF});
    auto dst = Make(6, 4, SkyPixel);
    // The source {4, 0, 8, 2} is the middle frame. Its red at (5, 1) lands at (1 + 5 - 4, 1 + 1) =
    // (2, 2), while the reds at x 0 and 10 lie outside the cut.
    ASSERT_EQ(dst->BltFast(1, 1, *strip, {4, 0, 8, 2}, BltSrcColorKey), BltOk);
    ExpectPixels(*dst, [](int x, int y) -> uint16_t { return x == 2 && y == 2 ? Red : SkyPixel; });

    ASSERT_NE(strip->Pixels(), nullptr) << "a keyed picture keeps its pixels readable after a keyed copy";
    // The blue at (7, 0) maps to destination (4, 1). White written over (5, 1) now matches the
    // key, so the second copy must leave (2, 2) as the first one drew it.
    Put(*strip, 7, 0, Blue);
    Put(*strip, 5, 1, White);
    ASSERT_EQ(dst->BltFast(1, 1, *strip, {4, 0, 8, 2}, BltSrcColorKey), BltOk);
    EXPECT_EQ(dst->Pixel(4, 1), Blue);
    EXPECT_EQ(dst->Pixel(2, 2), Red) << "the earlier copy's pixel stays; the new white one is left out";
}

TEST_F(SurfaceTest, CopiesReachingOutsideEitherSurfaceAreRefusedWhole) {
    struct Case {
        const char* name;
        int32_t x, y;
        Rect from;
    };
    // Far is the largest int32_t. Adding the copy's width of 4 to it cannot be held in int32_t,
    // and the copy must still be refused.
    constexpr int32_t Far = std::numeric_limits<int32_t>::max();
    // "One past" means one pixel more than fits. For example, x 7 plus width 4 ends at 11, past
    // the destination's width of 10, and {0, 0, 5, 3} asks for a fifth column of the 4-wide
    // source.
    const Case cases[] = {
        {"one past the destination's left", -1, 2, {0, 0, 4, 3}},
        {"one past the destination's top", 3, -1, {0, 0, 4, 3}},
        {"one past the destination's right", 7, 2, {0, 0, 4, 3}},
        {"one past the destination's bottom", 3, 6, {0, 0, 4, 3}},
        {"far past the destination's right", Far, 0, {0, 0, 4, 3}},
        {"far past the destination's bottom", 0, Far, {0, 0, 4, 3}},
        {"one past the source's left", 3, 2, {-1, 0, 3, 3}},
        {"one past the source's top", 3, 2, {0, -1, 4, 2}},
        {"one past the source's right", 3, 2, {0, 0, 5, 3}},
        {"one past the source's bottom", 3, 2, {0, 0, 4, 4}},
        {"no width", 3, 2, {2, 0, 2, 3}},
        {"no height", 3, 2, {0, 1, 4, 1}},
        {"turned inside out", 3, 2, {3, 2, 1, 0}},
    };
    // Every case runs once keyed and once opaque, so both kinds of copy must refuse. The source
    // carries the key in both runs.
    for (const int32_t flags : {BltSrcColorKey, BltWait}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (flags == BltWait ? ", opaque" : ", keyed"));
            auto src = Figure();
            src->SetColorKey(ColorKeySrcBlt, {0xFFFFFF, 0xFFFFFF});
            auto dst = Make(10, 8, SkyPixel);
            EXPECT_EQ(dst->BltFast(c.x, c.y, *src, c.from, flags), BltRefused);
            // The copy is refused whole rather than clipped. Not one destination pixel may change,
            // even where part of the copy would have fitted.
            ExpectPixels(*dst, [](int, int) { return SkyPixel; });
        }
    }
}

// ---- Fills ----

TEST_F(SurfaceTest, FillWritesTheRawValueInsideTheRectOnly) {
    auto s = Make(10, 8, 0);
    // Fill takes a raw pixel, not a colour number, and the test expects SkyPixel to read back as
    // 2045. The rectangle excludes Right and Bottom, so x 2..4 and y 1..3 are written.
    ASSERT_EQ(s->BltColorFill({2, 1, 5, 4}, SkyPixel), BltOk);
    ExpectPixels(*s, [](int x, int y) -> uint16_t { return x >= 2 && x < 5 && y >= 1 && y < 4 ? 2045 : 0; });
    // A rectangle exactly the size of the surface is accepted and writes all 80 pixels.
    ASSERT_EQ(s->BltColorFill({0, 0, 10, 8}, 2045), BltOk);
    ExpectPixels(*s, [](int, int) -> uint16_t { return 2045; });
}

TEST_F(SurfaceTest, FillReachingOutsideOrEmptyIsRefused) {
    // The cases are: past the left, top, right and bottom edges; past the right and bottom edges
    // together; no width; no height; and Left and Top beyond Right and Bottom.
    const Rect cases[] = {
        {-1, 0, 3, 3}, {0, -1, 3, 3}, {8, 0, 11, 3}, {0, 6, 3, 9}, {0, 0, 11, 9}, {3, 3, 3, 5}, {3, 3, 5, 3}, {5, 5, 2, 2},
    };
    for (const Rect& r : cases) {
        SCOPED_TRACE(::testing::Message() << "rect " << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom);
        auto s = Make(10, 8, 0);
        EXPECT_EQ(s->BltColorFill(r, SkyPixel), BltRefused);
        ExpectPixels(*s, [](int, int) -> uint16_t { return 0; });
    }
}

// ---- Boxes, circles and lines ----

TEST_F(SurfaceTest, BoxOutlineHasTheDrawWidthAndFillFollowsTheFillStyle) {
    for (const int32_t style : {0, 1}) {
        SCOPED_TRACE(style == 0 ? "filled" : "not filled");
        auto s = Make(20, 20, SkyPixel);
        s->SetForeColor(RedColor);
        s->SetFillColor(BlueColor);
        s->SetFillStyle(style);
        s->SetDrawStyle(0);
        s->SetDrawWidth(2);
        // With draw width 2, the outline is two pixels thick inward from each side: x 4, 5, 12 and
        // 13, and y 5, 6, 13 and 14.
        s->DrawBox(4, 5, 14, 15);  // covers x 4..13, y 5..14
        ExpectPixels(*s, [&](int x, int y) -> uint16_t {
            if (x < 4 || x >= 14 || y < 5 || y >= 15) return SkyPixel;
            if (x < 6 || x >= 12 || y < 7 || y >= 13) return Red;
            // Fill style 0 fills the inside with the fill colour. Style 1 leaves the starting sky
            // showing through.
            return style == 0 ? Blue : SkyPixel;
        });
    }
}

TEST_F(SurfaceTest, CircleIsFilledAndOutlined) {
    for (const int32_t style : {0, 1}) {
        SCOPED_TRACE(style == 0 ? "filled" : "not filled");
        auto s = Make(21, 21, SkyPixel);
        s->SetForeColor(RedColor);
        s->SetFillColor(BlueColor);
        s->SetFillStyle(style);
        s->SetDrawWidth(1);
        s->DrawCircle(10, 10, 4);
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 21; ++x) {
                const double d = std::hypot(x - 10, y - 10);
                const uint16_t p = s->Pixel(x, y);
                // Pixels between 3 and 4 from the centre are not checked at all, which leaves room
                // for how the ring is rasterised. For example, (14, 10) at distance 4 must be red,
                // and (13, 10) at distance 3 must be fill or sky.
                if (d > 4.5) {
                    EXPECT_EQ(p, SkyPixel) << "outside the circle at (" << x << ", " << y << ")";
                } else if (d >= 4) {
                    EXPECT_EQ(p, Red) << "on the ring at (" << x << ", " << y << ")";
                } else if (d <= 3) {
                    EXPECT_EQ(p, style == 0 ? Blue : SkyPixel) << "inside at (" << x << ", " << y << ")";
                }
            }
        }
    }
}

TEST_F(SurfaceTest, LineIsDrawnInTheForeColourWithTheDrawWidth) {
    auto s = Make(20, 20, SkyPixel);
    s->SetForeColor(RedColor);
    s->SetDrawWidth(3);
    // A width-3 line at y 10 covers y 9..11, centred on its row. Only x 3..15 are checked along
    // it, while (18, 10) past the far end must stay sky.
    s->DrawLine(2, 10, 17, 10);
    s->DrawLine(5, 0, 5, 6);
    for (int x = 3; x <= 15; ++x) {
        SCOPED_TRACE(::testing::Message() << "along the horizontal line at x " << x);
        EXPECT_EQ(s->Pixel(x, 8), SkyPixel);
        EXPECT_EQ(s->Pixel(x, 9), Red);
        EXPECT_EQ(s->Pixel(x, 10), Red);
        EXPECT_EQ(s->Pixel(x, 11), Red);
        EXPECT_EQ(s->Pixel(x, 12), SkyPixel);
    }
    for (int y = 1; y <= 4; ++y) {
        SCOPED_TRACE(::testing::Message() << "along the vertical line at y " << y);
        EXPECT_EQ(s->Pixel(3, y), SkyPixel);
        EXPECT_EQ(s->Pixel(4, y), Red);
        EXPECT_EQ(s->Pixel(5, y), Red);
        EXPECT_EQ(s->Pixel(6, y), Red);
        EXPECT_EQ(s->Pixel(7, y), SkyPixel);
    }
    EXPECT_EQ(s->Pixel(18, 10), SkyPixel);

    auto d = Make(20, 20, SkyPixel);
    d->SetForeColor(BlueColor);
    d->SetDrawWidth(1);
    d->DrawLine(2, 2, 15, 15);
    // The diagonal from (2, 2) to (15, 15) must be exactly one pixel wide with no neighbours
    // touched. Its last point, (15, 15), is expected to stay sky.
    ExpectPixels(*d, [](int x, int y) -> uint16_t { return x == y && x >= 2 && x < 15 ? Blue : SkyPixel; });
}

TEST_F(SurfaceTest, ShapesReachingPastTheEdgesAreCutThere) {
    auto s = Make(10, 10, SkyPixel);
    s->SetForeColor(RedColor);
    s->SetFillColor(BlueColor);
    s->SetFillStyle(0);
    s->SetDrawWidth(1);
    // The width-1 outline of this box runs at x -5 and 2 and at y -5 and 2. So (0, 0) is inside
    // and filled blue, and (2, 0) lies on the right side and is red.
    s->DrawBox(-5, -5, 3, 3);
    // The circle's centre (9, 9) is the surface's last pixel. It must be filled blue although most
    // of the circle lies off the surface.
    s->DrawCircle(9, 9, 4);
    s->SetDrawWidth(3);
    // The width-3 line spans the whole surface at y 4..6, so both (0, 5) and (9, 4) are red.
    s->DrawLine(-20, 5, 30, 5);
    EXPECT_EQ(s->Pixel(0, 0), Blue);  // the box's inside; its outline lies off the surface on these sides
    EXPECT_EQ(s->Pixel(2, 0), Red);
    EXPECT_EQ(s->Pixel(9, 9), Blue);
    EXPECT_EQ(s->Pixel(0, 5), Red);
    EXPECT_EQ(s->Pixel(9, 4), Red);
}

// ---- Text ----

TEST_F(SurfaceTest, TextInkTakesTheForeColourAndTheCellTheBackColourUnlessTransparent) {
    const FontSpec font;  // the window's font: Times New Roman, 8.25 points
    const std::string text = "Level 12";
    const TextMask& mask = fonts->Render(font, text);
    const int w = mask.Width, h = mask.Height;
    ASSERT_GT(w, 20);
    ASSERT_GE(h, 11);  // 8.25 points are 11 pixels

    // The cell is the mask's size, placed at (10, 5). Every pixel outside it must stay SkyPixel.
    const int left = 10, top = 5;
    std::vector<bool> inkSeen;
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "transparent" : "on the back colour");
        auto s = Make(120, 40, SkyPixel);
        s->SetFont(font);
        s->SetForeColor(RedColor);
        s->SetFontBackColor(BlueColor);
        s->SetFontTransparency(transparent);
        s->DrawText(left, top, text, false);
        std::vector<bool> ink;
        for (int y = 0; y < s->Height(); ++y) {
            for (int x = 0; x < s->Width(); ++x) {
                const uint16_t p = s->Pixel(x, y);
                const bool inCell = x >= left && x < left + w && y >= top && y < top + h;
                if (!inCell) {
                    ASSERT_EQ(p, SkyPixel) << "outside the cell at (" << x << ", " << y << ")";
                    continue;
                }
                ASSERT_TRUE(p == Red || p == (transparent ? SkyPixel : Blue)) << "at (" << x << ", " << y << ")";
                // Ink is recorded cell pixel by cell pixel in row order in both passes. Comparing
                // the two vectors therefore checks that the same pixels are inked.
                ink.push_back(p == Red);
            }
        }
        const auto inked = std::count(ink.begin(), ink.end(), true);
        EXPECT_GT(inked, 20);
        // More than 20 inked pixels but less than half the cell means the text is drawn, and the
        // rest of the cell is back colour or sky.
        EXPECT_LT(inked, static_cast<long>(ink.size()) / 2);
        if (inkSeen.empty()) {
            inkSeen = ink;
        } else {
            EXPECT_EQ(ink, inkSeen) << "the same ink with and without the back colour";
        }
    }
}

TEST_F(SurfaceTest, TextPastTheEdgesIsCutThere) {
    auto s = Make(30, 10, SkyPixel);
    s->SetForeColor(RedColor);
    s->SetFontBackColor(BlueColor);
    s->SetFontTransparency(false);
    // The text starts above and left of the surface. With an opaque back colour, its cell must
    // still cover (0, 0), and eight W's reach the last column, x 29.
    s->DrawText(-6, -4, "WWWWWWWW", false);
    EXPECT_NE(s->Pixel(0, 0), SkyPixel);
    EXPECT_NE(s->Pixel(29, 0), SkyPixel);
    // This cell runs past both the right and bottom edges, and (29, 9) must still be written.
    s->DrawText(25, 5, "WWWWWWWW", false);
    EXPECT_NE(s->Pixel(29, 9), SkyPixel);
}

TEST(Fonts, ACacheOutlivingAnotherStillRenders) {
    // Two games, or a game and a tool, each hold a cache; the first one to go must not close the other's fonts.
    auto first = std::make_unique<FontCache>();
    // The second cache renders once before the first is destroyed. It then renders a font spec it
    // has not used before, then the first spec again.
    auto second = std::make_unique<FontCache>();
    const FontSpec window;
    EXPECT_GT(second->Render(window, "Level 1").Width, 0);
    first.reset();
    const FontSpec banner{"Times New Roman", 30};
    EXPECT_GT(second->Render(banner, "Level 2").Width, 0);
    EXPECT_GT(second->Render(window, "Level 3").Width, 0);
}

// ---- Colours ----

TEST(Colours, BlueGreenRedNumbersMapToRgb565) {
    struct Case {
        int32_t colour;
        uint16_t pixel;
    };
    // Red is the low byte, green the middle and blue the high byte, and each keeps its top bits.
    // For example, 0x808080 gives (0x80 >> 3) << 11 | (0x80 >> 2) << 5 | 0x80 >> 3 = 0x8000 |
    // 0x0400 | 0x0010 = 0x8410.
    const Case cases[] = {
        {0x0000FF, 0xF800},  // 255 is red
        {0x00FF00, 0x07E0},
        {0xFF0000, 0x001F},  // blue sits in the high byte
        {0xC00000, 0x0018},  // dark blue
        {0xFFFFFF, 0xFFFF},  // white, the colour key
        {0x000000, 0x0000},
        {0x808080, 0x8410},
        {0x0000C0, 0xC000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PixelFromColor(c.colour), c.pixel) << std::hex << "colour &H" << c.colour;
    }
}

TEST_F(SurfaceTest, DrawingStateColoursGoThroughTheSameMapping) {
    auto s = Make(8, 8, 0);
    // The outline at (0, 0) must read 0x0018 and the inside at (4, 4) 0x07E0. These are the same
    // pixels PixelFromColor gives for these numbers in the table above.
    s->SetForeColor(0xC00000);
    s->SetFillColor(0x00FF00);
    s->SetFillStyle(0);
    s->SetDrawWidth(1);
    s->DrawBox(0, 0, 8, 8);
    EXPECT_EQ(s->Pixel(0, 0), 0x0018);
    EXPECT_EQ(s->Pixel(4, 4), 0x07E0);
}

// ---- Flip ----

// Remembers what the flip handed to the screen.
class RecordingPlatform : public ScriptedPlatform {
public:
    // The override calls the scripted platform's own Present first, so its bookkeeping runs as
    // without the override. Only then does it record the top-left pixel and the size handed over.
    void Present(const uint16_t* pixels, int pitchBytes, int width, int height) override {
        ScriptedPlatform::Present(pixels, pitchBytes, width, height);
        shownCorner = pixels[0];
        shownWidth = width;
        shownHeight = height;
    }
    uint16_t shownCorner = 0;
    int shownWidth = 0, shownHeight = 0;
};

TEST(Flip, ExchangesBackBufferAndPrimaryAndPresentsThePrimary) {
    RecordingPlatform platform;
    DirectX7 dx(platform);
    auto dd = dx.DirectDrawCreate("");
    // The cooperative level needs a window to report events to. The test presses no keys and
    // closes nothing, so each handler does nothing.
    struct : WindowEvents {
        void KeyPress(int16_t) override {}
        void Unload() override {}
        void Deactivate() override {}
    } window;
    dd->SetCooperativeLevel(window, CoopFullScreen | CoopExclusive);
    // A 32-bit mode throws PlatformError. The 16-bit mode that follows is the one the surfaces
    // below are built in.
    EXPECT_THROW(dd->SetDisplayMode(800, 600, 32, 0, 1), PlatformError) << "only 16-bit pixels are offered";
    dd->SetDisplayMode(800, 600, 16, 0, 1);
    SurfaceDesc desc;
    // The primary is asked for with one back buffer attached, which GetAttachedSurface then
    // returns.
    desc.Flags = ddsd::Caps | ddsd::BackBufferCount;
    desc.Caps.Caps = ddscaps::PrimarySurface | ddscaps::Flip | ddscaps::Complex;
    desc.BackBufferCount = 1;
    auto primary = dd->CreateSurface(desc);
    auto back = primary->GetAttachedSurface(ddscaps::BackBuffer);
    ASSERT_EQ(primary->Width(), 800);
    ASSERT_EQ(back->Height(), 600);

    const Rect screen{0, 0, 800, 600};
    // The primary is red and the back buffer is sky with one blue corner pixel. After a flip, each
    // buffer's two corners show whose contents it now holds.
    ASSERT_EQ(primary->BltColorFill(screen, Red), BltOk);
    ASSERT_EQ(back->BltColorFill(screen, SkyPixel), BltOk);
    back->BltColorFill({799, 599, 800, 600}, Blue);

    // Flip exchanges the contents. The primary then holds sky with the blue corner and is
    // presented, and the back buffer holds the old red.
    primary->Flip(*back, 1);
    EXPECT_EQ(platform.Flips, 1);
    EXPECT_EQ(platform.shownCorner, SkyPixel);
    EXPECT_EQ(platform.shownWidth, 800);
    EXPECT_EQ(platform.shownHeight, 600);
    EXPECT_EQ(primary->Pixel(0, 0), SkyPixel);
    EXPECT_EQ(primary->Pixel(799, 599), Blue);
    EXPECT_EQ(back->Pixel(0, 0), Red);
    EXPECT_EQ(back->Pixel(799, 599), Red);

    // The back buffer stays the one attached surface: a second flip shows what is drawn into it now.
    EXPECT_EQ(primary->GetAttachedSurface(ddscaps::BackBuffer), back);
    // The second flip presents the red drawn back from the first. The blue-cornered sky returns to
    // the back buffer.
    primary->Flip(*back, 1);
    EXPECT_EQ(platform.Flips, 2);
    EXPECT_EQ(platform.shownCorner, Red);
    EXPECT_EQ(primary->Pixel(799, 599), Red);
    EXPECT_EQ(back->Pixel(799, 599), Blue);
}

}  // namespace
}  // namespace sjoslag
