// SPDX-License-Identifier: MIT
// Tests of presenting only what changed: the band finder, the taps of each way of scaling, scaling a band at a time
// giving, pixel for pixel, what scaling the whole picture gives, and a recorded game presented by bands showing
// what presenting every frame whole shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/demo_run.h"
#include "platform/band_presenter.h"
#include "platform/band_scaler.h"
#include "platform/changed_bands.h"
#include "platform/demo_file.h"
#include "platform/scripted_platform.h"
#include "tests/expand_rgb565.h"

namespace sjoslag {

void PrintTo(const PixelRect& rect, std::ostream* os) {
    *os << "{" << rect.Left << ", " << rect.Top << ", " << rect.Right << ", " << rect.Bottom << "}";
}

namespace {

constexpr int Width = 800;
constexpr int Height = 600;
constexpr uint16_t Sky = 2045;

// ---------------------------------------------------------------------------------------------------------------
// The band finder

struct Frame {
    int pitch = Width + 13;  // pixels; wider than the picture, as a surface's rows may be
    std::vector<uint16_t> pixels = std::vector<uint16_t>(static_cast<size_t>(pitch) * Height, Sky);
    uint16_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * pitch + x]; }
    int PitchBytes() const { return pitch * 2; }
};

TEST(ChangedBandsTest, TheBandsAreWhatChanged) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> changed;  // pixels
        bool everything = false;
        std::vector<PixelRect> bands;
    };
    const Case cases[] = {
        {"nothing", {}, false, {}},
        {"one pixel", {{417, 233}}, false, {{417, 233, 418, 234}}},
        {"the first pixel", {{0, 0}}, false, {{0, 0, 1, 1}}},
        {"the last pixel", {{Width - 1, Height - 1}}, false, {{Width - 1, Height - 1, Width, Height}}},
        {"one row", {{0, 300}, {Width - 1, 300}}, false, {{0, 300, Width, 301}}},
        {"two pixels in a row: the span between", {{10, 5}, {700, 5}}, false, {{10, 5, 701, 6}}},
        {"fewer unchanged rows between than the gap: joined",
         {{100, 50}, {300, 50 + ChangedBands::JoinGap}},
         false,
         {{100, 50, 301, 51 + ChangedBands::JoinGap}}},
        {"as many unchanged rows between as the gap: apart",
         {{100, 50}, {300, 51 + ChangedBands::JoinGap}},
         false,
         {{100, 50, 101, 51}, {300, 51 + ChangedBands::JoinGap, 301, 52 + ChangedBands::JoinGap}}},
        {"everything", {}, true, {{0, 0, Width, Height}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame frame;
        ChangedBands bands(Width, Height);
        bands.Compare(frame.pixels.data(), frame.PitchBytes());
        for (const auto& [x, y] : c.changed) frame.At(x, y) = 0x1234;
        if (c.everything) {
            for (int y = 0; y < Height; ++y) {
                for (int x = 0; x < Width; ++x) frame.At(x, y) = static_cast<uint16_t>(x ^ y);
            }
        }
        // Garbage past the picture's width is never read as part of it.
        for (int y = 0; y < Height; ++y) frame.At(Width + 5, y) = static_cast<uint16_t>(y);
        EXPECT_EQ(bands.Compare(frame.pixels.data(), frame.PitchBytes()), c.bands);
        // The frame compared is the next one's frame before: comparing it again finds nothing.
        EXPECT_TRUE(bands.Compare(frame.pixels.data(), frame.PitchBytes()).empty());
    }
}

TEST(ChangedBandsTest, TheFirstFrameAndAForgottenOneAreChangedEverywhere) {
    Frame frame;
    ChangedBands bands(Width, Height);
    const std::vector<PixelRect> everything{{0, 0, Width, Height}};
    EXPECT_EQ(bands.Compare(frame.pixels.data(), frame.PitchBytes()), everything);
    EXPECT_TRUE(bands.Compare(frame.pixels.data(), frame.PitchBytes()).empty());
    bands.Forget();
    EXPECT_EQ(bands.Compare(frame.pixels.data(), frame.PitchBytes()), everything);
}

TEST(ChangedBandsTest, AChangeBackIsAChangeToo) {
    Frame frame;
    ChangedBands bands(Width, Height);
    bands.Compare(frame.pixels.data(), frame.PitchBytes());
    frame.At(5, 7) = 1;
    bands.Compare(frame.pixels.data(), frame.PitchBytes());
    frame.At(5, 7) = Sky;
    const std::vector<PixelRect> back{{5, 7, 6, 8}};
    EXPECT_EQ(bands.Compare(frame.pixels.data(), frame.PitchBytes()), back);
}

// ---------------------------------------------------------------------------------------------------------------
// The taps of each way of scaling

TEST(ScaleTapsTest, EachKernelBlendsWhereItShould) {
    struct Case {
        const char* name;
        ScaleKernel kernel;
        int source, output, factor;
        std::vector<int32_t> first, second;
        std::vector<uint16_t> weight;
    };
    const Case cases[] = {
        {"nearest, doubled", ScaleKernel::Nearest, 2, 4, 1, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 0, 0}},
        {"nearest, the same size", ScaleKernel::Nearest, 3, 3, 1, {0, 1, 2}, {0, 1, 2}, {0, 0, 0}},
        {"nearest, halved: the pixel under each centre", ScaleKernel::Nearest, 4, 2, 1, {1, 3}, {1, 3}, {0, 0}},
        // Pixel centres: output 1 of 4 sits a quarter of the way from source 0 to source 1.
        {"smooth, doubled", ScaleKernel::Smooth, 2, 4, 1, {0, 0, 0, 1}, {0, 1, 1, 1}, {0, 64, 192, 0}},
        {"smooth, the same size", ScaleKernel::Smooth, 3, 3, 1, {0, 1, 2}, {0, 1, 2}, {0, 0, 0}},
        {"smooth, halved", ScaleKernel::Smooth, 4, 2, 1, {0, 2}, {1, 3}, {128, 128}},
        // 2 to 3 is 1.5 times: doubled to 4 by nearest neighbour, then smoothed down to 3; only the middle output
        // pixel, on the edge between the two blocks, blends.
        {"sharp, 1.5 times", ScaleKernel::Sharp, 2, 3, 2, {0, 0, 1}, {0, 1, 1}, {0, 128, 0}},
        {"sharp, at a whole multiple it is nearest",
         ScaleKernel::Sharp,
         2,
         4,
         2,
         {0, 0, 1, 1},
         {0, 0, 1, 1},
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScaleTaps taps = MakeScaleTaps(c.kernel, c.source, c.output, c.factor);
        EXPECT_EQ(taps.First, c.first);
        EXPECT_EQ(taps.Second, c.second);
        EXPECT_EQ(taps.Weight, c.weight);
    }
}

TEST(ScaleTapsTest, TheSharpMultipleIsTheSmallestAtLeastAsLarge) {
    EXPECT_EQ(SharpFactor(1.8), 2);  // 1080 lines: 600 doubled to 1200, then down to 1080
    EXPECT_EQ(SharpFactor(3.6), 4);  // 2160 lines
    EXPECT_EQ(SharpFactor(2.0), 2);
    EXPECT_EQ(SharpFactor(1.0), 1);
    EXPECT_EQ(SharpFactor(0.8), 1);  // made smaller: smooth alone
}

TEST(ScaleTapsTest, SharpBlendsOnlyOnTheEdgesBetweenBlocks) {
    // 600 lines on 1080: every output row inside a doubled game row takes that row alone.
    const ScaleTaps taps = MakeScaleTaps(ScaleKernel::Sharp, 600, 1080, 2);
    int blended = 0;
    for (size_t o = 0; o < taps.Weight.size(); ++o) {
        if (taps.Weight[o] == 0) continue;
        ++blended;
        ASSERT_EQ(taps.Second[o], taps.First[o] + 1);
    }
    EXPECT_GT(blended, 0);
    EXPECT_LE(blended, 600);
}

// ---------------------------------------------------------------------------------------------------------------
// A band at a time is the whole picture

struct Picture {
    int width, height;
    std::vector<uint32_t> pixels;
    Picture(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

Picture ScaledWhole(BandScaler& scaler, Picture& source) {
    Picture output(scaler.OutputWidth(), scaler.OutputHeight(), 0xDEADBEEF);
    scaler.Scale(source.pixels.data(), source.width, output.pixels.data(), output.width,
                 {0, 0, output.width, output.height});
    return output;
}

// The first output pixel where two pictures differ, as text; empty when they are the same.
std::string FirstDifference(const Picture& a, const Picture& b) {
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const size_t i = static_cast<size_t>(y) * a.width + x;
            if (a.pixels[i] != b.pixels[i]) {
                std::ostringstream text;
                text << '(' << x << ", " << y << "): " << a.pixels[i] << " and " << b.pixels[i];
                return text.str();
            }
        }
    }
    return "";
}

TEST(BandScalerTest, ScalingTheBandsThatChangedGivesTheWholePicture) {
    struct Size {
        int width, height;  // the picture on the screen: the output of the scaling
    };
    const Size sizes[] = {{800, 600}, {1440, 1080}, {2880, 2160}, {1600, 1200}, {1024, 768}, {640, 480}};
    // What changes between the two frames: pixels in the corners and the middle, a block, a row, a column.
    struct Change {
        const char* name;
        PixelRect rect;
    };
    const Change changes[] = {
        {"the top left pixel", {0, 0, 1, 1}},
        {"the bottom right pixel", {Width - 1, Height - 1, Width, Height}},
        {"the top right pixel", {Width - 1, 0, Width, 1}},
        {"a lone pixel", {401, 299, 402, 300}},
        {"a block", {350, 100, 420, 140}},
        {"a row", {0, 450, Width, 451}},
        {"a column", {17, 0, 18, Height}},
        {"two blocks in different rows", {0, 0, 0, 0}},
    };
    std::mt19937 random(2045);
    auto pixel = [&] { return static_cast<uint32_t>(random()); };
    Picture before(Width, Height);
    for (uint32_t& p : before.pixels) p = pixel();
    for (const ScaleKernel kernel : {ScaleKernel::Nearest, ScaleKernel::Smooth, ScaleKernel::Sharp}) {
        for (const Size size : sizes) {
            BandScaler scaler(kernel, Width, Height, size.width, size.height);
            ASSERT_EQ(scaler.OutputWidth(), size.width);
            const Picture shownBefore = ScaledWhole(scaler, before);
            for (const Change& change : changes) {
                SCOPED_TRACE(std::string(change.name) + ", kernel " + std::to_string(static_cast<int>(kernel)) +
                             ", to " + std::to_string(size.width) + " x " + std::to_string(size.height));
                Picture after = before;
                std::vector<PixelRect> changed{change.rect};
                if (change.rect.Empty()) changed = {{30, 20, 90, 60}, {500, 300, 560, 330}};
                for (const PixelRect& rect : changed) {
                    for (int y = rect.Top; y < rect.Bottom; ++y) {
                        for (int x = rect.Left; x < rect.Right; ++x) after.At(x, y) = pixel();
                    }
                }
                // The band finder works on RGB565: the bands found from a 16-bit picture of what changed.
                std::vector<uint16_t> unchanged(before.pixels.size(), 0), marked(before.pixels.size(), 0);
                for (size_t i = 0; i < marked.size(); ++i) marked[i] = before.pixels[i] != after.pixels[i];
                ChangedBands finder(Width, Height);
                finder.Compare(unchanged.data(), Width * 2);
                Picture shown = shownBefore;
                for (const PixelRect& band : finder.Compare(marked.data(), Width * 2)) {
                    scaler.Scale(after.pixels.data(), Width, shown.pixels.data(), shown.width, scaler.OutputOf(band));
                }
                EXPECT_EQ(FirstDifference(shown, ScaledWhole(scaler, after)), "");
            }
        }
    }
}

TEST(BandScalerTest, TheOutputOfABandReachesAsFarAsItsPixelsAreRead) {
    // Smooth 800 to 1440 (1.8 times): a change to source row 300 shows in the output rows that blend it, which
    // run past 300 × 1.8 = 540 on both sides; nearest shows it in its own rows only.
    BandScaler smooth(ScaleKernel::Smooth, Width, Height, 1440, 1080);
    BandScaler nearest(ScaleKernel::Nearest, Width, Height, 1440, 1080);
    const PixelRect row{0, 300, Width, 301};
    const PixelRect smoothRows = smooth.OutputOf(row);
    const PixelRect nearestRows = nearest.OutputOf(row);
    EXPECT_EQ(nearestRows.Top, 540);
    EXPECT_EQ(nearestRows.Bottom, 542);
    EXPECT_LT(smoothRows.Top, 540);
    EXPECT_GT(smoothRows.Bottom, 542);
    EXPECT_EQ(smoothRows.Left, 0);
    EXPECT_EQ(smoothRows.Right, 1440);
    EXPECT_TRUE(smooth.OutputOf(PixelRect{}).Empty());
}

TEST(BandScalerTest, NearestAtTheSameSizeCopiesAndSmoothKeepsAFlatColour) {
    std::mt19937 random(7);
    Picture source(Width, Height);
    for (uint32_t& p : source.pixels) p = static_cast<uint32_t>(random());
    BandScaler same(ScaleKernel::Nearest, Width, Height, Width, Height);
    EXPECT_EQ(ScaledWhole(same, source).pixels, source.pixels);

    Picture flat(Width, Height, 0xFF3366CCu);
    for (const ScaleKernel kernel : {ScaleKernel::Smooth, ScaleKernel::Sharp}) {
        BandScaler scaler(kernel, Width, Height, 1440, 1080);
        for (const uint32_t p : ScaledWhole(scaler, flat).pixels) ASSERT_EQ(p, 0xFF3366CCu);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Presenting into the window's pixels

TEST(BandPresenterTest, ThePictureFitsTheWindowAtTheGamesAspect) {
    struct Case {
        int width, height;
        PixelRect picture;
    };
    const Case cases[] = {
        {800, 600, {0, 0, 800, 600}},
        {1920, 1080, {240, 0, 1680, 1080}},
        {3840, 2160, {480, 0, 3360, 2160}},
        {1280, 1024, {0, 32, 1280, 992}},
        {1366, 768, {171, 0, 1195, 768}},
        {1, 1, {0, 0, 1, 1}},
        {0, 600, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(BandPresenter::FitPicture(Width, Height, c.width, c.height), c.picture);
    }
}

// A window: its pixels as the presenter draws them, and the screen, which has only what was sent.
struct Window {
    int width, height;
    std::vector<uint32_t> pixels, screen;
    Window(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h), screen(pixels.size(), 0x5A5A5A5A) {}
    void Send(const std::vector<PixelRect>& rects) {
        for (const PixelRect& rect : rects) {
            ASSERT_FALSE(rect.Empty());
            ASSERT_GE(rect.Left, 0);
            ASSERT_GE(rect.Top, 0);
            ASSERT_LE(rect.Right, width);
            ASSERT_LE(rect.Bottom, height);
            for (int y = rect.Top; y < rect.Bottom; ++y) {
                const size_t row = static_cast<size_t>(y) * width;
                std::copy(pixels.begin() + row + rect.Left, pixels.begin() + row + rect.Right,
                          screen.begin() + row + rect.Left);
            }
        }
    }
};

TEST(BandPresenterTest, NothingChangedSendsNothingAndTheFirstFrameEverything) {
    std::vector<uint16_t> frame(static_cast<size_t>(Width) * Height, Sky);
    BandPresenter presenter(Width, Height, Expand);
    Window window(1920, 1080);
    EXPECT_TRUE(presenter.Draw(frame.data(), Width * 2).empty()) << "no window yet";
    presenter.SetTarget(window.pixels.data(), window.width, window.width, window.height, 0xFF000000u);
    const std::vector<PixelRect> everything{{0, 0, 1920, 1080}};
    EXPECT_EQ(presenter.Draw(frame.data(), Width * 2), everything);
    EXPECT_EQ(window.pixels[0], 0xFF000000u) << "the bars are black";
    EXPECT_TRUE(presenter.Draw(frame.data(), Width * 2).empty());
    // The same window again changes nothing; an exposure, a new kernel or a new size redo everything.
    presenter.SetTarget(window.pixels.data(), window.width, window.width, window.height, 0xFF000000u);
    EXPECT_TRUE(presenter.Draw(frame.data(), Width * 2).empty());
    presenter.RedoAll();
    EXPECT_EQ(presenter.Draw(frame.data(), Width * 2), everything);
    presenter.SetKernel(ScaleKernel::Smooth);
    EXPECT_EQ(presenter.Draw(frame.data(), Width * 2), everything);
    presenter.SetTarget(window.pixels.data(), window.width, 1600, 1000, 0xFF000000u);
    const std::vector<PixelRect> smaller{{0, 0, 1600, 1000}};
    EXPECT_EQ(presenter.Draw(frame.data(), Width * 2), smaller);
    // One pixel changed: one small rectangle inside the picture.
    frame[static_cast<size_t>(300) * Width + 400] = 0;
    const std::vector<PixelRect>& sent = presenter.Draw(frame.data(), Width * 2);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_LE(sent[0].Width(), 4);
    EXPECT_LE(sent[0].Height(), 4);
}

// Shows every frame of a recorded game through a presenter that sends bands, and at checkpoints through one that
// redoes every frame whole: the screen the bands were sent to must be, pixel for pixel, the whole frame's.
class BandsBesideWhole : public ScriptedPlatform {
public:
    BandsBesideWhole(int width, int height, ScaleKernel kernel)
        : ScriptedPlatform(SJOSLAG_PICTURES_DIR),
          bandWindow(width, height),
          wholeWindow(width, height),
          bands(Width, Height, Expand),
          whole(Width, Height, Expand) {
        bands.SetKernel(kernel);
        whole.SetKernel(kernel);
        whole.SetAlwaysAll(true);
        bands.SetTarget(bandWindow.pixels.data(), width, width, height, 0xFF000000u);
        whole.SetTarget(wholeWindow.pixels.data(), width, width, height, 0xFF000000u);
    }
    void Present(const uint16_t* pixels, int pitchBytes, int width, int height) override {
        ScriptedPlatform::Present(pixels, pitchBytes, width, height);
        const std::vector<PixelRect>& sent = bands.Draw(pixels, pitchBytes);
        for (const PixelRect& rect : sent) sentPixels += static_cast<int64_t>(rect.Width()) * rect.Height();
        bandWindow.Send(sent);
        if (++frames % 97 != 0 && frames != 3) return;
        wholeWindow.Send(whole.Draw(pixels, pitchBytes));
        ++checked;
        if (bandWindow.screen != wholeWindow.screen) {
            ADD_FAILURE() << "frame " << frames << " differs";
            throw ProgramEnd{};
        }
    }
    Window bandWindow, wholeWindow;
    BandPresenter bands, whole;
    int frames = 0, checked = 0;
    int64_t sentPixels = 0;
};

TEST(BandPresenterTest, ARecordedGameShowsWhatPresentingEveryFrameWholeShows) {
    struct Case {
        int width, height;
        ScaleKernel kernel;
    };
    const Case cases[] = {
        {1920, 1080, ScaleKernel::Sharp}, {1920, 1080, ScaleKernel::Smooth}, {1920, 1080, ScaleKernel::Nearest},
        {3840, 2160, ScaleKernel::Sharp}, {3840, 2160, ScaleKernel::Smooth}, {800, 600, ScaleKernel::Nearest},
        {1366, 768, ScaleKernel::Smooth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", kernel " +
                     std::to_string(static_cast<int>(c.kernel)));
        DemoReader reader = DemoReader::Open(SJOSLAG_DEMOS_DIR "/long-game.sjdemo");
        BandsBesideWhole screen(c.width, c.height, c.kernel);
        PlayDemo(reader, screen);
        EXPECT_GT(screen.frames, 1000);
        EXPECT_GT(screen.checked, 10);
        // What the bands save: most of the picture stands still from frame to frame.
        EXPECT_LT(screen.sentPixels, int64_t{c.width} * c.height * screen.frames / 3);
    }
}

}  // namespace
}  // namespace sjoslag
