// SPDX-License-Identifier: MIT
// Pacing that follows the display: the vsync plan, the ladder of ways to present and the tally for --stats.
#include "platform/display_pacing.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sjoslag {

VsyncPlan ChooseVsyncPlan(PresentPacing choice, double refreshHz, double updatesPerSecond) {
    if (choice == PresentPacing::Free) return {};
    VsyncPlan plan;
    if (refreshHz > 0 && updatesPerSecond > 0) {
        const double multiple = std::round(refreshHz / updatesPerSecond);
        if (multiple >= 1 && multiple <= 8 &&
            std::abs(refreshHz - multiple * updatesPerSecond) <= multiple * updatesPerSecond / 60) {
            plan = {true, true, static_cast<int>(multiple)};
        }
    }
    // Asked for by hand, vsync is had also where the refresh is no clock for the game: no tearing, and our own
    // schedule keeps the rate.
    if (choice == PresentPacing::Vsync && !plan.Vsync) plan.Vsync = true;
    return plan;
}

bool PresentPacingNamed(std::string_view name, PresentPacing& pacing) {
    if (name == "auto") {
        pacing = PresentPacing::Auto;
    } else if (name == "vsync") {
        pacing = PresentPacing::Vsync;
    } else if (name == "free") {
        pacing = PresentPacing::Free;
    } else {
        return false;
    }
    return true;
}

PresentLadder::PresentLadder(int rungs, double updatesPerSecond)
    : rungs_(std::max(1, rungs)), rate_(updatesPerSecond) {}

void PresentLadder::Reset(int rungs) { *this = PresentLadder(rungs, rate_); }

void PresentLadder::Restart() { seen_ = false; }

void PresentLadder::Settle(int64_t now, int64_t settle, bool probing) {
    settleEnd_ = now + settle;
    measuring_ = false;
    probing_ = probing;
}

PresentLadder::Move PresentLadder::FramePresented(int64_t now) {
    // A gap long enough to be a stall, or a clock that went back, is no measure of the way: the count starts anew.
    const int64_t interval = now - previous_;
    const bool stalled = seen_ && (interval > StallNanoseconds || interval < 0);
    if (!seen_) Settle(now, SettleNanoseconds, false);
    if (stalled) Settle(now, SettleNanoseconds, probing_);
    seen_ = true;
    previous_ = now;
    if (now < settleEnd_) return Move::None;
    if (!measuring_) {
        measuring_ = true;
        spanStart_ = now;
        frames_ = hiccups_ = hiccupTime_ = 0;
        return Move::None;
    }
    ++frames_;
    // A single long frame (a program starting, a page fault) is no measure of the way; a way that is slow makes
    // every frame long.
    if (static_cast<double>(interval) * rate_ >= 4.0 * Second) {
        ++hiccups_;
        hiccupTime_ += interval;
    }
    const int64_t length = now - spanStart_;
    if (length < (probing_ ? ProbeSpanNanoseconds : SpanNanoseconds)) return Move::None;

    const bool setAside = 2 * hiccupTime_ < length;
    const int64_t frames = setAside ? frames_ - hiccups_ : frames_;
    measured_ = static_cast<double>(frames) * Second / static_cast<double>(setAside ? length - hiccupTime_ : length);
    spanStart_ = now;
    frames_ = hiccups_ = hiccupTime_ = 0;
    const bool probed = std::exchange(probing_, false);
    if (measured_ < rate_ * SlowShare) {
        good_ = 0;
        if (rung_ + 1 >= rungs_) return Move::Slow;
        ++rung_;
        // A better way that fails again waits twice as long for its next try.
        if (probed) retryAfter_ *= 2;
        Settle(now, ProbeSettleNanoseconds, false);
        return Move::Down;
    }
    if (measured_ >= rate_ * GoodShare) {
        good_ += length;
    } else {
        good_ = 0;
    }
    if (probed) {
        retryAfter_ = FirstRetryNanoseconds;
        return Move::Held;
    }
    if (rung_ > 0 && good_ >= retryAfter_) {
        --rung_;
        good_ = 0;
        Settle(now, ProbeSettleNanoseconds, true);
        return Move::Up;
    }
    return Move::None;
}

void PresentTally::Presented(int64_t now, int64_t updateNanoseconds) {
    if (frames_++ > 0) {
        const int64_t interval = now - previous_;
        if (interval < 0 || interval >= GapNanoseconds) {
            gaps_ += std::max<int64_t>(interval, 0);
        } else {
            running_ += interval;
            ++intervals_;
            if (2 * interval >= 3 * updateNanoseconds) ++shownTwice_;
            if (2 * interval < updateNanoseconds) ++neverShown_;
        }
    }
    previous_ = now;
}

double PresentTally::Rate() const {
    return running_ > 0 ? static_cast<double>(intervals_) * PresentLadder::Second / static_cast<double>(running_) : 0.0;
}

DisplayPacing::DisplayPacing(FramePacer::Clock nowNanoseconds, FramePacer::Sleeper sleepNanoseconds,
                             PresentPacing choice)
    : now_(nowNanoseconds), pacer_(std::move(nowNanoseconds), std::move(sleepNanoseconds)), choice_(choice) {}

void DisplayPacing::DisplayIs(double refreshHz, bool vsyncPossible, bool swapIntervals) {
    refreshHz_ = refreshHz;
    vsyncPossible_ = vsyncPossible;
    swapIntervals_ = swapIntervals;
    const VsyncPlan plan = vsyncPossible ? ChooseVsyncPlan(choice_, refreshHz, pacer_.Rate()) : VsyncPlan{};
    if (plan == plan_) return;
    plan_ = plan;
    ResetLadder();
}

void DisplayPacing::VsyncRefused() {
    if (!plan_.Vsync) return;
    plan_ = {};
    ResetLadder();
}

void DisplayPacing::SetScalingWays(int ways) {
    ways = std::max(1, ways);
    if (ways == scalingWays_) return;
    scalingWays_ = ways;
    ResetLadder();
}

void DisplayPacing::SetRate(double updatesPerSecond) {
    pacer_.SetRate(updatesPerSecond);
    ladder_.SetRate(pacer_.Rate());
    DisplayIs(refreshHz_, vsyncPossible_, swapIntervals_);  // a refresh that was the clock may be none at the new rate
}

void DisplayPacing::ResetLadder() {
    ladder_.SetRate(pacer_.Rate());
    ladder_.Reset(scalingWays_ + (VsyncRung() ? 1 : 0));
}

bool DisplayPacing::Vsync() const {
    if (!plan_.Vsync) return false;
    return !VsyncRung() || ladder_.Rung() == 0;
}

int DisplayPacing::SwapInterval() const {
    return Vsync() && plan_.Clock && swapIntervals_ ? plan_.RefreshesPerUpdate : 1;
}

int DisplayPacing::PresentsPerUpdate() const {
    return Vsync() && plan_.Clock && !swapIntervals_ ? plan_.RefreshesPerUpdate : 1;
}

int DisplayPacing::ScalingStep() const { return std::max(0, ladder_.Rung() - (VsyncRung() ? 1 : 0)); }

void DisplayPacing::BeforePresents() {
    if (!(Vsync() && plan_.Clock)) pacer_.WaitForNextFrame(false);
}

PresentLadder::Move DisplayPacing::AfterPresents() {
    if (Vsync() && plan_.Clock) pacer_.WaitForNextFrame(true);
    const int64_t now = now_();
    tally_.Presented(now, pacer_.UpdateNanoseconds());
    return ladder_.FramePresented(now);
}

}  // namespace sjoslag
