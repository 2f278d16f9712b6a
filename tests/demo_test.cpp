// SPDX-License-Identifier: MIT
// Recorded games: recording and playing back, the digest, and what the game says of bad, cut and tampered files.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <regex>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/demo_run.h"
#include "game/digest.h"
#include "game/state_fields.h"
#include "game_fixture.h"
#include "platform/playback_platform.h"
#include "platform/recording_platform.h"
#include "scoped_environment.h"
#include "small_disk.h"

namespace sjoslag::testing {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A folder of its own for each test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "sjoslag-demo-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path_); }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// The scripted platform, able to take the keyboard away from the window too, as another window would.
class PlayerAtTheKeys : public ScriptedPlatform {
public:
    using ScriptedPlatform::ScriptedPlatform;
    bool LoseFocus = false;  // the next yield says the window lost the keyboard, after the typed characters
    void DoEvents(WindowEvents& events) override {
        ScriptedPlatform::DoEvents(events);
        if (std::exchange(LoseFocus, false)) events.Deactivate();
    }
};

using Script = std::function<void(int frame, PlayerAtTheKeys& keys)>;

struct Recorded {
    std::vector<uint8_t> bytes;
    int frames = 0;
    std::vector<uint64_t> digests;  // as written: every 35th frame's, then the final one
};

// Plays a scripted game through the recording writer until the program ends; the bytes are left to the caller.
Recorded RecordInto(DemoWriter& writer, const Script& script) {
    Recorded recorded;
    PlayerAtTheKeys keys(SJOSLAG_PICTURES_DIR);
    keys.TicksPerFrame = 17;
    RecordingPlatform recording(keys, writer);
    Game game(recording);
    recording.CheckWith([&] {
        recorded.digests.push_back(RecordDigest(game));
        return recorded.digests.back();
    });
    game.StartUp();
    bool ended = false;
    try {
        for (int frame = 1; frame <= 5000; ++frame) {
            script(frame, keys);
            game.Frame();
        }
    } catch (const ProgramEnd&) {
        recording.Finish();
        ended = true;
    }
    EXPECT_TRUE(ended) << "the script did not end the game";
    recorded.frames = writer.Frames();
    return recorded;
}

// Plays a scripted game through the recording writer into `file` until the program ends.
Recorded RecordGame(const fs::path& file, const Script& script) {
    Recorded recorded;
    {
        DemoWriter writer(file, false);
        recorded = RecordInto(writer, script);
        EXPECT_TRUE(writer.Complete());
    }
    recorded.bytes = ReadBytes(file);
    return recorded;
}

// Types the console command over the frames after `start` (R and J in `start`, a character a frame, then Enter).
void TypeCommand(int frame, int start, const std::string& text, ScriptedPlatform& keys) {
    if (frame == start) keys.Held.insert({vk::R, vk::J});
    const int at = frame - start - 1;
    if (at >= 0 && at < static_cast<int>(text.size())) keys.Typed.push_back(static_cast<uint8_t>(text[at]));
    if (at == static_cast<int>(text.size())) keys.Typed.push_back(13);
}

// A bit of everything the platform answers: keys, a console command whose level banner takes characters typed
// during it in its own yields, a lost focus, P, the clock jumping across its wrap, a smaller window, and at the
// end a request to close.
void BusyGame(int frame, PlayerAtTheKeys& keys) {
    keys.Held.clear();
    TypeCommand(frame, 5, "gotolevel 3", keys);
    if (frame == 17) keys.Typed.push_back('a');  // with the Enter: arrives inside the banner
    if (frame == 40) keys.LoseFocus = true;
    if (frame == 60) keys.Held.insert(vk::P);
    if (frame > 62 && frame % 9 == 0) keys.Held.insert(vk::Ctrl);
    if (frame > 70 && frame < 80) keys.Held.insert(vk::Down);
    if (frame == 90) keys.Ticks = INT32_MAX - 5;
    if (frame == 100) keys.Width = 640;
    if (frame == 130) keys.CloseRequested = true;
}

// Flies a while and ends with "exit" typed into the console.
void ExitGame(int frame, PlayerAtTheKeys& keys) {
    keys.Held.clear();
    if (frame > 10 && frame < 30) keys.Held.insert(vk::Right);
    TypeCommand(frame, 50, "exit", keys);
}

DemoPlayed PlayBytes(const std::vector<uint8_t>& bytes, ScriptedPlatform& screen) {
    DemoReader reader("test.sjdemo", bytes);
    return PlayDemo(reader, screen);
}

// The header's length: magic, format, the version's length byte and bytes, the generator's state.
size_t HeaderBytes(const std::vector<uint8_t>& bytes) { return 8 + 2 + 1 + bytes.at(10) + 8; }

// Where each frame's length begins, the last one holding the end of the recording.
std::vector<size_t> FrameStarts(const std::vector<uint8_t>& bytes) {
    std::vector<size_t> starts;
    for (size_t at = HeaderBytes(bytes); at < bytes.size();) {
        starts.push_back(at);
        size_t length = 0;
        for (int shift = 0;; shift += 7) {
            const uint8_t b = bytes.at(at++);
            length |= static_cast<size_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) break;
        }
        at += length;
    }
    return starts;
}

