// SPDX-License-Identifier: MIT
// Pacing that follows the display: when vsync is the clock, the ladder of ways to present, and what --stats counts.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pacer.h"

namespace sjoslag {

// --present: how presents are paced. Auto: vsync where the display's refresh is the game's rate or a whole
// multiple of it, our own schedule elsewhere; Vsync: vsync always (our own schedule still keeps the rate where
// the refresh is no multiple); Free: never vsync.
enum class PresentPacing { Auto, Vsync, Free };

// How the presents of one update are made.
struct VsyncPlan {
    bool Vsync = false;          // each present waits for the display's refresh
    bool Clock = false;          // and that wait paces the game: the pacer follows it instead of sleeping
    int RefreshesPerUpdate = 1;  // presents of each update, each shown for one refresh

    bool operator==(const VsyncPlan&) const = default;
};

// The plan for a display that reports refreshHz (0 where it says nothing) and a game paced at updatesPerSecond.
// A refresh within 1 Hz in 60 of a whole multiple of the rate counts as that multiple (59.94 Hz is the clock
// for 60 updates, the game then running 0.1 % slow; 119.88 Hz shows each update for two refreshes); up to 8
// refreshes per update.
VsyncPlan ChooseVsyncPlan(PresentPacing choice, double refreshHz, double updatesPerSecond);

// The --present value of that name; false, leaving `pacing` as it is, for a name other than auto, vsync or free.
bool PresentPacingNamed(std::string_view name, PresentPacing& pacing);

// The ways to present, from the best (rung 0) to the cheapest, and the measurements that move between them.
// Presented frames are counted over spans of two seconds, the first moments after a start and any stall left out,
// and a hiccup of four updates or more set aside unless hiccups fill half the span. A span slower than 58 in 60 of
// the rate moves one rung down, to a cheaper way. A step down is not for ever: after a good stretch (30 seconds of
// spans at the rate) the better way is tried again and measured over one short span; a better way that fails
// again is next tried after twice the stretch, so the ladder never flickers.
class PresentLadder {
public:
    static constexpr int64_t Second = 1'000'000'000;
    static constexpr int64_t SettleNanoseconds = Second / 2;  // after a start: pictures and fonts are still made
    static constexpr int64_t SpanNanoseconds = 2 * Second;
    static constexpr int64_t ProbeSettleNanoseconds = Second / 10;  // after a move of the ladder's own
    static constexpr int64_t ProbeSpanNanoseconds = Second;         // a better way tried again
    static constexpr int64_t StallNanoseconds = Second / 4;         // a gap this long starts the count again
    static constexpr int64_t FirstRetryNanoseconds = 30 * Second;
    static constexpr double SlowShare = 58.0 / 60;  // a span under this share of the rate is too slow
    static constexpr double GoodShare = 59.5 / 60;  // a span at this share or more counts towards a retry

    enum class Move {
        None,
        Down,  // take the next cheaper way (Rung() is it); MeasuredRate() says why
        Up,    // try the next better way again (Rung() is it)
        Held,  // the better way tried again kept the rate
        Slow,  // the cheapest way is slower than the rate allows; MeasuredRate() says how slow
    };

    explicit PresentLadder(int rungs = 1, double updatesPerSecond = 60);

    // A new ladder of ways (the display or the renderer changed): from its best rung, measured afresh.
    void Reset(int rungs);
    void SetRate(double updatesPerSecond) { rate_ = updatesPerSecond; }
    // Measures afresh from the next frame on, on the same rung (a new size of the window, say).
    void Restart();

    // Called once per presented update with a steady clock in nanoseconds.
    Move FramePresented(int64_t now);

    int Rung() const { return rung_; }
    int Rungs() const { return rungs_; }
    double MeasuredRate() const { return measured_; }

private:
    void Settle(int64_t now, int64_t settle, bool probing);

    int rungs_ = 1;
    int rung_ = 0;
    double rate_ = 60;
    double measured_ = 0;  // frames a second in the last whole span
    bool seen_ = false;
    int64_t previous_ = 0;   // when the previous frame was presented
    int64_t settleEnd_ = 0;  // frames before this are not counted
    bool measuring_ = false;
    bool probing_ = false;  // the span measures a better way tried again
    int64_t spanStart_ = 0;
    int64_t frames_ = 0;      // frames since spanStart_
    int64_t hiccups_ = 0;     // of them, frames that came after a hiccup
    int64_t hiccupTime_ = 0;  // nanoseconds of those hiccups
    int64_t good_ = 0;        // nanoseconds of good spans in a row on this rung
    int64_t retryAfter_ = FirstRetryNanoseconds;
};

// What --stats says of the presents, counted from when each update's present came back: the frames, the time the
// game ran (gaps of a quarter second or more without a frame, a stopped process or a stall, are left out and
// counted apart), frames that stayed up for an update more than their own (an interval of 1.5 updates or more)
// and frames replaced before they could have been seen (an interval under half an update).
class PresentTally {
public:
    static constexpr int64_t GapNanoseconds = PresentLadder::StallNanoseconds;

