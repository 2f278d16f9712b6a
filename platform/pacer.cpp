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

void PresentRateWatch::Restart() { *this = PresentRateWatch{}; }

std::optional<double> PresentRateWatch::FramePresented(int64_t now) {
    if (done_) return std::nullopt;
    const bool stalled = seenFrame_ && now - previous_ > StallNanoseconds;
    if (!seenFrame_ || stalled) {
        seenFrame_ = true;
        settleEnd_ = now + SettleNanoseconds;
        measuring_ = false;
    }
    previous_ = now;
    if (now < settleEnd_) return std::nullopt;
    if (!measuring_) {
        measuring_ = true;
        spanStart_ = now;
        frames_ = 0;
        return std::nullopt;
    }
    ++frames_;
    if (now - spanStart_ < SpanNanoseconds) return std::nullopt;
    done_ = true;
    const double rate = static_cast<double>(frames_) * FramePacer::SecondNanoseconds / (now - spanStart_);
    if (rate < MinimumRate) return rate;
    return std::nullopt;
}

}  // namespace sjoslag
