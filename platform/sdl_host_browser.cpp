// SPDX-License-Identifier: MIT
// The SDL platform's host in the browser: sleeping and yielding hand the thread to the page (Asyncify unwinds the
// game's stack and rewinds it when the page's timer fires), and the page reads the frames presented.
#include <SDL.h>
#include <emscripten.h>

#include <string>

#include "platform/sdl_host.h"

namespace sjoslag {

namespace {
bool pageRanSinceYield = false;  // a sleep gave the page the thread since the last yield
}

void HostPrepareSdl() {
    // SDL would give the page the thread inside its own presents as well, from code Asyncify leaves as it is (only
    // the game's own code can be unwound, cmake/Web.cmake): the game's sleeps and yields are the only ones.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
}

void HostSleep(int64_t nanoseconds) {
    // Whole milliseconds, rounded down: the pacer absorbs a short sleep in the next frame's wait.
    emscripten_sleep(nanoseconds > 0 ? static_cast<unsigned>(nanoseconds / 1'000'000) : 0);
    pageRanSinceYield = true;
}

void HostYield() {
    if (!pageRanSinceYield) emscripten_sleep(0);
    pageRanSinceYield = false;
}

const char* HostVideoDrivers() { return "emscripten"; }

std::string HostGlRenderer() {
    // WebGL's own name for its renderer is the same everywhere ("WebKit WebGL"); the debugging extension tells
    // what really draws: a graphics card, or SwiftShader on the processor where the browser has none.
    char name[256] = "";
    // clang-format off
    EM_ASM(
        {
            if (typeof GLctx === "undefined" || !GLctx) return;
            const info = GLctx.getExtension("WEBGL_debug_renderer_info");
            const text = info ? GLctx.getParameter(info.UNMASKED_RENDERER_WEBGL) : GLctx.getParameter(GLctx.RENDERER);
            stringToUTF8(String(text || ""), $0, $1);
        },
        name, sizeof name);
    // clang-format on
    return name;
}

// The page sizes the canvas on screen, and the browser scales the game's pixels to it with no cost to the game:
// scaling in the game as on the desktop would have every frame's pixels drawn again at the window's size, which
// where WebGL is drawn by the processor costs more than a frame lasts.
bool HostResizesWindows() { return false; }

bool HostMayReplaceRenderer() { return false; }

// The browser tells no refresh rate, and SDL's swap interval there would want a main loop of Emscripten's that the
// game does not have.
PresentPacing HostPacing(PresentPacing) { return PresentPacing::Free; }

void HostFramePresented() {
    static double frames = 0;  // a double holds every count a game reaches exactly, and JavaScript takes it as is
    EM_ASM({ Module["framesPresented"] = $0; }, ++frames);
}

}  // namespace sjoslag