    // Called once per update after its presents, with a steady clock and the update's share of a second.
    void Presented(int64_t now, int64_t updateNanoseconds);

    int64_t Frames() const { return frames_; }
    double RunningSeconds() const { return static_cast<double>(running_) / PresentLadder::Second; }
    double GapSeconds() const { return static_cast<double>(gaps_) / PresentLadder::Second; }
    int64_t ShownTwice() const { return shownTwice_; }
    int64_t NeverShown() const { return neverShown_; }
    // Frames a second over the running time.
    double Rate() const;

private:
    int64_t frames_ = 0;
    int64_t previous_ = 0;
    int64_t running_ = 0;    // nanoseconds between frames, gaps left out
    int64_t gaps_ = 0;       // nanoseconds of the gaps
    int64_t intervals_ = 0;  // intervals counted in running_
    int64_t shownTwice_ = 0;
    int64_t neverShown_ = 0;
};

// The pacing of one window around each update's presents: the pacer, the vsync plan for the display, the ladder
// of ways to present and the tally. The platform asks it what the next presents are to do and calls it before and
// after them; the pacing simulator in the tests drives it the same way on simulated displays and clocks.
//
// The ladder's rungs are the ways of scaling the platform offers (best first, as many as it says), and above them,
// where vsync is the clock and was not chosen by hand, the same best way with vsync: a display that delivers less
// than it promised loses vsync before any scaling quality is given up.
class DisplayPacing {
public:
    DisplayPacing(FramePacer::Clock nowNanoseconds, FramePacer::Sleeper sleepNanoseconds, PresentPacing choice);

    // The display's refresh rate as it reports it (0 where it says nothing), whether the way the frames are drawn
    // can wait for it at all (SDL's software paths cannot), and whether one present can be held for several
    // refreshes (OpenGL's swap interval). A new plan starts the ladder afresh.
    void DisplayIs(double refreshHz, bool vsyncPossible, bool swapIntervals);
    // The renderer would not wait for the refresh after all: our own schedule from now on, for this display.
    void VsyncRefused();
    // The ways of scaling there are (1 where the player chose one); a new number starts the ladder afresh.
    void SetScalingWays(int ways);
    // The game's rate, 60 × its speed / 100.
    void SetRate(double updatesPerSecond);
    // The output changed (a new size, full screen): the ladder measures afresh on the same rung.
    void Restart() { ladder_.Restart(); }

    // What the next update's presents are to do: wait for the refresh or not, each for how many refreshes (the
    // swap interval), and how many presents of the update there are. Where one present cannot be held for several
    // refreshes, each update is presented as often as it is to be shown; a swap interval leaves the game the
    // whole update to draw the next one, repeated presents only a refresh.
    bool Vsync() const;
    int SwapInterval() const;
    int PresentsPerUpdate() const;
    int ScalingStep() const;  // 0: the best way of scaling; each step one cheaper
    const VsyncPlan& Plan() const { return plan_; }

    // Before the update's presents: sleeps until its time unless vsync is the clock, so that the presents of our
    // own schedule come exactly one update apart.
    void BeforePresents();
    // After them: follows vsync where it is the clock (sleeping only where a present did not wait), counts the
    // update, and measures the way; returns the ladder's move, which the platform acts on and reports.
    PresentLadder::Move AfterPresents();

    const PresentTally& Tally() const { return tally_; }
    int64_t LateUpdates() const { return pacer_.LateUpdates(); }
    double MeasuredRate() const { return ladder_.MeasuredRate(); }
    double Rate() const { return pacer_.Rate(); }

private:
    void ResetLadder();
    bool VsyncRung() const { return choice_ == PresentPacing::Auto && plan_.Clock; }

    FramePacer::Clock now_;
    FramePacer pacer_;
    PresentPacing choice_;
    double refreshHz_ = 0;
    bool vsyncPossible_ = false;
    bool swapIntervals_ = false;
    VsyncPlan plan_;
    int scalingWays_ = 1;
    PresentLadder ladder_;
    PresentTally tally_;
};

}  // namespace sjoslag
