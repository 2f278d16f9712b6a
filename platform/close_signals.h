// SPDX-License-Identifier: MIT
// Requests to close from outside the window: SIGTERM from the desktop or a service manager, SIGINT from Ctrl+C.
#pragma once

namespace sjoslag {

// While one of these lives, the two signals no longer end the process where it stands: each only marks a request
// to close, which the platform's event pump hands to the game as the window's own close, so the game ends through
// its shut-down (and a recording gets its end). The handler does nothing but set a flag.
class CloseSignals {
public:
    // Catches the signals from now on, in place of whatever handled them.
    CloseSignals();
    // Puts back what handled them before.
    ~CloseSignals();
    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;

    // Whether a request arrived since the last call.
    bool Take();
};

}  // namespace sjoslag
