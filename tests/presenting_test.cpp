// SPDX-License-Identifier: MIT
// Tests of how frames are presented: what counts as a software rasteriser, the path chosen for a renderer and a
// screen, the presenter that puts them together with vsync, the pacing and the ladder of ways, and the choice of
// renderer on the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// Times on the test's clock are in nanoseconds: Ms is one millisecond and Second a thousand of
// them, so Second / 40 is a 25 ms show, 40 shows a second.
constexpr int64_t Ms = 1'000'000;
constexpr int64_t Second = 1'000 * Ms;

// ---------------------------------------------------------------------------------------------------------------
// What the renderer says of itself

TEST(PresentingTest, SoftwareRasterisersAreKnownByTheirNames) {
    // Each case pairs a renderer string as a GL driver reports it with whether
    // IsSoftwareRasteriser must call it a processor rasteriser; the empty string must not count as
    // one.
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
        // The renderer string is attached to any failure, so a failing row can be told from the
        // others in the loop.
        SCOPED_TRACE(c.glRenderer);
        EXPECT_EQ(IsSoftwareRasteriser(c.glRenderer), c.software);
    }
}

// Passes count as dear where the frame is drawn on the processor: SDL's software driver, or an
// OpenGL driver running on llvmpipe. A software renderer with its third field set, which the
// case's note calls drawing by bands, is not dear, because there sharp costs one pass.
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
        {{"software", "", true}, false},  // by bands, sharp is one pass
    };
    for (const Case& c : cases) {
        // Driver and Rasteriser are joined into the trace so both halves of the description show
        // in a failure.
        SCOPED_TRACE(c.renderer.Driver + " / " + c.renderer.Rasteriser);
        EXPECT_EQ(PassesAreDear(c.renderer), c.dear);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The path for a renderer and a screen

TEST(PresentingTest, ThePathSuitsTheRendererAndTheScreen) {
    // Each case gives the player's choice or none, whether extra passes are dear, whether render
    // targets exist, the output size and the path expected for an 800 x 600 game.
    struct Case {
        const char* name;
        std::optional<Scaling> chosen;
        bool passesDear;
        bool targets;
        int outputWidth, outputHeight;
        Scaling path;
    };
    // M stands for no choice by the player, so the choice column stays short in the table.
    constexpr std::nullopt_t M = std::nullopt;  // the player chose nothing
    constexpr Scaling Sharp = Scaling::Sharp, Smooth = Scaling::Smooth, Nearest = Scaling::Nearest;
    // Read from the rows: the scale is the smaller of width / 800 and height / 600. A whole scale
    // takes Nearest, 1920 x 1200 giving min(2.4, 2) = 2. Below 1 takes Smooth. A fraction above 1
    // takes Sharp, 1920 x 1080 giving 1.8, unless passes are dear or targets are missing, which
    // gives Smooth. A player's choice wins, except that Sharp without targets becomes Smooth.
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
        // The game size, 800 x 600, is passed last and is the same in every row.
        EXPECT_EQ(ChoosePresentPath(c.chosen, c.passesDear, c.targets, c.outputWidth, c.outputHeight, 800, 600),
                  c.path);
    }
}

// The ladder steps down Sharp, then Smooth, then Nearest, and Nearest is its own floor. Dearer is
// a strict order, so a path is never dearer than itself.
TEST(PresentingTest, EachStepDownIsCheaperUntilTheCheapest) {
    EXPECT_EQ(CheaperPath(Scaling::Sharp), Scaling::Smooth);
    EXPECT_EQ(CheaperPath(Scaling::Smooth), Scaling::Nearest);
    EXPECT_EQ(CheaperPath(Scaling::Nearest), Scaling::Nearest);
    EXPECT_TRUE(Dearer(Scaling::Sharp, Scaling::Smooth));
    EXPECT_TRUE(Dearer(Scaling::Smooth, Scaling::Nearest));
    EXPECT_TRUE(Dearer(Scaling::Sharp, Scaling::Nearest));
    EXPECT_FALSE(Dearer(Scaling::Nearest, Scaling::Smooth));
    EXPECT_FALSE(Dearer(Scaling::Smooth, Scaling::Smooth));
    // By bands on the processor, smooth blends every pixel and sharp only the edges between blocks.
    EXPECT_EQ(CheaperPath(Scaling::Smooth, BandsDearestFirst), Scaling::Sharp);
    // With BandsDearestFirst the order changes: Smooth is dearest, Sharp next and Nearest still
    // cheapest.
    EXPECT_EQ(CheaperPath(Scaling::Sharp, BandsDearestFirst), Scaling::Nearest);
    EXPECT_TRUE(Dearer(Scaling::Smooth, Scaling::Sharp, BandsDearestFirst));
}

