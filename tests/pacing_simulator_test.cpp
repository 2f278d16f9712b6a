// SPDX-License-Identifier: MIT
// The pacing simulator: the pacer, the vsync plan and the ladder of ways to present, run against simulated
// displays and clocks for ten simulated minutes each, with jitter, stalls, load and a clock that steps back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/display_pacing.h"

namespace sjoslag {
namespace {

constexpr int64_t Us = 1'000;
constexpr int64_t Ms = 1'000 * Us;
constexpr int64_t Second = 1'000 * Ms;
constexpr int64_t Minutes10 = 600 * Second;

// A display as the game meets it.
struct SimulatedDisplay {
    double reportedHz;   // what it says of itself (SDL's refresh rate); 0: nothing
    double realHz;       // how often it really refreshes; 0: never on its own (Xvfb shows each frame as it comes)
    bool vsyncPossible;  // the renderer can wait for its refresh
    bool swapIntervals;  // and hold one present for several refreshes
    double minHz = 0;    // variable refresh: a frame is shown as it comes, at most maxHz, at least minHz
    double maxHz = 0;
};

// What happens on the machine besides the game.
struct SimulatedLoad {
    int64_t burstUntil = 0;   // until then, presenting costs BurstPresent × the way's share
    int64_t clockStepAt = 0;  // the steady clock steps back this much at this time (0: never)
    int64_t clockStep = 0;
};

// What the case must show in the seconds that no stall, load burst, step of the clock or change of way touches.
struct Expected {
    double rate;             // updates a second
    int refreshesPerUpdate;  // > 0: every update shown for exactly this many refreshes; 0: as evenly as the
                             // refresh allows (between the floor and the ceiling of refresh / rate: never
                             // skipped unless the refresh is slower than the game); -1: each update shown once,
                             // as it comes, exactly an update apart
    int mostScalingSteps;    // how many ways of scaling may be given up
    bool dropsVsync;         // vsync must be dropped (else it must never be)
    bool endsOnBest;         // back on the best way by the end
    int mostTries;           // how often a better way may be tried again
};

struct Case {
    const char* name;
    SimulatedDisplay display;
    SimulatedLoad load;
    Expected expected;
};

constexpr int64_t BurstPresent = 25 * Ms;
// The share of a present's cost for each way of scaling, best first, as the platform has them.
constexpr double WayShare[] = {1.0, 0.6, 0.3};
constexpr int Ways = 3;

const Case Cases[] = {
    {"59.94 Hz with vsync: the clock, 0.1 % slow", {59.94, 59.94, true, true}, {}, {59.94, 1, 0, false, true, 0}},
    {"60 Hz with vsync", {60, 60, true, true}, {}, {60, 1, 0, false, true, 0}},
    {"75 Hz: our own schedule", {75, 75, true, true}, {}, {60, 0, 0, false, true, 0}},
    {"120 Hz with vsync: two refreshes each", {120, 120, true, true}, {}, {60, 2, 0, false, true, 0}},
    {"119.88 Hz with vsync: two refreshes each", {119.88, 119.88, true, true}, {}, {59.94, 2, 0, false, true, 0}},
    {"144 Hz: our own schedule", {144, 144, true, true}, {}, {60, 0, 0, false, true, 0}},
    {"165 Hz: our own schedule", {165, 165, true, true}, {}, {60, 0, 0, false, true, 0}},
    {"120 Hz with vsync but no swap interval: each update presented twice",
     {120, 120, true, false},
     {},
     {60, 2, 0, false, true, 0}},
    {"180 Hz with vsync: three refreshes each", {180, 180, true, true}, {}, {60, 3, 0, false, true, 0}},
    {"240 Hz with vsync: four refreshes each", {240, 240, true, true}, {}, {60, 4, 0, false, true, 0}},
    {"variable refresh, 48 to 144 Hz", {144, 0, true, true, 48, 144}, {}, {60, -1, 0, false, true, 0}},
    {"no vsync to be had (Xvfb, the software paths)", {60, 0, false, false}, {}, {60, -1, 0, false, true, 0}},
    {"claims 60 Hz, delivers 51: vsync dropped, scaling kept", {60, 51, true, true}, {}, {60, 0, 0, true, false, 5}},
    {"a load burst in the first seconds that passes", {60, 60, true, true}, {6 * Second}, {60, 1, 2, true, true, 4}},
    {"the clock steps back 30 s, without vsync",
     {60, 0, false, false},
     {0, 200 * Second, 30 * Second},
     {60, -1, 0, false, true, 0}},
    {"the clock steps back 30 s, with vsync",
     {60, 60, true, true},
     {0, 200 * Second, 30 * Second},
     {60, 1, 0, false, true, 0}},
    {"the clock steps back 30 s at 75 Hz",
     {75, 75, true, true},
     {0, 200 * Second, 30 * Second},
     {60, 0, 0, false, true, 0}},
};

// One simulated run: true time, the clock the game reads, the display's refreshes and what was on them.
class Simulation {
public:
    explicit Simulation(const Case& c)
        : case_(c),
          random_(std::hash<std::string>{}(c.name)),
          pacing_([this] { return t_ + clockOffset_; }, [this](int64_t nanoseconds) { Sleep(nanoseconds); },
                  PresentPacing::Auto) {
        pacing_.SetScalingWays(Ways);
        pacing_.DisplayIs(c.display.reportedHz, c.display.vsyncPossible, c.display.swapIntervals);
        vblankPhase_ = Uniform(0, 10 * Ms);
        nextStall_ = Uniform(20 * Second, 60 * Second);
    }

