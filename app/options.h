// SPDX-License-Identifier: MIT
// The command line: what each option means, reading it, and the usage text.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl_platform.h"
#include "platform/settings.h"

namespace sjoslag {

// A command line the game cannot follow: an unknown option, a missing or bad value, a stray argument.
// The message is one line that names what was wrong.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Settings chosen on the command line: they hold for this run over the settings file's, and are never saved.
struct SettingOverrides {
    std::optional<bool> FullScreen;       // --window, --fullscreen
    std::optional<std::string> Renderer;  // --renderer
    std::optional<Scaling> Scale;         // --scaling
    std::optional<PresentPacing> Pacing;  // --present
    std::optional<bool> Rumble;           // --no-rumble
    std::optional<int> Speed;             // --speed

    void ApplyTo(Settings& settings) const;
};

struct Options {
    bool Help = false;     // --help: print the usage and stop
    bool Version = false;  // --version: print the name and version and stop

    SettingOverrides Chosen;       // --window, --fullscreen, --renderer, --scaling, --present, --no-rumble, --speed
    std::filesystem::path Config;  // --config FILE: the settings file, instead of the usual one

    std::filesystem::path Record;    // --record FILE: play, and write the game down as it goes
    bool Force = false;              // --force: --record may replace an existing file
    std::filesystem::path PlayDemo;  // --playdemo FILE: show a recorded game in the window
    std::filesystem::path TimeDemo;  // --timedemo FILE: play a recorded game headless, as fast as it goes
    bool Stats = false;              // --stats: print what was presented when the program ends
};

// Reads the arguments that follow the program's name. Throws UsageError.
Options ParseCommandLine(std::span<const char* const> arguments);

// An option as the table names it: "--record" and its value's name "FILE"; the value's name is empty for an option
// that takes none, and the short name ("-h" for "--help") for one that has none. In the table's order, for the
// manual page's check (dist/sjoslag.6 lists the same).
struct OptionName {
    std::string_view Name;
    std::string_view Value;
    std::string_view Short;
};
std::vector<OptionName> OptionNames();

// The text --help prints, ending in a newline.
std::string UsageText();

// The one line --version prints, ending in a newline.
std::string VersionText();

}  // namespace sjoslag
