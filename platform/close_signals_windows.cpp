// SPDX-License-Identifier: MIT
// Requests to close on Windows: Ctrl+C, Ctrl+Break and closing the console the game was started from, caught as
// console control events, and SIGINT and SIGTERM as the C library raises them; each sets one flag.
#include "platform/close_signals.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace sjoslag {

namespace {

std::atomic<bool> requested{false};
int catchers = 0;  // CloseSignals alive; the first installs the handlers, the last takes them away
constexpr int Caught[] = {SIGINT, SIGTERM};
void (*before[2])(int) = {SIG_DFL, SIG_DFL};

// SIGINT and SIGTERM as the C library raises them (raise, or its own Ctrl+C), as on POSIX systems. Windows' C
// library puts the default back before it calls a handler, so the handler puts itself back in place.
void OnCloseSignal(int signal) {
    requested = true;
    std::signal(signal, OnCloseSignal);
}
// Set while no CloseSignals lives: the game has shut down (or never started catching).
HANDLE shutDown = CreateEventW(nullptr, TRUE, TRUE, nullptr);

// Windows runs this on a thread of its own. Closing the console ends the process as soon as the handler returns
// (or five seconds after the event), so for that one the handler waits until the game has shut down through its
// Unload, as it does for Ctrl+C.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT: requested = true; return TRUE;
        case CTRL_CLOSE_EVENT:
            requested = true;
            if (shutDown) WaitForSingleObject(shutDown, 4000);
            return TRUE;
        default: return FALSE;
    }
}

}  // namespace

CloseSignals::CloseSignals() {
    if (catchers++ > 0) return;
    if (shutDown) ResetEvent(shutDown);
    for (int i = 0; i < 2; ++i) before[i] = std::signal(Caught[i], OnCloseSignal);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

CloseSignals::~CloseSignals() {
    if (--catchers > 0) return;
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    for (int i = 0; i < 2; ++i) std::signal(Caught[i], before[i] == SIG_ERR ? SIG_DFL : before[i]);
    requested = false;
    if (shutDown) SetEvent(shutDown);
}

bool CloseSignals::Take() { return requested.exchange(false); }

}  // namespace sjoslag