// The factor is the whole number at or above min(width / 800, height / 600), and never below 1. At
// 3840 x 2160, min(4.8, 3.6) = 3.6 gives 4, which is 2400 lines. A texture limit lowers it to the
// largest factor that fits, 2 for 2048, since 3 x 800 = 2400 is too wide. A limit of 0 means no
// limit.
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
        // The one limit serves as both the width and the height limit, and the game is 800 x 600
        // as elsewhere.
        EXPECT_EQ(ScaledFactor(c.outputWidth, c.outputHeight, 800, 600, c.maxTexture, c.maxTexture), c.factor);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The presenter: the choice, the scaled target, the pacing and the ladder together, on a fake renderer and a fake
// clock

// A renderer that draws nothing and keeps what it was asked to do; its shows take time on the test's clock, and
// wait for a display's refresh when vsync is on.
class FakeRenderer : public FrameRenderer {
public:
    // The default description is a graphics-card rasteriser, so passes are not dear and a 1920 x
    // 1080 output starts on the sharp path.
    RendererDescription description{"opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"};
    bool targets = true;           // TargetsSupported
    PixelSize output{1920, 1080};  // OutputSize
    // This is large enough that no factor in these tests is cut by the texture limit.
    PixelSize maxTexture{16384, 16384};
    bool refuseTargets = false;  // MakeScaledTarget fails
    bool refuseDrawingToTarget = false;
    // Zero means the display reports no rate, and the cases below show that this leaves pacing to
    // the presenter's own schedule.
    double refreshHz = 0;    // what the display says of itself
    // When nonzero, this overrides refreshHz in Show only, so a display can claim one rate and
    // keep to another.
    double deliveredHz = 0;  // how often it really refreshes; 0: as it says
    bool canWait = true, canHold = true, refuseVsync = false;

    // The clock stays null until Start points it at now_; until then Show counts but moves no
    // time.
    int64_t* clock = nullptr;  // the test's clock, moved by each show
    int64_t showCost = 0;      // nanoseconds a show takes

    std::optional<PixelSize> target;  // the scaled target, while there is one
    int targetsMade = 0;
    bool frameSmooth = false;
    int uploads = 0, draws = 0, shows = 0;
    bool shownFromTarget = false;
    // Every request is recorded, refused ones too, so a test can count retries as well as read the
    // last setting.
    std::vector<int> vsyncAsked;  // each SetVsync's refreshes
    int vsync = 0;                // the refreshes each show is held for now

