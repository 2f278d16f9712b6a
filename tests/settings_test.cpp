// SPDX-License-Identifier: MIT
// Tests of the settings file: the table and its defaults, a round trip, every kind of bad file (one line each,
// the defaults for what is bad, the file untouched), atomic replacement cut short by a kill or a full disk, and
// the manual page naming every setting.
#include <gtest/gtest.h>

#include <SDL.h>
#ifndef _WIN32
// Processes and permissions for the tests of a reader without rights, a kill and a full disk, which Windows has
// no counterparts of here.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/settings.h"
#include "temporary_folder.h"

namespace sjoslag {
namespace {

using testing::Contents;
using testing::TemporaryFolder;
using testing::WriteFile;

// Everything set away from its default, with names that need care in the file: a quote, a backslash, a letter
// outside ASCII, a chord with Alt, a trigger.
Settings Unusual() {
    Settings s;
    s.Display.FullScreen = false;
    s.Display.Scale = Scaling::Smooth;
    s.Display.Renderer = "software";
    s.Display.Rumble = false;
    s.Speed = 65;
    Bindings& b = s.Controls;
    b.KeysOf(Action::FlyLeft) = {{SDL_SCANCODE_A}, {SDL_SCANCODE_LEFT}};
    b.KeysOf(Action::FlyUp) = {{SDL_SCANCODE_APOSTROPHE}};
    b.KeysOf(Action::Bomb) = {{'"'}, {'\\'}};
    b.KeysOf(Action::Laser) = {{0xF8}};  // ø
    b.KeysOf(Action::Pause) = {};
    b.KeysOf(Action::FullScreen) = {{SDLK_F11}, {SDLK_RETURN, true}};
    b.PadOf(Action::FlyLeft) = {pad::Button(SDL_CONTROLLER_BUTTON_X)};
    b.PadOf(Action::Laser) = {pad::Plus(SDL_CONTROLLER_AXIS_TRIGGERLEFT), pad::Minus(SDL_CONTROLLER_AXIS_RIGHTY)};
    b.PadOf(Action::Quit) = {};
    return s;
}

TEST(SettingsTest, TheDefaultsAreTheTablesAndTheGamesOwnKeys) {
    const Settings defaults;
    const SdlSettings display;  // what the window starts with where no settings are given
    EXPECT_EQ(defaults.Display.FullScreen, display.FullScreen);
    EXPECT_EQ(defaults.Display.Scale, display.Scale);
    EXPECT_EQ(defaults.Display.Renderer, display.Renderer);
    EXPECT_EQ(defaults.Display.Rumble, display.Rumble);
    EXPECT_EQ(defaults.Speed, 100);
    for (const SettingRow& row : SettingRows()) {
        SCOPED_TRACE(row.Name);
        if (row.Type != SettingRow::Text) {
            EXPECT_EQ(row.Get(defaults), row.Default);
        }
        EXPECT_FALSE(row.Comment.empty());
        EXPECT_EQ(row.Comment.find('\n'), std::string_view::npos);
        EXPECT_EQ(row.Page == OptionsPage::None, row.Label.empty());
    }
    // The default text reads back as the defaults, without a word.
    const SettingsRead read = ReadSettingsText(SettingsText(defaults), "settings.toml");
    EXPECT_TRUE(read.Problems.empty());
    EXPECT_EQ(read.Values, defaults);
}

TEST(SettingsTest, EveryEntryOfTheFileHasItsOneLineComment) {
    const std::string text = SettingsText(Settings());
    std::vector<std::string> lines;
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
    }
    int entries = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty() || lines[i][0] == '#' || lines[i][0] == '[') continue;
        ++entries;
        ASSERT_GT(i, 0u);
        EXPECT_EQ(lines[i - 1].rfind("# ", 0), 0u) << lines[i] << " has no comment above it";
    }
    EXPECT_EQ(entries, static_cast<int>(SettingRows().size()) + 2 * ActionCount);
}

TEST(SettingsTest, WrittenAndReadBackTheSettingsAreTheSame) {
    TemporaryFolder folder("settings");
    const std::filesystem::path file = folder / "deeper" / "settings.toml";  // the folder is made as needed
    const Settings written = Unusual();
    ASSERT_EQ(WriteSettings(file, written), std::nullopt);
    const SettingsRead read = ReadSettings(file);
    EXPECT_TRUE(read.Found);
    EXPECT_TRUE(read.Problems.empty()) << read.Problems.front();
    EXPECT_TRUE(read.Replaceable);
    EXPECT_EQ(read.Values, written);
    // Written again, the text is the same: nothing drifts from one save to the next.
    EXPECT_EQ(Contents(file), SettingsText(read.Values));
    // Nothing but the file is left in its folder.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(file.parent_path()), std::filesystem::directory_iterator()),
        1);
}

