// SPDX-License-Identifier: MIT
// Tests of start-up and shut-down: the sprite surfaces, the picture files, the temporary bitmaps and Unload.
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/directdraw.h"
#include "display/pictures.h"
#include "game/game.h"
#include "platform/scripted_platform.h"

namespace sjoslag::testing {
namespace {

namespace fs = std::filesystem;

struct Size {
    int w, h;
};
// The sprite table, picture by picture.
constexpr std::array<Size, 11> TableSizes{{
    {130, 38}, {130, 38}, {176, 25}, {24, 35}, {38, 40}, {1065, 100}, {6401, 182}, {800, 84}, {56, 59}, {211, 29},
    {16, 16},
}};
constexpr std::array<bool, 11> Keyed{true, true, false, true, true, true, true, false, true, false, false};

constexpr int32_t White = 0xFFFFFF;

// Writes a GIF of two colours: `colour` (&H00BBGGRR) where painted(x, y) holds, white elsewhere.
void WriteGif(const fs::path& file, int width, int height, int32_t colour, const std::function<bool(int, int)>& painted) {
    const GifColorType colours[2] = {
        {255, 255, 255},
        {static_cast<GifByteType>(colour & 0xFF), static_cast<GifByteType>((colour >> 8) & 0xFF),
         static_cast<GifByteType>((colour >> 16) & 0xFF)},
    };
    ColorMapObject* map = GifMakeMapObject(2, colours);
    int error = 0;
    GifFileType* gif = EGifOpenFileName(file.c_str(), false, &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    EXPECT_EQ(EGifPutScreenDesc(gif, width, height, 8, 0, map), GIF_OK);
    EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr), GIF_OK);
    std::vector<GifPixelType> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = painted(x, y) ? 1 : 0;
        EXPECT_EQ(EGifPutLine(gif, row.data(), width), GIF_OK);
    }
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    GifFreeMapObject(map);
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every file made, changed, deleted or moved in one folder from construction on. Catches a file written and
// deleted again, which a listing afterwards cannot.
class FolderWatch {
public:
    explicit FolderWatch(const fs::path& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MODIFY | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~FolderWatch() { close(fd_); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // The events since the last call, each as its mask and the file's name.
    std::vector<std::pair<uint32_t, std::string>> Events() {
        std::vector<std::pair<uint32_t, std::string>> events;
        alignas(inotify_event) char buffer[65536];
        ssize_t n;
        while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                events.emplace_back(e->mask, e->len ? e->name : "");
                p += sizeof(inotify_event) + e->len;
            }
        }
        return events;
    }

private:
    int fd_;
};

// A program folder of its own holding copies of the built pictures, and a temporary folder of its own that
// TMPDIR points at, so what start-up leaves behind in either can be seen.
class StartUpTest : public ::testing::Test {
protected:
    StartUpTest() {
        fs::create_directories(folder);
        fs::create_directories(temp);
        for (int i = 0; i < PictureCount; ++i) fs::copy_file(Built(i), Picture(i));
        if (const char* old = std::getenv("TMPDIR")) oldTmpdir = old;
        setenv("TMPDIR", temp.c_str(), 1);
    }
    ~StartUpTest() override {
        if (oldTmpdir) {
            setenv("TMPDIR", oldTmpdir->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root, ignored);
    }

    static fs::path MakeRoot() {
        std::string name = (fs::temp_directory_path() / "sjoslag-startup-XXXXXX").string();
        if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a test folder");
        return name;
    }
    static fs::path Built(int i) { return fs::path(SJOSLAG_PICTURES_DIR) / ("Pic" + std::to_string(i) + ".gif"); }
    fs::path Picture(int i) const { return folder / ("Pic" + std::to_string(i) + ".gif"); }

    // Runs start-up, which must fail, and returns the error's message.
    std::string StartUpError() {
        try {
            game.StartUp();
        } catch (const PlatformError& e) {
            return e.what();
        }
        ADD_FAILURE() << "start-up succeeded";
        return "";
    }

    fs::path root = MakeRoot();
    fs::path folder = root / "game";
    fs::path temp = root / "tmp";
    std::optional<std::string> oldTmpdir;
    ScriptedPlatform platform{folder};
    Game game{platform};
};

TEST_F(StartUpTest, SpritesHoldTheTableSizesAndOnlyTheSevenKeyedPicturesHaveAKey) {
    game.StartUp();
    for (int i = 0; i < PictureCount; ++i) {
        SCOPED_TRACE(i);
        const auto [w, h] = TableSizes[static_cast<size_t>(i)];
        EXPECT_EQ(game.SpriteRect[i], (Rect{0, 0, w, h}));
        ASSERT_NE(game.Sprites[i], nullptr);
        EXPECT_EQ(game.Sprites[i]->Width(), w);
        EXPECT_EQ(game.Sprites[i]->Height(), h);
        EXPECT_EQ(game.Sprites[i]->HasColorKey(), Keyed[static_cast<size_t>(i)]);
    }
}

TEST_F(StartUpTest, WritesNothingIntoTheProgramFolderAndLeavesNoBitmapBehind) {
    // A player's own Buff.bmp is no business of ours.
    const std::string own = "the player's own bitmap";
    std::ofstream(folder / "Buff.bmp", std::ios::binary) << own;
    const auto before = Names(folder);
    FolderWatch programFolder(folder), tempFolder(temp);

    game.StartUp();

    EXPECT_TRUE(programFolder.Events().empty());
    EXPECT_EQ(Names(folder), before);
    std::ifstream in(folder / "Buff.bmp", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), own);

