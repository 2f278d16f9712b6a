// SPDX-License-Identifier: MIT
// The player's settings: the table of them, the file's text, reading it with toml++ and replacing it atomically.
#include "platform/settings.h"

// The parser is compiled into the game itself, so that the fuzzer and the sanitizers see into it as well.
#define TOML_HEADER_ONLY 1
// Formatters are left out because the settings text is built by hand in SettingsText; toml++ is
// only used here for reading.
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/folders.h"

namespace sjoslag {

namespace {

// Indexed by the Flag row's value, 0 or 1, in ShownValue: 0 shows "Window" and 1 shows "Full
// screen".
constexpr std::string_view ScreenShown[] = {"Window", "Full screen"};
constexpr std::string_view OnOff[] = {"Off", "On"};
// "auto" (no choice: the renderer's costs decide), then the ways in the order of Scaling: Sharp, Smooth, Nearest.
constexpr std::string_view ScalingValues[] = {"auto", "sharp", "smooth", "nearest"};
// Parallel to ScalingValues: the same index gives the word in the file and the word on the options
// screen.
constexpr std::string_view ScalingShown[] = {"Auto", "Sharp", "Smooth", "Nearest"};

// Each row is one top-level entry of the file, and the rows keep this order in SettingsText. Text
// rows leave the integer getter and setter null and use the text pair; the other kinds do the
// opposite. Settings() applies each row's default, except Text rows, which start at "auto".
const SettingRow Rows[] = {
    {"fullscreen", "Full screen (true) or a window (false); Alt+Enter switches while playing.", SettingRow::Flag,
     "Screen", OptionsPage::Display, 1, {}, ScreenShown, 0, 0, 0,
     [](const Settings& s) { return s.Display.FullScreen ? 1 : 0; },
     [](Settings& s, int v) { s.Display.FullScreen = v != 0; }},
    {"scaling",
     "How the picture is enlarged: \"auto\" (as the display affords), \"sharp\", \"smooth\" or \"nearest\".",
     SettingRow::Choice, "Scaling", OptionsPage::Display, 0, ScalingValues, ScalingShown, 0, 0, 0,
     [](const Settings& s) { return s.Display.Scale ? 1 + static_cast<int>(*s.Display.Scale) : 0; },
     [](Settings& s, int v) {
         // Index 0 is "auto" and becomes no choice at all. Any other index is shifted down by one
         // into Scaling: "smooth", at index 2, becomes Scaling 1. The getter above adds the 1
         // back, so both depend on Scaling's order matching ScalingValues after "auto".
         s.Display.Scale = v == 0 ? std::nullopt : std::optional<Scaling>(static_cast<Scaling>(v - 1));
     }},
    {"renderer",
     "SDL's render driver: \"auto\" (the best that works), or a driver such as \"opengl\" or \"software\".",
     SettingRow::Text, "", OptionsPage::None, 0, {}, {}, 0, 0, 0, nullptr, nullptr,
     [](const Settings& s) { return s.Display.Renderer.empty() ? std::string("auto") : s.Display.Renderer; },
     [](Settings& s, const std::string& v) { s.Display.Renderer = v == "auto" ? std::string() : v; }},
    {"rumble", "Whether a gamepad rumbles when the plane is hit: true or false.", SettingRow::Flag, "Rumble",
     OptionsPage::Main, 1, {}, OnOff, 0, 0, 0, [](const Settings& s) { return s.Display.Rumble ? 1 : 0; },
     [](Settings& s, int v) { s.Display.Rumble = v != 0; }},
    {"speed",
     "Game speed, in percent of the game's 60 frames a second: a whole number from 50 to 100.",
     SettingRow::Number, "Game speed", OptionsPage::Main, FullSpeed, {}, {}, SlowestSpeed, FullSpeed, 5,
     [](const Settings& s) { return s.Speed; }, [](Settings& s, int v) { s.Speed = v; }},
};

// Top-level tables that Reader::Table hands to Bindings rather than to the rows; Known() names
// them in messages as well.
constexpr std::string_view KeysTable = "keys";
constexpr std::string_view PadTable = "pad";

// ---- Text for messages and for the file ----

// A text from the file as a message shows it: quoted, control characters written out, long ones cut, so that a
// message stays one line of reasonable length.
std::string Quoted(std::string_view text) {
    // Counted in bytes, and an escaped byte counts as one. The check runs before each byte is
    // appended, so exactly 40 bytes are shown in full, and a 41st byte brings "..." in place of
    // itself and the rest.
    constexpr size_t Longest = 40;
    std::string quoted = "\"";
    size_t shown = 0;
    for (const char c : text) {
        if (shown++ == Longest) {
            quoted += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes and DEL are written as \xNN so that a message never breaks or hides part
        // of its line.
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// A message's own text, from toml++ say, on one line.
std::string OneLine(std::string_view text) {
    std::string line(text);
    // Both CR and LF become spaces, so a CRLF pair turns into two spaces rather than one.
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line;
}

// A value of the file as a message names it.
std::string Describe(const toml::node& node) {
    // Checked from the most specific kind to the least. The final fallback covers the kinds still
    // left in toml++: dates, times and date-times.
    if (const auto* text = node.as_string()) return Quoted(text->get());
    if (const auto* number = node.as_integer()) return std::to_string(number->get());
    if (const auto* number = node.as_floating_point()) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", number->get());
        return text;
    }
    if (const auto* flag = node.as_boolean()) return flag->get() ? "true" : "false";
    if (node.is_array()) return "a list";
    if (node.is_table()) return "a table";
    return "a date or a time";
}

// A text as a TOML basic string.
std::string TomlString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

template <class T, class Name>
std::string TomlList(const UpToTwo<T>& items, Name name) {
    std::string out = "[";
    // The separator test relies on out holding only "[" before the first item, so two names give
    // ["A", "B"] and an empty list gives [].
    for (const T& item : items) out += (out.size() > 1 ? ", " : "") + TomlString(name(item));
    return out + "]";
}

// Each of the three kinds of action row is named differently: by place, by what the key types with
// an Alt+ prefix when VirtualKey is 0, or by what it types in the layout.
std::string KeysComment(const ActionRow& row) {
    std::string comment = std::string(row.Label) + ": up to two keys, ";
    if (row.ByPlace) return comment + "by their place on the keyboard, named as on a US keyboard (\"Left\", \"A\").";
    if (row.VirtualKey == 0) return comment + "by what they type; \"Alt+\" in front for a key pressed with Alt.";
    return comment + "by what they type in your layout (\"P\", \"Left Ctrl\", \"Space\").";
}

std::string ValuesOf(const SettingRow& row) {
    switch (row.Type) {
        case SettingRow::Flag:
            return "true or false";
        case SettingRow::Choice: {
            std::string values;
            for (size_t i = 0; i < row.Values.size(); ++i) {
                // The first value has no separator, the last one gets " or ", and the rest get ",
                // ". The scaling row gives "auto", "sharp", "smooth" or "nearest".
                values += (i == 0 ? "" : i + 1 == row.Values.size() ? " or " : ", ") + TomlString(row.Values[i]);
            }
            return values;
        }
        case SettingRow::Number:
            return "a whole number from " + std::to_string(row.Min) + " to " + std::to_string(row.Max);
        case SettingRow::Text:
            // The driver names are asked of SDL each time this message is made, so they match what
            // the reader accepted.
            return "\"auto\" or the name of one of SDL's render drivers here (" + [] {
                std::string names;
                for (const std::string& name : SdlPlatform::RenderDriverNames()) {
                    names += (names.empty() ? "" : ", ") + TomlString(name);
                }
                return names;
            }() + ")";
    }
    return {};
}

// Writes the value as a TOML literal. For Choice rows it indexes Values by Get, so Get must return
// an index inside Values.
std::string CurrentText(const SettingRow& row, const Settings& settings) {
    switch (row.Type) {
        case SettingRow::Flag:
            return row.Get(settings) ? "true" : "false";
        case SettingRow::Choice:
            return TomlString(row.Values[static_cast<size_t>(row.Get(settings))]);
        case SettingRow::Number:
            return std::to_string(row.Get(settings));
        case SettingRow::Text:
            return TomlString(row.GetText(settings));
    }
    return {};
}

// ---- Reading ----

class Reader {
public:
    // Collects its findings into the SettingsRead it is given, and uses the file name only to
    // prefix messages.
    Reader(SettingsRead& read, const std::string& fileName) : read_(read), file_(fileName) {}

    void Table(const toml::table& table) {
        // Each top-level key goes to one of three places: the bindings tables, a known setting, or
        // a problem. An unknown key is skipped, and reading goes on.
        for (auto&& [key, node] : table) {
            const std::string_view name = key.str();
            if (name == KeysTable || name == PadTable) {
                Bindings(name == KeysTable, key, node);
            } else if (const SettingRow* row = SettingNamed(name)) {
                Setting(*row, node);
            } else {
                Problem(key.source(), "there is no setting " + Quoted(name) + " (the settings are " + Known() +
                                          "); it is left out");
            }
        }
    }

private:
    // Messages take the form file:line:column: text. Any problem at all clears Replaceable.
    void Problem(const toml::source_region& where, const std::string& what) {
        read_.Problems.push_back(file_ + ":" + std::to_string(where.begin.line) + ":" +
                                 std::to_string(where.begin.column) + ": " + what);
        read_.Replaceable = false;
    }

    static std::string Known() {
        std::string known;
        // The trailing ", " after the last row leads straight into the two table names.
        for (const SettingRow& row : SettingRows()) known += std::string(row.Name) + ", ";
        return known + "[" + std::string(KeysTable) + "] and [" + std::string(PadTable) + "]";
    }

    // A rejected value leaves what was already in settings, which is the default from Settings().
    // The message then quotes that value through CurrentText.
    void Setting(const SettingRow& row, const toml::node& node) {
        Settings& settings = read_.Values;
        bool taken = false;
        switch (row.Type) {
            case SettingRow::Flag:
                if (const auto* flag = node.as_boolean()) {
                    row.Set(settings, flag->get() ? 1 : 0);
                    taken = true;
                }
                break;
            case SettingRow::Choice:
                if (const auto* text = node.as_string()) {
                    const auto found = std::find(row.Values.begin(), row.Values.end(), text->get());
                    if (found != row.Values.end()) {
                        row.Set(settings, static_cast<int>(found - row.Values.begin()));
                        taken = true;
                    }
                }
                break;
            case SettingRow::Number:
                if (const auto* number = node.as_integer()) {
                    // The range is checked on the 64-bit value before it is narrowed, so a value
                    // like 2^32 + 80 is rejected instead of wrapping to 80.
                    if (number->get() >= row.Min && number->get() <= row.Max) {
                        row.Set(settings, static_cast<int>(number->get()));
                        taken = true;
                    }
                }
                break;
            case SettingRow::Text:
                if (const auto* text = node.as_string()) {
                    const std::vector<std::string> drivers = SdlPlatform::RenderDriverNames();
                    // Only "auto" or a name SDL lists right now is accepted. The row's setter then
                    // stores "auto" as an empty name.
                    if (text->get() == "auto" ||
                        std::find(drivers.begin(), drivers.end(), text->get()) != drivers.end()) {
                        row.SetText(settings, text->get());
                        taken = true;
                    }
                }
                break;
        }
        if (!taken) {
            Problem(node.source(), std::string(row.Name) + " takes " + ValuesOf(row) + ", not " + Describe(node) +
                                       "; it is " + CurrentText(row, settings));
        }
    }

    void Bindings(bool keys, const toml::key& tableKey, const toml::node& node) {
        const std::string tableName(tableKey.str());
        const auto* table = node.as_table();
        // If [keys] or [pad] is not a table, the whole table is left out and every action keeps
        // its binding. An unknown action inside the table is skipped on its own.
        if (!table) {
            Problem(node.source(), tableName + " is a table of the actions (such as [" + tableName +
                                       "] with fly_left = [...]), not " + Describe(node) + "; it is left out");
            return;
        }
        for (auto&& [key, value] : *table) {
            const auto row = std::find_if(std::begin(Actions), std::end(Actions),
                                          [&](const ActionRow& r) { return r.Name == key.str(); });
            if (row == std::end(Actions)) {
                std::string known;
                for (const ActionRow& r : Actions) known += (known.empty() ? "" : ", ") + std::string(r.Name);
                Problem(key.source(), "there is no action " + tableName + "." + Quoted(key.str()) +
                                          " (the actions are " + known + "); it is left out");
                continue;
            }
            // Key names are parsed and named with the action row, because the same name can mean a
            // place or a typed key. Pad names need no row.
            if (keys) {
                Entry<KeyBinding>(*row, tableName, value, read_.Values.Controls.KeysOf(row->Id),
                                  [&](std::string_view name) { return KeyFromName(*row, name); },
                                  [&](const KeyBinding& k) { return KeyName(*row, k); }, KeysAllowed(*row));
            } else {
                Entry<PadControl>(*row, tableName, value, read_.Values.Controls.PadOf(row->Id), PadFromName,
                                  PadName, PadAllowed());
            }
        }
    }

    static std::string KeysAllowed(const ActionRow& row) {
        if (row.ByPlace) return "up to two key names by place (such as \"Left\" or \"A\"; not F1 or F12)";
        if (row.VirtualKey == 0) return "up to two key names (such as \"F11\" or \"Alt+Return\"; not F1 or F12)";
        return "up to two key names (such as \"P\" or \"Left Ctrl\"; not F1 or F12)";
    }
    static std::string PadAllowed() {
        return "up to two of SDL's names of pad buttons (such as \"a\" or \"dpleft\"; not \"guide\" or \"misc1\") or "
               "axes with a side (such as \"-leftx\" or \"+righttrigger\")";
    }

    // One entry of [keys] or [pad]: a list of up to two names (or one name alone), each of them right, or the
    // entry keeps its default.
    template <class T, class Parse, class Name>
    void Entry(const ActionRow& row, const std::string& tableName, const toml::node& node, UpToTwo<T>& target,
               Parse parse, Name name, const std::string& allowed) {
        // The names are read into a local list and assigned all at once, so a list with any bad
        // name leaves the target exactly as it was.
        UpToTwo<T> read;
        const auto take = [&](const toml::node& item) {
            const auto* text = item.as_string();
            if (!text) return false;
            const std::optional<T> parsed = parse(text->get());
            // The comma expression adds the parsed value and then yields true. A name that does
            // not parse, or a third one, yields false.
            return parsed && read.Count < UpToTwo<T>::Capacity && (read.Add(*parsed), true);
        };
        bool good = true;
        const toml::node* bad = &node;
        if (const auto* list = node.as_array()) {
            // A list longer than the capacity fails without any of its items being read. bad still
            // points at the list, so the message says, for example, "a list of 3".
            if (list->size() > static_cast<size_t>(UpToTwo<T>::Capacity)) good = false;
            for (size_t i = 0; good && i < list->size(); ++i) {
                if (!take(*list->get(i))) {
                    good = false;
                    bad = list->get(i);
                }
            }
        } else {
            // A single string is taken as a list of one.
            good = take(node);
        }
        if (good) {
            target = read;
            return;
        }
        const std::string what = bad == &node && node.is_array() ? "a list of " + std::to_string(node.as_array()->size())
                                                                 : Describe(*bad);
        // The message ends with the binding that stays, in the file's own list form.
        Problem(bad->source(), tableName + "." + std::string(row.Name) + " takes " + allowed + ", not " + what +
                                   "; it is " + TomlList(target, name));
    }

    SettingsRead& read_;
    std::string file_;
};

// Turns an errno value into its standard text.
std::string SystemSays(int error) { return std::generic_category().message(error); }

}  // namespace

// Defaults come only from the rows, so a field no row covers keeps whatever its own initialiser
// gives it.
Settings::Settings() {
    for (const SettingRow& row : SettingRows()) {
        if (row.Type == SettingRow::Text) {
            row.SetText(*this, "auto");
        } else {
            row.Set(*this, row.Default);
        }
    }
}

// Equality covers the fields the rows reach plus Controls; nothing else in Settings takes part.
bool Settings::operator==(const Settings& other) const {
    for (const SettingRow& row : SettingRows()) {
        if (row.Type == SettingRow::Text ? row.GetText(*this) != row.GetText(other)
                                         : row.Get(*this) != row.Get(other)) {
            return false;
        }
    }
    return Controls == other.Controls;
}

std::span<const SettingRow> SettingRows() { return Rows; }

// A linear search of the few rows; the first row with the name wins.
const SettingRow* SettingNamed(std::string_view name) {
    for (const SettingRow& row : Rows) {
        if (row.Name == name) return &row;
    }
    return nullptr;
}

std::string ShownValue(const SettingRow& row, const Settings& settings) {
    switch (row.Type) {
        case SettingRow::Flag:
        case SettingRow::Choice:
            // Flag and Choice rows both index Shown by their value, so each of them needs a Shown
            // entry for every value Get can return.
            return std::string(row.Shown[static_cast<size_t>(row.Get(settings))]);
        case SettingRow::Number:
            return std::to_string(row.Get(settings)) + " %";
        case SettingRow::Text:
            return row.GetText(settings);
    }
    return {};
}

std::string SettingsText(const Settings& settings) {
    std::string text =
        "# Sj\xC3\xB8slag's settings. The game's options screen (F1, or the Guide button of a pad) writes this file\n"
        "# whenever a setting is changed there; it may be edited by hand as well, while the game is not running.\n"
        "# An entry that is left out, or that the game cannot use, takes its default. See sjoslag(6).\n";
    // One commented entry per row, then [keys] and [pad], with every action written out whether or
    // not it differs from its default. The result can be read back by ReadSettingsText.
    for (const SettingRow& row : Rows) {
        text += "\n# " + std::string(row.Comment) + "\n" + std::string(row.Name) + " = " + CurrentText(row, settings) +
                "\n";
    }
    text +=
        "\n# The keys of each action. F1 (the options screen) and F12 (a screenshot) keep their own use. A key bound\n"
        "# to an action no longer opens the console with R and J, but still types its letter there.\n"
        "[keys]\n";
    for (const ActionRow& row : Actions) {
        text += "# " + KeysComment(row) + "\n" + std::string(row.Name) + " = " +
                TomlList(settings.Controls.KeysOf(row.Id), [&](const KeyBinding& k) { return KeyName(row, k); }) +
                "\n";
    }
    text +=
        "\n# The gamepad's buttons and axes of each action, by the names of SDL's gamepad mappings: the buttons a, b,\n"
        "# x, y, back, start, leftshoulder, rightshoulder, leftstick, rightstick, dpup, dpdown, dpleft, dpright,\n"
        "# paddle1 to paddle4 and touchpad; the axes leftx, lefty, rightx, righty, lefttrigger and righttrigger,\n"
        "# with \"-\" (left, up) or \"+\" (right, down, a trigger pulled) in front. The Guide button opens the options\n"
        "# screen, and so does Start held for a second; misc1 (a Share button) takes a screenshot.\n"
        "[pad]\n";
    for (const ActionRow& row : Actions) {
        text += "# " + std::string(row.Label) + ": up to two buttons or axes.\n" + std::string(row.Name) + " = " +
                TomlList(settings.Controls.PadOf(row.Id), PadName) + "\n";
    }
    return text;
}

SettingsRead ReadSettingsText(std::string_view text, const std::string& fileName) {
    SettingsRead read;
    // The text is treated as found even when empty: an empty file is reported, but Replaceable
    // keeps its initial value, so it is not treated like a broken file.
    read.Found = true;
    if (text.empty()) {
        read.Problems.push_back(fileName + " is empty; the game plays with the default settings");
        return read;
    }
    toml::table table;
    try {
        // The file name is passed as the source path, so the positions in a parse error belong to
        // this file.
        table = toml::parse(text, std::string_view(fileName));
    } catch (const toml::parse_error& error) {
        const toml::source_position where = error.source().begin;
        read.Problems.push_back(fileName + ":" + std::to_string(where.line) + ":" + std::to_string(where.column) +
                                ": " + OneLine(error.description()) +
                                "; the game plays with the default settings and leaves the file as it is");
        // If the file does not parse, it is kept as it is and every setting takes its default.
        read.Replaceable = false;
        return read;
    }
    Reader(read, fileName).Table(table);
    return read;
}

// Returns quietly with nothing found when the file does not exist. Any other failure to stat, a
// folder, a special file, an oversized file or a read error marks the result found but not
// replaceable.
SettingsRead ReadSettings(const std::filesystem::path& file) {
    const std::string name = file.string();
    SettingsRead read;
    const auto unusable = [&](const std::string& why) {
        read.Found = true;
        read.Replaceable = false;
        read.Problems.push_back(why + "; the game plays with the default settings");
        return read;
    };
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (error && error != std::errc::no_such_file_or_directory) return unusable("cannot read " + name + ": " + error.message());
    if (!std::filesystem::exists(status)) return read;
    if (std::filesystem::is_directory(status)) return unusable(name + " is a folder, not a settings file");
    if (!std::filesystem::is_regular_file(status)) return unusable(name + " is not a file of settings");
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return unusable("cannot read " + name + ": " + error.message());
    if (size > SettingsFileLimit) {
        return unusable(name + " is larger than 1 MB (" + std::to_string(size) + " bytes), too large for settings");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return unusable("cannot read " + name + ": " + SystemSays(errno));
    // The buffer is sized from file_size. gcount trims it when fewer bytes arrive, and only bad(),
    // not a short read, counts as a failure.
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // A file that changed size while it was read is read as far as it went.
    text.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) return unusable("cannot read " + name + ": " + SystemSays(errno));
    return ReadSettingsText(text, name);
}

// Stays empty when there is no config folder. ReplaceFile then reports that there is nowhere to
// save.
std::filesystem::path DefaultSettingsFile() {
    const std::filesystem::path folder = PlayerConfigFolder();
    return folder.empty() ? folder : folder / "settings.toml";
}

// Returns nothing on success, or else a message. The order is: write a temporary file, fsync it,
// close it, call beforeRename, rename it over the target, then fsync the folder.
std::optional<std::string> ReplaceFile(const std::filesystem::path& file, std::string_view text,
                                       const std::function<void()>& beforeRename) {
    const std::string name = file.string();
    const auto failed = [&](const std::string& why) {
        return std::optional<std::string>("cannot save the settings in " + name + ": " + why);
    };
    if (file.empty()) return failed("there is no folder for them (neither XDG_CONFIG_HOME nor HOME is set)");
    // A bare file name is saved in the current folder.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return failed(error.message());

    // A new file beside the old one, so that the rename stays on one file system and is atomic.
    std::string temporary = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    // mkstemp fills in the XXXXXX and opens a new file, so "settings.toml" becomes
    // ".settings.toml.XXXXXX" with a unique suffix.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return failed(SystemSays(errno));
    struct stat old {};
    // If there is no old file, the temporary keeps the mode mkstemp gave it.
    if (stat(file.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);  // the old file's permissions stay
    const auto abandon = [&](int why) {
        close(fd);
        unlink(temporary.c_str());
        return failed(SystemSays(why));
    };
    // A write interrupted by a signal is retried. A write that returns 0 is reported as ENOSPC so
    // the loop cannot spin forever.
    for (size_t written = 0; written < text.size();) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return abandon(n < 0 ? errno : ENOSPC);
        written += static_cast<size_t>(n);
    }
    // The new contents reach the disk before the rename can make them the file, so a crash leaves
    // either the old file or the new one.
    if (fsync(fd) != 0) return abandon(errno);
    // close can report a write that failed late; the temporary file is then removed, and the
    // target stays untouched.
    if (close(fd) != 0) {
        const int why = errno;
        unlink(temporary.c_str());
        return failed(SystemSays(why));
    }
    // Runs once the temporary file is complete and closed, just before it replaces the old file.
    if (beforeRename) beforeRename();
    if (rename(temporary.c_str(), file.c_str()) != 0) {
        const int why = errno;
        unlink(temporary.c_str());
        return failed(SystemSays(why));
    }
    // The rename itself reaches the disk with the folder.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // If the folder cannot be opened or synced, that is ignored: the rename has already taken
    // effect.
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return std::nullopt;
}

// Builds the full text from settings and replaces the file atomically, with no hook before the
// rename.
std::optional<std::string> WriteSettings(const std::filesystem::path& file, const Settings& settings) {
    return ReplaceFile(file, SettingsText(settings));
}

}  // namespace sjoslag
