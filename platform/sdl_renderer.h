// SPDX-License-Identifier: MIT
// SDL's renderer for the game's window: the render driver chosen, the frame texture, the scaled target and vsync.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/presenter.h"
#include "platform/sdl_handles.h"

namespace sjoslag {

// SDL's names of the render drivers this build of SDL has, in its order of preference.
std::vector<std::string> RenderDriverNames();

class SdlRenderer : public FrameRenderer {
public:
    // Draws into the window with the render driver SDL names `driver`, or, where none is named, the best
    // accelerated one that draws on a graphics card, else SDL's software renderer. Shows frames of width × height
    // at the window's size, keeping their aspect. Throws PlatformError.
    SdlRenderer(SDL_Window* window, const std::string& driver, int width, int height);

    // Turns vsync on where the window's display runs at 60 Hz; returns whether vsync now paces the game.
    bool ChooseVsync();
    // The graphics device was lost and every texture with it: the frame texture is made anew.
    void RemakeTextures();

    RendererDescription Description() const override { return description_; }
    bool TargetsSupported() const override;
    std::optional<PixelSize> OutputSize() override;
    PixelSize MaxTextureSize() override;
    void Upload(const uint16_t* pixels, int pitchBytes) override;
    void SetFrameSmooth(bool smooth) override;
    bool MakeScaledTarget(int width, int height) override;
    void DropScaledTarget() override;
    bool DrawFrameToTarget() override;
    void Show(bool fromScaledTarget) override;

private:
    void Create(const std::string& driver);
    void ChooseTextureFormats();
    void CreateFrameTexture();

    SDL_Window* window_;
    int width_, height_;  // the game's frame
    SdlRendererPtr renderer_;
    RendererDescription description_;
    uint32_t frameFormat_ = 0;  // RGB565, or the window's own format on SDL's software renderer
    uint32_t scaledFormat_ = 0;
    SdlTexturePtr frame_;   // the game's pixels
    SdlTexturePtr scaled_;  // the frame at a whole multiple of its size, for the sharp way
};

}  // namespace sjoslag
