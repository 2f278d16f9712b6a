// SPDX-License-Identifier: MIT
// Tests of how frames are presented: what counts as a software rasteriser, the path chosen for a renderer and a
// screen, the watch that notices a slow start, the presenter that puts them together, and the choice of renderer
// on the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/pacer.h"
#include "platform/platform.h"
#include "platform/presenter.h"
#include "platform/sdl_platform.h"

namespace sjoslag {
namespace {

constexpr int64_t Ms = 1'000'000;
constexpr int64_t Second = 1'000 * Ms;

// ---------------------------------------------------------------------------------------------------------------
// What the renderer says of itself

TEST(PresentingTest, SoftwareRasterisersAreKnownByTheirNames) {
    struct Case {
        const char* glRenderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"SwiftShader Device (LLVM 10.0.0)", true},
        {"GDI Generic", true},
        {"D3D12 (Microsoft Basic Render Driver)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        // Radeon's compiler is LLVM too: only llvmpipe draws on the processor.
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"D3D12 (NVIDIA GeForce RTX 3060)", false},
        {"virgl (Mesa Intel(R) Xe Graphics (TGL GT2))", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glRenderer);
        EXPECT_EQ(IsSoftwareRasteriser(c.glRenderer), c.software);
    }
}

TEST(PresentingTest, PassesAreDearOnTheProcessorOnly) {
    struct Case {
        RendererDescription renderer;
        bool dear;
    };
    const Case cases[] = {
        {{"software", ""}, true},
        {{"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)"}, true},
        {{"opengles2", "llvmpipe (LLVM 15.0.6, 256 bits)"}, true},
        {{"opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"}, false},
        {{"opengles2", "Mali-G52"}, false},
        {{"direct3d11", ""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer.Driver + " / " + c.renderer.Rasteriser);
        EXPECT_EQ(PassesAreDear(c.renderer), c.dear);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The path for a renderer and a screen

TEST(PresentingTest, ThePathSuitsTheRendererAndTheScreen) {
    struct Case {
        const char* name;
        std::optional<Scaling> chosen;
        bool passesDear;
        bool targets;
        int outputWidth, outputHeight;
        Scaling path;
    };
    constexpr std::nullopt_t M = std::nullopt;  // the player chose nothing
    constexpr Scaling Sharp = Scaling::Sharp, Smooth = Scaling::Smooth, Nearest = Scaling::Nearest;
    const Case cases[] = {
        {"a graphics card, 1080 lines: 1200 then 1080", M, false, true, 1920, 1080, Sharp},
        {"a graphics card, 4K", M, false, true, 3840, 2160, Sharp},
        {"a software rasteriser, 1080 lines", M, true, true, 1920, 1080, Smooth},
        {"a graphics card without render targets", M, false, false, 1920, 1080, Smooth},
        {"the game's own size", M, false, true, 800, 600, Nearest},
        {"the game's own size on a software rasteriser", M, true, true, 800, 600, Nearest},
        {"twice the size", M, true, true, 1600, 1200, Nearest},
        {"1200 lines at 16:10: twice the size with bars", M, false, true, 1920, 1200, Nearest},
        {"a tall window, the width sets the scale", M, false, true, 800, 1000, Nearest},
        {"a tall window at 1.5 times", M, false, true, 1200, 1600, Sharp},
        {"a window smaller than the game", M, false, true, 640, 480, Smooth},
        {"a minimised window", M, false, true, 0, 0, Nearest},
        {"sharp chosen on a software rasteriser", Sharp, true, true, 1920, 1080, Sharp},
        {"sharp chosen without render targets", Sharp, false, false, 1920, 1080, Smooth},
        {"smooth chosen at the game's own size", Smooth, false, true, 800, 600, Smooth},
        {"nearest chosen at 1080 lines", Nearest, false, true, 1920, 1080, Nearest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChoosePresentPath(c.chosen, c.passesDear, c.targets, c.outputWidth, c.outputHeight, 800, 600),
                  c.path);
    }
}

TEST(PresentingTest, EachStepDownIsCheaperUntilTheCheapest) {
    EXPECT_EQ(CheaperPath(Scaling::Sharp), Scaling::Smooth);
    EXPECT_EQ(CheaperPath(Scaling::Smooth), Scaling::Nearest);
    EXPECT_EQ(CheaperPath(Scaling::Nearest), Scaling::Nearest);
    EXPECT_TRUE(Dearer(Scaling::Sharp, Scaling::Smooth));
    EXPECT_TRUE(Dearer(Scaling::Smooth, Scaling::Nearest));
    EXPECT_TRUE(Dearer(Scaling::Sharp, Scaling::Nearest));
    EXPECT_FALSE(Dearer(Scaling::Nearest, Scaling::Smooth));
    EXPECT_FALSE(Dearer(Scaling::Smooth, Scaling::Smooth));
}

TEST(PresentingTest, TheScaledTargetIsTheSmallestWholeMultipleThatCoversTheOutput) {
    struct Case {
        const char* name;
        int outputWidth, outputHeight, maxTexture;
        int factor;
    };
    const Case cases[] = {
        {"1080 lines: 1200, then down to 1080", 1920, 1080, 0, 2},
        {"4K: 2400 lines", 3840, 2160, 0, 4},
        {"exactly twice", 1600, 1200, 0, 2},
        {"a tall window, the width sets the scale", 1200, 1600, 0, 2},
        {"smaller than the game", 640, 480, 0, 1},
        {"4K with textures of at most 2048", 3840, 2160, 2048, 2},
        {"textures smaller than the game", 3840, 2160, 512, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScaledFactor(c.outputWidth, c.outputHeight, 800, 600, c.maxTexture, c.maxTexture), c.factor);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The watch over the first seconds

// Feeds the watch frames at the given gaps until the end time; returns every rate it reported, with its time.
struct WatchRun {
    PresentRateWatch watch;
    int64_t now = 0;
    std::vector<std::pair<int64_t, double>> reports;

    void Frames(int64_t gap, int64_t until) {
        while (now < until) Frame(gap);
    }
    void Frame(int64_t gap) {
        now += gap;
        if (const std::optional<double> rate = watch.FramePresented(now)) reports.emplace_back(now, *rate);
    }
};

TEST(PresentRateWatchTest, ASlowRateIsReportedOnceWithinTheFirstSeconds) {
    struct Case {
        const char* name;
        int64_t gap;
        std::optional<double> reported;
    };
    const Case cases[] = {
        {"60 frames a second", Second / 60, std::nullopt},
        {"59 frames a second", Second / 59, std::nullopt},
        {"just over 58", Second / 58 - Ms / 100, std::nullopt},
        {"57 frames a second", Second / 57, 57.0},
        {"42 frames a second", Second / 42, 42.0},
        {"5 frames a second", Second / 5, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchRun run;
        run.Frames(c.gap, 30 * Second);
        if (!c.reported) {
            EXPECT_TRUE(run.reports.empty());
            continue;
        }
        ASSERT_EQ(run.reports.size(), 1u);
        EXPECT_NEAR(run.reports[0].second, *c.reported, 0.1);
        EXPECT_LE(run.reports[0].first, 3 * Second) << "noticed too late";
    }
}

TEST(PresentRateWatchTest, UnevenFramesAtSixtyOnAverageAreNotSlow) {
    // Two frames in 1/30 s, one late and one early, as the pacer gives after a late frame.
    WatchRun run;
    while (run.now < 10 * Second) {
        run.Frame(25 * Ms);
        run.Frame(Second / 30 - 25 * Ms);
    }
    EXPECT_TRUE(run.reports.empty());
}

TEST(PresentRateWatchTest, SlowStartUpFramesAndStallsAreNotASlowPresent) {
    WatchRun run;
    // Start-up: the first frames wait for pictures and fonts.
    for (int i = 0; i < 4; ++i) run.Frame(100 * Ms);
    run.Frames(Second / 60, 1 * Second);
    // A stall of a second (the window dragged) in the middle of the measured span.
    run.Frame(Second);
    run.Frames(Second / 60, 10 * Second);
    EXPECT_TRUE(run.reports.empty());
}

TEST(PresentRateWatchTest, AfterAStallTheWatchStillMeasures) {
    WatchRun run;
    run.Frames(Second / 60, 1 * Second);
    run.Frame(Second);
    run.Frames(Second / 45, 10 * Second);
    ASSERT_EQ(run.reports.size(), 1u);
    EXPECT_NEAR(run.reports[0].second, 45, 0.1);
}

TEST(PresentRateWatchTest, ARestartWatchesTheNextWayOfPresenting) {
    WatchRun run;
    run.Frames(Second / 40, 5 * Second);
    ASSERT_EQ(run.reports.size(), 1u);
    run.watch.Restart();
    run.Frames(Second / 50, 10 * Second);
    ASSERT_EQ(run.reports.size(), 2u);
    EXPECT_NEAR(run.reports[1].second, 50, 0.1);
    run.watch.Restart();
    run.Frames(Second / 60, 15 * Second);
    EXPECT_EQ(run.reports.size(), 2u);
}

// The pacer and the watch together, on a machine whose present takes the given time: a present that fits in a
// frame keeps 60 and is left alone; one that does not is caught, though the pacer never sleeps for it.
TEST(PresentRateWatchTest, ThePacedRateShowsWhetherThePresentFits) {
    struct Case {
        const char* name;
        int64_t present;
        bool slow;
    };
    const Case cases[] = {
        {"a 5 ms present", 5 * Ms, false},
        {"a 15 ms present", 15 * Ms, false},
        {"a 20 ms present", 20 * Ms, true},
        {"a 35 ms present", 35 * Ms, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int64_t now = 0;
        FramePacer pacer([&] { return now; }, [&](int64_t nanoseconds) { now += nanoseconds + Ms / 5; });
        PresentRateWatch watch;
        bool reported = false;
        while (now < 10 * Second) {
            now += c.present;
            pacer.WaitForNextFrame(false);
            if (watch.FramePresented(now)) reported = true;
        }
        EXPECT_EQ(reported, c.slow);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The presenter: the choice, the scaled target and the step down together, on a fake renderer and a fake clock

// A renderer that draws nothing and keeps what it was asked to do.
class FakeRenderer : public FrameRenderer {
public:
    RendererDescription description{"opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"};
    bool targets = true;           // TargetsSupported
    PixelSize output{1920, 1080};  // OutputSize
    PixelSize maxTexture{16384, 16384};
    bool refuseTargets = false;  // MakeScaledTarget fails
    bool refuseDrawingToTarget = false;

    std::optional<PixelSize> target;  // the scaled target, while there is one
    int targetsMade = 0;
    bool frameSmooth = false;
    int uploads = 0, shows = 0;
    bool shownFromTarget = false;

    RendererDescription Description() const override { return description; }
    bool TargetsSupported() const override { return targets; }
    std::optional<PixelSize> OutputSize() override { return output; }
    PixelSize MaxTextureSize() override { return maxTexture; }
    void Upload(const uint16_t*, int) override { ++uploads; }
    void SetFrameSmooth(bool smooth) override { frameSmooth = smooth; }
    bool MakeScaledTarget(int width, int height) override {
        target.reset();
        if (refuseTargets) return false;
        target = PixelSize{width, height};
        ++targetsMade;
        return true;
    }
    void DropScaledTarget() override { target.reset(); }
    bool DrawFrameToTarget() override { return target && !refuseDrawingToTarget; }
    void Show(bool fromScaledTarget) override {
        EXPECT_TRUE(!fromScaledTarget || target) << "shown from a target that is not there";
        ++shows;
        shownFromTarget = fromScaledTarget;
    }
};

class PresenterTest : public ::testing::Test {
protected:
    void Start(std::optional<Scaling> chosen) {
        presenter_.emplace(
            renderer_, chosen, 800, 600, [this] { return now_; },
            [this](const std::string& line) { said_.push_back(line); });
    }
    // Presents frames a gap apart until the time given.
    void Frames(int64_t gap, int64_t until) {
        while (now_ < until) {
            presenter_->Present(frame_.data(), 800 * 2, 800, 600);
            now_ += gap;
            presenter_->FramePresented();
        }
    }

    FakeRenderer renderer_;
    std::optional<Presenter> presenter_;
    int64_t now_ = 0;
    std::vector<std::string> said_;
    std::vector<uint16_t> frame_ = std::vector<uint16_t>(800 * 600);
};

TEST_F(PresenterTest, NoWayIsChosenBeforeTheFirstFrame) {
    Start(std::nullopt);
    EXPECT_EQ(presenter_->Path(), std::nullopt);
    EXPECT_EQ(presenter_->PathDescription(), "nothing yet");
    EXPECT_EQ(renderer_.targetsMade, 0);
    Frames(Second / 60, Second / 60);
    EXPECT_EQ(presenter_->Path(), Scaling::Sharp);
}

TEST_F(PresenterTest, AFastPresentKeepsTheSharpWay) {
    Start(std::nullopt);
    Frames(Second / 60, 10 * Second);
    EXPECT_EQ(presenter_->Path(), Scaling::Sharp);
    ASSERT_TRUE(renderer_.target);
    EXPECT_EQ(renderer_.target->Width, 1600);
    EXPECT_EQ(renderer_.target->Height, 1200);
    EXPECT_EQ(renderer_.targetsMade, 1) << "the target is made once, not for every frame";
    EXPECT_TRUE(renderer_.shownFromTarget);
    EXPECT_FALSE(renderer_.frameSmooth) << "the first pass is nearest neighbour";
    EXPECT_TRUE(said_.empty());
    EXPECT_EQ(renderer_.shows, renderer_.uploads);
}

TEST_F(PresenterTest, ASlowPresentStepsDownOneWayAtATimeAndSaysSoOnceAtTheBottom) {
    Start(std::nullopt);
    Frames(Second / 40, 5 * Second);
    EXPECT_EQ(presenter_->Path(), Scaling::Smooth);
    EXPECT_FALSE(renderer_.target) << "the scaled target goes with the sharp way";
    EXPECT_TRUE(renderer_.frameSmooth);
    EXPECT_FALSE(renderer_.shownFromTarget);

    Frames(Second / 40, 10 * Second);
    EXPECT_EQ(presenter_->Path(), Scaling::Nearest);
    EXPECT_FALSE(renderer_.frameSmooth);

    Frames(Second / 40, 15 * Second);
    EXPECT_EQ(presenter_->Path(), Scaling::Nearest);
    // A new window size watches again, and finds it slow again: the player is not told twice.
    renderer_.output = {1280, 1024};
    Frames(Second / 40, 20 * Second);
    EXPECT_EQ(presenter_->Path(), Scaling::Nearest);
    const std::vector<std::string> expected{
        "presenting in one pass: 40 frames a second with two passes (nearest neighbour to 1600 x 1200, then smooth "
        "to the window), under the 58 the game needs",
        "presenting in one nearest-neighbour pass: 40 frames a second with one smooth pass, under the 58 the game "
        "needs",
        "the game runs slow, at 40 frames a second instead of 60, presenting with one nearest-neighbour pass, the "
        "cheapest there is",
    };
    EXPECT_EQ(said_, expected);
}

TEST_F(PresenterTest, AStepDownHoldsForEveryWindowSizeAfter) {
    Start(std::nullopt);
    Frames(Second / 45, 4 * Second);
    ASSERT_EQ(presenter_->Path(), Scaling::Smooth);
    // Alt+Enter to a window at 1.5 times, where sharp would be chosen afresh; and back to full screen.
    renderer_.output = {1200, 900};
    Frames(Second / 60, 6 * Second);
    EXPECT_EQ(presenter_->Path(), Scaling::Smooth);
    renderer_.output = {1920, 1080};
    Frames(Second / 60, 8 * Second);
    EXPECT_EQ(presenter_->Path(), Scaling::Smooth);
    // Where a whole multiple fills the window, one nearest-neighbour pass is cheaper still and as sharp.
    renderer_.output = {1600, 1200};
    Frames(Second / 60, 10 * Second);
    EXPECT_EQ(presenter_->Path(), Scaling::Nearest);
    EXPECT_EQ(said_.size(), 1u);
}

TEST_F(PresenterTest, TheWayThePlayerChoseIsKeptThoughSlow) {
    Start(Scaling::Sharp);
    Frames(Second / 30, 5 * Second);
    EXPECT_EQ(presenter_->Path(), Scaling::Sharp);
    renderer_.output = {2560, 1440};
    Frames(Second / 30, 10 * Second);
    EXPECT_EQ(presenter_->Path(), Scaling::Sharp);
    ASSERT_TRUE(renderer_.target);
    EXPECT_EQ(renderer_.target->Height, 1800);
    const std::vector<std::string> expected{
        "the game runs slow, at 30 frames a second instead of 60, presenting with two passes (nearest neighbour to "
        "1600 x 1200, then smooth to the window) as --scaling asks",
    };
    EXPECT_EQ(said_, expected);
}

TEST_F(PresenterTest, WithoutTargetsTheSharpWayFallsBackToOneSmoothPass) {
    struct Case {
        const char* name;
        std::optional<Scaling> chosen;
        bool targets, refuseTargets, refuseDrawing;
    };
    const Case cases[] = {
        {"a renderer without targets", std::nullopt, false, false, false},
        {"sharp chosen on a renderer without targets", Scaling::Sharp, false, false, false},
        {"a target that cannot be made", std::nullopt, true, true, false},
        {"a target that cannot be drawn into", std::nullopt, true, false, true},
        {"sharp chosen, and a target that cannot be drawn into", Scaling::Sharp, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer_ = FakeRenderer{};
        renderer_.targets = c.targets;
        renderer_.refuseTargets = c.refuseTargets;
        renderer_.refuseDrawingToTarget = c.refuseDrawing;
        now_ = 0;
        Start(c.chosen);
        Frames(Second / 60, Second / 60);
        EXPECT_EQ(presenter_->Path(), Scaling::Smooth);
        EXPECT_FALSE(renderer_.shownFromTarget);
        EXPECT_FALSE(renderer_.target);
        EXPECT_EQ(renderer_.shows, 1) << "the frame is shown all the same";
        // And stays so: a target once failed is not tried for every frame.
        const int made = renderer_.targetsMade;
        Frames(Second / 60, Second);
        EXPECT_EQ(renderer_.targetsMade, made);
        EXPECT_EQ(presenter_->Path(), Scaling::Smooth);
    }
}

TEST_F(PresenterTest, LostTexturesAreChosenForAnew) {
    Start(std::nullopt);
    Frames(Second / 60, Second);
    ASSERT_EQ(renderer_.targetsMade, 1);
    renderer_.target.reset();  // a reset device takes every texture with it
    presenter_->TexturesLost();
    EXPECT_EQ(presenter_->Path(), std::nullopt);
    Frames(Second / 60, 2 * Second);
    EXPECT_EQ(presenter_->Path(), Scaling::Sharp);
    EXPECT_EQ(renderer_.targetsMade, 2);
    EXPECT_TRUE(renderer_.shownFromTarget);
}

TEST_F(PresenterTest, AFrameOfAnotherSizeIsRefused) {
    Start(std::nullopt);
    EXPECT_THROW(presenter_->Present(frame_.data(), 640 * 2, 640, 480), PlatformError);
    EXPECT_THROW(presenter_->Present(nullptr, 800 * 2, 800, 600), PlatformError);
    EXPECT_THROW(presenter_->Present(frame_.data(), 100, 800, 600), PlatformError);
    EXPECT_EQ(renderer_.uploads, 0);
}

TEST_F(PresenterTest, TheSummaryCountsTheFramesAndNamesTheWay) {
    renderer_.description = {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)"};
    Start(std::nullopt);
    EXPECT_EQ(presenter_->Summary(),
              "presented 0 frames in 0.00 s (0.0 a second) by opengl on llvmpipe (LLVM 15.0.6, 256 bits), nothing "
              "yet\n");
    Frames(Second / 50, 2 * Second);
    EXPECT_EQ(presenter_->Summary(),
              "presented 100 frames in 1.98 s (50.0 a second) by opengl on llvmpipe (LLVM 15.0.6, 256 bits), one "
              "smooth pass\n");
}

// ---------------------------------------------------------------------------------------------------------------
// Choosing the renderer on the command line

TEST(PresentingTest, OnlyARendererThisSdlHasIsTaken) {
    const std::vector<std::string> names = SdlPlatform::RenderDriverNames();
    ASSERT_FALSE(names.empty());
    EXPECT_NE(std::find(names.begin(), names.end(), "software"), names.end()) << "SDL always has its own renderer";

    const char* software[] = {"--renderer", "software"};
    EXPECT_EQ(ParseCommandLine(software).Display.Renderer, "software");

    const char* unknown[] = {"--renderer=direct3d13"};
    try {
        ParseCommandLine(unknown);
        FAIL() << "an unknown renderer was taken";
    } catch (const UsageError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("'direct3d13'"), std::string::npos) << message;
        for (const std::string& name : names) EXPECT_NE(message.find(name), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
    }
}

}  // namespace
}  // namespace sjoslag