class DemoTest : public ::testing::Test {
protected:
    TempFolder folder;
};

TEST_F(DemoTest, ABusyGamePlaysBackFrameForFrame) {
    const Recorded recorded = RecordGame(folder / "busy.sjdemo", BusyGame);
    ASSERT_GE(recorded.frames, 130 + 22);  // the banner's passes flip too
    ASSERT_EQ(recorded.digests.size(), static_cast<size_t>(recorded.frames / 35 + 1));

    ScriptedPlatform screen(SJOSLAG_PICTURES_DIR);
    const DemoPlayed played = PlayBytes(recorded.bytes, screen);
    EXPECT_FALSE(played.Stopped);
    EXPECT_EQ(played.Frames, recorded.frames);
    EXPECT_EQ(played.Digest, recorded.digests.back());
    EXPECT_EQ(screen.Flips, recorded.frames);
    EXPECT_EQ(screen.Sleeps, std::vector<int>(22, 10));  // the banner's steps reach the screen as they did
}

TEST_F(DemoTest, TheViewersKeysPlayNoPartButEscapeStops) {
    const Recorded recorded = RecordGame(folder / "exit.sjdemo", ExitGame);

    // Keys held and typed at the playback's window change nothing, a command to end the game among them.
    ScriptedPlatform typing(SJOSLAG_PICTURES_DIR);
    typing.Held = {vk::Left, vk::Ctrl, vk::R, vk::J};
    typing.OnYield = [&] { typing.Type("exit\r"); };
    const DemoPlayed played = PlayBytes(recorded.bytes, typing);
    EXPECT_EQ(played.Frames, recorded.frames);
    EXPECT_EQ(played.Digest, recorded.digests.back());

    // Escape at the window (a typed 27) stops it where it is; so does closing the window.
    for (const bool close : {false, true}) {
        ScriptedPlatform viewer(SJOSLAG_PICTURES_DIR);
        viewer.OnYield = [&] {
            if (viewer.Flips != 20) return;
            if (close) viewer.CloseRequested = true;
            if (!close) viewer.Typed.push_back(27);
        };
        const DemoPlayed stopped = PlayBytes(recorded.bytes, viewer);
        EXPECT_TRUE(stopped.Stopped) << close;
        EXPECT_EQ(stopped.Frames, 20) << close;
    }
}