    void Run() {
        for (int update = 0; t_ < Minutes10; ++update) RunUpdate(update);
    }

    // ---- What the run showed
    struct Shown {
        int update;
        int64_t at;  // when it reached the display (the refresh it waited for, or its present)
    };
    std::vector<Shown> shown;
    std::vector<int64_t> firstShown;                     // by update
    std::vector<bool> withVsync;                         // by update: its presents waited for the refresh
    std::vector<std::pair<int64_t, int64_t>> disturbed;  // spans of true time left out of the checks
    int64_t longestSleep = 0;
    int downs = 0, ups = 0, helds = 0, slows = 0;
    int mostScalingSteps = 0;
    bool vsyncDropped = false;
    const DisplayPacing& Pacing() const { return pacing_; }

    int64_t Vblank(int64_t index) const {
        return vblankPhase_ +
               static_cast<int64_t>(std::llround(static_cast<double>(index) * Second / case_.display.realHz));
    }
    bool FixedRefresh() const { return case_.display.realHz > 0; }

private:
    int64_t Uniform(int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(random_); }

    void Sleep(int64_t nanoseconds) {
        longestSleep = std::max(longestSleep, nanoseconds);
        t_ += nanoseconds + Uniform(50 * Us, 1 * Ms);  // sleeps end a little late
    }

    void RunUpdate(int update) {
        // The game's own work: the rules, drawing, and finding and scaling what changed.
        t_ += Uniform(1 * Ms, 4 * Ms);
        if (t_ >= nextStall_) {
            const int64_t stall = Uniform(150 * Ms, 900 * Ms);  // another program, a dragged window, swapping
            disturbed.emplace_back(t_, t_ + stall + Second / 2);
            t_ += stall;
            nextStall_ = t_ + Uniform(30 * Second, 80 * Second);
        }
        if (case_.load.clockStep > 0 && !clockStepped_ && t_ >= case_.load.clockStepAt) {
            clockStepped_ = true;
            clockOffset_ -= case_.load.clockStep;
            disturbed.emplace_back(t_ - Second / 10, t_ + Second / 2);
        }

        pacing_.BeforePresents();
        firstShown.push_back(-1);
        withVsync.push_back(pacing_.Vsync());
        for (int i = 0; i < pacing_.PresentsPerUpdate(); ++i) Present(update);
        const int64_t beforeMove = t_;
        const PresentLadder::Move move = pacing_.AfterPresents();
        mostScalingSteps = std::max(mostScalingSteps, pacing_.ScalingStep());
        if (pacing_.Plan().Clock && !pacing_.Vsync()) vsyncDropped = true;
        switch (move) {
            case PresentLadder::Move::None: break;
            case PresentLadder::Move::Down:
            case PresentLadder::Move::Up:
            case PresentLadder::Move::Held:
            case PresentLadder::Move::Slow:
                // The span that led to the move, and the one measuring the way it moved to.
                disturbed.emplace_back(beforeMove - 5 * Second / 2, beforeMove + 3 * Second / 2);
                downs += move == PresentLadder::Move::Down;
                ups += move == PresentLadder::Move::Up;
                helds += move == PresentLadder::Move::Held;
                slows += move == PresentLadder::Move::Slow;
                break;
        }
    }

