// SPDX-License-Identifier: MIT
// Tests of the SDL2 platform: frame pacing, key translation, typed text in Windows-1252, and the event pump.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/bindings.h"
#include "platform/pacer.h"
#include "platform/quiet_start.h"
#include "platform/sdl_platform.h"
#include "scoped_environment.h"

namespace sjoslag {
namespace {

constexpr int64_t Ms = 1'000'000;
constexpr int64_t Second = 1'000 * Ms;
constexpr int64_t Frame = FramePacer::FrameNanoseconds;

// ---------------------------------------------------------------------------------------------------------------
// Frame pacing on a simulated machine

// A machine with a clock the pacer reads, sleeps that end a little late as real ones do, a game that works a
// while each frame, and a display whose present blocks until the next refresh when vsync is on.
struct SimulatedMachine {
    int refreshHz = 60;
    bool presentWaitsForRefresh = false;
    bool pacerToldVsyncPaces = false;

    int64_t now = 0;
    int64_t oversleep = Ms / 5;
    int clockReads = 0;
    std::vector<int64_t> sleeps;
    std::vector<int64_t> frameTimes;  // when each WaitForNextFrame returned

    FramePacer pacer{[this] {
                         ++clockReads;
                         return now;
                     },
                     [this](int64_t nanoseconds) {
                         sleeps.push_back(nanoseconds);
                         now += nanoseconds + oversleep;
                     }};

