// SPDX-License-Identifier: MIT
// Presenting a frame: the way chosen for the renderer and window, the scaled target, the rate watch, the step down.
#include "platform/presenter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/platform.h"

namespace sjoslag {

namespace {
int CostRank(Scaling way) {
    return static_cast<int>(std::find(DearestFirst.begin(), DearestFirst.end(), way) - DearestFirst.begin());
}

std::string Formatted(const char* format, double number) {
    char text[32];
    std::snprintf(text, sizeof text, format, number);
    return text;
}
}  // namespace

bool Dearer(Scaling way, Scaling than) { return CostRank(way) < CostRank(than); }

Scaling CheaperPath(Scaling way) {
    const size_t rank = static_cast<size_t>(CostRank(way));
    return rank + 1 < DearestFirst.size() ? DearestFirst[rank + 1] : way;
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

Presenter::Presenter(FrameRenderer& renderer, std::optional<Scaling> chosen, int width, int height, Clock now, Say say)
    : renderer_(renderer),
      chosen_(chosen),
      width_(width),
      height_(height),
      now_(std::move(now)),
      say_(std::move(say)),
      description_(renderer.Description()),
      passesDear_(PassesAreDear(description_)),
      targetsSupported_(renderer.TargetsSupported()) {}

void Presenter::Present(const uint16_t* pixels, int pitchBytes, int width, int height) {
    if (!pixels || width != width_ || height != height_ || pitchBytes < width * 2) {
        throw PlatformError("cannot show a frame of " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels (pitch " + std::to_string(pitchBytes) + ") on a display of " +
                            std::to_string(width_) + " x " + std::to_string(height_));
    }
    renderer_.Upload(pixels, pitchBytes);

    UpdatePath();
    if (path_ == Scaling::Sharp && !renderer_.DrawFrameToTarget()) {
        targetsSupported_ = false;
        UpdatePath();
    }
    renderer_.Show(path_ == Scaling::Sharp);
}

void Presenter::UpdatePath() {
    const PixelSize output = renderer_.OutputSize().value_or(PixelSize{width_, height_});
    Scaling path =
        ChoosePresentPath(chosen_, passesDear_, targetsSupported_, output.Width, output.Height, width_, height_);
    if (!chosen_ && Dearer(path, dearestAllowed_)) path = dearestAllowed_;
    if (path == path_ && output.Width == output_.Width && output.Height == output_.Height) return;

    if (path == Scaling::Sharp && !UpdateScaledTarget(output.Width, output.Height)) path = Scaling::Smooth;
    if (path != Scaling::Sharp && scaledFactor_ != 0) {
        renderer_.DropScaledTarget();
        scaledFactor_ = 0;
    }
    renderer_.SetFrameSmooth(path == Scaling::Smooth);
    path_ = path;
    output_ = output;
    // A new way or a new size (Alt+Enter, a moved window): is it fast enough?
    watch_.Restart();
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

void Presenter::FramePresented() {
    const int64_t now = now_();
    if (framesPresented_++ == 0) firstPresent_ = now;
    lastPresent_ = now;
    if (const std::optional<double> rate = watch_.FramePresented(now)) StepDown(*rate);
}

void Presenter::StepDown(double rate) {
    // Every speed of the game counts frames: a present that cannot keep up is a slower game. Unless the player
    // chose how to present, the next cheaper way is taken and watched in its turn.
    if (!path_) return;
    const Scaling cheaper = CheaperPath(*path_);
    if (chosen_ || cheaper == *path_) {
        if (!std::exchange(toldSlow_, true)) {
            say_("the game runs slow, at " + Formatted("%.0f", rate) +
                 " frames a second instead of 60, presenting with " + PathDescription() +
                 (chosen_ ? " as --scaling asks" : ", the cheapest there is"));
        }
        return;
    }
    const std::string before = PathDescription();
    dearestAllowed_ = cheaper;
    say_(std::string("presenting in one ") + (cheaper == Scaling::Smooth ? "pass" : "nearest-neighbour pass") + ": " +
         Formatted("%.0f", rate) + " frames a second with " + before + ", under the " +
         Formatted("%.0f", PresentRateWatch::MinimumRate) + " the game needs");
}

void Presenter::TexturesLost() {
    scaledFactor_ = 0;
    path_.reset();
}

std::string Presenter::PathDescription() const {
    if (!path_) return "nothing yet";
    switch (*path_) {
        case Scaling::Sharp:
            return "two passes (nearest neighbour to " + std::to_string(width_ * scaledFactor_) + " x " +
                   std::to_string(height_ * scaledFactor_) + ", then smooth to the window)";
        case Scaling::Smooth: return "one smooth pass";
        case Scaling::Nearest: return "one nearest-neighbour pass";
    }
    return "nothing yet";
}

std::string Presenter::Summary() const {
    const double seconds = static_cast<double>(lastPresent_ - firstPresent_) / FramePacer::SecondNanoseconds;
    const double rate = seconds > 0 ? static_cast<double>(framesPresented_ - 1) / seconds : 0.0;
    std::string renderer = description_.Driver.empty() ? "no renderer" : description_.Driver;
    if (!description_.Rasteriser.empty()) renderer += " on " + description_.Rasteriser;
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "presented %lld frames in %.2f s (%.1f a second)",
                  static_cast<long long>(framesPresented_), seconds, rate);
    return std::string(numbers) + " by " + renderer + ", " + PathDescription() + "\n";
}

}  // namespace sjoslag
