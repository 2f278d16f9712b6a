// SPDX-License-Identifier: MIT
// The frame pacer: lets the flip return at a steady 60 frames a second whatever the monitor's refresh rate.
#pragma once

#include <cstdint>
#include <functional>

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

}  // namespace sjoslag
