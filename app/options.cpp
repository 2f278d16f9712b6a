// SPDX-License-Identifier: MIT
// The command line: one table of options, read in order; the usage text is made from the same table.
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/system.h"

namespace sjoslag {

namespace {

using namespace std::string_view_literals;

// Only these three exact, case-sensitive names are taken, so "Sharp" is refused, and the message
// quotes the value as it was given.
Scaling ScalingNamed(std::string_view name) {
    if (name == "sharp") return Scaling::Sharp;
    if (name == "smooth") return Scaling::Smooth;
    if (name == "nearest") return Scaling::Nearest;
    throw UsageError("--scaling takes sharp, smooth or nearest, not '" + std::string(name) + "'");
}

// A render driver by SDL's name for it; one this build of SDL lacks is refused before any window opens.
std::string RendererNamed(std::string_view name) {
    // The names come from SDL at parse time, so an option this build cannot honour stops the
    // program before any window opens.
    const std::vector<std::string> names = SdlPlatform::RenderDriverNames();
    if (std::find(names.begin(), names.end(), name) != names.end()) return std::string(name);
    std::string known;
    // The separator goes in front of every name but the first: drivers {opengl, software} give
    // "opengl, software". If SDL reports no drivers, every name is refused and the list in the
    // message is empty.
    for (const std::string& driver : names) known += (known.empty() ? "" : ", ") + driver;
    throw UsageError("--renderer takes one of " + known + ", not '" + std::string(name) + "'");
}

PresentPacing PacingNamed(std::string_view name) {
    // The value is only returned when PresentPacingNamed accepts the name; the starting value just
    // gives the out-parameter a defined state.
    PresentPacing pacing = PresentPacing::Auto;
    if (!PresentPacingNamed(name, pacing)) {
        throw UsageError("--present takes auto, vsync or free, not '" + std::string(name) + "'");
    }
    return pacing;
}

// A game speed in percent, in the range the settings file takes.
int SpeedNamed(std::string_view text) {
    // The bounds come from the settings table's "speed" row, so the command line and the settings
    // file accept the same range. That row must exist, because the pointer is dereferenced
    // unchecked.
    const SettingRow& row = *SettingNamed("speed");
    int speed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), speed);
    // from_chars must use up the whole text: "75%" stops at '%' and is refused, " 75" fails at
    // once, and a number outside the row's Min to Max is refused like a malformed one.
    if (error != std::errc() || end != text.data() + text.size() || speed < row.Min || speed > row.Max) {
        throw UsageError("--speed takes a whole number from " + std::to_string(row.Min) + " to " +
                         std::to_string(row.Max) + ", not '" + std::string(text) + "'");
    }
    return speed;
}

struct OptionRow {
    std::string_view Name;
    std::string_view Value;  // the value's name in the usage text; empty for an option without a value
    std::string_view Help;
    // Apply is a plain function pointer, so each lambda in the table must capture nothing; that is
    // what lets Rows be constexpr.
    void (*Apply)(Options&, std::string_view value);
};

// The table's order is the order of the usage text and of OptionNames. Parsing applies options as
// they come, so a later option overrides an earlier one on the same field: "--window --fullscreen"
// starts full screen.
constexpr OptionRow Rows[] = {
    {"--help", "", "print this help and exit", [](Options& o, std::string_view) { o.Help = true; }},
    {"--version", "", "print the game's name and version and exit",
     [](Options& o, std::string_view) { o.Version = true; }},
    {"--fullscreen", "", "start full screen (the default)",
     [](Options& o, std::string_view) { o.Chosen.FullScreen = true; }},
    {"--window", "", "start in a window of 800 x 600, scaled to fit the screen",
     [](Options& o, std::string_view) { o.Chosen.FullScreen = false; }},
    {"--renderer", "NAME", "draw with this SDL render driver (opengl, opengles2, software, ...)",
     [](Options& o, std::string_view v) { o.Chosen.Renderer = RendererNamed(v); }},
    {"--scaling", "MODE", "sharp, smooth or nearest (the default suits the renderer and the screen)",
     [](Options& o, std::string_view v) { o.Chosen.Scale = ScalingNamed(v); }},
    {"--present", "WHEN", "auto (vsync where the display's refresh suits the game), vsync or free",
     [](Options& o, std::string_view v) { o.Chosen.Pacing = PacingNamed(v); }},
    {"--speed", "N", "play at N percent of the game's speed, from 50 to 100 (the default)",
     [](Options& o, std::string_view v) { o.Chosen.Speed = SpeedNamed(v); }},
    {"--stats", "", "print the frames presented, their rate and their evenness, and the pace, when the game ends",
     [](Options& o, std::string_view) { o.Stats = true; }},
    {"--no-rumble", "", "never rumble the gamepad", [](Options& o, std::string_view) { o.Chosen.Rumble = false; }},
    {"--config", "FILE", "read the settings from FILE, and save them there, instead of the usual file",
     [](Options& o, std::string_view v) { o.Config = os::PathFromUtf8(v); }},
    {"--record", "FILE", "record the game into FILE as it is played",
     [](Options& o, std::string_view v) { o.Record = os::PathFromUtf8(v); }},
    {"--force", "", "let --record replace an existing FILE", [](Options& o, std::string_view) { o.Force = true; }},
    {"--playdemo", "FILE", "show the recorded game in FILE (Escape stops it)",
     [](Options& o, std::string_view v) { o.PlayDemo = os::PathFromUtf8(v); }},
    {"--timedemo", "FILE", "play the recorded game in FILE without a window, as fast as it goes, and time it",
     [](Options& o, std::string_view v) { o.TimeDemo = os::PathFromUtf8(v); }},
};

