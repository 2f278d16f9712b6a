// SPDX-License-Identifier: MIT
// Drawing on the processor straight into the window's own pixels, and sending only the rectangles that changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/band_presenter.h"

struct SDL_Window;
struct SDL_Rect;

namespace sjoslag {

// The way to present where no graphics card draws: the window's own pixels (on X11 a shared-memory image, on
// Wayland a texture SDL shows for us), drawn by BandPresenter and sent by the rectangles that changed. No SDL
// renderer is made for the window.
class SdlWindowSurface {
public:
    // Tells SDL how the window's pixels are to reach the screen: straight where the video driver has a framebuffer
    // of its own (X11, Windows), through SDL's own texture where it has none (Wayland, KMS/DRM). Called before the
    // window's pixels are first asked for.
    static void ChooseFramebuffer();

    // For frames of width × height. Throws PlatformError when the window gives no pixels of 32 bits each, with
    // SDL's reason (or, where SDL gives none, the video driver's name).
    SdlWindowSurface(SDL_Window* window, int width, int height);

    void SetKernel(ScaleKernel kernel) { presenter_.SetKernel(kernel); }
    ScaleKernel Kernel() const { return presenter_.Kernel(); }
    // The whole window is drawn and sent with the next frame (an exposure, full screen switched).
    void RedoAll() { presenter_.RedoAll(); }
    // Every frame is drawn and sent whole.
    void SetAlwaysAll(bool always) { presenter_.SetAlwaysAll(always); }

    // Draws the frame's changes into the window's pixels. Throws PlatformError.
    void Draw(const uint16_t* pixels, int pitchBytes);
    // Sends what Draw drew. Throws PlatformError.
    void Send();

    // The window's size in pixels as last drawn.
    int OutputWidth() const { return outputWidth_; }
    int OutputHeight() const { return outputHeight_; }

private:
    void TakeSurface();

    SDL_Window* window_;
    int width_, height_;
    uint32_t format_ = 0;  // SDL's pixel format of the window's pixels
    BandPresenter presenter_;
    std::vector<SDL_Rect> rects_;
    int outputWidth_ = 0, outputHeight_ = 0;
};

}  // namespace sjoslag
