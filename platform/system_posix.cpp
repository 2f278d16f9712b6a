// SPDX-License-Identifier: MIT
// The operating system's side of the platform on Linux and other POSIX systems: file descriptors, TMPDIR, the
// freedesktop folders.
#include "platform/system.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/folders.h"
#include "platform/gamepads.h"
#include "platform/platform.h"

namespace sjoslag::os {

std::string Utf8(const std::filesystem::path& path) { return path.string(); }

std::filesystem::path PathFromUtf8(std::string_view text) { return std::filesystem::path(text); }

int OpenForReading(const std::filesystem::path& file, bool waitForWriter) {
    return ::open(file.c_str(), O_RDONLY | O_CLOEXEC | (waitForWriter ? 0 : O_NONBLOCK));
}

int CreateExclusively(const std::filesystem::path& file) {
    return ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

int CreateUnique(const std::filesystem::path& pattern, std::string_view suffix, bool privateToPlayer,
                 std::filesystem::path& made) {
    std::string name = pattern.string() + "XXXXXX" + std::string(suffix);
    // mkostemps creates the file exclusively, readable and writable by us alone.
    const int fd = ::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) return -1;
    if (!privateToPlayer) {
        const mode_t mask = ::umask(0);  // the permissions a new file would get, which mkostemps does not give
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    made = name;
    return fd;
}

int CreateNamelessFile(const std::filesystem::path& folder) {
#ifdef O_TMPFILE
    const int nameless = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (nameless >= 0) return nameless;
#endif
    // A file system without nameless files: a unique name, created exclusively for us alone, removed at once.
    std::filesystem::path made;
    const int fd = CreateUnique(folder / "sjoslag-picture-", ".bmp", true, made);
    if (fd < 0) return -1;
    if (::unlink(made.c_str()) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

namespace {

void Fill(const struct stat& from, FileStatus& status) {
    const mode_t mode = from.st_mode;
    status.kind = S_ISREG(mode)                      ? FileKind::File
                  : S_ISDIR(mode)                    ? FileKind::Folder
                  : S_ISFIFO(mode)                   ? FileKind::Fifo
                  : S_ISSOCK(mode)                   ? FileKind::Socket
                  : S_ISCHR(mode) || S_ISBLK(mode) ? FileKind::Device
                                                     : FileKind::Other;
    status.size = static_cast<uint64_t>(from.st_size);
    status.volume = static_cast<uint64_t>(from.st_dev);
    status.index = static_cast<uint64_t>(from.st_ino);
    status.links = static_cast<uint64_t>(from.st_nlink);
}

}  // namespace

bool Status(const std::filesystem::path& path, FileStatus& status) {
    struct stat got {};
    if (::stat(path.c_str(), &got) != 0) return false;
    Fill(got, status);
    return true;
}

bool Status(int fd, FileStatus& status) {
    struct stat got {};
    if (::fstat(fd, &got) != 0) return false;
    Fill(got, status);
    return true;
}

size_t LongestName(const std::filesystem::path& folder) {
    const long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<size_t>(longest) : NAME_MAX;
}

int64_t ReadAt(int fd, void* buffer, size_t count, uint64_t offset) {
    return ::pread(fd, buffer, count, static_cast<off_t>(offset));
}

bool Truncate(int fd, uint64_t bytes) { return ::ftruncate(fd, static_cast<off_t>(bytes)) == 0; }

std::filesystem::path TemporaryFolder() {
    const char* tmpdir = std::getenv("TMPDIR");
    const bool named = tmpdir && *tmpdir;
    const std::filesystem::path folder = named ? tmpdir : "/tmp";
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(folder, ec);
    if (std::filesystem::is_directory(status)) return folder;
    const std::string cause = status.type() == std::filesystem::file_type::not_found ? "there is no such folder"
                              : ec                                                   ? ec.message()
                                                                                     : "it is not a folder";
    throw PlatformError("cannot find the temporary folder " + folder.string() +
                        (named ? " (from TMPDIR)" : " (TMPDIR is not set)") + ": " + cause);
}

std::filesystem::path PlayerConfigFolder() { return ConfigFolder(SDL_getenv("XDG_CONFIG_HOME"), SDL_getenv("HOME")); }

std::filesystem::path PlayerPicturesFolder() {
    return ScreenshotFolder(SDL_getenv("XDG_PICTURES_DIR"), SDL_getenv("HOME"));
}

std::tm LocalTime(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    return local;
}

bool FlushToDisk(int fd) { return ::fsync(fd) == 0; }

void TakePermissions(int fd, const std::filesystem::path& like) {
    struct stat old {};
    if (::stat(like.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
}

bool ReplaceWith(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return false;
    // The rename itself reaches the disk with the folder.
    const std::filesystem::path folder = to.has_parent_path() ? to.parent_path() : std::filesystem::path(".");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void WithUtf8Text(const std::function<void()>& call) {
    // SDL hands a window's title to X11 as text of the process's locale, which is C (ASCII) unless a program sets
    // one: there a dash is lost and the title stays as it was. The text is UTF-8, and is said so for the call.
    const std::string locale = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C.UTF-8");
    call();
    std::setlocale(LC_CTYPE, locale.c_str());
}

std::filesystem::path PadMappingFile() {
    return sjoslag::PadMappingFile(SDL_getenv("XDG_CONFIG_HOME"), SDL_getenv("HOME"));
}

const char* DisplayDrivers() {
    // Wayland is asked only where it runs, so its probe prints nothing of its own on a machine without it.
    return SDL_getenv("WAYLAND_DISPLAY") ? "x11,wayland,KMSDRM" : "x11,KMSDRM";
}

std::vector<std::string> StartProgram(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
}

void ReportFatalError(const std::string& message) { std::fprintf(stderr, "sjoslag: %s\n", message.c_str()); }

}  // namespace sjoslag::os
