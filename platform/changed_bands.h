// SPDX-License-Identifier: MIT
// The bands of a frame that changed since the frame before: what a present on the processor needs to redo.
#pragma once

#include <cstdint>
#include <vector>

namespace sjoslag {

// A rectangle of pixels: Left and Top inclusive, Right and Bottom exclusive.
struct PixelRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Empty() const { return Right <= Left || Bottom <= Top; }
    bool operator==(const PixelRect&) const = default;
};

// Compares each new frame of RGB565 pixels with the one before, row by row, and answers with the bands of rows
// that changed, each as narrow as the pixels that changed in it. Most of the game's frame stands still (the sky,
// the sea bed), so a present that scales and sends only these bands does a fraction of the work.
class ChangedBands {
public:
    // Bands fewer unchanged rows apart than this are joined: a smooth scaling redraws the rows around each band
    // anyway, and fewer, larger rectangles cost less to send.
    static constexpr int JoinGap = 4;

    ChangedBands(int width, int height);

    // The next frame counts as changed everywhere (the first frame, a new window surface, an exposure).
    void Forget() { known_ = false; }

    // Compares the frame with the one before and keeps it for the next comparison. Returns the changed bands, top
    // to bottom and apart from each other; none when nothing changed.
    const std::vector<PixelRect>& Compare(const uint16_t* pixels, int pitchBytes);

private:
    int width_, height_;
    std::vector<uint16_t> previous_;  // the frame before, width_ × height_
    bool known_ = false;
    std::vector<PixelRect> bands_;
};

}  // namespace sjoslag
