// The drawing surface: SDL surfaces of RGB565 pixels, SDL's fill and keyed blit, our own boxes, circles and lines.
#include "display/surface.h"

#include <SDL_surface.h>

#include <algorithm>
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
uint16_t* Surface::Pixels() { return static_cast<uint16_t*>(surface_->pixels); }
const uint16_t* Surface::Pixels() const { return static_cast<const uint16_t*>(surface_->pixels); }
int Surface::PitchBytes() const { return surface_->pitch; }

uint16_t Surface::Pixel(int x, int y) const {
    // A keyed surface is kept run-length encoded; locking decodes it for the read.
    const bool lock = SDL_MUSTLOCK(surface_);
    if (lock) SDL_LockSurface(surface_);
    const auto* row = reinterpret_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch;
    const uint16_t pixel = reinterpret_cast<const uint16_t*>(row)[x];
    if (lock) SDL_UnlockSurface(surface_);
    return pixel;
}

int32_t Surface::BltFast(int32_t x, int32_t y, Surface& src, const Rect& srcRect, int32_t flags) {
    if (Empty(srcRect) || !Inside(srcRect, src.Width(), src.Height())) return BltRefused;
    const int w = srcRect.Right - srcRect.Left, h = srcRect.Bottom - srcRect.Top;
    if (x < 0 || y < 0 || static_cast<int64_t>(x) + w > Width() || static_cast<int64_t>(y) + h > Height()) {
        return BltRefused;
    }
    if ((flags & BltSrcColorKey) && src.keyed_) {
        // SDL's run-length encoded keyed blit skips the white runs.
        SDL_Rect from{srcRect.Left, srcRect.Top, w, h};
        SDL_Rect to{x, y, w, h};
        return SDL_LowerBlit(src.surface_, &from, surface_, &to) == 0 ? BltOk : BltRefused;
    }
    if (src.keyed_ && SDL_MUSTLOCK(src.surface_)) SDL_LockSurface(src.surface_);
    const auto* from = reinterpret_cast<const uint8_t*>(src.surface_->pixels) +
                       static_cast<size_t>(srcRect.Top) * src.surface_->pitch + srcRect.Left * 2;
    auto* to = reinterpret_cast<uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch + x * 2;
    for (int row = 0; row < h; ++row) {
        std::memcpy(to, from, static_cast<size_t>(w) * 2);
        from += src.surface_->pitch;
        to += surface_->pitch;
    }
    if (src.keyed_ && SDL_MUSTLOCK(src.surface_)) SDL_UnlockSurface(src.surface_);
    return BltOk;
}

int32_t Surface::BltColorFill(const Rect& rect, uint16_t rawPixel) {
    if (Empty(rect) || !Inside(rect, Width(), Height())) return BltRefused;
    SDL_Rect r{rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top};
    return SDL_FillRect(surface_, &r, rawPixel) == 0 ? BltOk : BltRefused;
}

void Surface::SetColorKey(int32_t flags, const ColorKeyPair& key) {
    if (!(flags & ColorKeySrcBlt)) return;
    if (SDL_SetColorKey(surface_, SDL_TRUE, PixelFromColor(key.Low)) != 0 ||
        SDL_SetSurfaceRLE(surface_, 1) != 0) {
        throw PlatformError(std::string("cannot set a colour key: ") + SDL_GetError());
    }
    keyed_ = true;
}

void Surface::PutSpan(int x1, int x2, int y, uint16_t pixel) {
    // Clipped horizontal run x1..x2-1 on row y.
    if (y < 0 || y >= Height()) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, Width());
    if (x1 >= x2) return;
    auto* row = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(surface_->pixels) +
                                            static_cast<size_t>(y) * surface_->pitch);
    std::fill(row + x1, row + x2, pixel);
}

void Surface::DrawBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int w = drawWidth_;
    for (int y = y1; y < y2; ++y) {
        if (y < y1 + w || y >= y2 - w) {
            PutSpan(x1, x2, y, foreColor_);
            continue;
        }
        PutSpan(x1, std::min(x1 + w, x2), y, foreColor_);
        PutSpan(std::max(x2 - w, x1), x2, y, foreColor_);
        if (fillStyle_ == 0) PutSpan(x1 + w, x2 - w, y, fillColor_);
    }
}

void Surface::DrawCircle(int32_t cx, int32_t cy, int32_t radius) {
    // A pixel belongs to the disc when its centre lies within radius + 0.5 of (cx, cy); the outer draw-width
    // pixels of that disc are the ring.
    const double outer = radius + 0.5, inner = radius + 0.5 - drawWidth_;
    const double outer2 = outer * outer, inner2 = inner > 0 ? inner * inner : -1.0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const double d2 = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
            if (d2 > outer2) continue;
            if (d2 > inner2) {
                PutSpan(cx + dx, cx + dx + 1, cy + dy, foreColor_);
            } else if (fillStyle_ == 0) {
                PutSpan(cx + dx, cx + dx + 1, cy + dy, fillColor_);
            }
        }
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
            for (int64_t py = y - before; py < y + after; ++py) {
                PutSpan(static_cast<int>(x - before), static_cast<int>(x + after), static_cast<int>(py), foreColor_);
            }
        }
        const int64_t e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
}

void Surface::DrawText(int32_t x, int32_t y, const std::string& text, bool) {
    const TextMask& mask = fonts_->Render(font_, text);
    if (!fontTransparent_) {
        for (int row = 0; row < mask.Height; ++row) PutSpan(x, x + mask.Width, y + row, fontBackColor_);
    }
    for (int row = 0; row < mask.Height; ++row) {
        const int py = y + row;
        if (py < 0 || py >= Height()) continue;
        const uint8_t* ink = mask.Ink.data() + static_cast<size_t>(row) * mask.Width;
        auto* out = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(surface_->pixels) +
                                                static_cast<size_t>(py) * surface_->pitch);
        const int from = std::max(0, -x), to = std::min(mask.Width, Width() - x);
        for (int col = from; col < to; ++col) {
            if (ink[col]) out[x + col] = foreColor_;
        }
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
    if (backBuffer.Width() != Width() || backBuffer.Height() != Height() || SDL_MUSTLOCK(surface_) ||
        SDL_MUSTLOCK(backBuffer.surface_)) {
        throw PlatformError("cannot flip: the back buffer does not match the primary surface");
    }
    // Plain surfaces of one size: their pixel buffers can change hands, as a real flip exchanges the two.
    std::swap(surface_->pixels, backBuffer.surface_->pixels);
    if (screen_) screen_->Present(Pixels(), PitchBytes(), Width(), Height());
}

}  // namespace sjoslag
