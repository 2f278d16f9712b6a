// SPDX-License-Identifier: MIT
// The window system on X11, through Xlib: the title as older window lists read it, the window manager's full-screen
// state, and X's errors as one line.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "platform/window_system.h"

namespace sjoslag {

namespace {

// Xlib's handlers belong to the process, not to a display: what they keep lives here.
XErrorHandler previousErrorHandler = nullptr;
XIOErrorHandler previousIoErrorHandler = nullptr;
std::string firstError;  // one line; empty while there is none
Window gameWindow = None;
bool windowGone = false;  // the first error said the game's window was destroyed
// The atoms of the window manager's full-screen state, once the window is adopted.
Atom wmCheck = None, wmState = None, wmFullScreen = None;

std::string DisplayName(Display* display) {
    const char* name = DisplayString(display);
    return name && *name ? name : "(unnamed)";
}

// Keeps the first error for the event pump, which ends the game with it; Xlib's own handler would print six lines
// and exit. A window that another program destroyed (xdotool windowclose, xkill -id) shows as a BadWindow error on
// the game's next request about it.
int KeepError(Display* display, XErrorEvent* error) {
    if (!firstError.empty()) return 0;
    const std::string where = "display " + DisplayName(display);
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) && gameWindow != None &&
        error->resourceid == gameWindow) {
        firstError = "the game's window on " + where + " is gone: another program closed it";
        windowGone = true;
        return 0;
    }
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    firstError = "the X server of " + where + " refused a request of the game: " + text + " (request " +
                 std::to_string(error->request_code) + ")";
    return 0;
}

// The connection to the X server broke: its server ended, or was stopped. Nothing can be drawn or torn down any
// more, and Xlib ends the program when this returns, so it ends here, with one line.
int LoseDisplay(Display* display) {
    std::fflush(stdout);
    std::fprintf(stderr, "sjoslag: lost the connection to the X server of display %s\n", DisplayName(display).c_str());
    std::fflush(stderr);
    _exit(1);
}

// The X11 display and window behind SDL's window; false where the window is not on X11.
bool X11Window(SDL_Window* window, Display*& display, Window& x11Window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    x11Window = info.info.x11.window;
    return true;
}

}  // namespace

WindowSystem::WindowSystem() {
    firstError.clear();
    gameWindow = None;
    windowGone = false;
    previousErrorHandler = XSetErrorHandler(KeepError);
    previousIoErrorHandler = XSetIOErrorHandler(LoseDisplay);
}

WindowSystem::~WindowSystem() {
    XSetErrorHandler(previousErrorHandler);
    XSetIOErrorHandler(previousIoErrorHandler);
    gameWindow = None;
    wmCheck = wmState = wmFullScreen = None;
}

void WindowSystem::Adopt(SDL_Window* window, const char* title) {
    Display* display = nullptr;
    Window x11Window = None;
    if (!X11Window(window, display, x11Window)) return;
    gameWindow = x11Window;
    wmCheck = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    wmState = XInternAtom(display, "_NET_WM_STATE", False);
    wmFullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    // SDL writes the UTF-8 title into WM_NAME as if it were Latin-1 ("SjÃ¸slag"), and only _NET_WM_NAME right.
    // Compound text holds any character, in the form that window lists reading WM_NAME understand.
    char* list[] = {const_cast<char*>(title)};
    XTextProperty name{};
    if (Xutf8TextListToTextProperty(display, list, 1, XCompoundTextStyle, &name) == Success) {
        XSetWMName(display, x11Window, &name);
        XFree(name.value);
        XFlush(display);
    }
}

std::optional<bool> WindowSystem::FullScreen(SDL_Window* window) const {
    Display* display = nullptr;
    Window x11Window = None;
    if (!X11Window(window, display, x11Window)) return std::nullopt;
    if (x11Window != gameWindow) return std::nullopt;
    // Without a window manager that keeps the state (one that names itself on the root window), the window is
    // what SDL made it.
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool managed = XGetWindowProperty(display, DefaultRootWindow(display), wmCheck, 0, 1, False, XA_WINDOW, &type,
                                            &format, &count, &after, &data) == Success &&
                         type == XA_WINDOW && count == 1;
    if (data) XFree(std::exchange(data, nullptr));
    if (!managed) return std::nullopt;
    bool full = false;
    if (XGetWindowProperty(display, x11Window, wmState, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_ATOM && format == 32 && data) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !full; ++i) full = atoms[i] == wmFullScreen;
    }
    if (data) XFree(data);
    return full;
}

std::string WindowSystem::Error() const { return firstError; }

bool WindowSystem::WindowGone() const { return windowGone; }

}  // namespace sjoslag
