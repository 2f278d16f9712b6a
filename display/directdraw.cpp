// The display objects: taking the screen through the platform and making surfaces, also from bitmap files.
#include "display/directdraw.h"

#include <SDL_surface.h>

#include "display/fonts.h"

namespace sjoslag {

std::unique_ptr<DirectDraw7> DirectX7::DirectDrawCreate(const std::string&) {
    return std::make_unique<DirectDraw7>(platform_);
}

DirectDraw7::DirectDraw7(Platform& platform) : platform_(platform), fonts_(std::make_shared<FontCache>()) {}

void DirectDraw7::SetCooperativeLevel(std::intptr_t windowHandle, int32_t flags) {
    platform_.SetCooperativeLevel(windowHandle, flags);
}

void DirectDraw7::SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t, int32_t) {
    if (bitsPerPixel != 16) throw PlatformError("only a 16-bit display mode is offered");
    platform_.SetDisplayMode(width, height, bitsPerPixel);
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

std::shared_ptr<Surface> DirectDraw7::CreateSurfaceFromFile(const std::filesystem::path& bitmap,
                                                           const SurfaceDesc& desc) {
    auto surface = CreateSurface(desc);
    SDL_Surface* loaded = SDL_LoadBMP(bitmap.c_str());
    if (!loaded) throw PlatformError("cannot read the bitmap " + bitmap.string() + ": " + SDL_GetError());
    SDL_SetSurfaceBlendMode(loaded, SDL_BLENDMODE_NONE);
    const bool sameSize = loaded->w == surface->Width() && loaded->h == surface->Height();
    const int status = sameSize ? SDL_BlitSurface(loaded, nullptr, surface->Raw(), nullptr)
                                : SDL_BlitScaled(loaded, nullptr, surface->Raw(), nullptr);
    const std::string error = status == 0 ? "" : SDL_GetError();
    SDL_FreeSurface(loaded);
    if (status != 0) throw PlatformError("cannot convert the bitmap " + bitmap.string() + ": " + error);
    return surface;
}

}  // namespace sjoslag