    RendererDescription Description() const override { return description; }
    bool TargetsSupported() const override { return targets; }
    std::optional<PixelSize> OutputSize() override { return output; }
    PixelSize MaxTextureSize() override { return maxTexture; }
    double RefreshRate() override { return refreshHz; }
    bool CanWaitForRefresh() const override { return canWait; }
    bool CanHoldForRefreshes() const override { return canHold; }
    // Only a positive count can be refused. Turning vsync off always succeeds, and a refused
    // request leaves vsync at its earlier value.
    bool SetVsync(int refreshes) override {
        vsyncAsked.push_back(refreshes);
        if (refuseVsync && refreshes > 0) return false;
        vsync = refreshes;
        return true;
    }
    void Upload(const uint16_t*, int) override { ++uploads; }
    void SetFrameSmooth(bool smooth) override { frameSmooth = smooth; }
    // The old target is dropped before a new one is tried, so a failed remake leaves no target at
    // all. targetsMade counts only the successes.
    bool MakeScaledTarget(int width, int height) override {
        target.reset();
        if (refuseTargets) return false;
        target = PixelSize{width, height};
        ++targetsMade;
        return true;
    }
    void DropScaledTarget() override { target.reset(); }
    // Drawing into the target succeeds only while one exists and the test has not switched refusal
    // on.
    bool DrawFrameToTarget() override { return target && !refuseDrawingToTarget; }
    void Draw(bool fromScaledTarget) override {
        // This catches a presenter that draws from a target it failed to make or has dropped.
        EXPECT_TRUE(!fromScaledTarget || target) << "drawn from a target that is not there";
        ++draws;
        shownFromTarget = fromScaledTarget;
    }
    // A show first adds its cost to the clock, then, under vsync, waits for the right refresh. At
    // 60 Hz with vsync 1, a show that ends at 17 ms after the show at refresh 0 takes index
    // ceil(1.02) = 2. That is at least 0 + 1, so the clock moves to llround(2e9 / 60) = 33,333,333
    // ns.
    void Show() override {
        ++shows;
        if (!clock) return;
        *clock += showCost;
        if (vsync > 0) {
            // On to the refresh `vsync` refreshes after the last one shown, or the first one after now.
            const double hz = deliveredHz > 0 ? deliveredHz : refreshHz;
            // This gives the time of the index-th refresh in nanoseconds, rounded, counting from
            // refresh 0 at time 0.
            const auto refresh = [&](int64_t index) { return static_cast<int64_t>(std::llround(index * 1e9 / hz)); };
            // This picks the first refresh at or after the clock.
            int64_t index = static_cast<int64_t>(std::ceil(static_cast<double>(*clock) * hz / 1e9));
            // This keeps at least `vsync` refreshes after the last show. At 120 Hz with vsync 2,
            // shows therefore land 1/60 s apart.
            index = std::max(index, lastRefresh_ + vsync);
            lastRefresh_ = index;
            *clock = std::max(*clock, refresh(index));
        }
    }

private:
    // Starting at -1 lets the first show under vsync 1 land on refresh 0 itself.
    int64_t lastRefresh_ = -1;
};

class PresenterTest : public ::testing::Test {
protected:
    // Start ties the fake's clock to now_ and builds a presenter for an 800 x 600 game at 60
    // updates a second. Its clock reads now_, its sleep moves now_ forward at once instead of
    // waiting, and its messages go into said_. The emplace replaces any earlier presenter, so
    // looping cases start afresh.
    void Start(std::optional<Scaling> chosen, PresentPacing pacing = PresentPacing::Auto) {
        renderer_.clock = &now_;
        presenter_.emplace(
            renderer_, PresentChoices{chosen, pacing, 60}, 800, 600, [this] { return now_; },
            [this](int64_t nanoseconds) { now_ += nanoseconds; },
            [this](const std::string& line) { said_.push_back(line); });
    }
    // Presents frames, each show taking `cost`, until the time given.
    void Frames(int64_t cost, int64_t until) {
        // The clock moves only by the show's cost, the fake's refresh waits and the presenter's
        // sleeps, so each call to Present is one frame on that clock.
        renderer_.showCost = cost;
        while (now_ < until) presenter_->Present(frame_.data(), 800 * 2, 800, 600);
    }

    // The renderer is reset by plain assignment in the looping tests, and the presenter is then
    // rebuilt by Start.
    FakeRenderer renderer_;
    std::optional<Presenter> presenter_;
    int64_t now_ = 0;
    std::vector<std::string> said_;
    // Frames are 800 x 600 pixels of 16 bits, so Frames passes a pitch of 800 * 2 bytes.
    std::vector<uint16_t> frame_ = std::vector<uint16_t>(800 * 600);
};

// Until the first Present no path is chosen and no target is made. Frames(Ms, Ms) shows one frame,
// whose 1 ms cost ends the loop.
TEST_F(PresenterTest, NoWayIsChosenBeforeTheFirstFrame) {
    Start(std::nullopt);
    EXPECT_EQ(presenter_->Path(), std::nullopt);
    EXPECT_EQ(presenter_->PathDescription(), "nothing yet");
    EXPECT_EQ(renderer_.targetsMade, 0);
    Frames(Ms, Ms);
    EXPECT_EQ(presenter_->Path(), Scaling::Sharp);
}

