// SPDX-License-Identifier: MIT
// Presenting into a window's own pixels: the changed bands converted, scaled and listed to be sent.
#include "platform/band_presenter.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace sjoslag {

// source_ holds one 32-bit pixel for each frame pixel. Negative sizes are clamped to zero, so the
// buffer comes out empty rather than wrapping to a huge size_t count.
BandPresenter::BandPresenter(int width, int height, Convert convert)
    : width_(width),
      height_(height),
      convert_(std::move(convert)),
      changes_(width, height),
      source_(static_cast<size_t>(std::max(0, width)) * static_cast<size_t>(std::max(0, height))) {}

PixelRect BandPresenter::FitPicture(int pictureWidth, int pictureHeight, int width, int height) {
    // Any empty picture or window gives an empty viewport, and Draw then does nothing.
    if (pictureWidth <= 0 || pictureHeight <= 0 || width <= 0 || height <= 0) return {};
    int w = width, h = height;
    // Comparing the two aspects by cross-multiplying avoids division, and 64-bit products cannot
    // overflow. Example: an 800×600 picture in a 1920×1080 window gives 1920×600 = 1,152,000
    // against 1080×800 = 864,000. The height fills, so w = 1080×800/600 = 1440, left =
    // (1920−1440)/2 = 240, and the viewport is {240, 0, 1680, 1080}.
    if (static_cast<int64_t>(width) * pictureHeight <= static_cast<int64_t>(height) * pictureWidth) {
        h = static_cast<int>(static_cast<int64_t>(width) * pictureHeight / pictureWidth);  // the width fills
    } else {
        w = static_cast<int>(static_cast<int64_t>(height) * pictureWidth / pictureHeight);
    }
    // A very thin window still gets at least one pixel each way, so the viewport is never empty
    // once both sizes are positive.
    w = std::max(1, w);
    h = std::max(1, h);
    const int left = (width - w) / 2, top = (height - h) / 2;
    return {left, top, left + w, top + h};
}

void BandPresenter::SetTarget(uint32_t* pixels, int pitch, int width, int height, uint32_t black) {
    // Calling again with the same target and black returns here. Without this check, a per-frame
    // call would force a full redraw every frame.
    if (pixels == target_ && pitch == targetPitch_ && width == targetWidth_ && height == targetHeight_ &&
        black == black_) {
        return;
    }
    target_ = pixels;
    targetPitch_ = pitch;
    targetWidth_ = width;
    targetHeight_ = height;
    black_ = black;
    viewport_ = FitPicture(width_, height_, width, height);
    // The scaler's taps depend on the viewport size, so they are rebuilt here before the next Draw
    // uses them.
    scaler_ = BandScaler(kernel_, width_, height_, viewport_.Width(), viewport_.Height());
    redoAll_ = true;
}

void BandPresenter::SetKernel(ScaleKernel kernel) {
    if (kernel == kernel_) return;
    kernel_ = kernel;
    scaler_ = BandScaler(kernel_, width_, height_, viewport_.Width(), viewport_.Height());
    redoAll_ = true;
}

void BandPresenter::ConvertRows(const uint16_t* pixels, int pitchBytes, const PixelRect& band) {
    // The source pitch is in bytes and each RGB565 pixel is 2 bytes. The band lands at the same
    // place in source_, whose pitch is width_ × 4 bytes.
    const uint8_t* from = reinterpret_cast<const uint8_t*>(pixels) +
                          static_cast<std::ptrdiff_t>(band.Top) * pitchBytes +
                          static_cast<std::ptrdiff_t>(band.Left) * 2;
    uint32_t* to = source_.data() + static_cast<size_t>(band.Top) * static_cast<size_t>(width_) + band.Left;
    convert_(reinterpret_cast<const uint16_t*>(from), pitchBytes, to, width_ * 4, band.Width(), band.Height());
}

const std::vector<PixelRect>& BandPresenter::Draw(const uint16_t* pixels, int pitchBytes) {
    // sent_ is reused, so the returned reference holds only until the next Draw.
    sent_.clear();
    if (!target_ || viewport_.Empty() || width_ <= 0 || height_ <= 0) return sent_;
    // The exchange clears the one-shot request even when alwaysAll_ already forces a full redraw.
    const bool all = std::exchange(redoAll_, false) || alwaysAll_;
    if (all) changes_.Forget();
    const std::vector<PixelRect>& bands = changes_.Compare(pixels, pitchBytes);
    // The changed bands are converted into source_ before any scaling, because the scaler reads
    // source_ alone.
    for (const PixelRect& band : bands) ConvertRows(pixels, pitchBytes, band);

    if (all) {
        // Bars and picture alike.
        for (int y = 0; y < targetHeight_; ++y) {
            uint32_t* row = target_ + static_cast<std::ptrdiff_t>(y) * targetPitch_;
            std::fill(row, row + targetWidth_, black_);
        }
        uint32_t* picture = target_ + static_cast<std::ptrdiff_t>(viewport_.Top) * targetPitch_ + viewport_.Left;
        scaler_.Scale(source_.data(), width_, picture, targetPitch_, {0, 0, viewport_.Width(), viewport_.Height()});
        sent_.push_back({0, 0, targetWidth_, targetHeight_});
        return sent_;
    }
    uint32_t* picture = target_ + static_cast<std::ptrdiff_t>(viewport_.Top) * targetPitch_ + viewport_.Left;
    for (const PixelRect& band : bands) {
        // OutputOf widens the band to every output pixel that reads it. A band that maps to no
        // output pixel is skipped.
        const PixelRect out = scaler_.OutputOf(band);
        if (out.Empty()) continue;
        scaler_.Scale(source_.data(), width_, picture, targetPitch_, out);
        // The scaler works in viewport coordinates; the viewport's corner is added to give window
        // coordinates.
        sent_.push_back({out.Left + viewport_.Left, out.Top + viewport_.Top, out.Right + viewport_.Left,
                         out.Bottom + viewport_.Top});
    }
    return sent_;
}

}  // namespace sjoslag
