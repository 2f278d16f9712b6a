// SPDX-License-Identifier: MIT
// Fonts for the game's texts: the system's font file (display/font_file_*.cpp), SDL2_ttf renders crisp (unsmoothed)
// ink, kept as runs.
#include "display/fonts.h"

#include <SDL_ttf.h>

#include <cmath>

#include "base/numbers.h"
#include "platform/codepage.h"

namespace sjoslag {

namespace {
// The texts of a frame are few (three counters, the console line, the banner); an old entry is rarely reused.
constexpr size_t MaxRenderedTexts = 256;
}  // namespace

FontCache::FontCache() {
    // Every cache takes a start of its own, to match the TTF_Quit in its destructor.
    if (TTF_Init() != 0) {
        throw PlatformError(std::string("cannot start the font renderer: ") + TTF_GetError());
    }
}

FontCache::~FontCache() {
    for (auto& [key, font] : open_) TTF_CloseFont(font);
    // TTF_Init counts its users, so each cache gives back its own start.
    TTF_Quit();
}

int FontCache::PixelSize(double points) {
    const int pixels = static_cast<int>(RoundHalfEven(points * 96.0 / 72.0));
    return pixels < 1 ? 1 : pixels;
}

TTF_Font* FontCache::Open(const std::string& face, int pixels) {
    const auto key = std::make_pair(face, pixels);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    auto file = files_.find(face);
    if (file == files_.end()) file = files_.emplace(face, FindFontFile(face)).first;
    TTF_Font* font = TTF_OpenFont(file->second.c_str(), pixels);
    if (!font) {
        throw PlatformError("cannot open the font file " + file->second + ": " + TTF_GetError());
    }
    open_.emplace(key, font);
    return font;
}

const TextMask& FontCache::Render(const FontSpec& font, const std::string& text) {
    const int pixels = PixelSize(font.Size);
    auto key = std::make_tuple(font.Face, pixels, text);
    if (auto it = rendered_.find(key); it != rendered_.end()) return it->second;
    if (rendered_.size() >= MaxRenderedTexts) rendered_.clear();

    TTF_Font* ttf = Open(font.Face, pixels);
    TextMask mask;
    mask.Height = TTF_FontHeight(ttf);
    const std::string utf8 = Cp1252ToUtf8(text);
    int width = 0;
    // A text of nothing but zero-width characters (a soft hyphen, a NUL) has no ink, and SDL_ttf will not render it.
    if (!utf8.empty() && TTF_SizeUTF8(ttf, utf8.c_str(), &width, nullptr) == 0 && width > 0) {
        SDL_Surface* ink = TTF_RenderUTF8_Solid(ttf, utf8.c_str(), SDL_Color{255, 255, 255, 255});
        if (!ink) throw PlatformError(std::string("cannot render text: ") + TTF_GetError());
        // A solid rendering is 8-bit palettized: index 0 is the background, any other index is ink.
        mask.Width = ink->w;
        mask.Height = ink->h;
        SDL_LockSurface(ink);
        for (int y = 0; y < ink->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(ink->pixels) + static_cast<size_t>(y) * ink->pitch;
            mask.Ink.AddRow(row, ink->w, [](uint8_t index) { return index != 0; });
        }
        SDL_UnlockSurface(ink);
        SDL_FreeSurface(ink);
    }
    return rendered_.emplace(std::move(key), std::move(mask)).first->second;
}

}  // namespace sjoslag
