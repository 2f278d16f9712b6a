// SPDX-License-Identifier: MIT
// The frame pacer: lets the flip return at a steady 60 frames a second whatever the monitor's refresh rate.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace sjoslag {

// Every speed of the game counts frames, so the frame rate is the game's speed. The pacer keeps a schedule of
// frame times 1/60 s apart and sleeps until the next one; where vsync on a 60 Hz display already waited, it
// follows vsync instead. It never spins, and after a stall it starts a new schedule rather than rushing through
// the frames it missed.
class FramePacer {
public:
    static constexpr int64_t FramesPerSecond = 60;
    static constexpr int64_t SecondNanoseconds = 1'000'000'000;
    static constexpr int64_t FrameNanoseconds = SecondNanoseconds / FramesPerSecond;

    // A present that returns sooner than this after the previous frame did not really wait for vsync
    // (a hidden window, a driver that ignores the request); the pacer then sleeps as without vsync.
    static constexpr int64_t VsyncWaitNanoseconds = FrameNanoseconds * 7 / 8;

    using Clock = std::function<int64_t()>;           // a steady clock in nanoseconds
    using Sleeper = std::function<void(int64_t)>;     // sleeps about the given number of nanoseconds

    FramePacer(Clock nowNanoseconds, Sleeper sleepNanoseconds);

    // Called once per frame right after the present. vsyncPaces says the present waits for a 60 Hz vsync.
    void WaitForNextFrame(bool vsyncPaces);

private:
    void StartSchedule(int64_t now);

    Clock now_;
    Sleeper sleep_;
    bool started_ = false;
    int64_t scheduleStart_ = 0;  // when frame 0 of the schedule was due
    int64_t framesDue_ = 0;      // frames since scheduleStart_
    int64_t lastReturn_ = 0;     // when WaitForNextFrame last returned
};

// Watches the rate at which frames are really presented over the first seconds of play, and again whenever the
// way they are presented changes, so that a present too dear for the display is noticed and made cheaper instead
// of silently slowing the game down. The first moments after a start are left out (pictures and fonts are still
// being made), and a gap long enough to be a stall (a dragged window, a busy machine) starts the count again.
class PresentRateWatch {
public:
    static constexpr int64_t SettleNanoseconds = FramePacer::SecondNanoseconds / 2;
    static constexpr int64_t SpanNanoseconds = 2 * FramePacer::SecondNanoseconds;
    static constexpr int64_t StallNanoseconds = FramePacer::SecondNanoseconds / 4;
    static constexpr double MinimumRate = 58.0;  // frames a second; the game is meant to run at 60

    // Watches again from the next frame on.
    void Restart();

    // Called once per presented frame with a steady clock in nanoseconds. Once a whole span has been measured it
    // returns the rate, in frames a second, when that is under MinimumRate, and then rests until Restart.
    std::optional<double> FramePresented(int64_t now);

private:
    bool done_ = false;
    bool seenFrame_ = false;
    int64_t previous_ = 0;    // when the previous frame was presented
    int64_t settleEnd_ = 0;   // frames before this are not counted
    bool measuring_ = false;
    int64_t spanStart_ = 0;   // when the first counted frame was presented
    int64_t frames_ = 0;      // frames presented since spanStart_
};

}  // namespace sjoslag