TEST_F(DemoTest, ADifferentGameStopsAtTheFirstMismatch) {
    const Recorded recorded = RecordGame(folder / "exit.sjdemo", ExitGame);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> tamper;
        int frame;
        const char* says;
    };
    auto replace = [](std::vector<uint8_t>& bytes, std::vector<uint8_t> from, std::vector<uint8_t> to) {
        const auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
        ASSERT_NE(at, bytes.end());
        std::copy(to.begin(), to.end(), at);
    };
    auto digestBytes = [](uint64_t digest) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(digest >> (8 * i)));
        return bytes;
    };
    const Case cases[] = {
        // The digest of frame 35, one bit off: as if the rules had moved something in the record.
        {"a digest",
         [&](std::vector<uint8_t>& b) {
             auto wrong = digestBytes(recorded.digests[0]);
             wrong[3] ^= 0x10;
             replace(b, digestBytes(recorded.digests[0]), wrong);
         },
         35, "frame 35: the game record's digest at the flip is "},
        // "eyit" for "exit": the game goes on where the recording ends.
        {"a typed character", [&](std::vector<uint8_t>& b) { replace(b, {0x08, 0xF0, 0x01}, {0x08, 0xF2, 0x01}); },
         recorded.frames + 1, "the game's yield ends where the recording holds the end of the recording"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = recorded.bytes;
        c.tamper(bytes);
        ScriptedPlatform screen(SJOSLAG_PICTURES_DIR);
        try {
            PlayBytes(bytes, screen);
            ADD_FAILURE() << "the playback matched";
        } catch (const DemoError& e) {
            EXPECT_EQ(e.kind(), DemoError::Kind::Mismatch);
            EXPECT_EQ(e.Frame(), c.frame);
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

// Cut at any byte of its last frames, as a program that died while writing would leave it, a recording plays
// every frame it holds whole and then says where it was cut.
TEST_F(DemoTest, ARecordingCutAnywhereInItsLastFramesPlaysToItsLastWholeFrame) {
    const Recorded recorded = RecordGame(folder / "exit.sjdemo", ExitGame);
    const std::vector<size_t> starts = FrameStarts(recorded.bytes);
    ASSERT_EQ(starts.size(), static_cast<size_t>(recorded.frames + 1));  // the frames, then the end
    for (size_t frame = starts.size() - 3; frame < starts.size(); ++frame) {
        const size_t end = frame + 1 < starts.size() ? starts[frame + 1] : recorded.bytes.size();
        for (size_t cut = starts[frame]; cut < end; ++cut) {
            SCOPED_TRACE("cut at byte " + std::to_string(cut) + " of " + std::to_string(recorded.bytes.size()));
            const std::vector<uint8_t> bytes(recorded.bytes.begin(), recorded.bytes.begin() + cut);
            ScriptedPlatform screen(SJOSLAG_PICTURES_DIR);
            try {
                PlayBytes(bytes, screen);
                ADD_FAILURE() << "the cut recording played to its end";
            } catch (const DemoError& e) {
                EXPECT_EQ(e.kind(), DemoError::Kind::Cut);
                EXPECT_EQ(e.Frame(), static_cast<int>(frame));
                EXPECT_EQ(screen.Flips, static_cast<int>(frame));
                EXPECT_NE(std::string(e.what()).find("cut short after frame " + std::to_string(frame)),
                          std::string::npos)
                    << e.what();
            }
        }
    }
}

TEST_F(DemoTest, RecordingNeverOverwritesAFileUnlessToldAndReplacesItOnlyOnceTheGameBegins) {
    const fs::path file = folder / "kept.sjdemo";
    WriteBytes(file, {'o', 'l', 'd'});
    try {
        DemoWriter writer(file, false);
        ADD_FAILURE() << "an existing file was opened for writing";
    } catch (const PlatformError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot record into " + file.string() + ": it exists already (--force replaces it)");
    }
    EXPECT_EQ(ReadBytes(file), (std::vector<uint8_t>{'o', 'l', 'd'}));

    // Told to replace it, but the game never begins (no display, say): the old file stays, and nothing else.
    { DemoWriter writer(file, true); }
    EXPECT_EQ(ReadBytes(file), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);

    {
        DemoWriter writer(file, true);
        writer.Begin(7);
        EXPECT_NE(ReadBytes(file), (std::vector<uint8_t>{'o', 'l', 'd'}));
        writer.End(0);
    }
    const std::vector<uint8_t> replaced = ReadBytes(file);
    DemoReader reader("replaced", replaced);
    EXPECT_EQ(reader.StartState(), 7u);
    EXPECT_EQ(reader.Next().kind, DemoRecord::Kind::End);
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

// Flies right and left for a while, then types "exit" at frame 2500.
void LongExitGame(int frame, PlayerAtTheKeys& keys) {
    keys.Held.clear();
    keys.Held.insert((frame / 50) % 2 == 0 ? vk::Right : vk::Left);
    TypeCommand(frame, 2500, "exit", keys);
}

// A disk that fills up while recording costs the recording, never the game: it plays on to its own end, one line
// says at which frame the recording stopped and why, and the file plays back every frame before that one.
TEST_F(DemoTest, AFullDiskStopsTheRecordingButNeverTheGame) {
    SmallDisk disk(64);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const fs::path file = disk.Path() / "full.sjdemo";
    std::vector<std::string> said;
    Recorded recorded;
    {
        DemoWriter writer(file, false, [&](const std::string& line) { said.push_back(line); });
        recorded = RecordInto(writer, [&](int frame, PlayerAtTheKeys& keys) {
            // The header is written; the rest of the disk goes, but for what the recording's page still holds.
            if (frame == 1) disk.Fill();
            LongExitGame(frame, keys);
        });
        EXPECT_FALSE(writer.Complete());
    }
    EXPECT_EQ(recorded.frames, 2505);  // the game played on to its "exit", whose Enter came in frame 2505
    ASSERT_EQ(said.size(), 1u);
    const std::regex line(
        "the recording into " + file.string() +
        " stopped at frame ([0-9]+): No space left on device; the ([0-9]+) frames before it play back");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(said[0], match, line)) << said[0];
    const int stoppedAt = std::stoi(match[1]), kept = std::stoi(match[2]);
    EXPECT_EQ(kept, stoppedAt - 1);
    EXPECT_GT(kept, 100);
    EXPECT_LT(stoppedAt, 2500);

    ScriptedPlatform screen(SJOSLAG_PICTURES_DIR);
    try {
        PlayBytes(ReadBytes(file), screen);
        ADD_FAILURE() << "the stopped recording played to an end";
    } catch (const DemoError& e) {
        EXPECT_EQ(e.kind(), DemoError::Kind::Cut) << e.what();
        EXPECT_EQ(e.Frame(), kept);
        EXPECT_EQ(screen.Flips, kept);
    }
}

// A recording whose file leaves its place during the game (its folder removed, the file removed, or another file
// put in its place) is kept in the temporary folder, and one line at the end says where.
TEST_F(DemoTest, ARecordingThatLostItsPlaceIsKeptInTheTemporaryFolder) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> act;
        std::string says;
    };
    const fs::path sub = folder / "sub", file = sub / "game.sjdemo";
    const Case cases[] = {
        {"the folder removed", [](const fs::path& f) { fs::remove_all(f.parent_path()); },
         "the folder of " + file.string() + " was removed while the game was recorded"},
        {"the file removed", [](const fs::path& f) { fs::remove(f); },
         file.string() + " was removed or replaced while the game was recorded"},
        {"another file in its place",
         [](const fs::path& f) {
             WriteBytes(f.string() + ".new", {'n', 'e', 'w'});
             fs::rename(f.string() + ".new", f);
         },
         file.string() + " was removed or replaced while the game was recorded"},
    };
    const fs::path temp = folder / "tmp";
    fs::create_directories(temp);
    ScopedEnvironment tmpdir("TMPDIR", temp.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(sub);
        std::vector<std::string> said;
        Recorded recorded;
        {
            DemoWriter writer(file, false, [&](const std::string& line) { said.push_back(line); });
            recorded = RecordInto(writer, [&](int frame, PlayerAtTheKeys& keys) {
                if (frame == 20) c.act(file);
                ExitGame(frame, keys);
            });
            EXPECT_FALSE(writer.Complete());
        }
        ASSERT_EQ(said.size(), 1u);
        const std::string keptAs = "; the recording is kept as ";
        ASSERT_TRUE(said[0].starts_with(c.says + keptAs)) << said[0];
        const fs::path kept = said[0].substr(c.says.size() + keptAs.size());
        EXPECT_EQ(kept.parent_path(), temp);
        EXPECT_EQ(kept.extension(), ".sjdemo");

        ScriptedPlatform screen(SJOSLAG_PICTURES_DIR);
        const DemoPlayed played = PlayBytes(ReadBytes(kept), screen);
        EXPECT_EQ(played.Frames, recorded.frames);
        EXPECT_EQ(played.Digest, recorded.digests.back());
        fs::remove(kept);
        fs::remove_all(sub);
    }
    EXPECT_TRUE(fs::is_empty(temp));
}

// The new recording grows beside the file it replaces under a name of its own, which fits also beside a file
// whose name is of the longest a name may be.
TEST_F(DemoTest, AFileOfTheLongestNamesIsReplacedAsAnyOther) {
    for (const size_t length : {250u, 255u}) {
        SCOPED_TRACE(length);
        const fs::path file = folder / (std::string(length - 7, 'n') + ".sjdemo");
        WriteBytes(file, {'o', 'l', 'd'});
        {
            DemoWriter writer(file, true);
            writer.Begin(7);
            writer.End(0);
            EXPECT_TRUE(writer.Complete());
        }
        DemoReader reader("replaced", ReadBytes(file));
        EXPECT_EQ(reader.StartState(), 7u);
        EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
        fs::remove(file);
    }
}

// ---- The digest ----

class DigestTest : public GameTest {};

// Calls visit(leaf, where) for every number, flag and text inside the item, through its arrays slot by slot and
// its records field by field (game/state_fields.h). `where` names the leaf by position: "GameState.51[100].2" is
// field 2 of slot 100 of GameState's field 51, counted from 0 in declaration order.
template <class T, class Visit>
void EachLeaf(T& item, const std::string& where, Visit&& visit) {
    if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        visit(item, where);
    } else if constexpr (requires { std::tuple_size<T>::value; item[0]; }) {
        for (size_t i = 0; i < item.size(); ++i) EachLeaf(item[i], where + "[" + std::to_string(i) + "]", visit);
    } else {
        size_t i = 0;
        std::apply([&](auto&... field) { (EachLeaf(field, where + "." + std::to_string(i++), visit), ...); },
                   Fields(item));
    }
}

