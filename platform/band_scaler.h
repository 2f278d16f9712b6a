// SPDX-License-Identifier: MIT
// Scaling the game's picture to the window on the processor, a band at a time, every output pixel the same
// whichever band redraws it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/changed_bands.h"

namespace sjoslag {

// How the picture is scaled. Nearest: each output pixel takes the nearest source pixel. Smooth: each blends the
// four nearest, by distance. Sharp: as if the picture were first made a whole multiple larger by nearest neighbour
// (every game pixel an even block) and that then smoothed down to the output, done in one pass: only the output
// pixels on the edges between blocks blend.
enum class ScaleKernel { Nearest, Smooth, Sharp };

// One axis of a scaling: for each output position, the two source positions it blends and the weight of the second
// in 256ths (0: the first alone, and then the second is the first).
struct ScaleTaps {
    std::vector<int32_t> First;
    std::vector<int32_t> Second;
    std::vector<uint16_t> Weight;
};

// The taps of one axis from source positions to output positions. Positions are pixel centres, as renderers
// scale: output o sits at source (o + ½) × source / output − ½. sharpFactor is the whole multiple of Sharp.
ScaleTaps MakeScaleTaps(ScaleKernel kernel, int source, int output, int sharpFactor);

// The whole multiple a Sharp scaling enlarges by for a picture scaled by `scale`: the smallest at least as large,
// so that its smoothing only ever makes smaller.
int SharpFactor(double scale);

// Scales 32-bit pixels (four 8-bit channels, in any order) from a source picture to an output picture, a rectangle
// of the output at a time. Every output pixel is a function of the source alone, computed the same way whichever
// rectangle it is drawn in, so redrawing only the output around what changed gives, pixel for pixel, what scaling
// the whole picture gives.
class BandScaler {
public:
    BandScaler() = default;
    BandScaler(ScaleKernel kernel, int sourceWidth, int sourceHeight, int outputWidth, int outputHeight);

    ScaleKernel Kernel() const { return kernel_; }
    int OutputWidth() const { return static_cast<int>(columns_.First.size()); }
    int OutputHeight() const { return static_cast<int>(rows_.First.size()); }

    // The output rectangle whose pixels read any pixel of the source rectangle (for a smooth kernel, that reaches
    // a row or column past the output that the rectangle maps to). Empty for an empty source rectangle.
    PixelRect OutputOf(const PixelRect& source) const;

    // Draws the output rectangle (inside OutputWidth × OutputHeight) from the whole source. Pitches in pixels.
    void Scale(const uint32_t* source, int sourcePitch, uint32_t* output, int outputPitch, const PixelRect& rect);

private:
    ScaleKernel kernel_ = ScaleKernel::Nearest;
    ScaleTaps columns_, rows_;
    std::vector<uint32_t> blended_;  // one source row blended from two, for the row being drawn
};

}  // namespace sjoslag
