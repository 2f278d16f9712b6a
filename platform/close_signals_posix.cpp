// SPDX-License-Identifier: MIT
// Requests to close on POSIX systems: SIGINT and SIGTERM caught by sigaction, each setting one flag.
#include "platform/close_signals.h"

#include <signal.h>

#include <cstddef>
#include <iterator>

namespace sjoslag {

namespace {

constexpr int Caught[] = {SIGINT, SIGTERM};

volatile sig_atomic_t requested = 0;  // written only by the handler and by Take
struct sigaction before[std::size(Caught)];
int catchers = 0;  // CloseSignals alive; the first installs the handler, the last puts back what was there

// Async-signal-safe: a store to a sig_atomic_t and nothing else.
void OnCloseSignal(int) { requested = 1; }

}  // namespace

CloseSignals::CloseSignals() {
    if (catchers++ > 0) return;
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a system call the signal interrupts goes on
    for (size_t i = 0; i < std::size(Caught); ++i) sigaction(Caught[i], &action, &before[i]);
}

CloseSignals::~CloseSignals() {
    if (--catchers > 0) return;
    for (size_t i = 0; i < std::size(Caught); ++i) sigaction(Caught[i], &before[i], nullptr);
    requested = 0;
}

bool CloseSignals::Take() {
    if (!requested) return false;
    requested = 0;
    return true;
}

}  // namespace sjoslag
