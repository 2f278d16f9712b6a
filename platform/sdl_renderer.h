// SPDX-License-Identifier: MIT
// SDL's renderer for the game's window: the render driver chosen, the frame texture, the scaled target and vsync;
// and the choice between it and the window's own pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/presenter.h"
#include "platform/sdl_handles.h"

namespace sjoslag {

// SDL's names of the render drivers this build of SDL has, in its order of preference.
std::vector<std::string> RenderDriverNames();

// What draws the game's frames into the window: the render driver SDL names `driver`, where the player named one
// ("software" is the window's own pixels, drawn by bands on the processor: platform/sdl_window_surface.h);
// otherwise the best accelerated renderer that draws on a graphics card, else the window's own pixels, else SDL's
// software renderer, else OpenGL on the processor. Frames of width × height are shown at the window's size,
// keeping their aspect. Throws PlatformError.
std::unique_ptr<FrameRenderer> MakeFrameRenderer(SDL_Window* window, const std::string& driver, int width, int height);

class SdlRenderer : public FrameRenderer {
public:
    // Draws into the window with the render driver SDL names `driver`, or, where the name is empty, with SDL's
    // software renderer. Throws PlatformError.
    SdlRenderer(SDL_Window* window, const std::string& driver, int width, int height);
    // Draws with a renderer made already for the window.
    SdlRenderer(SDL_Window* window, SdlRendererPtr renderer, int width, int height);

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
    double RefreshRate() override;
    bool CanWaitForRefresh() const override;
    bool CanHoldForRefreshes() const override;
    bool SetVsync(int refreshes) override;
    void Draw(bool fromScaledTarget) override;
    void Show() override;

private:
    void Create(const std::string& driver);
    void SetUp();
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
