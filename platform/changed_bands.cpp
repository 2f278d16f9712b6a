// SPDX-License-Identifier: MIT
// The bands of a frame that changed since the frame before, found row by row.
#include "platform/changed_bands.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace sjoslag {

// Negative sizes become zero. The kept frame starts as zeros, but since known_ starts false the
// first Compare never compares against them.
ChangedBands::ChangedBands(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      previous_(static_cast<size_t>(width_) * static_cast<size_t>(height_)) {}

const std::vector<PixelRect>& ChangedBands::Compare(const uint16_t* pixels, int pitchBytes) {
    bands_.clear();
    // With no width there is nothing to compare, so an empty list comes back and known_ stays
    // false.
    if (width_ == 0) return bands_;
    const size_t rowBytes = static_cast<size_t>(width_) * sizeof(uint16_t);
    for (int y = 0; y < height_; ++y) {
        // pitchBytes counts bytes and may be larger than a row of pixels, so each row is found
        // through a byte pointer.
        const uint16_t* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                                static_cast<std::ptrdiff_t>(y) * pitchBytes);
        uint16_t* kept = previous_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
        int left = 0, right = width_;
        if (known_) {
            // An unchanged row adds no band and copies nothing. Before a frame is known, every row
            // counts as changed across its whole width.
            if (std::memcmp(row, kept, rowBytes) == 0) continue;
            while (row[left] == kept[left]) ++left;  // the row differs somewhere, so both ends stop
            while (row[right - 1] == kept[right - 1]) --right;
        }
        // Only the changed span is copied; the pixels outside it already equal the new row.
        std::memcpy(kept + left, row + left, static_cast<size_t>(right - left) * sizeof(uint16_t));
        // A band ending at Bottom 10 joins a change at row 13 (gap 3), and then covers rows 10 to
        // 12 as well. A change at row 14 (gap 4) starts a new band.
        if (!bands_.empty() && y - bands_.back().Bottom < JoinGap) {
            PixelRect& band = bands_.back();
            band.Left = std::min(band.Left, left);
            band.Right = std::max(band.Right, right);
            band.Bottom = y + 1;
        } else {
            bands_.push_back({left, y, right, y + 1});
        }
    }
    known_ = true;
    return bands_;
}

}  // namespace sjoslag