    // A name that showed in the temporary folder at all (where the file system has no nameless files) went again.
    int made = 0, deleted = 0;
    for (const auto& [mask, name] : tempFolder.Events()) {
        made += (mask & IN_CREATE) != 0;
        deleted += (mask & IN_DELETE) != 0;
    }
    EXPECT_EQ(deleted, made);
    EXPECT_TRUE(Names(temp).empty());
}

TEST_F(StartUpTest, TheTemporaryBitmapLiesInTheTemporaryFolderWithoutAName) {
    TemporaryBitmap bitmap;
    SaveGifAsBitmap(Picture(5), bitmap);
    // While it is open and written, the folder lists nothing, and the open file is one of the folder's.
    EXPECT_TRUE(Names(temp).empty());
    std::string link(4096, '\0');
    const ssize_t length =
        readlink(("/proc/self/fd/" + std::to_string(bitmap.Descriptor())).c_str(), link.data(), link.size());
    ASSERT_GT(length, 0);
    link.resize(static_cast<size_t>(length));
    EXPECT_EQ(link.rfind(temp.string() + "/", 0), 0u) << link;
    EXPECT_TRUE(link.ends_with(" (deleted)")) << link;
    EXPECT_EQ(bitmap.Name(), "the temporary bitmap in " + temp.string());

    // What was written reads back as the picture.
    SurfaceDesc desc;
    desc.Flags = ddsd::Caps | ddsd::Width | ddsd::Height;
    desc.Caps.Caps = ddscaps::OffscreenPlain;
    desc.Width = TableSizes[5].w;
    desc.Height = TableSizes[5].h;
    DirectDraw7 dd(platform);
    EXPECT_NE(dd.CreateSurfaceFromFile(bitmap, desc), nullptr);
}

// A bitmap that cannot be written is reported with the system's cause, not as SDL's "Error writing to datastream".
// A limit on the size of the files the process writes stands in for a full disk; it is set in a child of its own.
TEST_F(StartUpTest, ABitmapThatCannotBeWrittenIsReportedWithItsCause) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string expected =
            "cannot write the temporary bitmap in " + temp.string() + ": " + std::strerror(EFBIG);
        try {
            game.StartUp();
        } catch (const PlatformError& e) {
            _exit(e.what() == expected ? 0 : (std::fprintf(stderr, "%s\n", e.what()), 2));
        }
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: start-up succeeded; 2: another message (above)";
    EXPECT_TRUE(Names(temp).empty());
}

TEST_F(StartUpTest, StartsFromAReadOnlyProgramFolder) {
    // Run as root the permission bits stop no write; the watch still sees one.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const auto before = Names(folder);
    FolderWatch programFolder(folder);

    ASSERT_NO_THROW(game.StartUp());

    EXPECT_TRUE(programFolder.Events().empty());
    EXPECT_EQ(Names(folder), before);
    EXPECT_TRUE(Names(temp).empty());
}

