// SPDX-License-Identifier: MIT
// Presenting a frame: the ways of scaling it to the window, the choice among them, pacing the presents to the display,
// and stepping down to a cheaper way when presenting cannot keep the game's rate, and back up when it can again.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "platform/display_pacing.h"
#include "platform/pacer.h"

namespace sjoslag {

// How the game's 800 × 600 pixels are scaled to the window. Sharp: nearest neighbour to a whole multiple, then
// smoothly down to the window; smooth: one smooth pass; nearest: one nearest-neighbour pass.
enum class Scaling { Sharp, Smooth, Nearest };

// The ways from the dearest to the cheapest: a present too slow for the game steps down this list, one way at a
// time. Sharp costs two passes over the window; smooth and nearest one each, nearest the cheaper of the two.
inline constexpr std::array<Scaling, 3> DearestFirst{Scaling::Sharp, Scaling::Smooth, Scaling::Nearest};

// The same where frames are drawn by bands on the processor (platform/band_scaler.h): sharp is one pass there, and
// blends only the pixels on the edges between blocks, so smooth, which blends every pixel, is the dearest.
inline constexpr std::array<Scaling, 3> BandsDearestFirst{Scaling::Smooth, Scaling::Sharp, Scaling::Nearest};

// Whether `way` costs more than `than` (comes before it in the order).
bool Dearer(Scaling way, Scaling than, std::span<const Scaling> order = DearestFirst);

// The next cheaper way after `way` in the order; the cheapest is its own.
Scaling CheaperPath(Scaling way, std::span<const Scaling> order = DearestFirst);

// What a renderer says of itself, as far as choosing how to present goes.
struct RendererDescription {
    std::string Driver;      // SDL's name of the render driver: "opengl", "opengles2", "software", ...
    std::string Rasteriser;  // OpenGL's name of what draws, "llvmpipe (LLVM 15.0.6, 256 bits)" say; empty elsewhere
    bool Bands = false;      // draws on the processor into the window's own pixels, only the bands that changed
};

// Whether OpenGL's renderer string names a rasteriser that draws on the processor (Mesa's llvmpipe, softpipe and
// swrast, and their kind), where every pass over the window's pixels costs as much as a memory-bound loop.
bool IsSoftwareRasteriser(std::string_view glRenderer);

// Whether a second pass over the window costs more than the frame can spare: on SDL's software renderer and on
// OpenGL drawn by a software rasteriser; never where frames are drawn by bands, whose sharp way is one pass.
bool PassesAreDear(const RendererDescription& renderer);

// How a frame is to be presented on an output of outputWidth × outputHeight pixels that shows the game's
// width × height: the player's choice where one was made (`chosen`); otherwise one nearest-neighbour pass where
// the picture fills the output at a whole multiple (as sharp as two passes, for the price of one), one smooth pass
// where passes are dear, render targets are missing or the picture is made smaller, and sharp elsewhere.
Scaling ChoosePresentPath(std::optional<Scaling> chosen, bool passesDear, bool targetsSupported, int outputWidth,
                          int outputHeight, int width, int height);

// The whole multiple of the game's width × height that the sharp way draws into: the smallest at least as large as
// the picture on the output, so that its smooth step only ever scales down (at 1080 lines the 600 become 1200,
// then 1080), and no larger than the renderer's largest texture (maxTexture 0 × 0: no limit known).
int ScaledFactor(int outputWidth, int outputHeight, int width, int height, int maxTextureWidth, int maxTextureHeight);

// A window's size in pixels.
struct PixelSize {
    int Width = 0, Height = 0;
};

// What presenting asks of the renderer that draws into the window: SDL's for play (platform/sdl_renderer.h), or
// the window's own pixels drawn by bands (platform/sdl_window_surface.h), a fake one in tests. The frame texture
// holds the game's pixels; the scaled target, when there is one, the frame at a whole multiple of its size.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;

    virtual RendererDescription Description() const = 0;
    // Whether the renderer can draw into a texture at all (the sharp way needs it).
    virtual bool TargetsSupported() const = 0;
    // The pixels the renderer draws to (a high-density window has more than its size says); none when unknown.
    virtual std::optional<PixelSize> OutputSize() = 0;
    // The largest texture the renderer makes; 0 × 0 when it does not say.
    virtual PixelSize MaxTextureSize() = 0;

    // The refresh rate of the display the window is on, in Hz; 0 where the display says nothing.
    virtual double RefreshRate() = 0;
    // Whether presents can wait for the display's refresh at all, and whether one present can be held for
    // several refreshes.
    virtual bool CanWaitForRefresh() const = 0;
    virtual bool CanHoldForRefreshes() const = 0;
    // Each present from now on waits for the display's refresh and is held for `refreshes` of them (0: presents
    // go at once). False where the renderer does not do as asked.
    virtual bool SetVsync(int refreshes) = 0;

