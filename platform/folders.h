// SPDX-License-Identifier: MIT
// Where the player's own files live on POSIX systems, by the freedesktop rules: the settings and pad mappings, and
// the screenshots (os::PlayerConfigFolder and os::PlayerPicturesFolder ask them of the environment).
#pragma once

#include <filesystem>

namespace sjoslag {

// The game's folder for the player's settings: $XDG_CONFIG_HOME/sjoslag, or ~/.config/sjoslag where
// XDG_CONFIG_HOME is unset, empty or not an absolute path. Empty when neither variable gives a folder.
std::filesystem::path ConfigFolder(const char* xdgConfigHome, const char* home);

// Where screenshots go: $XDG_PICTURES_DIR/Sjøslag, or ~/Pictures/Sjøslag where XDG_PICTURES_DIR is unset, empty
// or not an absolute path. Empty when neither variable gives a folder.
std::filesystem::path ScreenshotFolder(const char* xdgPicturesDir, const char* home);

}  // namespace sjoslag
