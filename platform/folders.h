// SPDX-License-Identifier: MIT
// Where the player's own files live: the settings and pad mappings, and the screenshots.
#pragma once

#include <filesystem>

namespace sjoslag {

// The game's folder for the player's settings: $XDG_CONFIG_HOME/sjoslag, or ~/.config/sjoslag where
// XDG_CONFIG_HOME is unset, empty or not an absolute path. Empty when neither variable gives a folder.
std::filesystem::path ConfigFolder(const char* xdgConfigHome, const char* home);

// The same folder from this process's environment: the one place the game looks it up.
std::filesystem::path PlayerConfigFolder();

// Where screenshots go: $XDG_PICTURES_DIR/Sjøslag, or ~/Pictures/Sjøslag where XDG_PICTURES_DIR is unset, empty
// or not an absolute path. Empty when neither variable gives a folder.
std::filesystem::path ScreenshotFolder(const char* xdgPicturesDir, const char* home);

// The same folder from this process's environment.
std::filesystem::path PlayerScreenshotFolder();

}  // namespace sjoslag
