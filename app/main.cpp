// SPDX-License-Identifier: MIT
// The game's executable: runs the game in a window through SDL2 and reports a failure in one line.
#include <cstdio>
#include <exception>

#include "game/game.h"
#include "platform/sdl_platform.h"

int main() {
    using namespace sjoslag;
    try {
        SdlPlatform platform(SdlPlatform::ExecutableFolder());
        Game game(platform);
        game.Load();
    } catch (const ProgramEnd&) {
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sjoslag: %s\n", error.what());
        return 1;
    }
    return 0;
}
