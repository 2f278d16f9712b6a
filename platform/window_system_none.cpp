// SPDX-License-Identifier: MIT
// The window system where SDL needs nothing added: no X11 here.
#include "platform/window_system.h"

namespace sjoslag {

WindowSystem::WindowSystem() = default;
WindowSystem::~WindowSystem() = default;
void WindowSystem::Adopt(SDL_Window*, const char*) {}
std::optional<bool> WindowSystem::FullScreen(SDL_Window*) const { return std::nullopt; }
std::string WindowSystem::Error() const { return {}; }
bool WindowSystem::WindowGone() const { return false; }

}  // namespace sjoslag