TEST_F(StartUpTest, EachPictureComesFromItsOwnFileAndOnlyKeyedOnesLeaveWhiteOut) {
    // Picture i: a colour of its own in the even columns, white in the odd ones.
    const auto colour = [](int i) { return (16 * i + 8) | 64 << 8 | (200 - 8 * i) << 16; };
    for (int i = 0; i < PictureCount; ++i) {
        const auto [w, h] = TableSizes[static_cast<size_t>(i)];
        WriteGif(Picture(i), w, h, colour(i), [](int x, int) { return x % 2 == 0; });
    }
    game.StartUp();

    constexpr uint16_t Ground = 0x1234;
    for (int i = 0; i < PictureCount; ++i) {
        SCOPED_TRACE(i);
        const auto [w, h] = TableSizes[static_cast<size_t>(i)];
        // A keyed copy onto a ground of its own.
        SurfaceDesc desc;
        desc.Flags = ddsd::Caps | ddsd::Width | ddsd::Height;
        desc.Caps.Caps = ddscaps::OffscreenPlain;
        desc.Width = w;
        desc.Height = h;
        auto target = game.Dd->CreateSurface(desc);
        target->BltColorFill(Rect{0, 0, w, h}, Ground);
        ASSERT_EQ(target->BltFast(0, 0, *game.Sprites[i], Rect{0, 0, w, h}, BltSrcColorKey), BltOk);

        const uint16_t white = Keyed[static_cast<size_t>(i)] ? Ground : PixelFromColor(White);
        for (int y : {0, h - 1}) {
            for (int x : {0, 1, w - 2, w - 1}) {
                EXPECT_EQ(target->Pixel(x, y), x % 2 == 0 ? PixelFromColor(colour(i)) : white) << x << ", " << y;
            }
        }
    }
}

TEST_F(StartUpTest, APictureOfAnotherSizeIsStretchedToTheTableSize) {
    constexpr int32_t Red = 0x0000FF;
    for (const Size size : {Size{8, 8}, Size{32, 32}, Size{4, 64}}) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
        // The left half red, the right half white.
        WriteGif(Picture(10), size.w, size.h, Red, [&](int x, int) { return x < size.w / 2; });
        game.StartUp();
        const Surface& packet = *game.Sprites[10];
        ASSERT_EQ(packet.Width(), 16);
        ASSERT_EQ(packet.Height(), 16);
        for (int y : {0, 15}) {
            EXPECT_EQ(packet.Pixel(0, y), PixelFromColor(Red));
            EXPECT_EQ(packet.Pixel(7, y), PixelFromColor(Red));
            EXPECT_EQ(packet.Pixel(8, y), PixelFromColor(White));
            EXPECT_EQ(packet.Pixel(15, y), PixelFromColor(White));
        }
    }
}

TEST_F(StartUpTest, AMissingPictureStopsStartUpNamingIt) {
    fs::remove(Picture(7));
    const std::string message = StartUpError();
    EXPECT_NE(message.find("Pic7.gif"), std::string::npos) << message;
    // Start-up stopped at that picture.
    EXPECT_NE(game.Sprites[6], nullptr);
    EXPECT_EQ(game.Sprites[7], nullptr);
    EXPECT_TRUE(Names(temp).empty());
}

TEST_F(StartUpTest, ATemporaryFolderThatIsNotThereStopsStartUpNamingIt) {
    std::ofstream(root / "a file") << "not a folder";
    for (const fs::path& tmpdir : {root / "gone", root / "a file"}) {
        SCOPED_TRACE(tmpdir.string());
        setenv("TMPDIR", tmpdir.c_str(), 1);
        const std::string message = StartUpError();
        EXPECT_NE(message.find("temporary folder " + tmpdir.string() + " (from TMPDIR): "), std::string::npos)
            << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_EQ(game.Sprites[0], nullptr);
    }
}

