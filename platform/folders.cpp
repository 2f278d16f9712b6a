// SPDX-License-Identifier: MIT
// Where the player's own files live, by the freedesktop rules for the user's folders.
#include "platform/folders.h"

namespace sjoslag {

namespace {

// The variable's folder where it names an absolute one, else the fallback under HOME.
std::filesystem::path FolderFrom(const char* variable, const char* home, const char* underHome) {
    if (variable && variable[0] == '/') return variable;
    if (home && home[0] != '\0') return std::filesystem::path(home) / underHome;
    return {};
}

}  // namespace

std::filesystem::path ConfigFolder(const char* xdgConfigHome, const char* home) {
    const std::filesystem::path base = FolderFrom(xdgConfigHome, home, ".config");
    return base.empty() ? base : base / "sjoslag";
}

std::filesystem::path ScreenshotFolder(const char* xdgPicturesDir, const char* home) {
    const std::filesystem::path base = FolderFrom(xdgPicturesDir, home, "Pictures");
    return base.empty() ? base : base / "Sjøslag";
}

}  // namespace sjoslag
