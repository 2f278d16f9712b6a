// SPDX-License-Identifier: MIT
// The start-up noise filter: what the libraries behind SDL print while they look for a display.
#pragma once

#include <functional>
#include <string>

namespace sjoslag {

// Runs the action with the process's standard error caught. Whatever was written there is passed on when the
// action succeeds, less the lines of LibraryNoise, and dropped when it fails: the libraries behind SDL print lines
// of their own while they look for a display (a missing runtime folder, say), and the player is to read only ours.
// Where standard error cannot be caught, the action runs as it is.
bool QuietUnlessItWorks(const std::function<bool()>& action);

// The text without the lines that libraries print at every start on a display that works, which tell the player
// nothing to act on: libdecor, which draws the window's title bar on Wayland, says so when it finds no plugin to
// draw it with (the game's package recommends one).
std::string WithoutLibraryNoise(const std::string& text);

}  // namespace sjoslag