// The display reports no rate here, so 600 shows in 10 s at a 1 ms cost means the presenter itself
// paced them to 60. The target is 1600 x 1200, factor 2 for 1920 x 1080, and it is made only once.
TEST_F(PresenterTest, AFastPresentKeepsTheSharpWayAtSixtyFramesASecond) {
    Start(std::nullopt);
    Frames(Ms, 10 * Second);
    EXPECT_EQ(presenter_->Path(), Scaling::Sharp);
    ASSERT_TRUE(renderer_.target);
    EXPECT_EQ(renderer_.target->Width, 1600);
    EXPECT_EQ(renderer_.target->Height, 1200);
    EXPECT_EQ(renderer_.targetsMade, 1) << "the target is made once, not for every frame";
    EXPECT_TRUE(renderer_.shownFromTarget);
    EXPECT_FALSE(renderer_.frameSmooth) << "the first pass is nearest neighbour";
    EXPECT_TRUE(said_.empty());
    EXPECT_EQ(renderer_.shows, renderer_.uploads);
    EXPECT_NEAR(renderer_.shows, 600, 1) << "paced by our own schedule";
}

// 25 ms shows give 40 frames a second, below the 58 the messages name for a game of 60. By 3.5 s
// the path has stepped from Sharp to Smooth, and by 6 s to Nearest. The player hears one line per
// step, and at the bottom a single line that the game runs slow.
TEST_F(PresenterTest, ASlowPresentStepsDownOneWayAtATimeAndSaysSoOnceAtTheBottom) {
    Start(std::nullopt);
    Frames(Second / 40, 3500 * Ms);
    EXPECT_EQ(presenter_->Path(), Scaling::Smooth);
    EXPECT_FALSE(renderer_.target) << "the scaled target goes with the sharp way";
    EXPECT_TRUE(renderer_.frameSmooth);
    EXPECT_FALSE(renderer_.shownFromTarget);

    Frames(Second / 40, 6 * Second);
    EXPECT_EQ(presenter_->Path(), Scaling::Nearest);
    EXPECT_FALSE(renderer_.frameSmooth);

    Frames(Second / 40, 15 * Second);
    EXPECT_EQ(presenter_->Path(), Scaling::Nearest);
    // A new window size that would take the same way is measured again, and found slow again: the player is not
    // told twice.
    renderer_.output = {1280, 1024};
    // 1280 x 1024 gives min(1.6, 1.7) = 1.6, no whole multiple, yet the path stays Nearest and no
    // further line is said.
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

// At 45 frames a second the start steps down to Smooth. 1200 x 900 is 1.5 times, where Sharp would
// be chosen, but the step down holds. Only after a long fast stretch is Sharp tried again, and it
// is announced once when it keeps up.
TEST_F(PresenterTest, AStepDownIsTriedAgainAfterAGoodStretchAndSaidOnce) {
    Start(std::nullopt);
    // A brief load at the start.
    Frames(Second / 45, 4 * Second);
    ASSERT_EQ(presenter_->Path(), Scaling::Smooth);
    // Alt+Enter to a window at 1.5 times, where sharp would be chosen as well: the step down holds.
    renderer_.output = {1200, 900};
    Frames(Ms, 6 * Second);
    EXPECT_EQ(presenter_->Path(), Scaling::Smooth);
    // After a good stretch, sharp again; it holds, and that is said once.
    Frames(Ms, 45 * Second);
    EXPECT_EQ(presenter_->Path(), Scaling::Sharp);
    const std::vector<std::string> expected{
        "presenting in one pass: 45 frames a second with two passes (nearest neighbour to 1600 x 1200, then smooth "
        "to the window), under the 58 the game needs",
        "presenting with two passes (nearest neighbour to 1600 x 1200, then smooth to the window) again: it keeps "
        "the game's 60 frames a second now",
    };
    EXPECT_EQ(said_, expected);
    // Where a whole multiple fills the window, one nearest-neighbour pass is cheaper and as sharp.
    renderer_.output = {1600, 1200};
    // 1600 x 1200 is exactly twice the game, so Nearest is chosen, because the scale is whole.
    Frames(Ms, 50 * Second);
    EXPECT_EQ(presenter_->Path(), Scaling::Nearest);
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

// Each case ends on one smooth pass drawn straight from the frame, with no target left behind,
// whether targets are missing, cannot be made or cannot be drawn into. This holds even when the
// player chose Sharp.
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
        // Reassigning the fake clears its counters and target, and Start then builds a fresh
        // presenter on it.
        renderer_ = FakeRenderer{};
        renderer_.targets = c.targets;
        renderer_.refuseTargets = c.refuseTargets;
        renderer_.refuseDrawingToTarget = c.refuseDrawing;
        now_ = 0;
        Start(c.chosen);
        Frames(Ms, Ms);
        EXPECT_EQ(presenter_->Path(), Scaling::Smooth);
        EXPECT_FALSE(renderer_.shownFromTarget);
        EXPECT_FALSE(renderer_.target);
        EXPECT_EQ(renderer_.shows, 1) << "the frame is shown all the same";
        // And stays so: a target once failed is not tried for every frame.
        const int made = renderer_.targetsMade;
        // A second of further frames must make no new target, so a failure is remembered rather
        // than retried each frame.
        Frames(Ms, Second);
        EXPECT_EQ(renderer_.targetsMade, made);
        EXPECT_EQ(presenter_->Path(), Scaling::Smooth);
    }
}

