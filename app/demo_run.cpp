// SPDX-License-Identifier: MIT
// A recorded game played back: a game on the playback platform, run until the program ends.
#include "app/demo_run.h"

#include <chrono>

#include "game/digest.h"
#include "game/game.h"
#include "platform/playback_platform.h"

namespace sjoslag {

DemoPlayed PlayDemo(DemoReader& reader, Platform& screen) {
    PlaybackPlatform playback(screen, reader);
    Game game(playback);
    playback.CheckWith([&game] { return RecordDigest(game); });
    game.StartUp();

    const auto start = std::chrono::steady_clock::now();
    try {
        for (;;) game.Frame();
    } catch (const ProgramEnd&) {
    }
    DemoPlayed played;
    played.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    played.Stopped = playback.StoppedByViewer();
    if (!played.Stopped) playback.Finish();
    played.Frames = playback.Frames();
    played.Digest = RecordDigest(game);
    return played;
}

}  // namespace sjoslag
