// SPDX-License-Identifier: MIT
// Tests of the operating system's file calls (platform/system.h), the same on every system they are built for.
#ifdef _WIN32
#include <windows.h>
#endif
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>

#include "platform/system.h"

namespace sjoslag {
namespace {

namespace fs = std::filesystem;

// Whether these tests run under Wine, which plays Windows on another system: in some corners it cannot.
bool RunsUnderWine() {
#ifdef _WIN32
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

// A folder of its own in the temporary folder, with a name that has "ø" in it, removed whatever happens.
class SystemTest : public ::testing::Test {
protected:
    SystemTest() {
        std::random_device random;
        folder_ = fs::temp_directory_path() /
                  os::PathFromUtf8("sjoslag-system-\xC3\xB8-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(folder_);
    }
    ~SystemTest() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path Write(const std::string& name, const std::string& text) const {
        const fs::path file = folder_ / os::PathFromUtf8(name);
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder_;
};

TEST_F(SystemTest, StatusTellsFilesFoldersDevicesAndPathsThatNameNothing) {
    struct Case {
        const char* name;
        fs::path path;
        bool there;
        os::FileKind kind;
    };
#ifdef _WIN32
    const fs::path device = "NUL";
#else
    const fs::path device = "/dev/null";
#endif
    const Case cases[] = {
        {"a file", Write("fil \xC3\xB8.txt", "12345"), true, os::FileKind::File},
        {"a folder", folder_, true, os::FileKind::Folder},
        {"the empty device", device, true, os::FileKind::Device},
        {"nothing", folder_ / "missing", false, os::FileKind::Other},
        {"nothing in a folder that is not there", folder_ / "missing" / "file", false, os::FileKind::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        os::FileStatus status;
        errno = 0;
        ASSERT_EQ(os::Status(c.path, status), c.there);
        if (!c.there) {
            EXPECT_EQ(errno, ENOENT) << std::strerror(errno);
            continue;
        }
        EXPECT_EQ(status.kind, c.kind);
        if (c.kind == os::FileKind::File) {
            EXPECT_EQ(status.size, 5u);
            EXPECT_EQ(status.links, 1u);
        }
    }
}

// The recording's writer knows its file by this: the open file is the one at its path until the path is removed
// or names another file. The file is renamed and removed while it is open, as it can be on every system.
TEST_F(SystemTest, AnOpenFileIsTheFileAtItsPathUntilItIsRemoved) {
    const fs::path file = folder_ / os::PathFromUtf8("opptak \xC3\xB8.sjdemo");
    const int fd = os::CreateExclusively(file);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    os::FileStatus open;
    ASSERT_TRUE(os::Status(fd, open));
    EXPECT_EQ(open.kind, os::FileKind::File);
    EXPECT_EQ(open.links, 1u);
    EXPECT_TRUE(os::IsFileAt(fd, file));
    EXPECT_FALSE(os::IsFileAt(fd, Write("another", "x")));
    EXPECT_FALSE(os::IsFileAt(fd, folder_));

    const fs::path moved = folder_ / "moved";
    fs::rename(file, moved);
    EXPECT_TRUE(os::IsFileAt(fd, moved));
    EXPECT_FALSE(os::IsFileAt(fd, file));
    Write("opptak \xC3\xB8.sjdemo", "another in its place");
    EXPECT_FALSE(os::IsFileAt(fd, file));

    fs::remove(moved);
    // Wine keeps a file removed while open there by its name until it is closed, as old Windows did, but lets it
    // be opened by that name and says nothing of its removal (no DeletePending): only Windows shows it.
    if (!RunsUnderWine()) {
        EXPECT_FALSE(os::IsFileAt(fd, moved));
    }
    EXPECT_EQ(::close(fd), 0);
    EXPECT_FALSE(fs::exists(moved));
}

TEST_F(SystemTest, CreatingExclusivelyNeverTakesAFileThatIsThere) {
    const fs::path file = Write("there", "kept");
    errno = 0;
    EXPECT_EQ(os::CreateExclusively(file), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(Read(file), "kept");
}

TEST_F(SystemTest, UniqueFilesHaveNamesOfTheirOwnBetweenPatternAndSuffix) {
    std::set<fs::path> made;
    for (int i = 0; i < 20; ++i) {
        fs::path file;
        const int fd = os::CreateUnique(folder_ / "sjoslag-recording-", ".sjdemo", i % 2 == 0, file);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        EXPECT_EQ(::close(fd), 0);
        EXPECT_EQ(file.parent_path(), folder_);
        const std::string name = os::Utf8(file.filename());
        EXPECT_TRUE(name.starts_with("sjoslag-recording-") && name.ends_with(".sjdemo")) << name;
        EXPECT_EQ(name.size(), std::string("sjoslag-recording-XXXXXX.sjdemo").size()) << name;
        EXPECT_TRUE(fs::is_regular_file(file)) << name;
        EXPECT_TRUE(made.insert(file).second) << name;
    }
}

TEST_F(SystemTest, ReadingAtAnOffsetAndCuttingTheOpenFile) {
    fs::path file;
    const int fd = os::CreateUnique(folder_ / "cut-", "", true, file);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ASSERT_EQ(::write(fd, "0123456789", 10), 10);
    char bytes[8] = {};
    EXPECT_EQ(os::ReadAt(fd, bytes, 4, 3), 4);
    EXPECT_EQ(std::string(bytes, 4), "3456");
    EXPECT_EQ(os::ReadAt(fd, bytes, 8, 7), 3);
    EXPECT_EQ(std::string(bytes, 3), "789");
    EXPECT_EQ(os::ReadAt(fd, bytes, 8, 10), 0);

    ASSERT_TRUE(os::Truncate(fd, 4));
    os::FileStatus status;
    ASSERT_TRUE(os::Status(fd, status));
    EXPECT_EQ(status.size, 4u);
    EXPECT_EQ(::close(fd), 0);
    EXPECT_EQ(Read(file), "0123");
}

// The recording's writer cuts a name that would grow past this bound: it must be the folder's real one.
TEST_F(SystemTest, TheLongestNameFitsAndOneMoreDoesNot) {
    const size_t longest = os::LongestName(folder_);
    ASSERT_GE(longest, 14u);
    ASSERT_LE(longest, 4096u);
    const fs::path fits = folder_ / std::string(longest, 'n');
    const int fd = os::CreateExclusively(fits);
    EXPECT_GE(fd, 0) << std::strerror(errno);
    if (fd >= 0) {
        EXPECT_EQ(::close(fd), 0);
    }
    EXPECT_EQ(os::CreateExclusively(folder_ / std::string(longest + 1, 'n')), -1);
}

}  // namespace
}  // namespace sjoslag