    void Present(int update) {
        const double share = WayShare[std::min(pacing_.ScalingStep(), Ways - 1)];
        const bool burst = t_ < case_.load.burstUntil && pacing_.ScalingStep() < Ways - 1;
        t_ += static_cast<int64_t>((burst ? BurstPresent : Uniform(300 * Us, 500 * Us)) * share);
        int64_t at = t_;
        if (FixedRefresh() && pacing_.Vsync()) {
            // Shown at the first refresh after it came, and no sooner than the swap interval after the frame
            // before; the present comes back then, a little early or late.
            int64_t index = static_cast<int64_t>(
                std::ceil((t_ - vblankPhase_) * case_.display.realHz / static_cast<double>(Second)));
            while (Vblank(index) < t_) ++index;
            index = std::max(index, lastTarget_ + pacing_.SwapInterval());
            lastTarget_ = index;
            at = Vblank(index);
            t_ = std::max(t_, at + Uniform(-2 * Ms, 3 * Ms));
        } else if (!FixedRefresh() && case_.display.maxHz > 0) {
            // Variable refresh: the frame is shown as it comes, but no sooner than the fastest refresh allows.
            at = std::max(t_, lastShown_ + static_cast<int64_t>(Second / case_.display.maxHz));
        }
        lastShown_ = at;
        shown.push_back({update, at});
        if (firstShown.back() < 0) firstShown.back() = at;
    }

    const Case& case_;
    std::mt19937_64 random_;
    DisplayPacing pacing_;
    int64_t t_ = 0;
    int64_t clockOffset_ = 0;
    bool clockStepped_ = false;
    int64_t nextStall_ = 0;
    int64_t vblankPhase_ = 0;
    int64_t lastTarget_ = -1;
    int64_t lastShown_ = -Second;
};

bool Disturbed(const Simulation& run, int64_t from, int64_t to, int64_t burstUntil) {
    if (from < Second + burstUntil + (burstUntil > 0 ? Second : 0) || to > Minutes10 - Second / 2) return true;
    return std::any_of(run.disturbed.begin(), run.disturbed.end(),
                       [&](const auto& span) { return span.first < to && from < span.second; });
}

// The refreshes each update was on the display for, by update: at every refresh the latest frame that had reached
// the display by then is what it shows.
std::vector<int> RefreshesShown(const Simulation& run, int64_t end, size_t updates) {
    std::vector<int> refreshes(updates, 0);
    size_t next = 0;
    int current = -1;
    for (int64_t index = 0; run.Vblank(index) < end; ++index) {
        const int64_t vblank = run.Vblank(index);
        while (next < run.shown.size() && run.shown[next].at <= vblank) current = run.shown[next++].update;
        if (current >= 0) ++refreshes[static_cast<size_t>(current)];
    }
    return refreshes;
}

TEST(PacingSimulatorTest, EveryDisplayGetsTheGamesRateEvenly) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        Simulation run(c);
        run.Run();
        const Expected& expected = c.expected;

        // Never a wait longer than an update: not for a stall, not for a clock that went back.
        EXPECT_LE(run.longestSleep, FramePacer::FrameNanoseconds + Ms);

