// SPDX-License-Identifier: MIT
// The SDL platform's host on the desktop (Linux, Windows): the thread sleeps, the event pump is the yield, the
// system's display drivers show.
#include <SDL.h>
#include <SDL_opengl.h>

#include <chrono>
#include <thread>

#include "platform/sdl_host.h"
#include "platform/system.h"

namespace sjoslag {

void HostPrepareSdl() {}

void HostSleep(int64_t nanoseconds) {
    if (nanoseconds > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds));
}

void HostYield() {}

const char* HostVideoDrivers() { return os::DisplayDrivers(); }

std::string HostGlRenderer() {
    if (!SDL_GL_GetCurrentContext()) return {};
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* text = getString ? getString(GL_RENDERER) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

bool HostResizesWindows() { return true; }

bool HostMayReplaceRenderer() { return true; }

PresentPacing HostPacing(PresentPacing asked) { return asked; }

void HostFramePresented() {}

}  // namespace sjoslag
