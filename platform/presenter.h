// SPDX-License-Identifier: MIT
// Presenting a frame: the ways to scale it, the choice among them, the watch over its rate, and the step down.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pacer.h"

namespace sjoslag {

// How the game's 800 × 600 pixels are scaled to the window. Sharp: nearest neighbour to a whole multiple, then
// smoothly down to the window; smooth: one smooth pass; nearest: one nearest-neighbour pass.
enum class Scaling { Sharp, Smooth, Nearest };

// The ways from the dearest to the cheapest: a present too slow for the game steps down this list, one way at a
// time. Sharp costs two passes over the window; smooth and nearest one each, nearest the cheaper of the two.
inline constexpr std::array<Scaling, 3> DearestFirst{Scaling::Sharp, Scaling::Smooth, Scaling::Nearest};

// Whether `way` costs more than `than` (comes before it in DearestFirst).
bool Dearer(Scaling way, Scaling than);

// The next cheaper way after `way` in DearestFirst; the cheapest is its own.
Scaling CheaperPath(Scaling way);

// What a renderer says of itself, as far as choosing how to present goes.
struct RendererDescription {
    std::string Driver;      // SDL's name of the render driver: "opengl", "opengles2", "software", ...
    std::string Rasteriser;  // OpenGL's name of what draws, "llvmpipe (LLVM 15.0.6, 256 bits)" say; empty elsewhere
};

// Whether OpenGL's renderer string names a rasteriser that draws on the processor (Mesa's llvmpipe, softpipe and
// swrast, and their kind), where every pass over the window's pixels costs as much as a memory-bound loop.
bool IsSoftwareRasteriser(std::string_view glRenderer);

// Whether a second pass over the window costs more than the frame can spare: on SDL's software renderer and on
// OpenGL drawn by a software rasteriser.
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

// Watches the rate at which frames are really presented over the first seconds of play, and again whenever the
// way they are presented changes, so that a present too dear for the display is noticed and made cheaper instead
// of silently slowing the game down. The first moments after a start are left out (pictures and fonts are still
// being made), and a gap long enough to be a stall (a dragged window, a busy machine) starts the count again.
class PresentRateWatch {
public:
    static constexpr int64_t SettleNanoseconds = FramePacer::SecondNanoseconds / 2;
    static constexpr int64_t SpanNanoseconds = 2 * FramePacer::SecondNanoseconds;
    static constexpr int64_t StallNanoseconds = FramePacer::SecondNanoseconds / 4;
    static constexpr double MinimumRate = 58.0;  // frames a second; the game is meant to run at 60

    // Watches again from the next frame on.
    void Restart();

    // Called once per presented frame with a steady clock in nanoseconds. Once a whole span has been measured it
    // returns the rate, in frames a second, when that is under MinimumRate, and then rests until Restart.
    std::optional<double> FramePresented(int64_t now);

private:
    bool done_ = false;
    bool seenFrame_ = false;
    int64_t previous_ = 0;    // when the previous frame was presented
    int64_t settleEnd_ = 0;   // frames before this are not counted
    bool measuring_ = false;
    int64_t spanStart_ = 0;   // when the first counted frame was presented
    int64_t frames_ = 0;      // frames presented since spanStart_
};

// A window's size in pixels.
struct PixelSize {
    int Width = 0, Height = 0;
};

// What presenting asks of the renderer that draws into the window: SDL's for play (platform/sdl_renderer.h), a
// fake one in tests. The frame texture holds the game's pixels; the scaled target, when there is one, the frame
// at a whole multiple of its size.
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

    // Gives the frame texture the game's pixels. Throws PlatformError.
    virtual void Upload(const uint16_t* pixels, int pitchBytes) = 0;
    // Scales the frame texture smoothly (true) or by nearest neighbour (false) when it is drawn.
    virtual void SetFrameSmooth(bool smooth) = 0;
    // Makes the scaled target of width × height pixels in place of any earlier one; false when the renderer cannot.
    virtual bool MakeScaledTarget(int width, int height) = 0;
    virtual void DropScaledTarget() = 0;
    // Draws the frame into the scaled target by nearest neighbour; false when the renderer refuses.
    virtual bool DrawFrameToTarget() = 0;
    // Draws the frame, or the scaled target, to the window inside the bars the game's aspect leaves, and shows
    // it. Throws PlatformError.
    virtual void Show(bool fromScaledTarget) = 0;
};

// Presents frames through a renderer, each the way ChoosePresentPath gives for the window as it is now. A present
// too slow for the game's rate, as PresentRateWatch finds it, takes the next cheaper way, unless the player chose
// the way; the player is told once when nothing cheaper is left.
class Presenter {
public:
    using Clock = std::function<int64_t()>;               // a steady clock in nanoseconds
    using Say = std::function<void(const std::string&)>;  // one line for the player, without its end

    Presenter(FrameRenderer& renderer, std::optional<Scaling> chosen, int width, int height, Clock now, Say say);

    // Shows a frame of the game's size. Throws PlatformError.
    void Present(const uint16_t* pixels, int pitchBytes, int width, int height);

    // The frame just shown is paced and done: counted, and watched for a slow start.
    void FramePresented();

    // The renderer's textures were lost and made anew (a reset graphics device): the next frame chooses again.
    void TexturesLost();

    // The way frames are presented now; none before the first frame, and after TexturesLost.
    std::optional<Scaling> Path() const { return path_; }

    // The way frames are presented now, in words.
    std::string PathDescription() const;

    // One line for --stats: the frames presented, the seconds from the first to the last, their rate, the
    // renderer and the way, ending in a newline.
    std::string Summary() const;

private:
    void UpdatePath();
    bool UpdateScaledTarget(int outputWidth, int outputHeight);
    void StepDown(double rate);

    FrameRenderer& renderer_;
    const std::optional<Scaling> chosen_;  // the player's way; none: the renderer's costs decide
    const int width_, height_;             // the game's frame
    const Clock now_;
    const Say say_;
    const RendererDescription description_;
    const bool passesDear_;                     // see PassesAreDear
    bool targetsSupported_;                     // false as well once the renderer failed to make or draw one
    std::optional<Scaling> path_;               // how frames are presented now; none until a frame chooses
    Scaling dearestAllowed_ = DearestFirst[0];  // the dearest way still allowed: a slow start lowers it
    int scaledFactor_ = 0;                      // the multiple of the scaled target; 0 when there is none
    PixelSize output_;                          // the renderer's output the path was chosen for
    bool toldSlow_ = false;                     // the player was told that the game runs slower than it should

    PresentRateWatch watch_;
    int64_t framesPresented_ = 0;
    int64_t firstPresent_ = 0, lastPresent_ = 0;  // by now_
};

}  // namespace sjoslag
