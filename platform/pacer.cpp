// SPDX-License-Identifier: MIT
// The frame pacer: a schedule of update times 1/rate apart, kept by sleeping or by the display's refresh.
#include "platform/pacer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sjoslag {

FramePacer::FramePacer(Clock nowNanoseconds, Sleeper sleepNanoseconds, double updatesPerSecond)
    : now_(std::move(nowNanoseconds)), sleep_(std::move(sleepNanoseconds)), rate_(FramesPerSecond) {
    SetRate(updatesPerSecond);
}

void FramePacer::SetRate(double updatesPerSecond) {
    const double rate = std::isnan(updatesPerSecond) ? FramesPerSecond : std::clamp(updatesPerSecond, 1.0, 1000.0);
    if (rate == rate_) return;
    rate_ = rate;
    if (started_) StartSchedule(lastReturn_);
}

int64_t FramePacer::UpdateNanoseconds() const { return Due(1) - Due(0); }

int64_t FramePacer::Due(int64_t frames) const {
    // Counting updates from the start of the schedule keeps the exact rate without rounding drift.
    return scheduleStart_ + std::llround(static_cast<double>(frames) * SecondNanoseconds / rate_);
}

void FramePacer::StartSchedule(int64_t now) {
    scheduleStart_ = now;
    framesDue_ = 0;
    lastReturn_ = now;
}

void FramePacer::WaitForNextFrame(bool vsyncPaces) {
    const int64_t now = now_();
    if (!started_) {
        started_ = true;
        StartSchedule(now);
        return;
    }
    const int64_t period = UpdateNanoseconds();
    const int64_t sinceLast = now - lastReturn_;
    if (sinceLast < 0) {
        // The clock stepped backwards: a new schedule from here, as after a stall, never a wait as long as the step.
        StartSchedule(now);
        return;
    }
    // The present waited for the display's refresh: that is the update's time, and the schedule follows it. A
    // refresh that comes back a little early or late is still the clock; one skipped shows as a late update.
    if (vsyncPaces && sinceLast >= period / 2) {
        if (sinceLast >= period + period / 2) ++late_;
        StartSchedule(now);
        return;
    }
    ++framesDue_;
    const int64_t due = Due(framesDue_);
    if (now - due > period || due - now > period) {
        // More than an update late (a stall, a dragged window), or a wait longer than an update (the clock went
        // back while the pacer slept): the missed time is gone, neither made up nor waited out.
        ++late_;
        StartSchedule(now);
        return;
    }
    if (now - due >= period / 2) ++late_;
    if (now < due) {
        // One sleep for the whole wait; oversleeping a little is absorbed by the next update's schedule.
        sleep_(due - now);
        lastReturn_ = now_();
    } else {
        lastReturn_ = now;
    }
}

}  // namespace sjoslag
