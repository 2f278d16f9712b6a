// SPDX-License-Identifier: MIT
// The drawing surface: SDL surfaces of RGB565 pixels, with our own copies, fills, boxes, circles, lines and text.
#include "display/surface.h"

#include <SDL_surface.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "display/fonts.h"

namespace sjoslag {

namespace {
constexpr uint16_t KeyPixel = 0xFFFF;  // white, the colour key of every keyed picture

bool Inside(const Rect& r, int w, int h) {
    return r.Left >= 0 && r.Top >= 0 && r.Right <= w && r.Bottom <= h;
}
bool Empty(const Rect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// Sets count pixels from p: the first few one by one, then the part already set is copied onto the rest, doubling
// it with each copy, so a long span goes at the speed of memcpy.
void FillPixels(uint16_t* p, int64_t count, uint16_t pixel) {
    if (count <= 0) return;
    const int64_t first = std::min<int64_t>(count, 16);
    std::fill_n(p, first, pixel);
    for (int64_t done = first; done < count; done *= 2) {
        std::memcpy(p + done, p, static_cast<size_t>(std::min(done, count - done)) * 2);
    }
}

// The largest n >= 0 with n * n <= limit, or -1 when limit is negative.
int64_t WholeRoot(int64_t limit) {
    if (limit < 0) return -1;
    auto n = static_cast<int64_t>(std::sqrt(static_cast<double>(limit)));
    while (n * n > limit) --n;
    while ((n + 1) * (n + 1) <= limit) ++n;
    return n;
}
}  // namespace

Surface::Surface(int width, int height, std::shared_ptr<FontCache> fonts) : fonts_(std::move(fonts)) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, SDL_PIXELFORMAT_RGB565);
    if (!surface_) {
        throw PlatformError("cannot create a " + std::to_string(width) + " x " + std::to_string(height) +
                            " surface: " + SDL_GetError());
    }
}

Surface::~Surface() { SDL_FreeSurface(surface_); }

int Surface::Width() const { return surface_->w; }
int Surface::Height() const { return surface_->h; }
int Surface::PitchBytes() const { return surface_->pitch; }
const uint16_t* Surface::Pixels() const { return static_cast<const uint16_t*>(surface_->pixels); }

// Whoever holds the pixels or the SDL surface may write to them.
uint16_t* Surface::Pixels() {
    inkKnown_ = false;
    return static_cast<uint16_t*>(surface_->pixels);
}
SDL_Surface* Surface::Raw() {
    inkKnown_ = false;
    return surface_;
}

const uint16_t* Surface::RowToRead(int y) const {
    return reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(surface_->pixels) +
                                             static_cast<size_t>(y) * surface_->pitch);
}
uint16_t* Surface::RowToWrite(int y) {
    inkKnown_ = false;
    return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch);
}

uint16_t Surface::Pixel(int x, int y) const { return RowToRead(y)[x]; }

int32_t Surface::BltFast(int32_t x, int32_t y, Surface& src, const Rect& srcRect, int32_t flags) {
    if (Empty(srcRect) || !Inside(srcRect, src.Width(), src.Height())) return BltRefused;
    const int w = srcRect.Right - srcRect.Left, h = srcRect.Bottom - srcRect.Top;
    if (x < 0 || y < 0 || static_cast<int64_t>(x) + w > Width() || static_cast<int64_t>(y) + h > Height()) {
        return BltRefused;
    }
    if ((flags & BltSrcColorKey) && src.keyed_) {
        // Only the source's runs of non-white pixels are copied, each cut to the columns of the source rect.
        if (!src.inkKnown_) src.FindInk();
        for (int row = 0; row < h; ++row) {
            const uint16_t* from = src.RowToRead(srcRect.Top + row);
            uint16_t* to = RowToWrite(y + row) + x;
            const auto runs = src.ink_.Row(srcRect.Top + row);
            auto run = std::partition_point(runs.begin(), runs.end(),
                                            [&](const InkRuns::Run& r) { return r.End <= srcRect.Left; });
            for (; run != runs.end() && run->Begin < srcRect.Right; ++run) {
                const int begin = std::max(run->Begin, srcRect.Left), end = std::min(run->End, srcRect.Right);
                std::copy(from + begin, from + end, to + (begin - srcRect.Left));
            }
        }
        return BltOk;
    }
    for (int row = 0; row < h; ++row) {
        std::copy_n(src.RowToRead(srcRect.Top + row) + srcRect.Left, w, RowToWrite(y + row) + x);
    }
    return BltOk;
}

int32_t Surface::BltColorFill(const Rect& rect, uint16_t rawPixel) {
    if (Empty(rect) || !Inside(rect, Width(), Height())) return BltRefused;
    // The first row is filled, and the others are copies of it: plain memcpy, as rows never overlap (a sanitized
    // build checks every memmove byte by byte, which made the sky alone half the cost of a frame).
    const int w = rect.Right - rect.Left;
    uint16_t* first = RowToWrite(rect.Top) + rect.Left;
    FillPixels(first, w, rawPixel);
    for (int y = rect.Top + 1; y < rect.Bottom; ++y) std::memcpy(RowToWrite(y) + rect.Left, first, size_t{2} * w);
    return BltOk;
}

void Surface::SetColorKey(int32_t flags, const ColorKeyPair&) {
    if (!(flags & ColorKeySrcBlt)) return;
    // SDL learns the key too, for anyone who copies the surface through SDL; it is not run-length encoded, so the
    // pixels stay where Pixels() says.
    if (SDL_SetColorKey(surface_, SDL_TRUE, KeyPixel) != 0) {
        throw PlatformError(std::string("cannot set a colour key: ") + SDL_GetError());
    }
    keyed_ = true;
    FindInk();
}