// After TexturesLost the path is unset again. The next frame chooses anew, making a second target
// because the old one went with the device.
TEST_F(PresenterTest, LostTexturesAreChosenForAnew) {
    Start(std::nullopt);
    Frames(Ms, Second);
    ASSERT_EQ(renderer_.targetsMade, 1);
    renderer_.target.reset();  // a reset device takes every texture with it
    presenter_->TexturesLost();
    EXPECT_EQ(presenter_->Path(), std::nullopt);
    Frames(Ms, 2 * Second);
    EXPECT_EQ(presenter_->Path(), Scaling::Sharp);
    EXPECT_EQ(renderer_.targetsMade, 2);
    EXPECT_TRUE(renderer_.shownFromTarget);
}

TEST_F(PresenterTest, AFrameOfAnotherSizeIsRefused) {
    Start(std::nullopt);
    // The presenter refuses a frame of another size, a null frame and a pitch of 100, which is
    // less than the 1600 bytes of a row. Each raises PlatformError before anything is uploaded.
    EXPECT_THROW(presenter_->Present(frame_.data(), 640 * 2, 640, 480), PlatformError);
    EXPECT_THROW(presenter_->Present(nullptr, 800 * 2, 800, 600), PlatformError);
    EXPECT_THROW(presenter_->Present(frame_.data(), 100, 800, 600), PlatformError);
    EXPECT_EQ(renderer_.uploads, 0);
}

// ---- Vsync