        // Exactly the rate, second by second, wherever nothing disturbed the run.
        int64_t cleanSeconds = 0, cleanUpdates = 0;
        size_t update = 0;
        for (int64_t second = 0; second + Second <= Minutes10; second += Second) {
            int64_t updates = 0;
            while (update < run.firstShown.size() && run.firstShown[update] < second + Second) {
                updates += run.firstShown[update] >= second;
                ++update;
            }
            if (Disturbed(run, second, second + Second, c.load.burstUntil)) continue;
            ++cleanSeconds;
            cleanUpdates += updates;
            ASSERT_NEAR(updates, expected.rate, 1.0) << "in second " << second / Second;
        }
        EXPECT_GE(cleanSeconds, 480) << "too much of the run was disturbed to say anything";
        EXPECT_NEAR(static_cast<double>(cleanUpdates), expected.rate * static_cast<double>(cleanSeconds), 2.0);

        // Each update shown as evenly as the display allows, none skipped, none doubled.
        const size_t updates = run.firstShown.size();
        if (expected.refreshesPerUpdate >= 0) {
            ASSERT_TRUE(run.FixedRefresh());
            const std::vector<int> refreshes = RefreshesShown(run, Minutes10, updates);
            const double perUpdate = c.display.realHz / expected.rate;
            const int fewest =
                expected.refreshesPerUpdate > 0 ? expected.refreshesPerUpdate : static_cast<int>(std::floor(perUpdate));
            const int most =
                expected.refreshesPerUpdate > 0 ? expected.refreshesPerUpdate : static_cast<int>(std::ceil(perUpdate));
            int checked = 0;
            for (size_t u = 0; u + 1 < updates; ++u) {
                // Even refreshes come with vsync; a way stepped down to our own schedule shows what it can.
                if (Disturbed(run, run.firstShown[u] - Second / 10, run.firstShown[u + 1] + Second / 10,
                              c.load.burstUntil) ||
                    run.withVsync[u] != (expected.refreshesPerUpdate > 0) || run.withVsync[u + 1] != run.withVsync[u]) {
                    continue;
                }
                ++checked;
                // A display slower than the game cannot show every update; any other shows each one.
                ASSERT_GE(refreshes[u], fewest) << "update " << u << " shown too briefly or never";
                ASSERT_LE(refreshes[u], most) << "update " << u << " shown too long, at " << run.firstShown[u]
                                              << " then " << run.firstShown[u + 1] - run.firstShown[u] << " before "
                                              << run.firstShown[u] - run.firstShown[u - 1];
            }
            EXPECT_GT(checked, 20000);
        } else {
            int checked = 0;
            for (size_t u = 0; u + 1 < updates; ++u) {
                if (Disturbed(run, run.firstShown[u] - Second / 10, run.firstShown[u + 1] + Second / 10,
                              c.load.burstUntil)) {
                    continue;
                }
                ++checked;
                const int64_t gap = run.firstShown[u + 1] - run.firstShown[u];
                ASSERT_GE(gap, FramePacer::FrameNanoseconds - 1500 * Us) << "after update " << u;
                ASSERT_LE(gap, FramePacer::FrameNanoseconds + 1500 * Us) << "after update " << u;
            }
            EXPECT_GT(checked, 20000);
        }

        // The ladder: down only where the display or the load asks for it, and back where it can be.
        EXPECT_LE(run.mostScalingSteps, expected.mostScalingSteps);
        EXPECT_EQ(run.vsyncDropped, expected.dropsVsync);
        if (expected.mostScalingSteps == 0 && !expected.dropsVsync) {
            EXPECT_EQ(run.downs, 0);
        }
        EXPECT_LE(run.ups, expected.mostTries);
        EXPECT_EQ(run.slows, 0);
        if (expected.endsOnBest) {
            EXPECT_EQ(run.Pacing().ScalingStep(), 0);
            EXPECT_EQ(run.Pacing().Vsync(), run.Pacing().Plan().Clock);
        }
        EXPECT_EQ(run.Pacing().Tally().Frames(), static_cast<int64_t>(updates));
    }
}

}  // namespace
}  // namespace sjoslag