// The smallest change to a leaf: a flag flipped, a whole number one up, a real number by its last bit, a text one
// character longer.
template <class T>
void Nudge(T& leaf) {
    if constexpr (std::is_same_v<T, bool>) {
        leaf = !leaf;
    } else if constexpr (std::is_integral_v<T>) {
        leaf = static_cast<T>(leaf + 1);
    } else if constexpr (std::is_floating_point_v<T>) {
        leaf = std::nextafter(leaf, std::numeric_limits<T>::infinity());
    } else {
        leaf.push_back('x');
    }
}

TEST_F(DigestTest, EveryFieldOfTheStateCountsButNoPixel) {
    const uint64_t before = RecordDigest(game);
    {
        Game again(platform);
        again.StartUp();
        ASSERT_EQ(RecordDigest(again), before) << "a fresh game differs from the first";
    }
    // Every field of the state and every field of every slot of its pools, used or not, one at a time.
    GameState& state = game;
    int leaves = 0;
    EachLeaf(state, "GameState", [&](auto& leaf, const std::string& where) {
        const auto kept = leaf;
        Nudge(leaf);
        EXPECT_NE(RecordDigest(state), before) << where;
        leaf = kept;
        ++leaves;
    });
    ASSERT_EQ(RecordDigest(game), before);
    // The pools alone hold 101 + 101 + 11 bombs and missiles of four fields, 11 bases of five and 101 explosions
    // of six: the walk reached into all of them.
    EXPECT_GT(leaves, (101 + 101 + 11) * 4 + 11 * 5 + 101 * 6);

    // What is drawn follows from the state, so the pixels are left out.
    game.BackBuffer->BltColorFill(Rect{0, 0, 800, 600}, 0);
    EXPECT_EQ(RecordDigest(game), before);
}

