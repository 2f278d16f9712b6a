// SPDX-License-Identifier: MIT
// Presenting a frame: the way chosen for the renderer and the window, the scaled target, the pacing, and the steps
// down and back up.
#include "platform/presenter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/platform.h"

namespace sjoslag {

namespace {
int CostRank(Scaling way, std::span<const Scaling> order) {
    return static_cast<int>(std::find(order.begin(), order.end(), way) - order.begin());
}

std::string Formatted(const char* format, double number) {
    char text[128];
    std::snprintf(text, sizeof text, format, number);
    return text;
}
}  // namespace

bool Dearer(Scaling way, Scaling than, std::span<const Scaling> order) {
    return CostRank(way, order) < CostRank(than, order);
}

Scaling CheaperPath(Scaling way, std::span<const Scaling> order) {
    const size_t rank = static_cast<size_t>(CostRank(way, order));
    return rank + 1 < order.size() ? order[rank + 1] : way;
}

bool IsSoftwareRasteriser(std::string_view glRenderer) {
    // Mesa's three (llvmpipe, softpipe, and swrast, which calls itself "Software Rasterizer"), Google's
    // SwiftShader, and Windows' two: its old OpenGL 1.1 and the Direct3D rasteriser that Mesa's d3d12 driver
    // names where there is no graphics driver (in WSL, say).
    static constexpr std::string_view Names[] = {
        "llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "gdi generic", "basic render driver"};
    std::string lower(glRenderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(std::begin(Names), std::end(Names),
                       [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

bool PassesAreDear(const RendererDescription& renderer) {
    if (renderer.Bands) return false;
    return renderer.Driver == "software" || IsSoftwareRasteriser(renderer.Rasteriser);
}

Scaling ChoosePresentPath(std::optional<Scaling> chosen, bool passesDear, bool targetsSupported, int outputWidth,
                          int outputHeight, int width, int height) {
    if (chosen == Scaling::Sharp && !targetsSupported) return Scaling::Smooth;  // the first pass needs a target
    if (chosen) return *chosen;
    // The logical size keeps the aspect: the side that fills the output sets the scale.
    const bool widthFills = static_cast<int64_t>(outputWidth) * height <= static_cast<int64_t>(outputHeight) * width;
    const int output = widthFills ? outputWidth : outputHeight;
    const int game = widthFills ? width : height;
    if (game <= 0 || output <= 0) return Scaling::Nearest;
    if (output % game == 0) return Scaling::Nearest;  // every game pixel an even block already
    if (passesDear || !targetsSupported || output < game) return Scaling::Smooth;
    return Scaling::Sharp;
}

int ScaledFactor(int outputWidth, int outputHeight, int width, int height, int maxTextureWidth, int maxTextureHeight) {
    const double scale = std::min(static_cast<double>(outputWidth) / width, static_cast<double>(outputHeight) / height);
    int factor = std::max(1, static_cast<int>(std::ceil(scale - 1e-9)));
    if (maxTextureWidth > 0 && maxTextureHeight > 0) {
        factor = std::max(1, std::min({factor, maxTextureWidth / width, maxTextureHeight / height}));
    }
    return factor;
}

Presenter::Presenter(FrameRenderer& renderer, const PresentChoices& choices, int width, int height,
                     FramePacer::Clock now, FramePacer::Sleeper sleep, Say say)
    : renderer_(renderer),
      chosen_(choices.Scale),
      width_(width),
      height_(height),
      say_(std::move(say)),
      description_(renderer.Description()),
      order_(description_.Bands ? std::span<const Scaling>(BandsDearestFirst) : std::span<const Scaling>(DearestFirst)),
      passesDear_(PassesAreDear(description_)),
      targetsSupported_(renderer.TargetsSupported()),
      pacing_(std::move(now), std::move(sleep), choices.Pacing) {
    pacing_.SetRate(choices.UpdatesPerSecond);
    DisplayChanged();
}

void Presenter::Present(const uint16_t* pixels, int pitchBytes, int width, int height) {
    if (!pixels || width != width_ || height != height_ || pitchBytes < width * 2) {
        throw PlatformError("cannot show a frame of " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels (pitch " + std::to_string(pitchBytes) + ") on a display of " +
                            std::to_string(width_) + " x " + std::to_string(height_));
    }
    renderer_.Upload(pixels, pitchBytes);

    UpdatePath();
    if (path_ == Scaling::Sharp && !description_.Bands && !renderer_.DrawFrameToTarget()) {
        targetsSupported_ = false;
        UpdatePath();
    }
    const bool fromTarget = path_ == Scaling::Sharp;
    renderer_.Draw(fromTarget);
    // Our own schedule sleeps before the presents, so that they come exactly an update apart; vsync waits in them.
    pacing_.BeforePresents();
    for (int i = 0; i < pacing_.PresentsPerUpdate(); ++i) {
        if (i > 0) renderer_.Draw(fromTarget);  // what was shown is not kept for the next present
        renderer_.Show();
    }
    const bool vsyncBefore = pacing_.Vsync();
    const PresentLadder::Move move = pacing_.AfterPresents();
    if (move != PresentLadder::Move::None) Moved(move, vsyncBefore);
}

void Presenter::DisplayChanged() {
    pacing_.DisplayIs(renderer_.RefreshRate(), renderer_.CanWaitForRefresh(), renderer_.CanHoldForRefreshes());
    ApplyVsync();
}

void Presenter::ApplyVsync() {
    const int refreshes = pacing_.Vsync() ? pacing_.SwapInterval() : 0;
    if (refreshes == vsyncRefreshes_) return;
    vsyncRefreshes_ = refreshes;
    if (renderer_.SetVsync(refreshes) || refreshes == 0) return;
    // A renderer that will not wait for the refresh: our own schedule, for this display.
    pacing_.VsyncRefused();
    vsyncRefreshes_ = 0;
    renderer_.SetVsync(0);
}

Scaling Presenter::Stepped(Scaling natural) const {
    if (chosen_) return natural;
    const size_t rank = static_cast<size_t>(CostRank(natural, order_)) + static_cast<size_t>(pacing_.ScalingStep());
    return order_[std::min(rank, order_.size() - 1)];
}

void Presenter::UpdatePath() {
    const PixelSize output = renderer_.OutputSize().value_or(PixelSize{width_, height_});
    const Scaling natural =
        ChoosePresentPath(chosen_, passesDear_, targetsSupported_, output.Width, output.Height, width_, height_);
    if (natural != natural_) {
        // The ways the ladder steps through: from this one down to the cheapest, or only the player's.
        natural_ = natural;
        pacing_.SetScalingWays(chosen_ ? 1 : static_cast<int>(order_.size()) - CostRank(natural, order_));
    }
    Scaling path = Stepped(natural);
    const bool resized = output.Width != output_.Width || output.Height != output_.Height;
    if (path == path_ && !resized) return;

    if (path == Scaling::Sharp && !UpdateScaledTarget(output.Width, output.Height)) path = Scaling::Smooth;
    if (path != Scaling::Sharp && scaledFactor_ != 0) {
        renderer_.DropScaledTarget();
        scaledFactor_ = 0;
    }
    renderer_.SetFrameSmooth(path == Scaling::Smooth);
    path_ = path;
    output_ = output;
    // A new size (Alt+Enter, a moved window) is measured afresh; a new way the ladder took, by the ladder.
    if (resized) pacing_.Restart();
}

bool Presenter::UpdateScaledTarget(int outputWidth, int outputHeight) {
    const PixelSize largest = renderer_.MaxTextureSize();
    const int factor = ScaledFactor(outputWidth, outputHeight, width_, height_, largest.Width, largest.Height);
    if (scaledFactor_ != 0 && factor == scaledFactor_) return true;

    scaledFactor_ = 0;
    if (!renderer_.MakeScaledTarget(width_ * factor, height_ * factor)) {
        targetsSupported_ = false;
        return false;
    }
    scaledFactor_ = factor;
    return true;
}

void Presenter::SayOnce(const std::string& line) {
    if (said_.insert(line).second) say_(line);
}

void Presenter::Moved(PresentLadder::Move move, bool vsyncBefore) {
    // Every speed of the game counts frames: a present that cannot keep up is a slower game.
    const std::string rate = Formatted("%.0f", pacing_.MeasuredRate());
    const std::string needed = Formatted("%.0f", PresentLadder::SlowShare * pacing_.Rate());
    const std::string full = Formatted("%.0f", pacing_.Rate());
    switch (move) {
        case PresentLadder::Move::None: break;
        case PresentLadder::Move::Down:
            if (vsyncBefore && !pacing_.Vsync()) {
                ApplyVsync();
                SayOnce("presenting without vsync: " + rate + " frames a second with it, under the " + needed +
                        " the game needs");
            } else if (path_ && natural_) {
                const Scaling cheaper = Stepped(*natural_);
                SayOnce(std::string("presenting in one ") +
                        (cheaper == Scaling::Smooth ? "pass" : "nearest-neighbour pass") + ": " + rate +
                        " frames a second with " + PathDescription() + ", under the " + needed + " the game needs");
            }
            break;
        case PresentLadder::Move::Up:
            // A try of the better way, quietly: it is said when it holds.
            triedVsync_ = !vsyncBefore && pacing_.Vsync();
            ApplyVsync();
            break;
        case PresentLadder::Move::Held: {
            const std::string way = triedVsync_ ? "vsync" : PathDescription();
            SayOnce("presenting with " + way + " again: it keeps the game's " + full + " frames a second now");
            break;
        }
        case PresentLadder::Move::Slow:
            if (!std::exchange(toldSlow_, true)) {
                say_("the game runs slow, at " + rate + " frames a second instead of " + full + ", presenting with " +
                     PathDescription() + (chosen_ ? " as --scaling asks" : ", the cheapest there is"));
            }
            break;
    }
}

void Presenter::Choose(std::optional<Scaling> chosen) {
    if (chosen == chosen_) return;
    chosen_ = chosen;
    natural_.reset();  // the next frame works out the ways anew, and the ladder with them
    toldSlow_ = false;
}

void Presenter::SetRate(double updatesPerSecond) {
    if (updatesPerSecond == pacing_.Rate()) return;
    pacing_.SetRate(updatesPerSecond);
    // A refresh that was the clock at the old rate may be none at the new one, or another multiple of it; and a rate
    // measured across the change would be neither the old one nor the new one.
    ApplyVsync();
    pacing_.Restart();
    toldSlow_ = false;
}

void Presenter::TexturesLost() {
    scaledFactor_ = 0;
    path_.reset();
}

std::string Presenter::PathDescription() const {
    if (!path_) return "nothing yet";
    switch (*path_) {
        case Scaling::Sharp:
            if (description_.Bands) {
                return "sharp in one pass (as nearest neighbour to " + std::to_string(width_ * scaledFactor_) + " x " +
                       std::to_string(height_ * scaledFactor_) + ", then smooth to the window)";
            }
            return "two passes (nearest neighbour to " + std::to_string(width_ * scaledFactor_) + " x " +
                   std::to_string(height_ * scaledFactor_) + ", then smooth to the window)";
        case Scaling::Smooth: return "one smooth pass";
        case Scaling::Nearest: return "one nearest-neighbour pass";
    }
    return "nothing yet";
}

std::string Presenter::Summary() const {
    const PresentTally& tally = pacing_.Tally();
    std::string renderer = description_.Driver.empty() ? "no renderer" : description_.Driver;
    if (!description_.Rasteriser.empty()) renderer += " on " + description_.Rasteriser;
    if (description_.Bands) renderer += " into the window's own pixels, changed bands only";
    std::string pacing = "our own schedule";
    if (pacing_.Vsync()) {
        const int refreshes = pacing_.Plan().RefreshesPerUpdate;
        if (!pacing_.Plan().Clock) {
            pacing = "vsync and our own schedule";
        } else {
            pacing = refreshes > 1 ? "vsync, " + std::to_string(refreshes) + " refreshes each" : "vsync";
        }
    }
    char numbers[200];
    std::snprintf(numbers, sizeof numbers, "presented %lld frames in %.2f s (%.1f a second)",
                  static_cast<long long>(tally.Frames()), tally.RunningSeconds(), tally.Rate());
    char counts[200];
    std::snprintf(counts, sizeof counts, "; late updates: %lld, frames shown twice: %lld, frames never shown: %lld",
                  static_cast<long long>(pacing_.LateUpdates()), static_cast<long long>(tally.ShownTwice()),
                  static_cast<long long>(tally.NeverShown()));
    std::string line =
        std::string(numbers) + " by " + renderer + ", " + PathDescription() + ", paced by " + pacing + counts;
    if (tally.GapSeconds() > 0) {
        line += Formatted("; %.2f s without a frame (the game stopped or stalled) left out", tally.GapSeconds());
    }
    return line + "\n";
}

}  // namespace sjoslag
