// SPDX-License-Identifier: MIT
// What the desktop's window system needs beyond SDL: on X11, the title as older window lists read it, whether the
// window manager holds the window full screen, and the window system's errors as one line; elsewhere, nothing.
#pragma once

#include <optional>
#include <string>

struct SDL_Window;

namespace sjoslag {

// While one of these lives, an error of the window system no longer ends the program with the window system's own
// report (for a window that another program destroyed, Xlib prints six lines and exits): the first one is kept,
// and the platform's event pump ends the game with it as one line naming the display. A connection to the display
// that breaks (its server ended) leaves nothing to draw on: the program ends at once, with one such line and
// status 1. Made before SDL's video starts, so that SDL's own handlers pass errors on to it.
class WindowSystem {
public:
    WindowSystem();
    // Puts back what handled the errors before.
    ~WindowSystem();
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    // Called once the game's window is made, and again whenever SDL may have made it anew: gives it the title
    // (UTF-8) where SDL leaves it wrong, and notes it as the game's window for the messages.
    void Adopt(SDL_Window* window, const char* title);

    // Whether the window manager holds the window full screen, which it may do of its own accord; nothing where the
    // window system does not say.
    std::optional<bool> FullScreen(SDL_Window* window) const;

    // The first error since this was made, as one line naming the display; empty while there is none.
    std::string Error() const;
    // Whether that error said the game's window is gone: another program destroyed it.
    bool WindowGone() const;
};

}  // namespace sjoslag