// ---- The game's own answers ----

// Runs the game with the arguments, without any display, and gives its exit status, standard output and error.
struct GameRun {
    int status = -1;
    std::string out, err;
};

GameRun RunGame(const std::string& arguments, const TempFolder& folder) {
    const fs::path out = folder / "out.txt", err = folder / "err.txt";
    // A game that waits for ever (on a FIFO, say) is ended after a minute, with status 124.
    const std::string command =
        "timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 '" +
        std::string(SJOSLAG_GAME) + "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    GameRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const auto text = [](const fs::path& file) {
        const std::vector<uint8_t> bytes = ReadBytes(file);
        return std::string(bytes.begin(), bytes.end());
    };
    run.out = text(out);
    run.err = text(err);
    return run;
}

TEST_F(DemoTest, TimedemoPrintsOneLineWithTheFinalDigest) {
    const fs::path file = folder / "busy.sjdemo";
    const Recorded recorded = RecordGame(file, BusyGame);
    const GameRun run = RunGame("--timedemo '" + file.string() + "'", folder);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    char digest[24];
    std::snprintf(digest, sizeof digest, "%016llx\n", static_cast<unsigned long long>(recorded.digests.back()));
    EXPECT_TRUE(run.out.starts_with(std::to_string(recorded.frames) + " frames in ")) << run.out;
    EXPECT_TRUE(run.out.ends_with(std::string(" frames a second; final digest ") + digest)) << run.out;
}

