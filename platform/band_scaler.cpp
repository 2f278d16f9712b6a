// SPDX-License-Identifier: MIT
// Scaling on the processor, a band at a time: taps per axis, then rows blended and columns blended.
#include "platform/band_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace sjoslag {

namespace {

// The position of output o on an axis of `source` pixels scaled to `output`, in 256ths of a source pixel:
// (o + ½) × source / output − ½, rounded down, never before the first pixel.
int64_t SourcePosition(int o, int64_t source, int64_t output) {
    const int64_t position = ((2 * static_cast<int64_t>(o) + 1) * source - output) * 128;
    return position <= 0 ? 0 : position / output;
}

// Blends two pixels channel by channel: weight 256ths of the second. Two channels at a time, each in 16 bits.
inline uint32_t Blend(uint32_t first, uint32_t second, uint32_t weight) {
    const uint32_t keep = 256 - weight;
    const uint32_t redBlue = (((first & 0x00FF00FFu) * keep + (second & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
    const uint32_t alphaGreen =
        (((first >> 8) & 0x00FF00FFu) * keep + ((second >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
    return redBlue | alphaGreen;
}

}  // namespace

int SharpFactor(double scale) { return std::max(1, static_cast<int>(std::ceil(scale - 1e-9))); }

ScaleTaps MakeScaleTaps(ScaleKernel kernel, int source, int output, int sharpFactor) {
    ScaleTaps taps;
    if (source <= 0 || output <= 0) return taps;
    taps.First.resize(static_cast<size_t>(output));
    taps.Second.resize(static_cast<size_t>(output));
    taps.Weight.resize(static_cast<size_t>(output));
    const int factor = kernel == ScaleKernel::Sharp ? std::max(1, sharpFactor) : 1;
    const int64_t enlarged = static_cast<int64_t>(source) * factor;  // Sharp's picture before it is smoothed
    for (int o = 0; o < output; ++o) {
        int32_t first = 0, second = 0;
        uint16_t weight = 0;
        if (kernel == ScaleKernel::Nearest) {
            first = static_cast<int32_t>(
                std::min<int64_t>((2 * static_cast<int64_t>(o) + 1) * source / (2 * output), source - 1));
            second = first;
        } else {
            const int64_t position = SourcePosition(o, enlarged, output);
            const int64_t at = position >> 8;
            weight = static_cast<uint16_t>(position & 255);
            const int64_t next = std::min(at + 1, enlarged - 1);
            first = static_cast<int32_t>(std::min(at, enlarged - 1) / factor);
            second = static_cast<int32_t>(next / factor);
            if (first == second) weight = 0;  // inside one block, or past the last pixel
            if (weight == 0) second = first;
        }
        taps.First[static_cast<size_t>(o)] = first;
        taps.Second[static_cast<size_t>(o)] = second;
        taps.Weight[static_cast<size_t>(o)] = weight;
    }
    return taps;
}

BandScaler::BandScaler(ScaleKernel kernel, int sourceWidth, int sourceHeight, int outputWidth, int outputHeight)
    : kernel_(kernel) {
    const double scale =
        sourceWidth > 0 && sourceHeight > 0
            ? std::min(static_cast<double>(outputWidth) / sourceWidth, static_cast<double>(outputHeight) / sourceHeight)
            : 1.0;
    const int factor = SharpFactor(scale);
    columns_ = MakeScaleTaps(kernel, sourceWidth, outputWidth, factor);
    rows_ = MakeScaleTaps(kernel, sourceHeight, outputHeight, factor);
    blended_.resize(static_cast<size_t>(std::max(0, sourceWidth)));
}

namespace {

// The output positions [first, last + 1) whose taps reach into source positions [from, to).
std::pair<int, int> OutputSpan(const ScaleTaps& taps, int from, int to) {
    const auto begin =
        std::partition_point(taps.Second.begin(), taps.Second.end(), [&](int32_t second) { return second < from; });
    const auto end =
        std::partition_point(taps.First.begin(), taps.First.end(), [&](int32_t first) { return first < to; });
    const int first = static_cast<int>(begin - taps.Second.begin());
    const int last = static_cast<int>(end - taps.First.begin());
    return {first, std::max(first, last)};
}

}  // namespace

PixelRect BandScaler::OutputOf(const PixelRect& source) const {
    if (source.Empty()) return {};
    const auto [left, right] = OutputSpan(columns_, source.Left, source.Right);
    const auto [top, bottom] = OutputSpan(rows_, source.Top, source.Bottom);
    if (left >= right || top >= bottom) return {};
    return {left, top, right, bottom};
}

void BandScaler::Scale(const uint32_t* source, int sourcePitch, uint32_t* output, int outputPitch,
                       const PixelRect& rect) {
    if (rect.Empty()) return;
    const int32_t* firstColumn = columns_.First.data();
    const int32_t* secondColumn = columns_.Second.data();
    const uint16_t* columnWeight = columns_.Weight.data();
    // The source columns this rectangle reads.
    const int from = firstColumn[rect.Left];
    const int to = secondColumn[rect.Right - 1] + 1;
    const size_t width = static_cast<size_t>(rect.Width());

    for (int y = rect.Top; y < rect.Bottom; ++y) {
        const auto row = static_cast<size_t>(y);
        uint32_t* out = output + static_cast<std::ptrdiff_t>(y) * outputPitch + rect.Left;
        // Rows that read the same source rows with the same weight are the same row: copied.
        if (y > rect.Top && rows_.First[row] == rows_.First[row - 1] && rows_.Second[row] == rows_.Second[row - 1] &&
            rows_.Weight[row] == rows_.Weight[row - 1]) {
            std::memcpy(out, out - outputPitch, width * sizeof(uint32_t));
            continue;
        }
        const uint32_t* line = source + static_cast<std::ptrdiff_t>(rows_.First[row]) * sourcePitch;
        if (const uint32_t weight = rows_.Weight[row]; weight != 0) {
            const uint32_t* below = source + static_cast<std::ptrdiff_t>(rows_.Second[row]) * sourcePitch;
            for (int x = from; x < to; ++x) blended_[static_cast<size_t>(x)] = Blend(line[x], below[x], weight);
            line = blended_.data();
        }
        for (int x = rect.Left; x < rect.Right; ++x) {
            const uint32_t weight = columnWeight[x];
            *out++ = weight == 0 ? line[firstColumn[x]] : Blend(line[firstColumn[x]], line[secondColumn[x]], weight);
        }
    }
}

}  // namespace sjoslag
