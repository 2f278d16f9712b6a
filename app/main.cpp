// SPDX-License-Identifier: MIT
// The game's executable: reads the command line, runs the game in a window through SDL2 and reports a failure in
// one line.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/demo_run.h"
#include "app/options.h"
#include "display/options_view.h"
#include "display/pictures.h"
#include "game/digest.h"
#include "game/game.h"
#include "platform/player_platform.h"
#include "platform/recording_platform.h"
#include "platform/scripted_platform.h"
#include "platform/system.h"
#include "platform/sdl_platform.h"
#include "platform/settings.h"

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

// The player's settings: the file's (each problem with it told in one line), and the command line's over them for
// this run only.
PlayerPlatform::Start LoadSettings(const Options& options) {
    PlayerPlatform::Start start;
    start.File = options.Config.empty() ? DefaultSettingsFile() : options.Config;
    const SettingsRead read = start.File.empty() ? SettingsRead{} : ReadSettings(start.File);
    for (const std::string& problem : read.Problems) std::fprintf(stderr, "sjoslag: %s\n", problem.c_str());
    start.Saved = read.Values;
    start.Effective = read.Values;
    options.Chosen.ApplyTo(start.Effective);
    start.Replaceable = read.Replaceable;
    if (!read.Replaceable) {
        start.WhyKept = os::Utf8(start.File.filename()) + " has what the game could not use; it is kept as it is.";
    }
    return start;
}

// --stats: what the window showed, once the game has ended.
void PrintStats(const Options& options, const SdlPlatform& platform) {
    if (options.Stats) std::fputs(platform.PresentedSummary().c_str(), stdout);
}

// The exit status of a game that ended well but whose recording is not whole in the file asked for: writing it
// failed (what was written plays back), or its folder was removed (a copy is kept in the temporary folder). A line
// on standard error said which.
constexpr int RecordingIncomplete = 3;

// --record: the game as usual, written down as it is played.
int Record(const Options& options) {
    // The file first: a path that cannot be written is reported before any window opens.
    DemoWriter writer(options.Record, options.Force);
    PlayerPlatform::Start settings = LoadSettings(options);
    SdlPlatform platform(PictureFolder(), settings.Effective.Display);
    // Below the recording: what the options screen does to the game is recorded as the keys the game read.
    PlayerPlatform player(platform, std::move(settings), OptionsDrawer());
    RecordingPlatform recording(player, writer);
    Game game(recording);
    recording.CheckWith([&game] { return RecordDigest(game); });
    try {
        game.Load();
    } catch (const ProgramEnd&) {
        recording.Finish();
    }
    PrintStats(options, platform);
    return writer.Complete() ? 0 : RecordingIncomplete;
}

// A recording made by another version of the game is played all the same, with a word first.
DemoReader OpenDemo(const std::filesystem::path& file) {
    DemoReader reader = DemoReader::Open(file);
    const std::string versions = reader.OtherVersion();
    if (!versions.empty()) {
        std::fprintf(stderr, "sjoslag: %s: %s; it may play differently\n", reader.Name().c_str(), versions.c_str());
    }
    return reader;
}

// --playdemo: the recorded game in the window at the game's own pace.
int ShowDemo(const Options& options) {
    DemoReader reader = OpenDemo(options.PlayDemo);
    const PlayerPlatform::Start settings = LoadSettings(options);
    SdlPlatform platform(PictureFolder(), settings.Effective.Display);
    platform.SetSpeed(settings.Effective.Speed);
    platform.SetBindings(settings.Effective.Controls);
    PlayDemo(reader, platform);
    PrintStats(options, platform);
    return 0;
}

// --timedemo: the recorded game without a window, as fast as it goes, and one line of what it took.
int TimeDemo(const Options& options) {
    DemoReader reader = OpenDemo(options.TimeDemo);
    ScriptedPlatform headless(PictureFolder());
    const DemoPlayed played = PlayDemo(reader, headless);
    std::printf("%d frames in %.3f seconds: %.0f frames a second; final digest %016llx\n", played.Frames,
                played.Seconds, played.Seconds > 0 ? played.Frames / played.Seconds : 0.0,
                static_cast<unsigned long long>(played.Digest));
    return 0;
}

int Play(const Options& options) {
    if (!options.Record.empty()) return Record(options);
    if (!options.PlayDemo.empty()) return ShowDemo(options);
    if (!options.TimeDemo.empty()) return TimeDemo(options);
    PlayerPlatform::Start settings = LoadSettings(options);
    SdlPlatform platform(PictureFolder(), settings.Effective.Display);
    PlayerPlatform player(platform, std::move(settings), OptionsDrawer());
    Game game(player);
    try {
        game.Load();
    } catch (const ProgramEnd&) {
    }
    PrintStats(options, platform);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = os::StartProgram(argc, argv);
    std::vector<const char*> words;
    for (const std::string& argument : arguments) words.push_back(argument.c_str());
    Options options;
    try {
        options = ParseCommandLine(words);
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
        os::ReportFatalError(error.what());
        return 1;
    }
}
