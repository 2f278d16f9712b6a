// SPDX-License-Identifier: MIT
// Makes the recorded games that CI plays back: scripted games, played headless through the recording writer.
//
//   make_demos FOLDER
//
// Writes long-game.sjdemo, console.sjdemo and game-over.sjdemo into FOLDER (replacing them), plays each back
// headless against the game as it is now, and prints its frames and size. A player at the keys is stood in for by
// a small script per game that looks at the game record to choose its keys, as a player looks at the screen; the
// recording holds only what the platform answered, so it plays back without the script.
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

#include "app/demo_run.h"
#include "game/digest.h"
#include "game/game.h"
#include "platform/recording_platform.h"
#include "platform/scripted_platform.h"
#include "platform/system.h"

namespace sjoslag {
namespace {

constexpr int16_t Enter = 13;

// What a player does in one frame: keys held, characters typed, a request to close.
using Player = std::function<void(int frame, const Game& game, ScriptedPlatform& keys)>;

struct Demo {
    const char* file;
    int mostFrames;  // a game that has not ended by then is a broken script
    Player (*player)();  // a new player, for one game
};

// Holds Ctrl when a bomb dropped now would meet the submarine: it falls 6 pixels a frame from below the plane to
// the submarine's height, while the submarine moves on at its speed.
bool BombWouldHit(const Game& g) {
    const double bombX = g.PlaneX + g.SpriteW[1] / 2.0;
    const double frames = (g.SubY + 14 - (g.PlaneY + g.SpriteH[1])) / 6.0;
    const double subThen = g.SubX + frames * g.SubSpeed;
    return g.BombCooldown == 0 && std::abs(bombX - (subThen + g.SpriteW[2] / 2.0)) < 50;
}

// Flies into the submarine's missiles: they leave its guns and rise 8 pixels a frame, reaching the plane some 45
// frames later, by which time the submarine has moved on.
int TowardsTheMissiles(const Game& g) {
    const double rising = g.SubX + g.SpriteW[2] - 30 - 45 * g.SubSpeed + g.SpriteW[3] / 2.0;
    return g.PlaneX + g.SpriteW[1] / 2.0 < rising ? vk::Right : vk::Left;
}

// Opens the console with R and J in `frame` and types `text` one character a frame after it, then Enter.
// Returns the frame after the Enter.
int TypeCommand(int frame, int start, const std::string& text, ScriptedPlatform& keys) {
    if (frame == start) keys.Held.insert({vk::R, vk::J});
    const int at = frame - start - 1;
    if (at >= 0 && at < static_cast<int>(text.size())) keys.Typed.push_back(static_cast<uint8_t>(text[at]));
    if (at == static_cast<int>(text.size())) keys.Typed.push_back(Enter);
    return start + static_cast<int>(text.size()) + 2;
}

// Bombs the submarine through two level changes, then flies into its missiles until the last life is gone and
// the plane dives into the sea; Escape a second after the crash.
Player LongGame() {
    return [crashedAt = 0](int frame, const Game& g, ScriptedPlatform& keys) mutable {
        keys.Held.clear();
        if (g.GameOver) {
            if (crashedAt == 0) crashedAt = frame;
            if (frame > crashedAt + 60) keys.Held.insert(vk::Escape);
            return;
        }
        if (g.Level < 3) {
            if (BombWouldHit(g)) keys.Held.insert(vk::Ctrl);
            // Down a little in the first level and back up in the second, as a player does.
            if (frame % 200 < 10) keys.Held.insert(g.Level == 1 ? vk::Down : vk::Up);
            if (frame % 97 == 0) keys.Held.insert(vk::Shift);  // the laser now and then
            return;
        }
        if (g.DiveLeft == 0) keys.Held.insert(TowardsTheMissiles(g));
    };
}

// Console commands: a jump to level 10, where homing missiles start, and a while of play; a jump on to level 14,
// where the submarine lays a base; the shield; both positions set; a while of play; then "exit".
Player ConsoleGame() {
    return [](int frame, const Game& g, ScriptedPlatform& keys) {
        keys.Held.clear();
        if (frame < 20) return;
        int next = TypeCommand(frame, 20, "gotolevel 10", keys);
        if (frame >= next && frame < next + 200) {
            if (BombWouldHit(g)) keys.Held.insert(vk::Ctrl);
            return;
        }
        next = TypeCommand(frame, next + 200, "gotolevel 14", keys);
        // Characters typed while the level banner grows arrive in its own yields, inside the Enter's command.
        if (frame == next - 1) keys.Type("xy");
        next = TypeCommand(frame, next + 30, "shieldup", keys);
        next = TypeCommand(frame, next + 10, "setpos fly 300", keys);
        next = TypeCommand(frame, next + 10, "setpos ub\xE5t 100", keys);
        if (frame >= next && frame < next + 700) {
            if (BombWouldHit(g)) keys.Held.insert(vk::Ctrl);
            if (frame == next + 500) keys.Held.insert(vk::Shift);
            if ((frame / 120) % 2 == 1) keys.Held.insert(vk::Right);
            return;
        }
        TypeCommand(frame, next + 700, "exit", keys);
    };
}

// Straight down into the sea: too low is fatal at once, a short dive and the crash. Space after a while starts a
// new game, which is paused and resumed with P, and a request to close the window ends it.
Player GameOverGame() {
    return [crashedAt = 0](int frame, const Game& g, ScriptedPlatform& keys) mutable {
        keys.Held.clear();
        if (crashedAt == 0) {
            if (g.GameOver) {
                crashedAt = frame;
            } else {
                keys.Held.insert(vk::Down);
            }
            return;
        }
        // Space held for a while, as a player holds it: a dive still running (too low is fatal even after the
        // crash) carries over into the new game and may end it once more.
        const int since = frame - crashedAt;
        if (since >= 90 && since < 110) keys.Held.insert(vk::Space);
        if (since == 200 || since == 260) keys.Held.insert(vk::P);
        if (since > 260 && BombWouldHit(g)) keys.Held.insert(vk::Ctrl);
        if (since == 500) keys.CloseRequested = true;
    };
}

const Demo Demos[] = {
    {"long-game.sjdemo", 20000, LongGame},
    {"console.sjdemo", 5000, ConsoleGame},
    {"game-over.sjdemo", 2000, GameOverGame},
};

// Plays the script into the file; returns the frames written.
int Record(const Demo& demo, const std::filesystem::path& file) {
    ScriptedPlatform keys(SJOSLAG_PICTURES_DIR);
    keys.TicksPerFrame = 17;  // the clock of 60 frames a second: a packet every ten seconds
    DemoWriter writer(file, true);
    RecordingPlatform recording(keys, writer);
    Game game(recording);
    recording.CheckWith([&game] { return RecordDigest(game); });
    game.StartUp();
    const Player player = demo.player();
    try {
        for (int frame = 1; frame <= demo.mostFrames; ++frame) {
            player(frame, game, keys);
            game.Frame();
        }
    } catch (const ProgramEnd&) {
        recording.Finish();
        if (!writer.Complete()) throw std::runtime_error(file.string() + ": the recording is not complete");
        return writer.Frames();
    }
    throw std::runtime_error(std::string(demo.file) + ": the game did not end within " +
                             std::to_string(demo.mostFrames) + " frames");
}

}  // namespace
}  // namespace sjoslag

int main(int argc, char** argv) {
    using namespace sjoslag;
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demos FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    try {
        for (const Demo& demo : Demos) {
            const std::filesystem::path file = folder / demo.file;
            const int frames = Record(demo, file);
            DemoReader reader = DemoReader::Open(file);
            ScriptedPlatform headless(SJOSLAG_PICTURES_DIR);
            const DemoPlayed played = PlayDemo(reader, headless);
            std::printf("%s: %d frames, %ju bytes, plays back to digest %016llx\n", os::Utf8(file).c_str(), frames,
                        static_cast<uintmax_t>(std::filesystem::file_size(file)),
                        static_cast<unsigned long long>(played.Digest));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_demos: %s\n", e.what());
        return 1;
    }
    return 0;
}