void Surface::FindInk() {
    ink_ = InkRuns{};
    for (int y = 0; y < Height(); ++y) {
        ink_.AddRow(RowToRead(y), Width(), [](uint16_t pixel) { return pixel != KeyPixel; });
    }
    inkKnown_ = true;
}

void Surface::PutSpan(int64_t x1, int64_t x2, int64_t y, uint16_t pixel) {
    // Clipped horizontal run x1..x2-1 on row y.
    if (y < 0 || y >= Height()) return;
    x1 = std::max<int64_t>(x1, 0);
    x2 = std::min<int64_t>(x2, Width());
    if (x1 >= x2) return;
    FillPixels(RowToWrite(static_cast<int>(y)) + x1, x2 - x1, pixel);
}

void Surface::DrawBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int64_t w = drawWidth_;
    // Only the rows on the surface; the outline rows at the top and bottom may lie off it.
    const int64_t top = std::max<int64_t>(y1, 0), bottom = std::min<int64_t>(y2, Height());
    for (int64_t y = top; y < bottom; ++y) {
        if (y < y1 + w || y >= y2 - w) {
            PutSpan(x1, x2, y, foreColor_);
            continue;
        }
        PutSpan(x1, std::min<int64_t>(x1 + w, x2), y, foreColor_);
        PutSpan(std::max<int64_t>(x2 - w, x1), x2, y, foreColor_);
        if (fillStyle_ == 0) PutSpan(x1 + w, x2 - w, y, fillColor_);
    }
}

void Surface::DrawCircle(int32_t cx, int32_t cy, int32_t radius) {
    // A pixel belongs to the disc when its centre lies within radius + 0.5 of (cx, cy); the outer draw-width
    // pixels of that disc are the ring. In whole numbers: dx² + dy² <= r² + r, and the inside, where the ring
    // ends, is dx² + dy² <= i² + i with i = radius - draw width (none when i < 0). Each row is thus one span of
    // the disc: the ring on either side of the inside's span.
    if (radius < 0) return;
    const int64_t r = radius, i = r - drawWidth_;
    const int64_t top = std::max<int64_t>(-r, -static_cast<int64_t>(cy));
    const int64_t bottom = std::min<int64_t>(r, static_cast<int64_t>(Height()) - 1 - cy);
    for (int64_t dy = top; dy <= bottom; ++dy) {
        const int64_t y = cy + dy;
        const int64_t outer = WholeRoot(r * r + r - dy * dy);
        const int64_t inner = i < 0 ? -1 : WholeRoot(i * i + i - dy * dy);
        if (inner < 0) {
            PutSpan(cx - outer, cx + outer + 1, y, foreColor_);
            continue;
        }
        PutSpan(cx - outer, cx - inner, y, foreColor_);
        if (fillStyle_ == 0) PutSpan(cx - inner, cx + inner + 1, y, fillColor_);
        PutSpan(cx + inner + 1, cx + outer + 1, y, foreColor_);
    }
}

void Surface::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Bresenham's walk; each point stamps a square of draw-width pixels centred on it.
    const int before = (drawWidth_ - 1) / 2, after = drawWidth_ - before;
    const int64_t dx = std::abs(static_cast<int64_t>(x2) - x1), dy = -std::abs(static_cast<int64_t>(y2) - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int64_t err = dx + dy;
    int64_t x = x1, y = y1;
    while (x != x2 || y != y2) {
        // Points far outside the surface stamp nothing; the walk itself is bounded by the line's length.
        if (x + after > 0 && x - before < Width() && y + after > 0 && y - before < Height()) {
            for (int64_t py = y - before; py < y + after; ++py) PutSpan(x - before, x + after, py, foreColor_);
        }
        const int64_t e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
}

void Surface::DrawText(int32_t x, int32_t y, const std::string& text, bool) {
    const TextMask& mask = fonts_->Render(font_, text);
    const int64_t left = x, top = y;
    if (!fontTransparent_) {
        for (int row = 0; row < mask.Height; ++row) PutSpan(left, left + mask.Width, top + row, fontBackColor_);
    }
    for (int row = 0; row < mask.Ink.RowCount(); ++row) {
        for (const InkRuns::Run& run : mask.Ink.Row(row)) PutSpan(left + run.Begin, left + run.End, top + row, foreColor_);
    }
}

void Surface::Attach(std::shared_ptr<Surface> backBuffer, Platform* screen) {
    attached_ = std::move(backBuffer);
    screen_ = screen;
}

std::shared_ptr<Surface> Surface::GetAttachedSurface(int32_t) {
    if (!attached_) throw PlatformError("the surface has no back buffer attached");
    return attached_;
}

void Surface::Flip(Surface& backBuffer, int32_t) {
    if (backBuffer.Width() != Width() || backBuffer.Height() != Height() || PitchBytes() != backBuffer.PitchBytes()) {
        throw PlatformError("cannot flip: the back buffer does not match the primary surface");
    }
    // Plain surfaces of one size: their pixel buffers can change hands, as a real flip exchanges the two.
    std::swap(surface_->pixels, backBuffer.surface_->pixels);
    inkKnown_ = backBuffer.inkKnown_ = false;
    if (screen_) screen_->Present(Pixels(), PitchBytes(), Width(), Height());
}

}  // namespace sjoslag
