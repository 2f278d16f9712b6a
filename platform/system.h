// SPDX-License-Identifier: MIT
// What differs from one operating system to another, as plain calls: files, folders, the command line, errors.
//
// platform/system_posix.cpp and platform/system_windows.cpp hold the two sides; the build compiles the one for the
// system it builds for. Paths cross into C libraries as UTF-8 (Utf8), whatever the system's own encoding.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sjoslag::os {

// A path as UTF-8 text, for SDL, libpng and messages; and a path from UTF-8 text (the command line).
std::string Utf8(const std::filesystem::path& path);
std::filesystem::path PathFromUtf8(std::string_view text);

// Opens a file for reading in binary, not inherited by programs the game starts. Returns the descriptor, or -1
// with errno set (EISDIR for a folder). Without waitForWriter, opening a FIFO returns at once.
int OpenForReading(const std::filesystem::path& file, bool waitForWriter = true);

// Creates the file for reading and writing in binary only if no file of that name exists, readable by all and
// writable by the player. Returns the descriptor, or -1 with errno set (EEXIST when the name is taken).
int CreateExclusively(const std::filesystem::path& file);

// Creates a new file whose name is the pattern's followed by a unique part and the suffix; private to the player
// when asked, else with the permissions a new file gets. Returns the descriptor and sets made, or -1 with errno.
int CreateUnique(const std::filesystem::path& pattern, std::string_view suffix, bool privateToPlayer,
                 std::filesystem::path& made);

// Creates a file without a name in the folder, for reading and writing by us alone, gone when it is closed (or
// the program ends): a nameless file where the file system has them, else a unique name removed at once (POSIX)
// or a file Windows deletes when it is closed. Returns the descriptor, or -1 with errno set.
int CreateNamelessFile(const std::filesystem::path& folder);

// What a path names, or an open file is, as far as the game cares.
enum class FileKind { File, Folder, Fifo, Socket, Device, Other };
struct FileStatus {
    FileKind kind = FileKind::Other;
    uint64_t size = 0;  // a file's length in bytes
    // Which file it is: two statuses with the same volume and index are of one file. A volume of 0 is one the
    // system could not name (Wine, for a file renamed since it was opened): the index alone tells the file then.
    uint64_t volume = 0, index = 0;
    uint64_t links = 0;  // the names the file has in folders: none once it was removed
};
// Returns false with errno set when the path names nothing (ENOENT) or cannot be asked about.
bool Status(const std::filesystem::path& path, FileStatus& status);
bool Status(int fd, FileStatus& status);

// Whether the open file is the file the path names: not once the path was removed, with its folder or alone, nor
// when it names another file since. (Windows may keep the name of a file removed while open until its last handle
// closes, but then no one can open it by that name, and asking the path fails.)
inline bool IsFileAt(int fd, const std::filesystem::path& path) {
    FileStatus open, there;
    return Status(fd, open) && open.links > 0 && Status(path, there) && there.index == open.index &&
           (there.volume == open.volume || there.volume == 0 || open.volume == 0);
}

// The longest name a file in the folder may have, in the path's own characters (bytes of UTF-8 on POSIX, UTF-16
// units on Windows).
size_t LongestName(const std::filesystem::path& folder);

// Reads up to `count` bytes from `offset` of the open file. Returns the bytes read (0 at its end), or -1 with errno
// set. Where the system has no such call (Windows) the file's position moves.
int64_t ReadAt(int fd, void* buffer, size_t count, uint64_t offset);

// Cuts the open file to `bytes`. Returns false with errno set.
bool Truncate(int fd, uint64_t bytes);

// The system's temporary folder: TMPDIR or /tmp on POSIX, GetTempPath (TMP, TEMP, the profile's) on Windows.
// Throws PlatformError naming the folder and where its name came from when it is not there.
std::filesystem::path TemporaryFolder();

// The player's folder for the game's own files (settings, pad mappings): $XDG_CONFIG_HOME/sjoslag or
// ~/.config/sjoslag on POSIX, %APPDATA%\Sjøslag on Windows. Empty when there is no such folder to name.
std::filesystem::path PlayerConfigFolder();

// Where screenshots go: $XDG_PICTURES_DIR/Sjøslag or ~/Pictures/Sjøslag on POSIX, the Sjøslag folder in the
// player's Pictures folder on Windows. Empty when there is no such folder to name.
std::filesystem::path PlayerPicturesFolder();

// The calendar time of the time zone the player lives in.
std::tm LocalTime(std::time_t when);

// Makes what was written to the open file reach the disk. Returns false with errno set.
bool FlushToDisk(int fd);

// Gives the open file the permissions of the file `like` names, where there is one (POSIX); on Windows a file
// takes its folder's, and nothing is done.
void TakePermissions(int fd, const std::filesystem::path& like);

// Renames `from` to `to` in one step, replacing the file `to` names, and makes the rename reach the disk where
// the system needs its folder flushed for that. Both lie in one folder. Returns false with errno set.
bool ReplaceWith(const std::filesystem::path& from, const std::filesystem::path& to);

// Runs the call with C's character type set to UTF-8 where the process's locale decides how text reaches the
// window system (X11 on POSIX, whose titles SDL converts by it); elsewhere (Windows, where SDL takes UTF-8) it
// just runs it.
void WithUtf8Text(const std::function<void()>& call);

// The player's file of extra gamepad mappings: ~/.config/sjoslag (or XDG_CONFIG_HOME's) on POSIX,
// %APPDATA%\Sjøslag on Windows. Empty when there is no such folder to name.
std::filesystem::path PadMappingFile();

// The display drivers SDL is to try when the player names none: only real displays, so that the game never plays
// unseen on an off-screen driver.
const char* DisplayDrivers();

// main(), first thing: makes the game's standard output and error reach the console it was started from (a
// Windows program without a console window of its own has none otherwise), and returns the command line's
// arguments after the program's name as UTF-8.
std::vector<std::string> StartProgram(int argc, char** argv);

// main(): tells the player why the game cannot go on: on standard error, and in a message box where no console
// shows standard error (a game started from Windows' Explorer).
void ReportFatalError(const std::string& message);

}  // namespace sjoslag::os