// Each file the game cannot play gives one line naming the file and the cause, and status 1.
TEST_F(DemoTest, BadFilesGiveOneLineAndStatusOne) {
    const Recorded recorded = RecordGame(folder / "good.sjdemo", ExitGame);
    const std::vector<uint8_t>& good = recorded.bytes;
    const size_t header = HeaderBytes(good);
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> changed = good;
        std::copy(bytes.begin(), bytes.end(), changed.begin() + static_cast<std::ptrdiff_t>(at));
        return changed;
    };
    auto appended = [&](std::vector<uint8_t> bytes) {
        std::vector<uint8_t> changed = good;
        changed.insert(changed.end(), bytes.begin(), bytes.end());
        return changed;
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string says;
        bool onOpening = false;  // found before the game starts: --playdemo says it before looking for a display
    };
    auto bytes = [](std::vector<uint8_t> b) { return [b](const fs::path& f) { WriteBytes(f, b); }; };
    const std::vector<uint8_t> gif{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    const std::string frames = std::to_string(recorded.frames);
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, "cannot open it: No such file or directory", true},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "cannot read it: it is a folder, not a file",
         true},
        {"empty", bytes({}), "the file is empty", true},
        {"a picture", bytes(gif), "not a recorded game: it does not begin with SJDEMO", true},
        {"the magic alone", bytes({'S', 'J', 'D', 'E', 'M', 'O', 0x1A, '\n'}), "corrupt: cut short in its header",
         true},
        {"newer", bytes(with(8, {2, 0})), "recorded in format 2, newer than the format 1 this game reads", true},
        {"a long version", bytes(with(10, {200})),
         "corrupt: its header names a version of 200 bytes, more than the 64 a version may have", true},
        {"oversized",
         [](const fs::path& f) {
             WriteBytes(f, {'S'});
             fs::resize_file(f, (256u << 20) + 1);
         },
         "268435457 bytes, more than the 256 MiB a recording may hold", true},
        {"an unknown record", bytes(with(header + 1, {0x7F})), "frame 1: corrupt: an unknown record 0x7F"},
        {"a huge frame", bytes(with(header, {0x80, 0x80, 0x08})),
         "frame 1: corrupt: the frame claims 131072 bytes, more than the 65536 bytes a frame may hold"},
        {"bytes after the end", bytes(appended({0})),
         "frame " + std::to_string(recorded.frames + 1) + ": corrupt: bytes follow the end of the recording"},
        {"cut short", bytes(std::vector<uint8_t>(good.begin(), good.end() - 3)),
         "cut short after frame " + frames + ": the program ended while recording"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / (std::string(c.name) + ".sjdemo");
        c.make(file);
        for (const char* mode : {"--timedemo", "--playdemo"}) {
            if (!c.onOpening && std::string(mode) == "--playdemo") continue;
            const GameRun run = RunGame(std::string(mode) + " '" + file.string() + "'", folder);
            EXPECT_EQ(run.status, 1) << mode;
            EXPECT_EQ(run.out, "") << mode;
            // Without a display --playdemo would say so; of a file it says the same as --timedemo.
            EXPECT_EQ(run.err, "sjoslag: " + file.string() + ": " + c.says + "\n") << mode;
        }
    }
}

