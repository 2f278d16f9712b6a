// SPDX-License-Identifier: MIT
// A drawing surface of 16-bit RGB565 pixels with its drawing state: blits, fills, boxes, circles, lines and text.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"

struct SDL_Surface;

namespace sjoslag {

class FontCache;

// A font: a face and a size in points. Texts take both as they are when a surface is given the font; the default
// is the game window's own.
struct FontSpec {
    std::string Face = "Times New Roman";
    double Size = 8.25;
};

// Left, Top, Right, Bottom in pixels; Right and Bottom are exclusive.
struct Rect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const Rect&) const = default;
};

// The transparent colour of keyed copies, given as &H00BBGGRR numbers.
struct ColorKeyPair {
    int32_t Low = 0, High = 0;
};

// Flags of BltFast.
inline constexpr int32_t BltSrcColorKey = 1;  // white pixels of a keyed source are left out
inline constexpr int32_t BltWait = 16;        // opaque copy

// SetColorKey's flag for the source colour key.
inline constexpr int32_t ColorKeySrcBlt = 8;

// Status of BltFast and BltColorFill; the game never reads it.
inline constexpr int32_t BltOk = 0;
inline constexpr int32_t BltRefused = 1;

// The raw pixel value the sky and the game-over panel are filled with.
inline constexpr uint16_t SkyPixel = 2045;

// The one place where a colour written &H00BBGGRR becomes an RGB565 pixel.
constexpr uint16_t PixelFromColor(int32_t bgr) {
    const uint32_t c = static_cast<uint32_t>(bgr);
    const uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Where a picture or a rendered text has ink: for each row, its runs of pixels to draw, left to right. Keyed copies
// and text copy or paint these runs and never look at the pixels between them.
struct InkRuns {
    struct Run {
        int32_t Begin = 0, End = 0;  // the columns Begin .. End - 1
    };
    std::vector<Run> Runs;             // every row's runs, row after row
    std::vector<uint32_t> RowStart{0};  // row y's runs are Runs[RowStart[y]] up to Runs[RowStart[y + 1]]

    int RowCount() const { return static_cast<int>(RowStart.size()) - 1; }
    std::span<const Run> Row(int y) const {
        return std::span<const Run>(Runs).subspan(RowStart[y], RowStart[y + 1] - RowStart[y]);
    }
    // Appends the next row: its runs of neighbouring pixels for which isInk holds.
    template <class Pixel, class IsInk>
    void AddRow(const Pixel* row, int width, IsInk isInk) {
        for (int x = 0; x < width;) {
            while (x < width && !isInk(row[x])) ++x;
            const int begin = x;
            while (x < width && isInk(row[x])) ++x;
            if (begin < x) Runs.push_back({begin, x});
        }
        RowStart.push_back(static_cast<uint32_t>(Runs.size()));
    }
};

class Surface {
public:
    // A surface of the given size, filled with black; its text is drawn with fonts from the cache.
    Surface(int width, int height, std::shared_ptr<FontCache> fonts);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int Width() const;
    int Height() const;
    // The pixels, row after row, PitchBytes() apart; valid for every surface, keyed ones too.
    uint16_t* Pixels();
    const uint16_t* Pixels() const;
    int PitchBytes() const;
    uint16_t Pixel(int x, int y) const;  // for tests and tools; (x, y) must lie inside
    SDL_Surface* Raw();

    // Copies src's rect to (x, y). Refused, drawing nothing, when the rect is empty or the copy is not wholly
    // inside both surfaces: it never clips. Keyed (flags 1) leaves out source pixels of the colour key, if src
    // has one; otherwise the copy is opaque.
    int32_t BltFast(int32_t x, int32_t y, Surface& src, const Rect& srcRect, int32_t flags);

    // Fills the rect with a raw pixel value. Refused when the rect is empty or not wholly inside the surface.
    int32_t BltColorFill(const Rect& rect, uint16_t rawPixel);

    // White (&HFFFFFF) becomes the transparent colour of keyed copies from this surface.
    void SetColorKey(int32_t flags, const ColorKeyPair& key);
    bool HasColorKey() const { return keyed_; }

    // Drawing state, kept between calls.
    void SetForeColor(int32_t bgr) { foreColor_ = PixelFromColor(bgr); }
    void SetFillColor(int32_t bgr) { fillColor_ = PixelFromColor(bgr); }
    void SetFillStyle(int32_t style) { fillStyle_ = style; }   // 0 solid, 1 transparent (not filled)
    void SetDrawStyle(int32_t style) { drawStyle_ = style; }   // 0 solid
    void SetDrawWidth(int32_t width) { drawWidth_ = width < 1 ? 1 : width; }
    void SetFontTransparency(bool transparent) { fontTransparent_ = transparent; }
    void SetFontBackColor(int32_t bgr) { fontBackColor_ = PixelFromColor(bgr); }
    // Later texts use the face and size the font has at this call.
    void SetFont(const FontSpec& font) { font_ = font; }

    // The box covering x1..x2-1, y1..y2-1 (corners in any order): its outermost draw-width pixels in the fore
    // colour, the inside in the fill colour unless the fill style is 1. Clipped to the surface.
    void DrawBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // The disc of the given radius centred on (x, y): a ring of draw-width pixels in the fore colour, the inside
    // in the fill colour unless the fill style is 1. Clipped to the surface.
    void DrawCircle(int32_t x, int32_t y, int32_t radius);
    // A line from (x1, y1) up to but not including (x2, y2), draw-width pixels thick, in the fore colour.
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Windows-1252 text with its cell's top-left at (x, y), in the fore colour and the surface's font; with font
    // transparency off the cell is first filled with the font back colour. Clipped to the surface.
    void DrawText(int32_t x, int32_t y, const std::string& text, bool unused);

    // The primary surface: the back buffer attached to it, and the platform that shows it.
    void Attach(std::shared_ptr<Surface> backBuffer, Platform* screen);
    std::shared_ptr<Surface> GetAttachedSurface(int32_t caps);
    // Shows what was drawn into the back buffer: the two exchange their pixels and the primary goes to the screen.
    // Returns when the platform is ready for the next frame.
    void Flip(Surface& backBuffer, int32_t flags);

private:
    const uint16_t* RowToRead(int y) const;
    uint16_t* RowToWrite(int y);  // also forgets the ink runs, which the write may change
    void PutSpan(int64_t x1, int64_t x2, int64_t y, uint16_t pixel);
    void FindInk();

    SDL_Surface* surface_ = nullptr;
    std::shared_ptr<FontCache> fonts_;
    std::shared_ptr<Surface> attached_;
    Platform* screen_ = nullptr;
    bool keyed_ = false;
    InkRuns ink_;             // the runs of non-white pixels that keyed copies draw
    bool inkKnown_ = false;   // ink_ matches the pixels; any write clears it and the next keyed copy finds it again
    uint16_t foreColor_ = 0;
    uint16_t fillColor_ = 0;
    int32_t fillStyle_ = 1;
    int32_t drawStyle_ = 0;
    int32_t drawWidth_ = 1;
    bool fontTransparent_ = true;
    uint16_t fontBackColor_ = 0xFFFF;
    FontSpec font_;
};

}  // namespace sjoslag
