// SPDX-License-Identifier: MIT
// The start-up noise filter: what the libraries behind SDL print while they look for a display.
#pragma once

#include <functional>

namespace sjoslag {

// Runs the action with the process's standard error caught. Whatever was written there is passed on when the
// action succeeds and dropped when it fails: the libraries behind SDL print lines of their own while they look
// for a display (a missing runtime folder, say), and the player is to read only ours. Where standard error cannot
// be caught, the action runs as it is.
bool QuietUnlessItWorks(const std::function<bool()>& action);

}  // namespace sjoslag