// Short names, each for a long one of the table.
constexpr std::pair<std::string_view, std::string_view> ShortNames[] = {{"-h", "--help"}};

// The long name of an argument that is a short name, else the argument as it is.
std::string_view LongName(std::string_view argument) {
    // Only an exact short name is mapped. "-h=1" passes through unchanged and is then refused as
    // an unexpected argument.
    for (const auto& [shortName, longName] : ShortNames) {
        if (shortName == argument) return longName;
    }
    return argument;
}

// An empty view means the option has no short name; OptionNames and UsageText test for emptiness.
std::string_view ShortName(std::string_view name) {
    for (const auto& [shortName, longName] : ShortNames) {
        if (longName == name) return shortName;
    }
    return {};
}

const OptionRow* RowNamed(std::string_view name) {
    for (const OptionRow& row : Rows) {
        if (row.Name == name) return &row;
    }
    return nullptr;
}

}  // namespace

// Only fields the command line set are copied, so every other setting keeps the file's value.
void SettingOverrides::ApplyTo(Settings& settings) const {
    if (FullScreen) settings.Display.FullScreen = *FullScreen;
    if (Renderer) settings.Display.Renderer = *Renderer;
    if (Scale) settings.Display.Scale = *Scale;
    if (Pacing) settings.Display.Pacing = *Pacing;
    if (Rumble) settings.Display.Rumble = *Rumble;
    if (Speed) settings.Speed = *Speed;
}

Options ParseCommandLine(std::span<const char* const> arguments) {
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = LongName(arguments[i]);
        // Short names are already turned into long ones here, so "-h" passes. A bare "--" or any
        // argument without the prefix is refused.
        if (!argument.starts_with("--") || argument == "--") {
            throw UsageError("unexpected argument '" + std::string(argument) + "'");
        }
        // --name=value or --name value.
        const size_t equals = argument.find('=');
        // Only the first '=' splits, so "--config=a=b" names the file "a=b". Without '=', find
        // gives npos and the whole argument is the name.
        const std::string_view name = argument.substr(0, equals);
        const OptionRow* row = RowNamed(name);
        if (!row) throw UsageError("unknown option '" + std::string(name) + "'");
        std::string_view value;
        if (row->Value.empty()) {
            if (equals != std::string_view::npos) throw UsageError(std::string(name) + " takes no value");
        } else if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken as the value whatever it looks like: "--record --force"
            // records into a file called "--force".
            value = arguments[++i];
        } else {
            throw UsageError(std::string(name) + " needs a " + std::string(row->Value));
        }
        // An empty value is refused in both forms, "--speed=" and "--config" followed by an empty
        // argument.
        if (!row->Value.empty() && value.empty()) {
            throw UsageError(std::string(name) + " needs a " + std::string(row->Value) + ", not an empty one");
        }
        row->Apply(options, value);
    }

    // Each bool counts as 0 or 1, so the sum is the number of demo modes chosen.
    const int demoModes = !options.Record.empty() + !options.PlayDemo.empty() + !options.TimeDemo.empty();
    if (demoModes > 1) throw UsageError("--record, --playdemo and --timedemo go one at a time");
    // These checks run after the loop, so "--force --record FILE" is accepted as well as the other
    // order.
    if (options.Force && options.Record.empty()) throw UsageError("--force goes with --record");
    return options;
}

std::vector<OptionName> OptionNames() {
    std::vector<OptionName> names;
    for (const OptionRow& row : Rows) names.push_back({row.Name, row.Value, ShortName(row.Name)});
    return names;
}

std::string UsageText() {
    std::string text =
        "Usage: sjoslag [OPTION]...\n"
        "Fly a plane over the sea and bomb the submarine below, level after level.\n"
        "\n"
        "Options:\n";
    // Each option's names and value, long names lined up below "-h, ", then the help in a column of its own.
    // Appended piece by piece: GCC 12 at -O3 warns of a false overlap in "  " + string.
    std::vector<std::string> lefts;
    // Column ends up as the widest left part plus two spaces. Here "      --timedemo FILE" is the
    // widest at 21 characters, so every help text starts at column 23.
    size_t column = 0;
    for (const OptionRow& row : Rows) {
        std::string left = "  ";
        const std::string_view shortName = ShortName(row.Name);
        // Four spaces are as wide as "-h, ", so long names line up whether or not a short name is
        // shown.
        left += shortName.empty() ? "    " : shortName;
        if (!shortName.empty()) left += ", ";
        left += row.Name;
        if (!row.Value.empty()) {
            left += ' ';
            left += row.Value;
        }
        column = std::max(column, left.size() + 2);
        lefts.push_back(std::move(left));
    }
    for (size_t i = 0; i < lefts.size(); ++i) {
        // This only pads; it never cuts, because column is at least two more than every left
        // part's size.
        lefts[i].resize(column, ' ');
        text += lefts[i];
        text += Rows[i].Help;
        text += '\n';
    }
    text +=
        "\n"
        "Keys: the arrows fly (the plane never stops), Ctrl drops a bomb, Shift fires the laser, P pauses,\n"
        "Space starts a new game once the game is over, Escape quits, Alt+Enter switches between full screen\n"
        "and a window. A gamepad plays too. See sjoslag(6) for the rest.\n";
    return text;
}

// SJOSLAG_VERSION is joined to the literals at compile time, so it must expand to a string
// literal.
std::string VersionText() { return "Sjøslag " SJOSLAG_VERSION "\n"; }

}  // namespace sjoslag
