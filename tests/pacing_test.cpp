// SPDX-License-Identifier: MIT
// Tests of pacing that follows the display: the pacer's rate and a clock that steps back, when vsync is the clock,
// the ladder of ways to present, the pacing of a window around its presents, and what --stats counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display_pacing.h"
#include "platform/pacer.h"

namespace sjoslag {
namespace {

// Times are in nanoseconds, the unit the pacer's sleeper is handed.
constexpr int64_t Ms = 1'000'000;
constexpr int64_t Second = 1'000 * Ms;

// A clock the test moves by hand and a sleeper that moves it.
struct ManualClock {
    // The reading the clock returns. Tests add to it by hand to stand for work, and the sleeper
    // adds each sleep.
    int64_t now = 0;
    // Every sleep asked for, in order, so a test can check the longest.
    std::vector<int64_t> sleeps;
    // The lambda keeps a pointer to this object, so the ManualClock must stay in place and outlive
    // any pacer given its clock or sleeper.
    FramePacer::Clock Clock() {
        return [this] { return now; };
    }
    FramePacer::Sleeper Sleeper() {
        // Each sleep ends exactly on time: now moves by the request and nothing more.
        return [this](int64_t nanoseconds) {
            sleeps.push_back(nanoseconds);
            now += nanoseconds;
        };
    }
};

// ---------------------------------------------------------------------------------------------------------------
// The pacer

TEST(FramePacerTest, AClockThatStepsBackStartsANewScheduleAndNeverWaitsOutTheStep) {
    // Runs once with work that takes a whole update, as when the present itself waits for the
    // refresh. It runs again with 2 ms of work, which leaves the pacer the rest of each update to
    // sleep.
    for (const bool vsyncPaces : {false, true}) {
        SCOPED_TRACE(vsyncPaces ? "vsync paces" : "own schedule");
        ManualClock clock;
        FramePacer pacer(clock.Clock(), clock.Sleeper());
        for (int i = 0; i < 60; ++i) {
            clock.now += vsyncPaces ? FramePacer::FrameNanoseconds : 2 * Ms;
            pacer.WaitForNextFrame(vsyncPaces);
        }
        // Only the sleeps after the step are checked.
        clock.sleeps.clear();
        clock.now -= 3600 * Second;  // the steady clock steps back an hour
        for (int i = 0; i < 120; ++i) {
            clock.now += vsyncPaces ? FramePacer::FrameNanoseconds : 2 * Ms;
            pacer.WaitForNextFrame(vsyncPaces);
        }
        // No single sleep is longer than one update, so the hour is never waited out.
        for (const int64_t sleep : clock.sleeps) ASSERT_LE(sleep, FramePacer::FrameNanoseconds);
        // Back on an even schedule at once.
        const int64_t start = clock.now;
        for (int i = 0; i < 60; ++i) {
            clock.now += vsyncPaces ? FramePacer::FrameNanoseconds : 2 * Ms;
            pacer.WaitForNextFrame(vsyncPaces);
        }
        // Sixty updates take a second within 3 ms, so the new schedule keeps the rate from its
        // first update.
        EXPECT_NEAR(clock.now - start, Second, 3 * Ms);
    }
}

// Here the clock steps back 10 s inside a sleep, the first time it passes one second, rather than
// between updates.
TEST(FramePacerTest, AClockThatStepsBackWhileThePacerSleepsCostsNoLongWait) {
    ManualClock clock;
    bool stepped = false;
    FramePacer pacer(clock.Clock(), [&](int64_t nanoseconds) {
        clock.sleeps.push_back(nanoseconds);
        clock.now += nanoseconds;
        if (!stepped && clock.now > Second) {
            stepped = true;
            clock.now -= 10 * Second;
        }
    });
    for (int i = 0; i < 200; ++i) {
        clock.now += 2 * Ms;
        pacer.WaitForNextFrame(false);
    }
    // Without the step, the check below would prove nothing.
    ASSERT_TRUE(stepped);
    for (const int64_t sleep : clock.sleeps) ASSERT_LE(sleep, FramePacer::FrameNanoseconds);
}

TEST(FramePacerTest, TheRateIsAParameter) {
    struct Case {
        double rate;
        int64_t updatesInTenSeconds;
    };
    // Ten seconds of 1 ms updates at each rate. A rate of 0 is expected to give one update a
    // second, 10 in all.
    for (const Case c : {Case{60, 600}, Case{45, 450}, Case{90, 900}, Case{19.8, 198}, Case{0, 10}}) {
        SCOPED_TRACE(c.rate);
        ManualClock clock;
        FramePacer pacer(clock.Clock(), clock.Sleeper(), c.rate);
        // The first call starts the schedule, so counting begins with the update after it.
        pacer.WaitForNextFrame(false);
        const int64_t start = clock.now;
        int64_t updates = 0;
        while (clock.now - start < 10 * Second) {
            clock.now += Ms;
            pacer.WaitForNextFrame(false);
            ++updates;
        }
        EXPECT_NEAR(updates, c.updatesInTenSeconds, 1);
        // Work of 1 ms fits in every update at these rates, so none is counted late.
        EXPECT_EQ(pacer.LateUpdates(), 0);
    }
}

TEST(FramePacerTest, ANewRateTakesEffectFromTheNextUpdate) {
    ManualClock clock;
    FramePacer pacer(clock.Clock(), clock.Sleeper());
    // With no work added to the clock, these ten updates are all sleeps at the first rate.
    for (int i = 0; i < 10; ++i) pacer.WaitForNextFrame(false);
    pacer.SetRate(30);
    const int64_t before = clock.now;
    pacer.WaitForNextFrame(false);
    // The very next wait is a whole update at 30 a second, not one more at the old rate.
    EXPECT_EQ(clock.now - before, Second / 30 + 0);
    // Second / 30 in whole nanoseconds: 33,333,333.
    EXPECT_EQ(pacer.UpdateNanoseconds(), Second / 30);
}

TEST(FramePacerTest, UpdatesThatComeLateAreCounted) {
    ManualClock clock;
    FramePacer pacer(clock.Clock(), clock.Sleeper());
    pacer.WaitForNextFrame(false);
    // Against an update of about 16.7 ms at 60 a second, 2 ms of work fits and the longer ones
    // overrun.
    const int64_t works[] = {2 * Ms, 20 * Ms, 2 * Ms, 26 * Ms, 2 * Ms, 500 * Ms, 2 * Ms};
    for (const int64_t work : works) {
        clock.now += work;
        pacer.WaitForNextFrame(false);
    }
    // 20 ms is late by 3 ms, under half an update; 26 ms by 9 ms; 500 ms is a stall.
    EXPECT_EQ(pacer.LateUpdates(), 2);
}

// ---------------------------------------------------------------------------------------------------------------
// When vsync is the clock

TEST(VsyncPlanTest, VsyncIsTheClockAtTheRateAndItsWholeMultiples) {
    struct Case {
        const char* name;
        PresentPacing choice;
        double refreshHz;
        double rate;
        VsyncPlan plan;
    };
    constexpr PresentPacing Auto = PresentPacing::Auto, Vsync = PresentPacing::Vsync, Free = PresentPacing::Free;
    // No vsync and our own schedule; the refresh count is still 1.
    const VsyncPlan none{false, false, 1};
    // With auto, vsync paces the game only where the refresh is within about a hertz of the rate
    // (59 and 61 do, 62 does not). It also paces where the refresh is a whole multiple of 2 to 8
    // refreshes an update: 119.88 / 60 rounds to 2, 480 gives 8, 540 none. A slower or silent
    // display gets our own schedule. Vsync by hand is always on but paces only where auto would;
    // free never uses vsync.
    const Case cases[] = {
        {"60 Hz", Auto, 60, 60, {true, true, 1}},
        {"59.94 Hz", Auto, 59.94, 60, {true, true, 1}},
        {"59 Hz, as SDL rounds 59.94 down", Auto, 59, 60, {true, true, 1}},
        {"61 Hz", Auto, 61, 60, {true, true, 1}},
        {"62 Hz", Auto, 62, 60, none},
        {"75 Hz", Auto, 75, 60, none},
        {"100 Hz", Auto, 100, 60, none},
        {"119.88 Hz", Auto, 119.88, 60, {true, true, 2}},
        {"120 Hz", Auto, 120, 60, {true, true, 2}},
        {"144 Hz", Auto, 144, 60, none},
        {"165 Hz", Auto, 165, 60, none},
        {"180 Hz", Auto, 180, 60, {true, true, 3}},
        {"240 Hz", Auto, 240, 60, {true, true, 4}},
        {"480 Hz", Auto, 480, 60, {true, true, 8}},
        {"540 Hz: more refreshes than an update is held for", Auto, 540, 60, none},
        {"30 Hz", Auto, 30, 60, none},
        {"a display that says nothing", Auto, 0, 60, none},
        {"half speed on 60 Hz", Auto, 60, 30, {true, true, 2}},
        {"three quarters speed on 60 Hz", Auto, 60, 45, none},
        {"three quarters speed on 180 Hz", Auto, 180, 45, {true, true, 4}},
        {"vsync by hand on 60 Hz", Vsync, 60, 60, {true, true, 1}},
        {"vsync by hand on 120 Hz", Vsync, 120, 60, {true, true, 2}},
        {"vsync by hand on 75 Hz: no tearing, our own schedule", Vsync, 75, 60, {true, false, 1}},
        {"vsync by hand on a display that says nothing", Vsync, 0, 60, {true, false, 1}},
        {"free on 60 Hz", Free, 60, 60, none},
        {"free on 120 Hz", Free, 120, 60, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VsyncPlan plan = ChooseVsyncPlan(c.choice, c.refreshHz, c.rate);
        EXPECT_EQ(plan.Vsync, c.plan.Vsync);
        EXPECT_EQ(plan.Clock, c.plan.Clock);
        EXPECT_EQ(plan.RefreshesPerUpdate, c.plan.RefreshesPerUpdate);
    }
}

TEST(VsyncPlanTest, PresentValuesByName) {
    PresentPacing pacing = PresentPacing::Free;
    EXPECT_TRUE(PresentPacingNamed("auto", pacing));
    EXPECT_EQ(pacing, PresentPacing::Auto);
    EXPECT_TRUE(PresentPacingNamed("vsync", pacing));
    EXPECT_EQ(pacing, PresentPacing::Vsync);
    EXPECT_TRUE(PresentPacingNamed("free", pacing));
    EXPECT_EQ(pacing, PresentPacing::Free);
    // Names must match exactly, so upper case, a trailing space, an empty name and other words are
    // refused. Each refusal must leave the earlier choice in place.
    for (const char* name : {"", "Auto", "on", "vsync ", "immediate"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(PresentPacingNamed(name, pacing));
        EXPECT_EQ(pacing, PresentPacing::Free) << "a bad name leaves the choice alone";
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The ladder of ways

// Feeds a ladder frames at a gap until a time, and keeps every move with when it came.
struct LadderRun {
    PresentLadder ladder;
    int64_t now = 0;
    std::vector<std::pair<int64_t, PresentLadder::Move>> moves;

    explicit LadderRun(int rungs) : ladder(rungs) {}
    // until is a time on the run's clock, not a length, and the last frame may land past it.
    void Frames(int64_t gap, int64_t until) {
        while (now < until) Frame(gap);
    }
    // The ladder sees only when each frame was presented; gap is the time since the one before.
    void Frame(int64_t gap) {
        now += gap;
        const PresentLadder::Move move = ladder.FramePresented(now);
        // Only real moves are kept, each with the time of the frame that caused it.
        if (move != PresentLadder::Move::None) moves.emplace_back(now, move);
    }
    int Count(PresentLadder::Move kind) const {
        int count = 0;
        for (const auto& move : moves) count += move.second == kind;
        return count;
    }
};

using Move = PresentLadder::Move;

// At 45 frames a second on three rungs, the ladder must notice within 3 s and step down twice. At
// the cheapest rung it has nowhere lower to go, so it reports Slow instead.
TEST(PresentLadderTest, ASlowWayStepsDownOneRungASpanToTheCheapest) {
    LadderRun run(3);
    run.Frames(Second / 45, 10 * Second);
    ASSERT_GE(run.moves.size(), 3u);
    EXPECT_EQ(run.moves[0].second, Move::Down);
    EXPECT_LE(run.moves[0].first, 3 * Second) << "noticed too late";
    EXPECT_NEAR(run.ladder.MeasuredRate(), 45, 0.2);
    EXPECT_EQ(run.moves[1].second, Move::Down);
    EXPECT_EQ(run.moves[2].second, Move::Slow);
    EXPECT_EQ(run.ladder.Rung(), 2);
}

TEST(PresentLadderTest, StartUpStallsAndHiccupsAreNoSlowWay) {
    struct Case {
        const char* name;
        std::vector<std::pair<int64_t, int>> gaps;  // a gap and how many frames come after it
    };
    // None of these may move the ladder. They are slow start-up frames, a single stall, a 200 ms
    // frame every hundred, and a 25 ms frame whose follower comes early enough to fill two updates
    // in 33.3 ms. The last is frames 10 µs faster than 58 a second.
    const Case cases[] = {
        {"start-up frames", {{100 * Ms, 4}, {Second / 60, 600}}},
        {"a stall of a second", {{Second / 60, 60}, {Second, 1}, {Second / 60, 600}}},
        {"a hiccup of 200 ms in every span",
         {{Second / 60, 100},
          {200 * Ms, 1},
          {Second / 60, 100},
          {200 * Ms, 1},
          {Second / 60, 100},
          {200 * Ms, 1},
          {Second / 60, 100}}},
        {"a frame late now and then",
         {{25 * Ms, 1},
          {Second / 30 - 25 * Ms, 1},
          {Second / 60, 300},
          {25 * Ms, 1},
          {Second / 30 - 25 * Ms, 1},
          {Second / 60, 300}}},
        {"just over 58 a second", {{Second / 58 - Ms / 100, 600}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LadderRun run(2);
        for (const auto& [gap, frames] : c.gaps) {
            for (int i = 0; i < frames; ++i) run.Frame(gap);
        }
        EXPECT_TRUE(run.moves.empty());
    }
}

// Ten frames a second, every one a long gap: a run made only of hiccups is still a slow way.
TEST(PresentLadderTest, AWayOfHiccupsOnlyIsSlow) {
    LadderRun run(2);
    run.Frames(100 * Ms, 6 * Second);
    ASSERT_FALSE(run.moves.empty());
    EXPECT_EQ(run.moves[0].second, Move::Down);
}

TEST(PresentLadderTest, AfterAGoodStretchTheBetterWayIsTriedAgainWithHysteresis) {
    // A brief load at the start: the best way steps down, then comes back after 30 s at the rate.
    LadderRun run(2);
    run.Frames(Second / 40, 3 * Second);
    ASSERT_EQ(run.Count(Move::Down), 1);
    // Back at the rate on rung 1, the better way is tried once, about 30 s after the step down,
    // and rung 0 is reached again.
    run.Frames(Second / 60, 40 * Second);
    ASSERT_EQ(run.Count(Move::Up), 1);
    EXPECT_EQ(run.ladder.Rung(), 0);
    run.Frames(Second / 60, 45 * Second);
    EXPECT_EQ(run.Count(Move::Held), 1) << "the better way held: said once";
    EXPECT_EQ(run.moves.back().second, Move::Held);

    // The machine is slow for good this time: each try of the better way fails, and each waits twice as long.
    std::vector<int64_t> tries;
    // Four tries. Each time rung 0 runs at 40 a second until it steps down, then rung 1 runs at 60
    // until the next try. tries holds each wait from a step down to the try after it.
    for (int i = 0; i < 4; ++i) {
        // The best way at 40 a second until the ladder steps down, the cheaper at 60 until it tries again.
        const size_t seen = run.moves.size();
        while (run.ladder.Rung() == 0) run.Frame(Second / 40);
        // Exactly one move on rung 0 each time, and it is a step down.
        ASSERT_EQ(run.moves.size(), seen + 1);
        ASSERT_EQ(run.moves.back().second, Move::Down);
        const int64_t down = run.now;
        while (run.ladder.Rung() == 1) run.Frame(Second / 60);
        tries.push_back(run.now - down);
    }
    // The first wait is about 30 s and each one after doubles: about 60, 120 and 240 s.
    EXPECT_NEAR(tries[0], 30 * Second, 3 * Second);
    for (size_t i = 1; i < tries.size(); ++i) EXPECT_NEAR(tries[i], 2 * tries[i - 1], 3 * Second);
    // A try costs about a second at the slower rate, not a span.
    EXPECT_EQ(run.Count(Move::Held), 1);
}

TEST(PresentLadderTest, ARestartLeavesOutTheFirstMomentsAgainOnTheSameRung) {
    // Both runs step down to rung 1 and settle there, then get 450 ms of frames at 30 a second.
    // Without Restart those frames step the ladder down to rung 2. After Restart they fall in the
    // first moments it leaves out, and rung 1 is kept.
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "restarted" : "not restarted");
        LadderRun run(3);
        while (run.ladder.Rung() == 0) run.Frame(Second / 40);
        run.Frames(Second / 60, 10 * Second);
        ASSERT_EQ(run.ladder.Rung(), 1);
        // A new size of the window: the first frames at it are slow while its textures are made.
        if (restart) run.ladder.Restart();
        run.Frames(Second / 30, run.now + 450 * Ms);
        run.Frames(Second / 60, 15 * Second);
        EXPECT_EQ(run.ladder.Rung(), restart ? 1 : 2);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// A window's pacing

TEST(DisplayPacingTest, VsyncIsDroppedBeforeAnyScalingQuality) {
    ManualClock clock;
    DisplayPacing pacing(clock.Clock(), clock.Sleeper(), PresentPacing::Auto);
    pacing.SetScalingWays(3);
    // A 60 Hz display that allows vsync and swap intervals, so auto starts with vsync on and the
    // best scaling.
    pacing.DisplayIs(60, true, true);
    EXPECT_TRUE(pacing.Vsync());
    EXPECT_EQ(pacing.ScalingStep(), 0);
    // Presents that come 51 times a second however long the update.
    std::vector<std::pair<bool, int>> ways;
    while (clock.now < 20 * Second) {
        pacing.BeforePresents();
        // With vsync on, each present takes 1/51 s, as on a display slower than it says. With
        // vsync off, the present takes 2 ms and the pacer sleeps out the rest of the update.
        clock.now += pacing.Vsync() ? Second / 51 : 2 * Ms;
        if (pacing.AfterPresents() != PresentLadder::Move::None)
            ways.emplace_back(pacing.Vsync(), pacing.ScalingStep());
    }
    // Exactly one move in 20 s: vsync turned off, with scaling still at step 0.
    ASSERT_EQ(ways.size(), 1u);
    EXPECT_FALSE(ways[0].first);
    EXPECT_EQ(ways[0].second, 0);
}

// The pacing on a machine whose present takes the given time: a present that fits in an update keeps 60 and is
// left alone; one that does not is caught, though the pacer never sleeps for it.
TEST(DisplayPacingTest, ThePacedRateShowsWhetherThePresentFits) {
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
        ManualClock clock;
        DisplayPacing pacing(
            clock.Clock(), [&](int64_t nanoseconds) { clock.now += nanoseconds + Ms / 5; }, PresentPacing::Auto);
        // A display that reports no refresh and allows no vsync, so the pacer keeps its own
        // schedule. Its sleeps end 0.2 ms late, so a 15 ms present still fits the 16.7 ms update
        // and a 20 ms one does not.
        pacing.DisplayIs(0, false, false);
        bool slow = false;
        while (clock.now < 10 * Second) {
            pacing.BeforePresents();
            clock.now += c.present;
            // Any move at all counts as finding the present slow.
            slow |= pacing.AfterPresents() != PresentLadder::Move::None;
        }
        EXPECT_EQ(slow, c.slow);
    }
}

TEST(DisplayPacingTest, WhatThePresentsDoOnEachDisplay) {
    struct Case {
        const char* name;
        PresentPacing choice;
        double refreshHz;
        bool vsyncPossible, swapIntervals;
        double rate;
        bool vsync;
        int swapInterval, presents;
    };
    // At 120 Hz without swap intervals, each update is presented twice at interval 1; with them,
    // once at interval 2. Half speed on 60 Hz holds each update for two refreshes, while three
    // quarters speed gets no vsync. Vsync by hand on 144 Hz waits for the refresh but still
    // presents once.
    const Case cases[] = {
        {"60 Hz", PresentPacing::Auto, 60, true, true, 60, true, 1, 1},
        {"120 Hz with a swap interval", PresentPacing::Auto, 120, true, true, 60, true, 2, 1},
        {"120 Hz without", PresentPacing::Auto, 120, true, false, 60, true, 1, 2},
        {"144 Hz", PresentPacing::Auto, 144, true, true, 60, false, 1, 1},
        {"60 Hz on the software paths", PresentPacing::Auto, 60, false, false, 60, false, 1, 1},
        {"vsync by hand on 144 Hz", PresentPacing::Vsync, 144, true, true, 60, true, 1, 1},
        {"free on 60 Hz", PresentPacing::Free, 60, true, true, 60, false, 1, 1},
        {"half speed on 60 Hz", PresentPacing::Auto, 60, true, true, 30, true, 2, 1},
        {"three quarters speed on 60 Hz", PresentPacing::Auto, 60, true, true, 45, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        DisplayPacing pacing(clock.Clock(), clock.Sleeper(), c.choice);
        pacing.DisplayIs(c.refreshHz, c.vsyncPossible, c.swapIntervals);
        // The rate is set after the display, and the plan follows it, as the half-speed case
        // shows.
        pacing.SetRate(c.rate);
        EXPECT_EQ(pacing.Vsync(), c.vsync);
        EXPECT_EQ(pacing.SwapInterval(), c.swapInterval);
        EXPECT_EQ(pacing.PresentsPerUpdate(), c.presents);
    }
}

TEST(DisplayPacingTest, VsyncChosenByHandIsKeptAndARefusalIsOurOwnSchedule) {
    ManualClock clock;
    DisplayPacing pacing(clock.Clock(), clock.Sleeper(), PresentPacing::Vsync);
    pacing.SetScalingWays(2);
    pacing.DisplayIs(60, true, true);
    // Forty frames a second for 10 s with vsync chosen by hand: the ladder gives up the better
    // scaling (step 1) and keeps vsync.
    while (clock.now < 10 * Second) {
        pacing.BeforePresents();
        clock.now += Second / 40;
        pacing.AfterPresents();
    }
    EXPECT_TRUE(pacing.Vsync());
    EXPECT_EQ(pacing.ScalingStep(), 1);

    // Refusing vsync turns it off and puts scaling back at step 0.
    pacing.VsyncRefused();
    EXPECT_FALSE(pacing.Vsync());
    EXPECT_EQ(pacing.ScalingStep(), 0) << "a new plan is measured afresh";
}

// ---------------------------------------------------------------------------------------------------------------
// What --stats counts

TEST(PresentTallyTest, FramesShownTwiceNeverShownAndTheTimeStoppedAreCountedApart) {
    PresentTally tally;
    int64_t now = 0;
    // Each present is judged against the update length passed with it.
    const int64_t update = FramePacer::FrameNanoseconds;
    auto frames = [&](int count, int64_t gap) {
        for (int i = 0; i < count; ++i) {
            now += gap;
            tally.Presented(now, update);
        }
    };
    // The first present has no gap before it, so these 601 give 600 gaps, ten seconds of running
    // time.
    frames(601, update);          // ten seconds at the rate
    frames(1, 2 * update);        // one shown twice
    frames(1, 5 * Ms);            // one replaced before it could be seen
    frames(1, update + 11 * Ms);  // still shown twice: 1.5 updates or more
    frames(1, 300 * Second);      // the process stopped for five minutes
    frames(60, update);
    // 601 + 1 + 1 + 1 + 1 + 60 presents.
    EXPECT_EQ(tally.Frames(), 665);
    EXPECT_EQ(tally.ShownTwice(), 2);
    EXPECT_EQ(tally.NeverShown(), 1);
    EXPECT_NEAR(tally.GapSeconds(), 300, 1e-9);
    // The running time leaves out the five-minute gap. It is 10 s, plus 33.3, 5 and 27.7 ms, plus
    // one second for the last 60 updates: about 11.066 s.
    EXPECT_NEAR(tally.RunningSeconds(), 11.066, 0.01);
    EXPECT_NEAR(tally.Rate(), 60, 0.2) << "the time stopped is not averaged in";
}

}  // namespace
}  // namespace sjoslag