TEST(SettingsTest, AMissingFileGivesTheDefaultsSilentlyAndMayBeWritten) {
    TemporaryFolder folder("settings");
    const SettingsRead read = ReadSettings(folder / "settings.toml");
    EXPECT_FALSE(read.Found);
    EXPECT_TRUE(read.Problems.empty());
    EXPECT_TRUE(read.Replaceable);
    EXPECT_EQ(read.Values, Settings());
}

// ---------------------------------------------------------------------------------------------------------------
// Bad files

struct BadFile {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;  // makes the file (or whatever lies at its path)
    std::string line;  // the one line, with FILE for the file's name; a prefix where it ends in "..."
    bool replaceable;  // whether the options screen may still write over it
    std::function<void(const Settings&)> check;  // what was used; everything else is at its default
};

void Text(const std::filesystem::path& file, const std::string& text) { WriteFile(file, text); }

bool Defaults(const Settings& s) { return s == Settings(); }

// clang-format off
const BadFile BadFiles[] = {
    {"SyntaxError", [](auto& f) { Text(f, "rumble = false\nspeed = \n"); },
     "FILE:2:9: ...; the game plays with the default settings and leaves the file as it is", false,
     [](const Settings& s) { EXPECT_TRUE(Defaults(s)); }},
    {"NotUtf8", [](auto& f) { Text(f, "renderer = \"\xFF\"\n"); }, "FILE:1:...", false,
     [](const Settings& s) { EXPECT_TRUE(Defaults(s)); }},
    // Three that toml++ 3.3 takes to places it holds unreachable (platform/settings.cpp says more).
    {"ALetterOutsideAsciiForAValue", [](auto& f) { Text(f, "speed = \xC2\xA7\n"); },
     "FILE:1:9: Error while parsing value: could not determine value type; the game plays with the default "
     "settings and leaves the file as it is",
     false, [](const Settings& s) { EXPECT_TRUE(Defaults(s)); }},
    {"ALetterOutsideAsciiForATable", [](auto& f) { Text(f, "[\xC3\xB8]\n"); }, "FILE:1:2: ...", false,
     [](const Settings& s) { EXPECT_TRUE(Defaults(s)); }},
    {"ATableWithoutAName", [](auto& f) { Text(f, "[=]\n"); }, "FILE:1:2: ...", false,
     [](const Settings& s) { EXPECT_TRUE(Defaults(s)); }},
    {"WrongType", [](auto& f) { Text(f, "speed = \"fast\"\nrumble = false\n"); },
     "FILE:1:9: speed takes a whole number from 50 to 100, not \"fast\"; it is 100", false,
     [](const Settings& s) {
         EXPECT_EQ(s.Speed, 100);
         EXPECT_FALSE(s.Display.Rumble);
     }},
    {"FlagAsText", [](auto& f) { Text(f, "fullscreen = \"no\"\nspeed = 70\n"); },
     "FILE:1:14: fullscreen takes true or false, not \"no\"; it is true", false,
     [](const Settings& s) {
         EXPECT_TRUE(s.Display.FullScreen);
         EXPECT_EQ(s.Speed, 70);
     }},
    {"OutOfRange", [](auto& f) { Text(f, "speed = 120\nfullscreen = false\n"); },
     "FILE:1:9: speed takes a whole number from 50 to 100, not 120; it is 100", false,
     [](const Settings& s) {
         EXPECT_EQ(s.Speed, 100);
         EXPECT_FALSE(s.Display.FullScreen);
     }},
    {"UnknownChoice", [](auto& f) { Text(f, "scaling = \"blurry\"\n"); },
     "FILE:1:11: scaling takes \"auto\", \"sharp\", \"smooth\" or \"nearest\", not \"blurry\"; it is \"auto\"", false,
     [](const Settings& s) { EXPECT_TRUE(Defaults(s)); }},
    {"UnknownRenderer", [](auto& f) { Text(f, "renderer = \"glide\"\n"); },
     "FILE:1:12: renderer takes \"auto\" or the name of one of SDL's render drivers here (...", false,
     [](const Settings& s) { EXPECT_TRUE(Defaults(s)); }},
    {"UnknownKey", [](auto& f) { Text(f, "fulscreen = false\nspeed = 60\n"); },
     "FILE:1:1: there is no setting \"fulscreen\" (the settings are fullscreen, scaling, renderer, rumble, speed, "
     "[keys] and [pad]); it is left out",
     false, [](const Settings& s) { EXPECT_EQ(s.Speed, 60); }},
    {"UnknownAction", [](auto& f) { Text(f, "[keys]\nfly_sideways = [\"A\"]\nbomb = [\"B\"]\n"); },
     "FILE:2:1: there is no action keys.\"fly_sideways\" (the actions are fly_left, fly_right, fly_up, fly_down, "
     "bomb, laser, pause, new_game, quit, full_screen); it is left out",
     false, [](const Settings& s) { EXPECT_EQ(s.Controls.KeysOf(Action::Bomb), (UpToTwo<KeyBinding>{{'b'}})); }},
    {"UnknownKeyName", [](auto& f) { Text(f, "[keys]\nfly_left = [\"Foo\"]\nfly_right = [\"D\"]\n"); },
     "FILE:2:13: keys.fly_left takes up to two key names by place (such as \"Left\" or \"A\"; not F1 or F12), not "
     "\"Foo\"; it is [\"Left\"]",
     false,
     [](const Settings& s) {
         EXPECT_EQ(s.Controls.KeysOf(Action::FlyLeft), (UpToTwo<KeyBinding>{{SDL_SCANCODE_LEFT}}));
         EXPECT_EQ(s.Controls.KeysOf(Action::FlyRight), (UpToTwo<KeyBinding>{{SDL_SCANCODE_D}}));
     }},
    {"ThreeKeys", [](auto& f) { Text(f, "[keys]\npause = [\"P\", \"Q\", \"Pause\"]\n"); },
     "FILE:2:9: keys.pause takes up to two key names (such as \"P\" or \"Left Ctrl\"; not F1 or F12), not a list of "
     "3; it is [\"P\"]",
     false, [](const Settings& s) { EXPECT_TRUE(Defaults(s)); }},
    {"TheOptionsKey", [](auto& f) { Text(f, "[keys]\nquit = [\"F1\"]\n"); }, "FILE:2:9: keys.quit takes ...", false,
     [](const Settings& s) { EXPECT_TRUE(Defaults(s)); }},
    {"AltOnAGameKey", [](auto& f) { Text(f, "[keys]\nbomb = [\"Alt+X\"]\n"); }, "FILE:2:9: keys.bomb takes ...",
     false, [](const Settings& s) { EXPECT_TRUE(Defaults(s)); }},
    {"KeysNotATable", [](auto& f) { Text(f, "keys = 3\n"); },
     "FILE:1:8: keys is a table of the actions (such as [keys] with fly_left = [...]), not 3; it is left out", false,
     [](const Settings& s) { EXPECT_TRUE(Defaults(s)); }},
    {"UnknownPadName", [](auto& f) { Text(f, "[pad]\nbomb = [\"z\"]\n"); }, "FILE:2:9: pad.bomb takes ...", false,
     [](const Settings& s) { EXPECT_TRUE(Defaults(s)); }},
    {"TriggerPushedUp", [](auto& f) { Text(f, "[pad]\nlaser = [\"-righttrigger\"]\n"); },
     "FILE:2:10: pad.laser takes ...", false, [](const Settings& s) { EXPECT_TRUE(Defaults(s)); }},
    {"TheGuideButton", [](auto& f) { Text(f, "[pad]\npause = [\"guide\"]\n"); }, "FILE:2:10: pad.pause takes ...",
     false, [](const Settings& s) { EXPECT_TRUE(Defaults(s)); }},
    {"AFolder", [](auto& f) { std::filesystem::create_directory(f); },
     "FILE is a folder, not a settings file; the game plays with the default settings", false,
     [](const Settings& s) { EXPECT_TRUE(Defaults(s)); }},
#ifndef _WIN32
    {"Unreadable",
     [](auto& f) {
         Text(f, "speed = 60\n");
         std::filesystem::permissions(f, std::filesystem::perms::none);
     },
     "cannot read FILE: Permission denied; the game plays with the default settings", false,
     [](const Settings& s) { EXPECT_TRUE(Defaults(s)); }},
#endif
    {"OverOneMegabyte", [](auto& f) { Text(f, "speed = 60\n" + std::string(1024 * 1024, '#')); },
     "FILE is larger than 1 MB (1048587 bytes), too large for settings; the game plays with the default settings",
     false, [](const Settings& s) { EXPECT_TRUE(Defaults(s)); }},
    {"Empty", [](auto& f) { Text(f, ""); }, "FILE is empty; the game plays with the default settings", true,
     [](const Settings& s) { EXPECT_TRUE(Defaults(s)); }},
};
// clang-format on