    void RunFrame(int64_t work = 2 * Ms) {
        now += work;
        if (presentWaitsForRefresh) {
            const int64_t refresh = now * refreshHz / Second + 1;
            now = (refresh * Second + refreshHz - 1) / refreshHz;
        }
        pacer.WaitForNextFrame(pacerToldVsyncPaces);
        frameTimes.push_back(now);
    }
    void RunUntil(int64_t end) {
        while (now < end) RunFrame();
    }
    int FramesBetween(int64_t from, int64_t to) const {
        return static_cast<int>(std::count_if(frameTimes.begin(), frameTimes.end(),
                                              [&](int64_t t) { return t >= from && t < to; }));
    }
    // The gaps between frames that returned in [from, to).
    std::vector<int64_t> GapsBetween(int64_t from, int64_t to) const {
        std::vector<int64_t> gaps;
        for (size_t i = 1; i < frameTimes.size(); ++i) {
            if (frameTimes[i - 1] >= from && frameTimes[i] < to) gaps.push_back(frameTimes[i] - frameTimes[i - 1]);
        }
        return gaps;
    }
};

struct DisplayCase {
    const char* name;
    int refreshHz;
    bool presentWaitsForRefresh;
    bool pacerToldVsyncPaces;
};

constexpr DisplayCase Displays[] = {
    {"60 Hz with vsync", 60, true, true},
    {"75 Hz, present waits for the refresh", 75, true, false},
    {"144 Hz, present waits for the refresh", 144, true, false},
    {"240 Hz, present waits for the refresh", 240, true, false},
    {"no vsync at all", 60, false, false},
    {"vsync promised but the present never waits (hidden window)", 60, false, true},
    {"60 Hz, the driver forces vsync the pacer does not know of", 60, true, false},
};

TEST(FramePacerTest, EveryDisplayGivesSixtyFramesASecond) {
    for (const DisplayCase& display : Displays) {
        SCOPED_TRACE(display.name);
        SimulatedMachine machine;
        machine.refreshHz = display.refreshHz;
        machine.presentWaitsForRefresh = display.presentWaitsForRefresh;
        machine.pacerToldVsyncPaces = display.pacerToldVsyncPaces;
        machine.RunUntil(7 * Second);

        EXPECT_NEAR(machine.FramesBetween(1 * Second, 6 * Second), 300, 1);
        for (const int64_t gap : machine.GapsBetween(1 * Second, 6 * Second)) {
            ASSERT_NEAR(gap, Frame, 2 * Ms) << "frames are not evenly spaced";
        }
        // No spinning: a sleep is always for a real stretch, and the clock is read at most twice a frame.
        for (const int64_t sleep : machine.sleeps) ASSERT_GT(sleep, 0);
        EXPECT_LE(machine.clockReads, 2 * static_cast<int>(machine.frameTimes.size()));
    }
}

TEST(FramePacerTest, AStallIsNotMadeUpWithABurstOfFrames) {
    for (const DisplayCase& display : {Displays[0], Displays[2], Displays[4]}) {
        SCOPED_TRACE(display.name);
        SimulatedMachine machine;
        machine.refreshHz = display.refreshHz;
        machine.presentWaitsForRefresh = display.presentWaitsForRefresh;
        machine.pacerToldVsyncPaces = display.pacerToldVsyncPaces;
        machine.RunUntil(1 * Second);
        machine.RunFrame(2 * Second);  // the game hangs for two seconds
        const int64_t stallEnd = machine.now;
        machine.RunUntil(stallEnd + 2 * Second);

        EXPECT_NEAR(machine.FramesBetween(stallEnd, stallEnd + Second), 60, 1);
        for (const int64_t gap : machine.GapsBetween(stallEnd, stallEnd + 2 * Second)) {
            ASSERT_NEAR(gap, Frame, 2 * Ms) << "frames after the stall are not spaced a frame apart";
        }
    }
}

TEST(FramePacerTest, AFrameLateByLessThanAFrameKeepsTheSchedule) {
    // A frame that takes 25 ms now and then: the next frame comes early, and no time is lost over the seconds.
    SimulatedMachine machine;
    while (machine.now < 6 * Second) {
        const bool slow = machine.frameTimes.size() % 60 == 30;
        machine.RunFrame(slow ? 25 * Ms : 2 * Ms);
    }
    EXPECT_NEAR(machine.FramesBetween(1 * Second, 5 * Second), 240, 1);
}

// ---------------------------------------------------------------------------------------------------------------
// Key translation

int UsLayout(int key) {
    if (key >= 'a' && key <= 'z') return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (key - 'a'));
    return SDL_SCANCODE_UNKNOWN;
}

// Dvorak types p, r and j with the keys that carry R, O and C on a US keyboard.
int DvorakLayout(int key) {
    switch (key) {
        case 'p': return SDL_SCANCODE_R;
        case 'r': return SDL_SCANCODE_O;
        case 'j': return SDL_SCANCODE_C;
        case 'o': return SDL_SCANCODE_S;
        case 'c': return SDL_SCANCODE_I;
        default: return SDL_SCANCODE_UNKNOWN;
    }
}

// A Cyrillic layout types no Latin letter at all.
int CyrillicLayout(int) { return SDL_SCANCODE_UNKNOWN; }

TEST(KeysTest, VirtualKeysAnswerToTheirKeys) {
    struct Case {
        int virtualKey;
        ScancodeFromKey layout;
        SDL_Scancode down;
        bool held;
    };
    const Case cases[] = {
        {vk::Escape, UsLayout, SDL_SCANCODE_ESCAPE, true},
        {vk::Space, UsLayout, SDL_SCANCODE_SPACE, true},
        {vk::Left, UsLayout, SDL_SCANCODE_LEFT, true},
        {vk::Up, UsLayout, SDL_SCANCODE_UP, true},
        {vk::Right, UsLayout, SDL_SCANCODE_RIGHT, true},
        {vk::Down, UsLayout, SDL_SCANCODE_DOWN, true},
        {vk::Ctrl, UsLayout, SDL_SCANCODE_LCTRL, true},
        {vk::Ctrl, UsLayout, SDL_SCANCODE_RCTRL, true},
        {vk::Shift, UsLayout, SDL_SCANCODE_LSHIFT, true},
        {vk::Shift, UsLayout, SDL_SCANCODE_RSHIFT, true},
        {vk::P, UsLayout, SDL_SCANCODE_P, true},
        {vk::R, UsLayout, SDL_SCANCODE_R, true},
        {vk::J, UsLayout, SDL_SCANCODE_J, true},
        // Letters follow the layout: on Dvorak the key marked R types p.
        {vk::P, DvorakLayout, SDL_SCANCODE_R, true},
        {vk::P, DvorakLayout, SDL_SCANCODE_P, false},
        {vk::R, DvorakLayout, SDL_SCANCODE_O, true},
        {vk::R, DvorakLayout, SDL_SCANCODE_R, false},
        {vk::J, DvorakLayout, SDL_SCANCODE_C, true},
        // A layout without Latin letters falls back to the US places.
        {vk::J, CyrillicLayout, SDL_SCANCODE_J, true},
        {vk::P, CyrillicLayout, SDL_SCANCODE_P, true},
        // Other keys do not answer.
        {vk::Ctrl, UsLayout, SDL_SCANCODE_LSHIFT, false},
        {vk::Shift, UsLayout, SDL_SCANCODE_LCTRL, false},
        {vk::Left, UsLayout, SDL_SCANCODE_RIGHT, false},
        {vk::Space, UsLayout, SDL_SCANCODE_RETURN, false},
        {vk::Escape, UsLayout, SDL_SCANCODE_UNKNOWN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("virtual key " + std::to_string(c.virtualKey) + ", scancode " + std::to_string(c.down));
        std::vector<uint8_t> state(SDL_NUM_SCANCODES, 0);
        if (c.down != SDL_SCANCODE_UNKNOWN) state[c.down] = 1;
        EXPECT_EQ(KeyboardHolds(Bindings(), c.virtualKey, state.data(), static_cast<int>(state.size()), c.layout),
                  c.held);
    }
}

TEST(KeysTest, CodesWithoutAKeyAnswerNothingAndShortStatesAreSafe) {
    std::vector<uint8_t> everyKey(SDL_NUM_SCANCODES, 1);
    everyKey[SDL_SCANCODE_UNKNOWN] = 1;
    for (const int code : {0, 8, 13, 48, 64, 91, 96, 97, 255, 1000, -1}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(KeyboardHolds(Bindings(), code, everyKey.data(), SDL_NUM_SCANCODES, UsLayout));
    }
    // A state array too short for the key's scancode reads as not held rather than past its end.
    const uint8_t shortState[SDL_SCANCODE_A] = {1, 1, 1, 1};
    EXPECT_FALSE(KeyboardHolds(Bindings(), vk::Down, shortState, SDL_SCANCODE_A, UsLayout));
}

// ---------------------------------------------------------------------------------------------------------------
// Windows-1252

std::vector<int16_t> Codes(std::initializer_list<int> codes) {
    return std::vector<int16_t>(codes.begin(), codes.end());
}

TEST(CodepageTest, TypedTextBecomesWindows1252Codes) {
    struct Case {
        const char* utf8;
        std::vector<int16_t> codes;
    };
    const Case cases[] = {
        {"a", Codes({97})},
        {"Z", Codes({90})},
        {"\xC3\xA5", Codes({229})},            // å
        {"\xC3\x85", Codes({197})},            // Å
        {"\xE2\x82\xAC", Codes({128})},        // €
        {"\xC3\xB1", Codes({241})},            // ñ
        {"\xE2\x80\x99", Codes({146})},        // ’
        {"\xC5\xB8", Codes({159})},            // Ÿ
        {"\xC2\xA0", Codes({160})},            // no-break space
        {"\xD0\xB6", Codes({})},               // ж has no code: dropped
        {"\xF0\x9F\x98\x80", Codes({})},       // an emoji: dropped
        {"a\xD0\xB6\xE2\x82\xAC" "b", Codes({97, 128, 98})},
        {"gotolevel 5", Codes({'g', 'o', 't', 'o', 'l', 'e', 'v', 'e', 'l', ' ', '5'})},
        {"\r\t\x1B\x7F", Codes({})},           // controls come as keys, never as text
        {"\xC2\x81", Codes({})},               // a C1 control
        {"\xC3", Codes({})},                   // a sequence cut short
        {"\xC3(", Codes({'('})},               // a lead byte without its continuation
        {"\xC0\xAF", Codes({})},               // an overlong '/'
        {"a\xED\xA0\x80" "b", Codes({97, 98})},  // a surrogate
        {"\xF4\x90\x80\x80", Codes({})},       // past U+10FFFF
        {"", Codes({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(TypedCodes(c.utf8), c.codes);
    }
}

TEST(CodepageTest, Utf8DecodesWholeCharactersAndReplacesMalformedBytes) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA5\xE2\x82\xAC\xF0\x9F\x98\x80"), (std::u32string{U'a', 0xE5, 0x20AC, 0x1F600}));
    EXPECT_EQ(DecodeUtf8("\xE2\x82" "a"), (std::u32string{0xFFFD, 0xFFFD, U'a'}));
    EXPECT_EQ(DecodeUtf8("\x80" "b"), (std::u32string{0xFFFD, U'b'}));
    EXPECT_EQ(DecodeUtf8("\xE0\x80\x80"), (std::u32string{0xFFFD, 0xFFFD, 0xFFFD}));  // overlong
}

TEST(CodepageTest, EveryCodeSurvivesTheRoundTripThroughUtf8) {
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const std::string byte(1, static_cast<char>(code));
        const std::u32string characters = DecodeUtf8(Cp1252ToUtf8(byte));
        ASSERT_EQ(characters.size(), 1u);
        EXPECT_EQ(CodeFromUnicode(characters[0]), code);
    }
    EXPECT_EQ(Cp1252ToUtf8("Sj\xF8slag \x80 \x8A\x9F"), "Sj\xC3\xB8slag \xE2\x82\xAC \xC5\xA0\xC5\xB8");
    EXPECT_EQ(CodeFromUnicode(0x0416), -1);  // ж
    EXPECT_EQ(CodeFromUnicode(0x1F600), -1);
}

TEST(CodepageTest, LowerCaseCoversAccentedCapitals) {
    struct Case {
        int code, lower;
    };
    const Case cases[] = {
        {'A', 'a'}, {'Z', 'z'}, {'a', 'a'}, {'@', '@'}, {'[', '['}, {'5', '5'},
        {192, 224},  // À
        {197, 229},  // Å
        {198, 230},  // Æ
        {216, 248},  // Ø
        {222, 254},  // Þ
        {215, 215},  // × is no letter
        {223, 223},  // ß has no capital here
        {247, 247},  // ÷
        {229, 229}, {255, 255},
        {138, 154},  // Š
        {140, 156},  // Œ
        {142, 158},  // Ž
        {159, 255},  // Ÿ
        {154, 154}, {128, 128}, {0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Cp1252ToLower(static_cast<unsigned char>(c.code)), c.lower);
    }
    for (int code = 0; code < 256; ++code) {
        const unsigned char lower = Cp1252ToLower(static_cast<unsigned char>(code));
        EXPECT_EQ(Cp1252ToLower(lower), lower) << code;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The SDL platform on SDL's dummy video driver

using testing::ScopedEnvironment;

// Records what the platform delivers; can end the program from Unload as the game does.
struct RecordingEvents : WindowEvents {
    std::vector<int16_t> codes;
    int unloads = 0;
    int deactivations = 0;
    bool unloadEndsProgram = false;
    std::function<void(int16_t)> afterKeyPress;

    void KeyPress(int16_t charCode) override {
        codes.push_back(charCode);
        if (afterKeyPress) afterKeyPress(charCode);
    }
    void Unload() override {
        ++unloads;
        if (unloadEndsProgram) throw ProgramEnd{};
    }
    void Deactivate() override { ++deactivations; }
};

// A window on the desktop and its frame fit the usable area: the game's size where there is room, else smaller at
// the same aspect, centred with its frame.
struct Fitting {
    const char* what;
    DesktopRect usable;
    WindowFrame frame;
    DesktopRect expected;
};

TEST(FitWindowTest, TheWindowAndItsFrameFitTheUsableArea) {
    const Fitting cases[] = {
        {"room to spare", {0, 0, 1920, 1080}, {20, 1, 5, 1}, {560, 247, 800, 600}},
        {"no frame yet", {0, 0, 1024, 600}, {}, {112, 0, 800, 600}},
        // 575 lines are left below a title bar of 20 and a border of 5: 766 x 575, as wide as the aspect allows.
        {"a screen of 600 lines with a title bar", {0, 0, 1024, 600}, {20, 1, 5, 1}, {129, 20, 766, 575}},
        {"a panel at the top", {0, 30, 1024, 738}, {24, 4, 4, 4}, {112, 109, 800, 600}},
        {"narrow", {0, 0, 640, 1024}, {20, 1, 5, 1}, {1, 280, 638, 478}},
        {"the second of two screens", {1920, 0, 800, 600}, {20, 1, 5, 1}, {1937, 20, 766, 575}},
        {"an area smaller than the frame", {0, 0, 10, 10}, {20, 1, 5, 1}, {4, 20, 1, 1}},
    };
    for (const Fitting& c : cases) {
        SCOPED_TRACE(c.what);
        const DesktopRect got = FitWindow(c.usable, c.frame, 800, 600);
        EXPECT_EQ(got, c.expected) << got.X << "," << got.Y << " " << got.W << " x " << got.H;
        // Frame and all inside the area, whenever the area has room for a frame at all.
        if (c.usable.W > c.frame.Left + c.frame.Right && c.usable.H > c.frame.Top + c.frame.Bottom) {
            EXPECT_GE(got.X - c.frame.Left, c.usable.X);
            EXPECT_GE(got.Y - c.frame.Top, c.usable.Y);
            EXPECT_LE(got.X + got.W + c.frame.Right, c.usable.X + c.usable.W);
            EXPECT_LE(got.Y + got.H + c.frame.Bottom, c.usable.Y + c.usable.H);
        }
    }
}

// libdecor's lines at every start on Wayland without its plugin are dropped; anything else a library says stays.
TEST(QuietStartTest, LibdecorsLinesAreDroppedAndOthersKept) {
    struct Case {
        const char* what;
        std::string said, kept;
    };
    const Case cases[] = {
        {"no plugin folder",
         "Couldn't open plugin directory: No such file or directory\n"
         "No plugins found, falling back on no decorations\n",
         ""},
        {"a plugin that does not load",
         "Failed to load plugin 'libdecor-cairo.so': failed to init\n"
         "No plugins found, falling back on no decorations\n",
         ""},
        {"between other lines", "first\nNo plugins found, falling back on no decorations\nlast\n", "first\nlast\n"},
        {"another library's line", "MESA: warning: something else\n", "MESA: warning: something else\n"},
        {"a last line without its end", "kept\nNo plugins found, falling back on no decorations", "kept\n"},
        {"the same words inside a line", "he said: No plugins found\n", "he said: No plugins found\n"},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WithoutLibraryNoise(c.said), c.kept);
    }
}

void PushText(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushKeyDown(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = modifiers;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushWindowClose() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

std::vector<int16_t> CodesOf(const std::string& text) { return std::vector<int16_t>(text.begin(), text.end()); }

class SdlPlatformTest : public ::testing::Test {
protected:
    SdlPlatformTest() : driver_("SDL_VIDEODRIVER", "dummy"), platform_("/opt/sjoslag") {}

    void SetUp() override {
        platform_.OpenScreen(800, 600);
        RecordingEvents startUp;  // whatever the driver announces about the new window
        platform_.DoEvents(startUp);
    }

    ScopedEnvironment driver_;
    SdlPlatform platform_;
    RecordingEvents events_;
};

TEST_F(SdlPlatformTest, ReportsTheGamesWindow) {
    EXPECT_EQ(platform_.ClientWidth(), 800);
    EXPECT_EQ(platform_.ClientHeight(), 600);
    EXPECT_EQ(platform_.ProgramFolder(), std::filesystem::path("/opt/sjoslag"));
    EXPECT_TRUE(platform_.FullScreen());
}

TEST_F(SdlPlatformTest, TypedTextAndEnterReachTheGameAsCodes) {
    PushText("gotolevel 5");
    PushKeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN);
    platform_.DoEvents(events_);
    std::vector<int16_t> expected = CodesOf("gotolevel 5");
    expected.push_back(13);
    EXPECT_EQ(events_.codes, expected);
}

TEST_F(SdlPlatformTest, KeysThatTypeNoTextArriveFromKeyDowns) {
    PushText("\xC3\xA5\xD0\xB6\xE2\x82\xAC");  // å ж €
    PushKeyDown(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    PushKeyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    PushKeyDown(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER);
    PushKeyDown(SDLK_a, SDL_SCANCODE_A);     // its character comes as text, not from the key
    PushKeyDown(SDLK_LEFT, SDL_SCANCODE_LEFT);
    platform_.DoEvents(events_);
    EXPECT_EQ(events_.codes, Codes({229, 128, 8, 27, 13}));
    EXPECT_EQ(events_.unloads, 0);
}

TEST_F(SdlPlatformTest, AltEnterSwitchesFullScreenAndTheGameNeverSeesIt) {
    PushKeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
    platform_.DoEvents(events_);
    EXPECT_TRUE(events_.codes.empty());
    EXPECT_FALSE(platform_.FullScreen());

    PushKeyDown(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT);
    platform_.DoEvents(events_);
    EXPECT_TRUE(events_.codes.empty());
    EXPECT_TRUE(platform_.FullScreen());
}

TEST_F(SdlPlatformTest, ARequestToCloseUnloadsOnce) {
    PushQuit();
    platform_.DoEvents(events_);
    EXPECT_EQ(events_.unloads, 1);

    // Closing the window brings SDL's quit as well; the game hears of one request.
    PushWindowClose();
    PushQuit();
    platform_.DoEvents(events_);
    EXPECT_EQ(events_.unloads, 2);
}

// SIGINT and SIGTERM are the platform's own while it lives, whatever SDL was told: each is one request to close,
// handed to the game at the next yield like the window's close, never an end where the program stands.
TEST_F(SdlPlatformTest, ACloseSignalUnloadsOnceAtTheNextYield) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        events_.unloads = 0;
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_EQ(events_.unloads, 0) << "nothing runs before the yield";
        // A signal and the window's close together are one request.
        PushWindowClose();
        platform_.DoEvents(events_);
        EXPECT_EQ(events_.unloads, 1);
        platform_.DoEvents(events_);
        EXPECT_EQ(events_.unloads, 1);
    }
    // The game ends through Unload, which throws through the yield.
    events_.unloadEndsProgram = true;
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_THROW(platform_.DoEvents(events_), ProgramEnd);
}

TEST(SdlPlatformStartTest, TheCloseSignalsAreGivenBackWithThePlatform) {
    ScopedEnvironment driver("SDL_VIDEODRIVER", "dummy");
    ScopedEnvironment sdlHandlers("SDL_NO_SIGNAL_HANDLERS", "0");  // SDL would take them where it can
    // The handler in place, read by putting it back at once (C's one way, on every system).
    auto handler = [](int signal) {
        const auto current = std::signal(signal, SIG_DFL);
        std::signal(signal, current);
        return current;
    };
    ASSERT_EQ(handler(SIGTERM), SIG_DFL);
    {
        SdlPlatform platform("/opt/sjoslag");
        platform.OpenScreen(800, 600);
        EXPECT_NE(handler(SIGTERM), SIG_DFL);
        EXPECT_NE(handler(SIGINT), SIG_DFL);
    }
    EXPECT_EQ(handler(SIGTERM), SIG_DFL);
    EXPECT_EQ(handler(SIGINT), SIG_DFL);
}

TEST_F(SdlPlatformTest, LosingTheKeyboardTellsTheGame) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    platform_.DoEvents(events_);
    EXPECT_EQ(events_.deactivations, 1);
    EXPECT_EQ(events_.unloads, 0);
}

TEST_F(SdlPlatformTest, ProgramEndFromAHandlerLeavesDoEvents) {
    events_.unloadEndsProgram = true;
    PushText("ab");
    PushQuit();
    PushText("c");
    EXPECT_THROW(platform_.DoEvents(events_), ProgramEnd);
    EXPECT_EQ(events_.codes, CodesOf("ab"));

    // What was still waiting is delivered by the next pump.
    RecordingEvents later;
    platform_.DoEvents(later);
    EXPECT_EQ(later.codes, CodesOf("c"));
}

TEST_F(SdlPlatformTest, AHandlerMayPumpEventsItselfAndOrderIsKept) {
    // Enter runs a console command whose level banner yields to events before the outer pump resumes.
    int nested = 0;
    events_.afterKeyPress = [&](int16_t code) {
        if (code == 13 && nested++ == 0) platform_.DoEvents(events_);
    };
    PushText("ab");
    PushKeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN);
    PushText("cd");
    PushKeyDown(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    platform_.DoEvents(events_);
    EXPECT_EQ(events_.codes, Codes({'a', 'b', 13, 'c', 'd', 8}));
}

TEST_F(SdlPlatformTest, PresentShowsFramesNoFasterThanSixtyASecond) {
    const std::vector<uint16_t> frame(800 * 600, 2045);
    const int32_t start = platform_.TickCount();
    for (int i = 0; i < 7; ++i) platform_.Present(frame.data(), 800 * 2, 800, 600);
    // Six frame times at least lie between the first and the last present's return.
    EXPECT_GE(platform_.TickCount() - start, 6 * 1000 / 60);
}

TEST_F(SdlPlatformTest, AFrameOfTheWrongSizeIsRefused) {
    const std::vector<uint16_t> frame(640 * 480, 0);
    EXPECT_THROW(platform_.Present(frame.data(), 640 * 2, 640, 480), PlatformError);
    EXPECT_THROW(platform_.Present(nullptr, 800 * 2, 800, 600), PlatformError);
}

TEST_F(SdlPlatformTest, TicksAndSleepAgree) {
    const int32_t before = platform_.TickCount();
    platform_.Sleep(20);
    EXPECT_GE(platform_.TickCount() - before, 20);
}

TEST(SdlPlatformStartTest, TheScreenOpensOnceAtARealSize) {
    ScopedEnvironment driver("SDL_VIDEODRIVER", "dummy");
    SdlPlatform platform("/opt/sjoslag");
    EXPECT_THROW(platform.OpenScreen(0, 600), PlatformError);
    platform.OpenScreen(800, 600);
    EXPECT_THROW(platform.OpenScreen(800, 600), PlatformError);
}

TEST(SdlPlatformStartTest, WithoutADisplayTheErrorSaysSo) {
    ScopedEnvironment driver("SDL_VIDEODRIVER", "x11");
    ScopedEnvironment display("DISPLAY", nullptr);
    ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr);
    try {
        SdlPlatform platform("/opt/sjoslag");
        FAIL() << "the platform started without a display";
    } catch (const PlatformError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("needs a graphical display"), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

TEST(SdlPlatformStartTest, TheExecutableFolderHoldsTheTests) {
    const std::filesystem::path folder = SdlPlatform::ExecutableFolder();
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    EXPECT_TRUE(std::filesystem::exists(folder / "sjoslag_tests") ||
                std::filesystem::exists(folder / "sjoslag_tests.exe") ||
                std::filesystem::exists(folder / "platform_test"))
        << folder;
}

}  // namespace
}  // namespace sjoslag
