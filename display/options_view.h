// SPDX-License-Identifier: MIT
// The options screen drawn over the game's frame, with the game's own font.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/options_screen.h"

namespace sjoslag {

class FontCache;

// Draws an options screen over a frame of RGB565 pixels: the frame dimmed, a panel in the middle, and the
// screen's title, rows, note and hint in the window's font (Times New Roman) at sizes that stay readable when the
// game's 800 × 600 pixels are scaled to a screen of 1280 × 800 and beyond. Copies share their fonts.
class OptionsDrawer {
public:
    OptionsDrawer();
    void operator()(const OptionsView& view, uint16_t* pixels, int pitchBytes, int width, int height);

    // The sizes of the texts, in points at 96 dots per inch.
    static constexpr double TitleSize = 20, RowSize = 12, HintSize = 11;

private:
    std::shared_ptr<FontCache> fonts_;
};

}  // namespace sjoslag
