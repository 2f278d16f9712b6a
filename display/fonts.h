// SPDX-License-Identifier: MIT
// Fonts for the game's texts: found by face name, opened per size, rendered to runs of ink.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "display/surface.h"
#include "platform/platform.h"

typedef struct _TTF_Font TTF_Font;

namespace sjoslag {

// One rendered text: a cell of width × height and, row by row, the runs of its ink.
struct TextMask {
    int Width = 0;
    int Height = 0;
    InkRuns Ink;
};

class FontCache {
public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Pixel height of a size in points at 96 dots per inch, rounded half to even (8.25 points are 11 pixels).
    static int PixelSize(double points);

    // The font file for a face name, as UTF-8: the one fontconfig offers (display/font_file_fontconfig.cpp), or on
    // Windows the system's own, else Liberation Serif beside the game (display/font_file_windows.cpp), or in the
    // browser the one packed with the page (display/font_file_packed.cpp). Throws PlatformError when there is none.
    static std::string FindFontFile(const std::string& face);

    // The Windows-1252 text rendered in the font; the result lives until the next call.
    const TextMask& Render(const FontSpec& font, const std::string& text);

private:
    TTF_Font* Open(const std::string& face, int pixels);

    std::map<std::string, std::string> files_;                                // face name -> font file
    std::map<std::pair<std::string, int>, TTF_Font*> open_;                   // (face, pixels) -> open font
    std::map<std::tuple<std::string, int, std::string>, TextMask> rendered_;  // recent texts
};

}  // namespace sjoslag