TEST_F(StartUpTest, ASpoiledPictureGivesAMessageOfItsOwn) {
    const auto size = fs::file_size(Built(5));
    struct Spoil {
        const char* what;
        std::function<void(const fs::path&)> spoil;
    };
    const Spoil spoils[] = {
        {"missing", [](const fs::path& p) { fs::remove(p); }},
        {"empty", [](const fs::path& p) { std::ofstream(p, std::ios::trunc); }},
        {"garbage", [](const fs::path& p) { std::ofstream(p, std::ios::trunc) << "no picture here, only words"; }},
        {"cut short", [&](const fs::path& p) { fs::resize_file(p, size / 2); }},
        {"header only", [](const fs::path& p) { fs::resize_file(p, 13); }},
    };
    std::vector<std::string> messages;
    for (const Spoil& s : spoils) {
        SCOPED_TRACE(s.what);
        fs::copy_file(Built(5), Picture(5), fs::copy_options::overwrite_existing);
        s.spoil(Picture(5));
        const std::string message = StartUpError();
        EXPECT_NE(message.find("Pic5.gif"), std::string::npos) << message;
        // The cause follows the name.
        EXPECT_GT(message.size(), message.find("Pic5.gif") + 12) << message;
        EXPECT_TRUE(Names(temp).empty());
        messages.push_back(message);
    }
    // A missing file, garbage and a picture cut short are told apart; a file cut short is one cause wherever
    // the cut falls, in the header too.
    EXPECT_NE(messages[0], messages[2]);
    EXPECT_NE(messages[0], messages[3]);
    EXPECT_NE(messages[2], messages[3]);
    EXPECT_EQ(messages[1], messages[3]);
    EXPECT_EQ(messages[4], messages[3]);
}

TEST_F(StartUpTest, AStartUpWithPicturesLoadedBeforeReadsNoFileAndDrawsTheSameFrame) {
    const auto shown = [](const Game& g) {
        const Surface& s = *g.Primary;
        return std::vector<uint16_t>(s.Pixels(), s.Pixels() + s.PitchBytes() / 2 * s.Height());
    };
    game.StartUp();
    const Pictures loaded = game.Sprites;
    game.Frame();
    const std::vector<uint16_t> firstFrame = shown(game);
    EXPECT_THROW(game.Unload(), ProgramEnd);

    // With the files gone, any read would fail.
    for (int i = 0; i < PictureCount; ++i) fs::remove(Picture(i));
    FolderWatch tempFolder(temp);
    ScriptedPlatform again{folder};
    Game restarted{again};
    ASSERT_NO_THROW(restarted.StartUp(loaded));
    EXPECT_TRUE(tempFolder.Events().empty());

    for (int i = 0; i < PictureCount; ++i) {
        SCOPED_TRACE(i);
        const auto [w, h] = TableSizes[static_cast<size_t>(i)];
        EXPECT_EQ(restarted.Sprites[i], loaded[i]);
        EXPECT_EQ(restarted.SpriteRect[i], (Rect{0, 0, w, h}));
        EXPECT_EQ(restarted.Sprites[i]->HasColorKey(), Keyed[static_cast<size_t>(i)]);
    }
    restarted.Frame();
    EXPECT_TRUE(shown(restarted) == firstFrame) << "the first frames differ";
}

struct UnloadWay {
    const char* what;
    std::function<void(Game&, ScriptedPlatform&)> start;  // sets up the frame that unloads the window
};

TEST_F(StartUpTest, UnloadReleasesEveryDisplayObjectAndEndsTheProgram) {
    const UnloadWay ways[] = {
        {"Unload itself", [](Game& g, ScriptedPlatform&) { g.Unload(); }},
        {"Escape", [](Game& g, ScriptedPlatform& p) {
             p.Held = {vk::Escape};
             g.Frame();
         }},
        {"a request to close", [](Game& g, ScriptedPlatform& p) {
             p.CloseRequested = true;
             g.Frame();
         }},
        {"the console", [](Game& g, ScriptedPlatform& p) {
             p.Type("quit\r");
             g.Frame();
         }},
    };
    for (const UnloadWay& way : ways) {
        SCOPED_TRACE(way.what);
        platform.Held.clear();
        game.StartUp();
        std::vector<std::weak_ptr<Surface>> surfaces{game.Primary, game.BackBuffer, game.GameOverPanel};
        for (const auto& sprite : game.Sprites) surfaces.push_back(sprite);

        EXPECT_THROW(way.start(game, platform), ProgramEnd);

        EXPECT_EQ(game.Dx, nullptr);
        EXPECT_EQ(game.Dd, nullptr);
        for (size_t k = 0; k < surfaces.size(); ++k) EXPECT_TRUE(surfaces[k].expired()) << "surface " << k;
    }
}

}  // namespace
}  // namespace sjoslag::testing
