// SPDX-License-Identifier: MIT
// Tests of how frames are presented: what counts as a software rasteriser, the path chosen for a renderer and a
// screen, the watch that notices a slow start, and the choice of renderer on the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/pacer.h"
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
        Scaling chosen;
        bool passesDear;
        bool targets;
        int outputWidth, outputHeight;
        Scaling path;
    };
    constexpr Scaling M = Scaling::Measured, Sharp = Scaling::Sharp, Smooth = Scaling::Smooth,
                      Nearest = Scaling::Nearest;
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
