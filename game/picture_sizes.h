// SPDX-License-Identifier: MIT
// The sizes of the game's eleven pictures and its explosions' frames, for the game and the picture maker alike.
#pragma once

#include <array>
#include <cstdint>

namespace sjoslag {

inline constexpr int PictureCount = 11;

// The pictures' sizes in index order: the plane flying left and right, the submarine, the enemy and the homing
// missile, the small and the big explosion, the strip under the sea, the missile base, the console, the packet.
inline constexpr std::array<int16_t, PictureCount> PictureWidths{130, 130, 176, 24, 38, 1065, 6401, 800, 56, 211, 16};
inline constexpr std::array<int16_t, PictureCount> PictureHeights{38, 38, 25, 35, 40, 100, 182, 84, 59, 29, 16};

// An explosion's picture is a strip of frames of one size, side by side from the left.
struct ExplosionStrip {
    int16_t Picture;       // its index among the pictures
    int16_t FrameWidth;    // one frame's width
    int16_t FrameHeight;   // and height, the picture's own
    int16_t Frames;        // frames the strip holds
    int16_t SpareColumns;  // white columns right of the last frame
};

// The small explosion of a hit (Stor 0) and the big one of the submarine's end (Stor 1).
inline constexpr std::array<ExplosionStrip, 2> ExplosionStrips{{
    {.Picture = 5, .FrameWidth = 71, .FrameHeight = 100, .Frames = 15, .SpareColumns = 0},
    {.Picture = 6, .FrameWidth = 256, .FrameHeight = 182, .Frames = 25, .SpareColumns = 1},
}};

constexpr bool StripFillsItsPicture(const ExplosionStrip& strip) {
    return strip.FrameWidth * strip.Frames + strip.SpareColumns == PictureWidths[strip.Picture] &&
           strip.FrameHeight == PictureHeights[strip.Picture];
}
static_assert(StripFillsItsPicture(ExplosionStrips[0]) && StripFillsItsPicture(ExplosionStrips[1]));

}  // namespace sjoslag
