// SPDX-License-Identifier: MIT
// Drawing on the processor straight into the window's own pixels, and sending only the rectangles that changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/band_presenter.h"
#include "platform/presenter.h"

struct SDL_Window;
struct SDL_Rect;

namespace sjoslag {

// The way to present where no graphics card draws: the window's own pixels (on X11 a shared-memory image, on
// Wayland a texture SDL shows for us), drawn by BandPresenter and sent by the rectangles that changed. No SDL
// renderer is made for the window; nothing here waits for the display's refresh.
class SdlWindowSurface : public FrameRenderer {
public:
    // Tells SDL how the window's pixels are to reach the screen: straight where the video driver has a framebuffer
    // of its own (X11, Windows), through SDL's own texture where it has none (Wayland, KMS/DRM), since there the
    // straight way does not exist. Called before the window's pixels are first asked for.
    static void ChooseFramebuffer();

    // For frames of width × height. Throws PlatformError when the window gives no pixels of 32 bits each, with
    // SDL's reason (or, where SDL gives none, the video driver's name).
    SdlWindowSurface(SDL_Window* window, int width, int height);

    // Every frame is drawn and sent whole (to compare with the bands, and to measure what they save).
    void SetAlwaysWhole(bool whole) { presenter_.SetAlwaysAll(whole); }

    RendererDescription Description() const override { return {"software", "", true}; }
    bool TargetsSupported() const override { return true; }  // the sharp way needs no target here
    std::optional<PixelSize> OutputSize() override;
    PixelSize MaxTextureSize() override { return {}; }
    double RefreshRate() override;
    bool CanWaitForRefresh() const override { return false; }
    bool CanHoldForRefreshes() const override { return false; }
    bool SetVsync(int refreshes) override { return refreshes == 0; }
    void Upload(const uint16_t* pixels, int pitchBytes) override;
    void SetFrameSmooth(bool smooth) override { smooth_ = smooth; }
    bool MakeScaledTarget(int, int) override { return true; }
    void DropScaledTarget() override {}
    bool DrawFrameToTarget() override { return true; }
    void Draw(bool sharp) override;
    void Show() override;
    void WindowChanged() override { presenter_.RedoAll(); }

private:
    void TakeSurface();

    SDL_Window* window_;
    uint32_t format_ = 0;  // SDL's pixel format of the window's pixels
    BandPresenter presenter_;
    const uint16_t* pixels_ = nullptr;  // the frame uploaded, for the present under way
    int pitchBytes_ = 0;
    bool smooth_ = false;
    std::vector<SDL_Rect> rects_;
};

}  // namespace sjoslag