TEST_F(PresenterTest, VsyncFollowsTheDisplay) {
    // Each case gives the display's rate, whether the renderer can wait for a refresh and hold a
    // show for several, the pacing asked for, and the results expected after 10 s.
    struct Case {
        const char* name;
        double refreshHz;
        bool canWait, canHold;
        PresentPacing pacing;
        int vsync;          // what the renderer was told last
        int showsAnUpdate;  // presents of each update
        int updates;        // in ten seconds
    };
    // Read from the rows: vsync is used when the rate is a whole multiple of 60. 120 Hz holds each
    // show for 2 refreshes, or shows each update twice where holding is impossible. 144 Hz, a
    // renderer that cannot wait, and Free all give 0. Vsync forced on 144 Hz still keeps 600
    // updates.
    const Case cases[] = {
        {"60 Hz", 60, true, true, PresentPacing::Auto, 1, 1, 600},
        {"59 Hz: vsync is the clock, a little slow", 59, true, true, PresentPacing::Auto, 1, 1, 590},
        {"120 Hz, each present held for two refreshes", 120, true, true, PresentPacing::Auto, 2, 1, 600},
        {"120 Hz where a present cannot be held: two presents", 120, true, false, PresentPacing::Auto, 1, 2, 600},
        {"240 Hz", 240, true, true, PresentPacing::Auto, 4, 1, 600},
        {"144 Hz: our own schedule", 144, true, true, PresentPacing::Auto, 0, 1, 600},
        {"a renderer that cannot wait", 60, false, false, PresentPacing::Auto, 0, 1, 600},
        {"free by hand on 60 Hz", 60, true, true, PresentPacing::Free, 0, 1, 600},
        {"vsync by hand on 144 Hz", 144, true, true, PresentPacing::Vsync, 1, 1, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer_ = FakeRenderer{};
        renderer_.refreshHz = c.refreshHz;
        renderer_.canWait = c.canWait;
        renderer_.canHold = c.canHold;
        now_ = 0;
        said_.clear();
        Start(std::nullopt, c.pacing);
        Frames(Ms, 10 * Second);
        ASSERT_FALSE(renderer_.vsyncAsked.empty());
        EXPECT_EQ(renderer_.vsyncAsked.back(), c.vsync);
        // Each update is uploaded once and shown showsAnUpdate times, so shows over uploads gives
        // the presents per update.
        EXPECT_EQ(renderer_.shows, c.showsAnUpdate * renderer_.uploads);
        EXPECT_EQ(renderer_.draws, renderer_.shows) << "each present draws the frame anew";
        // Sixty updates a second, whoever paces them, but for a refresh near 60 that is the clock.
        EXPECT_NEAR(renderer_.uploads, c.updates, 2);
        EXPECT_TRUE(said_.empty());
    }
}

// The display claims 60 Hz but delivers 51, below 58, so vsync is dropped first and the sharp path
// is kept. Our own schedule then holds 600 updates in 10 s.
TEST_F(PresenterTest, ADisplayThatDeliversLessThanItSaysLosesVsyncBeforeAnyScaling) {
    renderer_.refreshHz = 60;
    renderer_.deliveredHz = 51;
    Start(std::nullopt);
    EXPECT_EQ(renderer_.vsync, 1);
    Frames(Ms, 10 * Second);
    EXPECT_EQ(renderer_.vsync, 0);
    EXPECT_EQ(presenter_->Path(), Scaling::Sharp);
    const std::vector<std::string> expected{
        "presenting without vsync: 51 frames a second with it, under the 58 the game needs"};
    EXPECT_EQ(said_, expected);
    // Without vsync our own schedule keeps 60.
    const int before = renderer_.uploads;
    Frames(Ms, 20 * Second);
    EXPECT_NEAR(renderer_.uploads - before, 600, 2);
    // Tried again after a good stretch, it fails again, quietly.
    Frames(Ms, 60 * Second);
    EXPECT_EQ(renderer_.vsync, 0);
    EXPECT_EQ(said_, expected);
    // The retry after a good stretch asks for vsync 1 again, so the start and the retry make at
    // least two such requests. It fails quietly, with no second line.
    EXPECT_GE(std::count(renderer_.vsyncAsked.begin(), renderer_.vsyncAsked.end(), 1), 2);
}

// A refused vsync request leaves the fake at 0, so pacing falls to the presenter's schedule, and
// the summary says so.
TEST_F(PresenterTest, AVsyncTheRendererRefusesIsOurOwnSchedule) {
    renderer_.refreshHz = 60;
    renderer_.refuseVsync = true;
    Start(std::nullopt);
    EXPECT_EQ(renderer_.vsync, 0);
    Frames(Ms, 10 * Second);
    EXPECT_NEAR(renderer_.uploads, 600, 2);
    EXPECT_NE(presenter_->Summary().find("paced by our own schedule"), std::string::npos);
}

// ---- The player's changes while the game runs (the options screen)

TEST_F(PresenterTest, AGameSpeedChangedInPlayPacesTheNextUpdatesAtItsRate) {
    // Each case runs 5 s at 60 updates, switches to a different rate until 10 s, then sets the
    // final rate and counts the uploads from 10 s to 20 s.
    struct Case {
        const char* name;
        double refreshHz;
        double rate;  // updates a second after the change
        int vsync;    // what the renderer was told last
        int updates;  // in the ten seconds after the change
    };
    // Read from the rows: vsync is used when the refresh is a whole multiple of the new rate. At
    // 60 Hz, 30 gives 2 refreshes and 36 gives none. At 144 Hz, 36 gives 4. With no reported
    // refresh the rate is kept by our own schedule.
    const Case cases[] = {
        {"speed 50 on 60 Hz: each update held for two refreshes", 60, 30, 2, 300},
        {"speed 60 on 60 Hz: no multiple, our own schedule", 60, 36, 0, 360},
        {"speed 60 on 144 Hz: four refreshes each", 144, 36, 4, 360},
        {"speed 50 where the display says nothing", 0, 30, 0, 300},
        {"back to full speed on 60 Hz", 60, 60, 1, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer_ = FakeRenderer{};
        renderer_.refreshHz = c.refreshHz;
        now_ = 0;
        said_.clear();
        Start(std::nullopt);
        Frames(Ms, 5 * Second);
        // The intermediate rate is 30 when the final one is 60, so every case makes two real
        // changes of rate.
        presenter_->SetRate(c.rate == 60 ? 30 : c.rate);
        Frames(Ms, 10 * Second);
        presenter_->SetRate(c.rate);
        const int before = renderer_.uploads;
        Frames(Ms, 20 * Second);
        EXPECT_EQ(presenter_->Pacing().Rate(), c.rate);
        ASSERT_FALSE(renderer_.vsyncAsked.empty());
        EXPECT_EQ(renderer_.vsyncAsked.back(), c.vsync);
        EXPECT_NEAR(renderer_.uploads - before, c.updates, 2);
        EXPECT_EQ(presenter_->Path(), Scaling::Sharp);
        EXPECT_TRUE(said_.empty()) << said_.front();
    }
}

// At 30 updates a second, 40 shows a second are enough, so Sharp holds and 20 s give 600 updates.
// Back at 60 the same shows fall below 58, and by 23.5 s the path has stepped down to Smooth.
TEST_F(PresenterTest, APresentTooSlowForSixtyIsFastEnoughForASlowerGame) {
    Start(std::nullopt);
    presenter_->SetRate(30);
    Frames(Second / 40, 20 * Second);
    EXPECT_EQ(presenter_->Path(), Scaling::Sharp) << "40 presents a second keep a game of 30";
    EXPECT_NEAR(renderer_.uploads, 600, 2);
    EXPECT_TRUE(said_.empty());
    // Back at full speed the same presents are too slow, and the way steps down measured against 60.
    presenter_->SetRate(60);
    Frames(Second / 40, 23500 * Ms);
    EXPECT_EQ(presenter_->Path(), Scaling::Smooth);
    ASSERT_FALSE(said_.empty());
    EXPECT_NE(said_.front().find("under the 58 the game needs"), std::string::npos) << said_.front();
}

// A choice made with Choose applies from the next frame. Choose(nullopt) hands the path back to
// the presenter's own choice, which is again stepped down by slow shows.
TEST_F(PresenterTest, TheWayThePlayerChoosesInPlayIsTakenAtTheNextFrame) {
    Start(std::nullopt);
    Frames(Ms, Second);
    ASSERT_EQ(presenter_->Path(), Scaling::Sharp);

    presenter_->Choose(Scaling::Nearest);
    // These extra 20 ms leave room for a few 1 ms frames after the choice.
    Frames(Ms, Second + 20 * Ms);
    EXPECT_EQ(presenter_->Path(), Scaling::Nearest);
    EXPECT_FALSE(renderer_.target) << "the scaled target goes with the sharp way";
    EXPECT_FALSE(renderer_.shownFromTarget);

    // Back to the renderer's own choice; slow presents step it down as ever.
    presenter_->Choose(std::nullopt);
    Frames(Ms, 2 * Second);
    EXPECT_EQ(presenter_->Path(), Scaling::Sharp);
    EXPECT_TRUE(renderer_.shownFromTarget);
    Frames(Second / 40, 6 * Second);
    EXPECT_NE(presenter_->Path(), Scaling::Sharp);

    // A way chosen now is kept however slow, and the player hears so once.
    said_.clear();
    presenter_->Choose(Scaling::Sharp);
    Frames(Second / 40, 12 * Second);
    EXPECT_EQ(presenter_->Path(), Scaling::Sharp);
    ASSERT_EQ(said_.size(), 1u);
    // rfind with position 0 matches only at the start, so this checks that the line begins with
    // these words.
    EXPECT_EQ(said_.front().rfind("the game runs slow, at 40 frames a second instead of 60", 0), 0u) << said_.front();
}

// ---- What --stats says

TEST_F(PresenterTest, TheSummaryCountsTheFramesAndNamesTheWayAndThePacing) {
    // With an llvmpipe rasteriser, passes are dear and 1920 x 1080 is not a whole multiple, so the
    // summary later names one smooth pass.
    renderer_.description = {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)"};
    Start(std::nullopt);
    EXPECT_EQ(presenter_->Summary(),
              "presented 0 frames in 0.00 s (0.0 a second) by opengl on llvmpipe (LLVM 15.0.6, 256 bits), nothing "
              "yet, paced by our own schedule; late updates: 0, frames shown twice: 0, frames never shown: 0\n");
    Frames(Ms, 2 * Second);
    // The process stopped for five seconds (Ctrl+Z, then fg): left out, and said.
    now_ += 5 * Second;
    Frames(Ms, 9 * Second);
    EXPECT_EQ(presenter_->Summary(),
              "presented 242 frames in 4.00 s (60.0 a second) by opengl on llvmpipe (LLVM 15.0.6, 256 bits), one "
              "smooth pass, paced by our own schedule; late updates: 1, frames shown twice: 0, frames never shown: "
              "0; 5.00 s without a frame (the game stopped or stalled) left out\n");
}

TEST_F(PresenterTest, TheSummaryNamesVsyncAndTheBands) {
    // A software renderer with its third field set: the summary describes it as drawing into the
    // window's pixels by changed bands, and sharp runs in one pass.
    renderer_.description = {"software", "", true};
    renderer_.refreshHz = 120;
    renderer_.canWait = false;
    Start(std::nullopt);
    Frames(Ms, Second);
    EXPECT_EQ(presenter_->PathDescription(),
              "sharp in one pass (as nearest neighbour to 1600 x 1200, then smooth to the window)");
    EXPECT_NE(presenter_->Summary().find("by software into the window's own pixels, changed bands only, sharp in one "
                                         "pass"),
              std::string::npos);

    // A default fake at 120 Hz that can wait and hold is paced by vsync at 2 refreshes a show.
    renderer_ = FakeRenderer{};
    renderer_.refreshHz = 120;
    now_ = 0;
    Start(std::nullopt);
    Frames(Ms, Second);
    EXPECT_NE(presenter_->Summary().find("paced by vsync, 2 refreshes each;"), std::string::npos)
        << presenter_->Summary();
}

// ---------------------------------------------------------------------------------------------------------------
// Choosing the renderer on the command line

TEST(PresentingTest, OnlyARendererThisSdlHasIsTaken) {
    // This asks the SDL in use for its render drivers, so the test runs against whatever drivers
    // are present.
    const std::vector<std::string> names = SdlPlatform::RenderDriverNames();
    ASSERT_FALSE(names.empty());
    EXPECT_NE(std::find(names.begin(), names.end(), "software"), names.end()) << "SDL always has its own renderer";

    const char* software[] = {"--renderer", "software"};
    EXPECT_EQ(ParseCommandLine(software).Chosen.Renderer, "software");

    const char* unknown[] = {"--renderer=direct3d13"};
    // FAIL inside the try records a failure if ParseCommandLine returns instead of throwing.
    try {
        ParseCommandLine(unknown);
        FAIL() << "an unknown renderer was taken";
    } catch (const UsageError& error) {
        const std::string message = error.what();
        // The message must name the rejected value in quotes and every driver this SDL lists, all
        // on a single line.
        EXPECT_NE(message.find("'direct3d13'"), std::string::npos) << message;
        for (const std::string& name : names) EXPECT_NE(message.find(name), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
    }
}

}  // namespace
}  // namespace sjoslag
