// SPDX-License-Identifier: MIT
// The operating system's side of the platform on Windows: wide-character file calls, the temporary folder, the
// player's folder under %APPDATA%, the console a GUI program borrows, and message boxes for fatal errors.
#include "platform/system.h"

// windows.h first: the headers of Windows after it build on its types.
// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
// clang-format on
#include <SDL.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <random>

#include "platform/platform.h"

namespace sjoslag::os {

namespace {

// Whether standard error reaches anything a player can read: a console, a file or a pipe.
bool errorsAreSeen = false;

bool Usable(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

std::string Utf8FromWide(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return {};
    std::string utf8(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
    utf8.pop_back();  // the terminating zero
    return utf8;
}

// The errno of the last failed call of Windows, for the causes a player can act on.
int ErrnoFromWindows() {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH: return ENOENT;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_WRITE_PROTECT: return EROFS;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        default: return EIO;
    }
}

// Opens a file as a descriptor of C's, shared as files are on POSIX systems: others may read, write, rename and
// remove it while the game holds it (a new recording takes the place of the file it replaces while open). Not
// inherited by programs the game starts. Returns -1 with errno set.
int OpenShared(const std::filesystem::path& file, DWORD access, DWORD creation, int flags) {
    const HANDLE handle = CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = ErrnoFromWindows();
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        errno = EMFILE;
    }
    return fd;
}

}  // namespace

std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

int OpenForReading(const std::filesystem::path& file, bool /*waitForWriter*/) {
    // Opening a pipe on Windows never waits for its other end.
    std::error_code ignored;
    if (std::filesystem::is_directory(file, ignored)) {
        errno = EISDIR;  // Windows would say only "permission denied"
        return -1;
    }
    return OpenShared(file, GENERIC_READ, OPEN_EXISTING, _O_RDONLY);
}

int CreateExclusively(const std::filesystem::path& file) {
    return OpenShared(file, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, _O_RDWR);
}

int CreateUnique(const std::filesystem::path& pattern, std::string_view suffix, bool /*privateToPlayer*/,
                 std::filesystem::path& made) {
    // The folders a player writes into (the profile, its temporary folder) are the player's alone already.
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::mt19937_64 draw((static_cast<uint64_t>(device()) << 32) ^ device() ^ GetCurrentProcessId());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring name = pattern.native();
        for (int i = 0; i < 6; ++i) name += static_cast<wchar_t>(Letters[draw() % (sizeof Letters - 1)]);
        name += PathFromUtf8(suffix).native();
        const int fd = CreateExclusively(name);
        if (fd >= 0) {
            made = name;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

int CreateNamelessFile(const std::filesystem::path& folder) {
    // Windows keeps no file without a name: this one has a unique name, and Windows deletes it when it is closed.
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::mt19937_64 draw((static_cast<uint64_t>(device()) << 32) ^ device() ^ GetCurrentProcessId());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring name = (folder / L"sjoslag-picture-").native();
        for (int i = 0; i < 6; ++i) name += static_cast<wchar_t>(Letters[draw() % (sizeof Letters - 1)]);
        name += L".bmp";
        const int fd = _wopen(name.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT | _O_TEMPORARY,
                              _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

namespace {

bool StatusOfHandle(HANDLE handle, FileStatus& status) {
    status = FileStatus{};
    switch (GetFileType(handle)) {
        case FILE_TYPE_CHAR: status.kind = FileKind::Device; return true;  // a console, NUL, a serial port
        case FILE_TYPE_PIPE: status.kind = FileKind::Fifo; return true;
        case FILE_TYPE_DISK: break;
        default:
            if (GetLastError() != NO_ERROR) {
                errno = ErrnoFromWindows();
                return false;
            }
            status.kind = FileKind::Other;
            return true;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        errno = ErrnoFromWindows();
        return false;
    }
    status.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::File;
    status.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // Wine answers 0 for the volume of a file renamed since its handle was opened: the index alone tells the file
    // then (see IsFileAt).
    status.volume = info.dwVolumeSerialNumber;
    status.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    status.links = info.nNumberOfLinks;
    // A file whose removal waits for its last handle to close has no name any more for anyone to open.
    FILE_STANDARD_INFO standard{};
    if (GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) && standard.DeletePending) {
        status.links = 0;
    }
    return true;
}

}  // namespace

bool Status(const std::filesystem::path& path, FileStatus& status) {
    // Asked through a handle that may read nothing but attributes, as Windows' own stat asks: it tells a device
    // (CON, NUL) and a pipe from a file, which the file's attributes alone do not. Folders open only with
    // FILE_FLAG_BACKUP_SEMANTICS.
    const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = ErrnoFromWindows();
        return false;
    }
    const bool known = StatusOfHandle(handle, status);
    const int error = errno;
    CloseHandle(handle);
    errno = error;
    return known;
}

bool Status(int fd, FileStatus& status) {
    const intptr_t handle = _get_osfhandle(fd);
    if (handle == -1) {
        errno = EBADF;
        return false;
    }
    return StatusOfHandle(reinterpret_cast<HANDLE>(handle), status);
}

size_t LongestName(const std::filesystem::path& folder) {
    // The volume's own bound (255 on NTFS and FAT's long names), asked of the folder's root.
    DWORD longest = 0;
    std::error_code ignored;
    const std::filesystem::path root = std::filesystem::absolute(folder.empty() ? "." : folder, ignored).root_path();
    if (!root.empty() && GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, &longest, nullptr, nullptr, 0) &&
        longest > 0) {
        return longest;
    }
    return 255;
}

int64_t ReadAt(int fd, void* buffer, size_t count, uint64_t offset) {
    if (_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0) return -1;
    return _read(fd, buffer, static_cast<unsigned>(std::min<size_t>(count, 1u << 30)));
}

bool Truncate(int fd, uint64_t bytes) {
    const errno_t error = _chsize_s(fd, static_cast<__int64>(bytes));
    if (error != 0) errno = error;
    return error == 0;
}

std::filesystem::path TemporaryFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH) {
        throw PlatformError("cannot find the temporary folder: Windows names none (see TMP and TEMP)");
    }
    std::filesystem::path folder(std::wstring(buffer, length));
    if (folder.has_filename() == false && folder.has_parent_path()) folder = folder.parent_path();
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(folder, ec);
    if (std::filesystem::is_directory(status)) return folder;
    const std::string cause = status.type() == std::filesystem::file_type::not_found ? "there is no such folder"
                              : ec                                                   ? ec.message()
                                                                                     : "it is not a folder";
    throw PlatformError("cannot find the temporary folder " + Utf8(folder) +
                        " (from TMP, TEMP or the profile): " + cause);
}