#ifndef _WIN32
// What reading the file gives a user without rights to it, for a test run by root: read in a child process that
// has become the user nobody, and told back through a pipe (the problems, then whether it may be replaced).
SettingsRead ReadAsNobody(const std::filesystem::path& file) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
        const SettingsRead read = ReadSettings(file);
        std::string told;
        for (const std::string& line : read.Problems) told += line + "\n";
        told += read.Replaceable ? "replaceable" : "kept";
        if (write(pipeEnds[1], told.data(), told.size()) != static_cast<ssize_t>(told.size())) _exit(1);
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string told;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) told.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    SettingsRead read;
    read.Found = true;
    size_t start = 0;
    for (size_t end; (end = told.find('\n', start)) != std::string::npos; start = end + 1) {
        read.Problems.push_back(told.substr(start, end - start));
    }
    read.Replaceable = told.substr(start) == "replaceable";
    return read;
}

// Reads the file as a player would: root reads whatever the permissions say, so the unreadable file is read as
// nobody.
SettingsRead ReadAsAPlayer(const std::filesystem::path& file, std::string_view test) {
    return access(file.c_str(), R_OK) == 0 && test == "Unreadable" ? ReadAsNobody(file) : ReadSettings(file);
}
#else
SettingsRead ReadAsAPlayer(const std::filesystem::path& file, std::string_view) { return ReadSettings(file); }
#endif

class BadSettingsFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadSettingsFile, GivesOneLineTheDefaultsForWhatIsBadAndLeavesTheFileAsItWas) {
    const BadFile& c = GetParam();
    TemporaryFolder folder("settings");
    const std::filesystem::path file = folder / "settings.toml";
    c.make(file);
    std::error_code ignored;
    const bool isFile = std::filesystem::is_regular_file(file, ignored);
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all, ignored);
    const auto bytesBefore = isFile ? std::filesystem::file_size(file) : 0;
    const auto writtenBefore = std::filesystem::last_write_time(file);

    const SettingsRead read = ReadAsAPlayer(file, c.name);

    ASSERT_EQ(read.Problems.size(), 1u);
    std::string expected = c.line;
    expected.replace(expected.find("FILE"), 4, file.string());
    const std::string& line = read.Problems.front();
    EXPECT_EQ(line.find('\n'), std::string::npos);
    if (expected.ends_with("...")) {
        expected.resize(expected.size() - 3);
        EXPECT_EQ(line.rfind(expected, 0), 0u) << line;
    } else if (const size_t gap = expected.find("..."); gap != std::string::npos) {
        EXPECT_EQ(line.rfind(expected.substr(0, gap), 0), 0u) << line;
        EXPECT_TRUE(line.ends_with(expected.substr(gap + 3))) << line;
    } else {
        EXPECT_EQ(line, expected);
    }
    EXPECT_TRUE(read.Found);
    EXPECT_EQ(read.Replaceable, c.replaceable);
    c.check(read.Values);

    // Read, the file is just as it was: the same bytes, never written.
    EXPECT_EQ(std::filesystem::last_write_time(file), writtenBefore);
    EXPECT_EQ(std::filesystem::is_regular_file(file, ignored), isFile);
    if (isFile) {
        EXPECT_EQ(std::filesystem::file_size(file), bytesBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, BadSettingsFile, ::testing::ValuesIn(BadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// Replacing the file

#ifndef _WIN32
// Runs the action in a child process and returns how it ended (waitpid's status).
int InAChild(const std::function<int()>& action) {
    const pid_t child = fork();
    if (child == 0) _exit(action());
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(SettingsTest, AWriteKilledBeforeItsRenameLeavesTheOldFileWhole) {
    TemporaryFolder folder("settings");
    const std::filesystem::path file = folder / "settings.toml";
    Settings old;
    old.Speed = 80;
    ASSERT_EQ(WriteSettings(file, old), std::nullopt);
    const std::string before = Contents(file);

    const int status = InAChild([&] {
        ReplaceFile(file, SettingsText(Unusual()), [] { raise(SIGKILL); });
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(Contents(file), before);
    EXPECT_EQ(ReadSettings(file).Values, old);
}

TEST(SettingsTest, AFullDiskLeavesTheOldFileWholeAndNoTemporaryFileBehind) {
    TemporaryFolder folder("settings");
    const std::filesystem::path file = folder / "settings.toml";
    Settings old;
    old.Speed = 80;
    ASSERT_EQ(WriteSettings(file, old), std::nullopt);
    const std::string before = Contents(file);

    // The child may write no more than 100 bytes to a file: the disk is full after them.
    const int status = InAChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
        const std::optional<std::string> problem = WriteSettings(file, Unusual());
        if (!problem) return 1;
        return problem->rfind("cannot save the settings in " + file.string() + ": ", 0) == 0 ? 0 : 2;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Contents(file), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()),
              1);
}

TEST(SettingsTest, AReplacedFileKeepsItsPermissions) {
    TemporaryFolder folder("settings");
    const std::filesystem::path file = folder / "settings.toml";
    WriteFile(file, "speed = 60\n");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    ASSERT_EQ(WriteSettings(file, Settings()), std::nullopt);
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read);
}

#endif

TEST(SettingsTest, AFileThatCannotBeSavedSaysWhereAndWhy) {
    TemporaryFolder folder("settings");
    // Its folder would have to be made inside a file.
    WriteFile(folder / "plain", "");
    const std::optional<std::string> problem = WriteSettings(folder / "plain" / "settings.toml", Settings());
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->rfind("cannot save the settings in " + (folder / "plain" / "settings.toml").string() + ": ", 0),
              0u)
        << *problem;
    EXPECT_EQ(WriteSettings({}, Settings()),
              "cannot save the settings in : there is no folder for them (neither XDG_CONFIG_HOME nor HOME is set)");
}

// ---------------------------------------------------------------------------------------------------------------
// The command line over the file

TEST(SettingsTest, TheCommandLineChoosesForTheRunAndLeavesTheRestToTheFile) {
    SettingsRead read = ReadSettingsText("fullscreen = true\nspeed = 60\nrumble = false\n", "settings.toml");
    ASSERT_TRUE(read.Problems.empty());
    const std::vector<const char*> line{"--window", "--speed", "90", "--scaling", "nearest"};
    Settings run = read.Values;
    ParseCommandLine(line).Chosen.ApplyTo(run);
    EXPECT_FALSE(run.Display.FullScreen);
    EXPECT_EQ(run.Speed, 90);
    EXPECT_EQ(run.Display.Scale, Scaling::Nearest);
    EXPECT_FALSE(run.Display.Rumble);             // the file's, where the command line says nothing
    EXPECT_TRUE(read.Values.Display.FullScreen);  // what would be saved is still the file's
}

// ---------------------------------------------------------------------------------------------------------------
// The manual page

TEST(SettingsTest, TheManualPageNamesEverySettingAndEveryAction) {
    const std::string page = Contents(std::filesystem::path(SJOSLAG_SOURCE_DIR) / "dist" / "sjoslag.6");
    ASSERT_FALSE(page.empty());
    // A name counts where it stands as a word of its own, not inside another (rumble in \-\-no\-rumble).
    const auto named = [&](std::string_view name) {
        const auto wordy = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; };
        for (size_t at = page.find(name); at != std::string::npos; at = page.find(name, at + 1)) {
            const bool startsWord = at == 0 || !wordy(page[at - 1]);
            const bool endsWord = at + name.size() == page.size() || !wordy(page[at + name.size()]);
            if (startsWord && endsWord) return true;
        }
        return false;
    };
    for (const SettingRow& row : SettingRows()) EXPECT_TRUE(named(row.Name)) << row.Name;
    for (const ActionRow& row : Actions) EXPECT_TRUE(named(row.Name)) << row.Name;
    for (const char* words : {"settings.toml", "[keys]", "[pad]", "\\-\\-config", "\\-\\-speed", "F1", "F12"}) {
        EXPECT_NE(page.find(words), std::string::npos) << words;
    }
}

}  // namespace
}  // namespace sjoslag
