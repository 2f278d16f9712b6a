// SPDX-License-Identifier: MIT
// The frame pacer: a schedule of frame times 1/60 s apart, kept by sleeping.
#include "platform/pacer.h"

#include <utility>

namespace sjoslag {

FramePacer::FramePacer(Clock nowNanoseconds, Sleeper sleepNanoseconds)
    : now_(std::move(nowNanoseconds)), sleep_(std::move(sleepNanoseconds)) {}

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
    // The present waited for the display's refresh: that is the frame's time, and the schedule follows it.
    if (vsyncPaces && now - lastReturn_ >= VsyncWaitNanoseconds) {
        StartSchedule(now);
        return;
    }
    // Counting frames from the start of the schedule keeps the exact 1/60 s without rounding drift.
    ++framesDue_;
    const int64_t due = scheduleStart_ + framesDue_ * SecondNanoseconds / FramesPerSecond;
    if (now - due > FrameNanoseconds) {
        // More than a frame late (a stall, a dragged window): the missed frames are gone, not made up.
        StartSchedule(now);
        return;
    }
    if (now < due) {
        // One sleep for the whole wait; oversleeping a little is absorbed by the next frame's schedule.
        sleep_(due - now);
        lastReturn_ = now_();
    } else {
        lastReturn_ = now;
    }
}

}  // namespace sjoslag
