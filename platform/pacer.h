// SPDX-License-Identifier: MIT
// The frame pacer: lets the flip return at the game's steady rate, 60 updates a second, whatever the display.
#pragma once

#include <cstdint>
#include <functional>

namespace sjoslag {

// Every speed of the game counts frames, so the update rate is the game's speed. The pacer keeps a schedule of
// update times 1/rate apart and sleeps until the next one; where the present waits for the display's refresh and
// that refresh is the clock (a display at the rate or a whole multiple of it), it follows the refresh instead. It
// never spins, and after a stall, or a clock that steps backwards, it starts a new schedule rather than rushing
// through the updates it missed or waiting out the step.
class FramePacer {
public:
    static constexpr int64_t FramesPerSecond = 60;  // the game's own rate
    static constexpr int64_t SecondNanoseconds = 1'000'000'000;
    static constexpr int64_t FrameNanoseconds = SecondNanoseconds / FramesPerSecond;

    using Clock = std::function<int64_t()>;        // a steady clock in nanoseconds
    using Sleeper = std::function<void(int64_t)>;  // sleeps about the given number of nanoseconds

    FramePacer(Clock nowNanoseconds, Sleeper sleepNanoseconds, double updatesPerSecond = FramesPerSecond);

    // The updates a second the schedule keeps (60 × the game's speed / 100); a new rate starts a new schedule.
    // Rates outside 1 to 1000 are taken as the nearest of those.
    void SetRate(double updatesPerSecond);
    double Rate() const { return rate_; }
    // One update's share of a second at this rate, in nanoseconds.
    int64_t UpdateNanoseconds() const;

    // Called once per update right after its present. vsyncPaces says the present waited for the display's
    // refresh and that refresh is the clock: the pacer then follows it and sleeps only when a present came back
    // in less than half an update (a hidden window, a driver that ignores vsync).
    void WaitForNextFrame(bool vsyncPaces);

    // The updates, since the pacer was made, that came half an update or more after their time.
    int64_t LateUpdates() const { return late_; }

private:
    void StartSchedule(int64_t now);
    int64_t Due(int64_t frames) const;

    Clock now_;
    Sleeper sleep_;
    double rate_;
    bool started_ = false;
    int64_t scheduleStart_ = 0;  // when update 0 of the schedule was due
    int64_t framesDue_ = 0;      // updates since scheduleStart_
    int64_t lastReturn_ = 0;     // when WaitForNextFrame last returned
    int64_t late_ = 0;
};

}  // namespace sjoslag
