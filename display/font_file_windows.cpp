// SPDX-License-Identifier: MIT
// Finding a font's file by its face name on Windows: the fonts the system lists, else Liberation Serif, the metric
// twin of Times New Roman, which the release carries beside the executable.
#include <SDL.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "display/fonts.h"
#include "platform/platform.h"
#include "platform/system.h"

namespace sjoslag {

namespace {

constexpr const char* FallbackFile = "LiberationSerif-Regular.ttf";

// The file the system lists for "FACE (TrueType)": per user first (fonts a player installed), then for the
// machine. Its value is a full path or a name in the system's Fonts folder.
std::filesystem::path ListedFontFile(const std::string& face) {
    const std::wstring value = os::PathFromUtf8(face + " (TrueType)").native();
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        wchar_t data[MAX_PATH + 1] = {};
        DWORD size = sizeof data - sizeof(wchar_t);
        if (RegGetValueW(root, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", value.c_str(), RRF_RT_REG_SZ,
                         nullptr, data, &size) != ERROR_SUCCESS) {
            continue;
        }
        std::filesystem::path file(data);
        if (file.is_relative()) {
            wchar_t windows[MAX_PATH + 1] = {};
            const UINT length = GetWindowsDirectoryW(windows, MAX_PATH + 1);
            if (length == 0 || length > MAX_PATH) continue;
            file = std::filesystem::path(windows) / L"Fonts" / file;
        }
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return {};
}

}  // namespace

std::string FontCache::FindFontFile(const std::string& face) {
    if (const std::filesystem::path listed = ListedFontFile(face); !listed.empty()) return os::Utf8(listed);
    char* base = SDL_GetBasePath();
    const std::filesystem::path beside = base ? os::PathFromUtf8(base) / FallbackFile : FallbackFile;
    SDL_free(base);
    std::error_code ec;
    if (std::filesystem::is_regular_file(beside, ec)) return os::Utf8(beside);
    throw PlatformError("cannot find the font \"" + face + "\": Windows lists no such font, and " + os::Utf8(beside) +
                        " is missing (it comes with the game)");
}

}  // namespace sjoslag
