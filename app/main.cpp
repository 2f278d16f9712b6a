// SPDX-License-Identifier: MIT
// The game's executable: reads the command line, runs the game in a window through SDL2 and reports a failure in
// one line.
#include <cstdio>
#include <exception>
#include <vector>

#include "app/options.h"
#include "display/pictures.h"
#include "game/game.h"
#include "platform/sdl_platform.h"

namespace {

using namespace sjoslag;

// Where the pictures may be, in the order they are looked for: beside the executable (a build tree, an unpacked
// folder), the data folder relative to it (an installed game, wherever its prefix was moved), and the data folder
// the build was made for.
std::filesystem::path PictureFolder() {
    const std::filesystem::path executable = SdlPlatform::ExecutableFolder();
    std::vector<std::filesystem::path> folders{executable,
                                               (executable / SJOSLAG_RELATIVE_DATA_DIR).lexically_normal()};
    const std::filesystem::path installed = SJOSLAG_DATA_DIR;
    if (installed != folders.back()) folders.push_back(installed);
    return FindPictureFolder(folders);
}

int Play(const Options& options) {
    SdlPlatform platform(PictureFolder(), options.Display);
    Game game(platform);
    try {
        game.Load();
    } catch (const ProgramEnd&) {
    }
    if (options.Stats) std::fputs(platform.PresentedSummary().c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = ParseCommandLine(std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "sjoslag: %s (see sjoslag --help)\n", error.what());
        return 2;
    }
    if (options.Help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (options.Version) {
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    }
    try {
        return Play(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sjoslag: %s\n", error.what());
        return 1;
    }
}