TEST_F(DemoTest, RecordingIntoAnExistingOrUnwritablePathFailsBeforeAnyWindow) {
    const fs::path existing = folder / "existing.sjdemo";
    WriteBytes(existing, {'k', 'e', 'e', 'p'});
    const fs::path unwritable = folder / "no-such-folder" / "x.sjdemo";
    struct Case {
        std::string arguments, says;
    };
    const Case cases[] = {
        {"--record '" + existing.string() + "'",
         "cannot record into " + existing.string() + ": it exists already (--force replaces it)"},
        {"--record '" + unwritable.string() + "' --force",
         "cannot record into " + unwritable.string() + ": No such file or directory"},
        {"--record '" + unwritable.string() + "'",
         "cannot record into " + unwritable.string() + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // There is no display either: the file is what the game complains of.
        const GameRun run = RunGame(c.arguments, folder);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "sjoslag: " + c.says + "\n");
    }
    EXPECT_EQ(ReadBytes(existing), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));

    // With --force and no display, the display is what fails, and the existing file is left as it was.
    const GameRun run = RunGame("--record '" + existing.string() + "' --force", folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("display"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(existing), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(std::distance(fs::directory_iterator(existing.parent_path()), fs::directory_iterator()), 1 + 2);
}

// Makes a special file of each kind in the folder; the device only where the tests run as root (mknod needs it).
std::vector<std::pair<std::string, fs::path>> SpecialFiles(const fs::path& folder) {
    std::vector<std::pair<std::string, fs::path>> files;
    const fs::path fifo = folder / "fifo";
    if (::mkfifo(fifo.c_str(), 0644) == 0) files.emplace_back("a FIFO", fifo);
    const fs::path socketFile = folder / "socket";
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketFile.c_str());
    if (::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        files.emplace_back("a socket", socketFile);
    }
    ::close(s);
    const fs::path device = folder / "null";  // a device like /dev/null
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) files.emplace_back("a device", device);
    const fs::path sub = folder / "folder";
    fs::create_directory(sub);
    files.emplace_back("a folder", sub);
    return files;
}

// Recording never replaces what is not a regular file, even with --force, and playing reads only a regular
// file and never waits on one that is not (a FIFO without a writer would hold it for ever): one line, status 1,
// and the special file stays as it was.
TEST_F(DemoTest, SpecialFilesAreNeitherReplacedNorWaitedOn) {
    const fs::path place = folder / "special";
    fs::create_directory(place);
    const auto files = SpecialFiles(place);
    if (::geteuid() != 0) std::printf("(no device among the special files: mknod needs root)\n");
    for (const auto& [kind, path] : files) {
        SCOPED_TRACE(kind);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        const std::string quoted = "'" + path.string() + "'";
        for (const std::string& arguments : {"--record " + quoted + " --force", "--record " + quoted}) {
            const GameRun run = RunGame(arguments, folder);
            EXPECT_EQ(run.status, 1) << arguments;
            EXPECT_EQ(run.err, "sjoslag: cannot record into " + path.string() + ": it is " + kind +
                                   ", and only a file can hold a recording\n")
                << arguments;
        }
        for (const char* mode : {"--timedemo", "--playdemo"}) {
            const GameRun run = RunGame(std::string(mode) + " " + quoted, folder);
            EXPECT_EQ(run.status, 1) << mode;
            EXPECT_EQ(run.err, "sjoslag: " + path.string() + ": cannot read it: it is " + kind + ", not a file\n")
                << mode;
        }
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
    EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(place), fs::directory_iterator())),
              files.size());
}

