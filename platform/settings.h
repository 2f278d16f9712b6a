// SPDX-License-Identifier: MIT
// The player's settings: one table of them (file entry, comment, default, options-screen row), and the settings
// file that holds them, read with toml++ and written whole and atomically.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bindings.h"
#include "platform/sdl_platform.h"

namespace sjoslag {

// Game speed, in percent of the game's own 60 frames a second.
inline constexpr int SlowestSpeed = 50, FullSpeed = 100;

// Everything the player can set.
struct Settings {
    // The defaults of the table of settings and of the table of actions.
    Settings();

    SdlSettings Display;    // full screen, scaling, renderer, rumble
    int Speed = FullSpeed;  // 50 to 100
    Bindings Controls;      // the keys and pad controls of every action
    bool operator==(const Settings&) const;
};

// Where a setting shows on the options screen.
enum class OptionsPage { None, Main, Display };

// One setting: its entry in the file, the comment above it, what it takes, and its row on the options screen.
// The actions' keys and pad controls follow the table of actions (platform/bindings.h) instead.
struct SettingRow {
    enum Kind { Flag, Choice, Number, Text };

    std::string_view Name;     // the entry in the file
    std::string_view Comment;  // the one line above it: what it does and the values it takes
    Kind Type;
    std::string_view Label;  // its row on the options screen
    OptionsPage Page;
    int Default;                               // Flag (0 or 1), Choice (an index of Values), Number
    std::span<const std::string_view> Values;  // Choice: the names in the file, by index
    std::span<const std::string_view> Shown;   // Flag and Choice: the words on the options screen, by value
    int Min = 0, Max = 0, Step = 0;            // Number: the range, and the options screen's step
    int (*Get)(const Settings&) = nullptr;     // Flag, Choice and Number
    void (*Set)(Settings&, int) = nullptr;
    std::string (*GetText)(const Settings&) = nullptr;  // Text: "auto" for the default
    void (*SetText)(Settings&, const std::string&) = nullptr;
};

// The settings, in the order of the file.
std::span<const SettingRow> SettingRows();
const SettingRow* SettingNamed(std::string_view name);

// A setting's value in words, as the options screen shows it ("Full screen", "Sharp", "75 %").
std::string ShownValue(const SettingRow& row, const Settings& settings);

// The settings as the file holds them: every entry with its comment, the keys and the pad controls of every action.
std::string SettingsText(const Settings& settings);

// What reading a settings file gave.
struct SettingsRead {
    Settings Values;                    // the file's, with the default for each entry it lacks or has wrong
    std::vector<std::string> Problems;  // one line each, naming the file
    bool Found = false;                 // the file was there (a missing file is no problem: the defaults hold)
    // The file may be replaced by the options screen: it was missing, or it was read whole and every entry was
    // right. A file that could not be read, or that has a wrong entry, is kept as it is until the player mends it
    // or says to replace it.
    bool Replaceable = true;
};

// The largest settings file read; a larger one is no settings file.
inline constexpr std::uintmax_t SettingsFileLimit = 1024 * 1024;

// Reads the file. Never fails: what cannot be used is told in Problems and the defaults stand in for it. The
// file is only read.
SettingsRead ReadSettings(const std::filesystem::path& file);

// Reads the text of a settings file; `fileName` is the name the problems give.
SettingsRead ReadSettingsText(std::string_view text, const std::string& fileName);

// The settings file: `settings.toml` in the player's config folder (platform/folders.h). Empty where there is none.
std::filesystem::path DefaultSettingsFile();

// Replaces the file with the text, or leaves the old file as it was: the text goes into a new file in the same
// folder (made first where it is missing), which is flushed to the disk and then renamed over the old one.
// `beforeRename`, where given, runs between the two (a test stops the program there). Returns what went wrong,
// in one line naming the file, or nothing.
std::optional<std::string> ReplaceFile(const std::filesystem::path& file, std::string_view text,
                                       const std::function<void()>& beforeRename = {});

// The settings written to the file by ReplaceFile.
std::optional<std::string> WriteSettings(const std::filesystem::path& file, const Settings& settings);

}  // namespace sjoslag
