// SPDX-License-Identifier: MIT
// Presenting into a window's own pixels on the processor: only the bands of the frame that changed are converted,
// scaled and sent.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/band_scaler.h"
#include "platform/changed_bands.h"

namespace sjoslag {

// Where presenting is the cost (the pixels pushed by the processor: SDL's software paths, Xvfb, a machine without a
// graphics driver), a frame is drawn into the window's own pixels here, and only what changed since the frame
// before is redone: its changed bands are converted to the window's pixel format, scaled (a smooth band with the
// rows and columns around it, so that no band edge ever shows) and listed to be sent. The first frame, a new size
// or pixel buffer, and whatever asks for it (an exposure, a switch to or from full screen) redo everything, bars
// included.
class BandPresenter {
public:
    // Converts `rows` rows of `width` RGB565 pixels to the window's 32-bit pixels (SDL_ConvertPixels, for play).
    using Convert = std::function<void(const uint16_t* pixels, int pitchBytes, uint32_t* out, int outPitchBytes,
                                       int width, int rows)>;

    // For frames of width × height pixels.
    BandPresenter(int width, int height, Convert convert);

    // The window's pixels: 32-bit, pitch in pixels, and the value of black in their format. A buffer or size other
    // than the last redoes everything.
    void SetTarget(uint32_t* pixels, int pitch, int width, int height, uint32_t black);
    // How the picture is scaled; a new kernel redoes everything.
    void SetKernel(ScaleKernel kernel);
    // The next frame redoes everything.
    void RedoAll() { redoAll_ = true; }
    // Every frame redoes everything (for comparing with the bands, and for measuring what they save).
    void SetAlwaysAll(bool always) { alwaysAll_ = always; }

    // Draws the frame's changes into the window's pixels and returns the rectangles of them to send, in the
    // window's coordinates, top to bottom; none when nothing changed. Does nothing without a target.
    const std::vector<PixelRect>& Draw(const uint16_t* pixels, int pitchBytes);

    // Where the picture lies in the window: the game's aspect kept, centred, bars at the sides or above and below.
    PixelRect Viewport() const { return viewport_; }
    ScaleKernel Kernel() const { return kernel_; }

    // The picture's place in a window of width × height: as large as fits at the game's aspect, centred.
    static PixelRect FitPicture(int pictureWidth, int pictureHeight, int width, int height);

private:
    void ConvertRows(const uint16_t* pixels, int pitchBytes, const PixelRect& band);

    int width_, height_;
    Convert convert_;
    ChangedBands changes_;
    std::vector<uint32_t> source_;  // the frame in the window's format, width_ × height_
    BandScaler scaler_;
    ScaleKernel kernel_ = ScaleKernel::Nearest;
    uint32_t* target_ = nullptr;
    int targetPitch_ = 0, targetWidth_ = 0, targetHeight_ = 0;
    uint32_t black_ = 0;
    PixelRect viewport_;
    bool redoAll_ = true;
    bool alwaysAll_ = false;
    std::vector<PixelRect> sent_;
};

}  // namespace sjoslag