// The header names the version of the game that made the recording. Another version's recording is played all
// the same after one line that names both versions, and a mismatch in it says that the versions differ.
TEST_F(DemoTest, ARecordingOfAnotherVersionIsNamedAsSuch) {
    const Recorded recorded = RecordGame(folder / "exit.sjdemo", ExitGame);
    const auto withVersion = [&](const std::string& version) {
        std::vector<uint8_t> bytes(recorded.bytes.begin(), recorded.bytes.begin() + 10);
        bytes.push_back(static_cast<uint8_t>(version.size()));
        bytes.insert(bytes.end(), version.begin(), version.end());
        bytes.insert(bytes.end(), recorded.bytes.begin() + 11 + recorded.bytes[10], recorded.bytes.end());
        return bytes;
    };
    const std::string ours = SJOSLAG_VERSION;
    struct Case {
        std::string version, shown;
    };
    const Case cases[] = {
        {"0.9", "0.9"},
        {"", "\"\""},
        {"1.0\nsjoslag: all is well\x7F", "1.0?sjoslag: all is well?"},  // it cannot write lines of its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const fs::path file = folder / "other.sjdemo";
        WriteBytes(file, withVersion(c.version));
        const GameRun run = RunGame("--timedemo '" + file.string() + "'", folder);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "sjoslag: " + file.string() + ": the recording was made by version " + c.shown +
                               ", this is version " + ours + "; it may play differently\n");
        EXPECT_TRUE(run.out.starts_with(std::to_string(recorded.frames) + " frames in ")) << run.out;
    }

    // The same version says nothing; a mismatch in another's says which versions differ.
    std::vector<uint8_t> bytes = withVersion("0.9");
    const size_t lastDigest = bytes.size() - 8;
    bytes[lastDigest] ^= 1;
    const fs::path file = folder / "other.sjdemo";
    WriteBytes(file, bytes);
    const GameRun run = RunGame("--timedemo '" + file.string() + "'", folder);
    EXPECT_EQ(run.status, 1);
    const std::string versions = "the recording was made by version 0.9, this is version " + ours;
    EXPECT_TRUE(run.err.starts_with("sjoslag: " + file.string() + ": " + versions + "; it may play differently\n"))
        << run.err;
    EXPECT_NE(run.err.find(": the game record's digest at the end is "), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.ends_with(" (" + versions + ")\n")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
}

// A client size is a window's: the reader takes none that no window can have, since the game does arithmetic
// with it.
TEST_F(DemoTest, OnlyClientSizesAWindowCanHaveAreRead) {
    const Recorded recorded = RecordGame(folder / "exit.sjdemo", ExitGame);
    const std::vector<uint8_t> header(recorded.bytes.begin(), recorded.bytes.begin() + HeaderBytes(recorded.bytes));
    struct Case {
        uint8_t op;
        int64_t size;
        bool read;
    };
    const Case cases[] = {
        {0x0C, 0, true},
        {0x0C, 32767, true},
        {0x0D, 32767, true},
        {0x0C, 32768, false},
        {0x0D, 32768, false},
        {0x0C, -1, false},
        {0x0C, INT32_MAX, false},
        {0x0D, INT32_MAX, false},
        {0x0C, INT32_MIN, false},
        {0x0D, INT32_MIN, false},
    };
    for (const Case& c : cases) {
        const std::string what = c.op == 0x0C ? "width" : "height";
        SCOPED_TRACE(what + " " + std::to_string(c.size));
        std::vector<uint8_t> frame{c.op};
        const uint32_t zigzag =
            (static_cast<uint32_t>(c.size) << 1) ^ static_cast<uint32_t>(static_cast<int32_t>(c.size) >> 31);
        for (uint64_t v = zigzag;; v >>= 7) {
            frame.push_back(static_cast<uint8_t>(v >= 0x80 ? (v | 0x80) : v));
            if (v < 0x80) break;
        }
        std::vector<uint8_t> bytes = header;
        bytes.push_back(static_cast<uint8_t>(frame.size()));
        bytes.insert(bytes.end(), frame.begin(), frame.end());
        DemoReader reader("sizes.sjdemo", bytes);
        try {
            const DemoRecord record = reader.Next();
            EXPECT_TRUE(c.read);
            EXPECT_EQ(record.value, c.size);
        } catch (const DemoError& e) {
            EXPECT_FALSE(c.read) << e.what();
            EXPECT_EQ(e.kind(), DemoError::Kind::BadFile);
            EXPECT_EQ(std::string(e.what()), "sizes.sjdemo: frame 1: corrupt: a client " + what + " of " +
                                                 std::to_string(c.size) + ", beyond the 0 to 32767 a window can have");
        }
    }
}

}  // namespace
}  // namespace sjoslag::testing
