// SPDX-License-Identifier: MIT
// The display objects: taking the screen through the platform and making surfaces, also from bitmap files.
#include "display/directdraw.h"

#include <SDL_rwops.h>
#include <SDL_surface.h>

#include <cstdlib>

#include "display/fonts.h"
#include "display/pictures.h"

namespace sjoslag {

std::unique_ptr<DirectDraw7> DirectX7::DirectDrawCreate(const std::string&) {
    return std::make_unique<DirectDraw7>(platform_);
}

DirectDraw7::DirectDraw7(Platform& platform) : platform_(platform), fonts_(std::make_shared<FontCache>()) {}

void DirectDraw7::SetCooperativeLevel(const WindowEvents&, int32_t) {}

void DirectDraw7::SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t, int32_t) {
    if (bitsPerPixel != 16) throw PlatformError("only a 16-bit display mode is offered");
    platform_.OpenScreen(width, height);
    width_ = width;
    height_ = height;
}

std::shared_ptr<Surface> DirectDraw7::CreateSurface(const SurfaceDesc& desc) {
    const bool hasCaps = desc.Flags & ddsd::Caps;
    if (hasCaps && (desc.Caps.Caps & ddscaps::PrimarySurface)) {
        if (width_ <= 0 || height_ <= 0) throw PlatformError("cannot make the primary surface before the display mode");
        auto primary = std::make_shared<Surface>(width_, height_, fonts_);
        const bool wantsBack = (desc.Flags & ddsd::BackBufferCount) && desc.BackBufferCount > 0;
        primary->Attach(wantsBack ? std::make_shared<Surface>(width_, height_, fonts_) : nullptr, &platform_);
        return primary;
    }
    if (!(desc.Flags & ddsd::Width) || !(desc.Flags & ddsd::Height) || desc.Width <= 0 || desc.Height <= 0) {
        throw PlatformError("cannot make a surface without a width and a height");
    }
    return std::make_shared<Surface>(desc.Width, desc.Height, fonts_);
}

namespace {
// SDL_LoadBMP makes a surface of whatever size the header claims before it reads a pixel, so a damaged header
// could ask for gigabytes. The size is read from the header first, and an impossible one refused.
void CheckBitmapSize(SDL_RWops* bitmap, const std::string& name) {
    uint8_t h[26] = {};
    const size_t read = SDL_RWread(bitmap, h, 1, sizeof h);
    if (SDL_RWseek(bitmap, 0, RW_SEEK_SET) != 0) throw PlatformError("cannot read " + name + ": " + SDL_GetError());
    if (read < sizeof h || h[0] != 'B' || h[1] != 'M') return;  // SDL says why
    auto le16 = [&](int at) { return static_cast<int64_t>(h[at] | h[at + 1] << 8); };
    auto le32 = [&](int at) {
        return static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(h[at]) | uint32_t{h[at + 1]} << 8 |
                                                         uint32_t{h[at + 2]} << 16 | uint32_t{h[at + 3]} << 24));
    };
    // The old OS/2 header of 12 bytes has 16-bit sizes; every later header 32-bit ones, the height negative
    // for a picture stored top row first.
    const bool os2 = le32(14) == 12;
    const int64_t width = std::abs(os2 ? le16(18) : le32(18));
    const int64_t height = std::abs(os2 ? le16(20) : le32(22));
    if (!PlausiblePictureSize(width, height)) {
        throw PlatformError("cannot read " + name + ": impossible picture size " + std::to_string(width) + " x " +
                            std::to_string(height));
    }
}
}  // namespace

std::shared_ptr<Surface> DirectDraw7::CreateSurfaceFromFile(TemporaryBitmap& bitmap, const SurfaceDesc& desc) {
    auto surface = CreateSurface(desc);
    const Stream in = bitmap.Read();
    CheckBitmapSize(in.get(), bitmap.Name());
    SDL_Surface* loaded = SDL_LoadBMP_RW(in.get(), 0);
    if (!loaded) throw PlatformError("cannot read " + bitmap.Name() + ": " + bitmap.Failure());
    SDL_SetSurfaceBlendMode(loaded, SDL_BLENDMODE_NONE);
    const bool sameSize = loaded->w == surface->Width() && loaded->h == surface->Height();
    const int status = sameSize ? SDL_BlitSurface(loaded, nullptr, surface->Raw(), nullptr)
                                : SDL_BlitScaled(loaded, nullptr, surface->Raw(), nullptr);
    const std::string error = status == 0 ? "" : SDL_GetError();
    SDL_FreeSurface(loaded);
    if (status != 0) throw PlatformError("cannot convert " + bitmap.Name() + ": " + error);
    return surface;
}

}  // namespace sjoslag