    // Gives the frame texture the game's pixels. Throws PlatformError.
    virtual void Upload(const uint16_t* pixels, int pitchBytes) = 0;
    // Scales the frame texture smoothly (true) or by nearest neighbour (false) when it is drawn.
    virtual void SetFrameSmooth(bool smooth) = 0;
    // Makes the scaled target of width × height pixels in place of any earlier one; false when the renderer cannot.
    virtual bool MakeScaledTarget(int width, int height) = 0;
    virtual void DropScaledTarget() = 0;
    // Draws the frame into the scaled target by nearest neighbour; false when the renderer refuses.
    virtual bool DrawFrameToTarget() = 0;
    // Draws the frame, or the scaled target, to the window inside the bars the game's aspect leaves. Throws
    // PlatformError.
    virtual void Draw(bool fromScaledTarget) = 0;
    // Shows what was drawn. Throws PlatformError.
    virtual void Show() = 0;
    // The window was exposed, resized or switched to or from full screen: the next frame draws and shows it whole.
    virtual void WindowChanged() {}
};

// What the player chose of how frames are presented.
struct PresentChoices {
    std::optional<Scaling> Scale;                // none: the way the renderer can afford (ChoosePresentPath)
    PresentPacing Pacing = PresentPacing::Auto;  // --present
    double UpdatesPerSecond = 60;                // the game's rate: 60 × its speed / 100
};

// Presents frames through a renderer, each the way ChoosePresentPath gives for the window as it is now, and paces
// them (platform/display_pacing.h): vsync where the display's refresh is the game's clock, our own schedule
// elsewhere. A present too slow for the game's rate loses vsync first, then takes the next cheaper way of scaling,
// unless the player chose the way; after a good stretch the better way is tried again. Each change is said once;
// the player is told once when nothing cheaper is left.
class Presenter {
public:
    using Say = std::function<void(const std::string&)>;  // one line for the player, without its end

    Presenter(FrameRenderer& renderer, const PresentChoices& choices, int width, int height, FramePacer::Clock now,
              FramePacer::Sleeper sleep, Say say);

    // Shows a frame of the game's size and returns at the game's rate. Throws PlatformError.
    void Present(const uint16_t* pixels, int pitchBytes, int width, int height);

    // The window moved to another display, or the display's mode changed: its refresh rate is read again.
    void DisplayChanged();
    // The window was exposed, resized or switched to or from full screen: the next frame is shown whole.
    void WindowChanged() { renderer_.WindowChanged(); }
    // The renderer's textures were lost and made anew (a reset graphics device): the next frame chooses again.
    void TexturesLost();

    // The player chose another way, or none (the options screen): the next frame takes it, and the ladder starts
    // afresh from it.
    void Choose(std::optional<Scaling> chosen);
    // The game's rate changed, 60 × its speed / 100 updates a second (the options screen): the pacing keeps it from
    // the next update on, and presents are measured against it afresh.
    void SetRate(double updatesPerSecond);

    // The way frames are presented now; none before the first frame, and after TexturesLost.
    std::optional<Scaling> Path() const { return path_; }

    // The way frames are presented now, in words.
    std::string PathDescription() const;

    // One line for --stats: the frames presented, the seconds the game ran (time stopped left out and said), their
    // rate, the renderer, the way and the pacing, and the updates late, the frames shown twice and never shown;
    // ending in a newline.
    std::string Summary() const;

    const DisplayPacing& Pacing() const { return pacing_; }

private:
    void UpdatePath();
    bool UpdateScaledTarget(int outputWidth, int outputHeight);
    // The natural way stepped down as far as the ladder says.
    Scaling Stepped(Scaling natural) const;
    void ApplyVsync();
    void Moved(PresentLadder::Move move, bool vsyncBefore);
    void SayOnce(const std::string& line);

    FrameRenderer& renderer_;
    std::optional<Scaling> chosen_;        // the player's way; none: the renderer's costs decide
    const int width_, height_;             // the game's frame
    const Say say_;
    const RendererDescription description_;
    const std::span<const Scaling> order_;  // the ways, dearest first, for this renderer
    const bool passesDear_;                 // see PassesAreDear
    bool targetsSupported_;                 // false as well once the renderer failed to make or draw one
    std::optional<Scaling> path_;           // how frames are presented now; none until a frame chooses
    int scaledFactor_ = 0;                  // the multiple of the scaled target; 0 when there is none
    PixelSize output_;                      // the renderer's output the path was chosen for
    std::optional<Scaling> natural_;        // the way the window would have, unstepped
    bool toldSlow_ = false;                 // the player was told that the game runs slower than it should
    std::set<std::string> said_;            // lines said already, each said once
    int vsyncRefreshes_ = -1;               // what the renderer was last told: 0 no vsync; -1 nothing yet
    bool triedVsync_ = false;               // the ladder's last try of a better way was vsync

    DisplayPacing pacing_;
};

}  // namespace sjoslag