std::filesystem::path PlayerConfigFolder() {
    // %APPDATA%\Sjøslag\, made by SDL when it is missing.
    char* folder = SDL_GetPrefPath("", "Sj\xC3\xB8slag");
    if (!folder) return {};
    std::filesystem::path path = PathFromUtf8(folder);
    SDL_free(folder);
    if (!path.has_filename() && path.has_parent_path()) path = path.parent_path();  // SDL's ends in a separator
    return path;
}

std::filesystem::path PlayerPicturesFolder() {
    PWSTR pictures = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_CREATE, nullptr, &pictures))) {
        CoTaskMemFree(pictures);
        return {};
    }
    const std::filesystem::path folder = std::filesystem::path(pictures) / PathFromUtf8("Sj\xC3\xB8slag");
    CoTaskMemFree(pictures);
    return folder;
}

std::tm LocalTime(std::time_t when) {
    std::tm local{};
    localtime_s(&local, &when);
    return local;
}

bool FlushToDisk(int fd) {
    if (_commit(fd) == 0) return true;
    errno = errno ? errno : EIO;
    return false;
}

void TakePermissions(int /*fd*/, const std::filesystem::path& /*like*/) {}

bool ReplaceWith(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Replaces the old file in one step, and returns only once the move is on the disk.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    errno = ErrnoFromWindows();
    return false;
}

void WithUtf8Text(const std::function<void()>& call) { call(); }

std::filesystem::path PadMappingFile() {
    const std::filesystem::path folder = PlayerConfigFolder();
    return folder.empty() ? folder : folder / "gamecontrollerdb.txt";
}

const char* DisplayDrivers() { return "windows"; }

std::vector<std::string> StartProgram(int argc, char** argv) {
    // A GUI program gets no console. Started from one, it borrows it for its output, unless the output already
    // goes to a file or a pipe.
    const bool outputUsable = Usable(GetStdHandle(STD_OUTPUT_HANDLE));
    const bool errorUsable = Usable(GetStdHandle(STD_ERROR_HANDLE));
    if ((!outputUsable || !errorUsable) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!outputUsable) std::freopen("CONOUT$", "w", stdout);
        if (!errorUsable) std::freopen("CONOUT$", "w", stderr);
        errorsAreSeen = true;
    } else {
        errorsAreSeen = errorUsable;
    }

    // The arguments in UTF-8, whatever the code page: Windows keeps them in UTF-16.
    std::vector<std::string> arguments;
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
        LocalFree(wide);
    } else {
        for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    }
    return arguments;
}

void ReportFatalError(const std::string& message) {
    std::fprintf(stderr, "sjoslag: %s\n", message.c_str());
    std::fflush(stderr);
    if (!errorsAreSeen) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Sj\xC3\xB8slag", message.c_str(), nullptr);
    }
}

}  // namespace sjoslag::os
