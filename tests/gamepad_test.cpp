// SPDX-License-Identifier: MIT
// Tests of the gamepads: SDL's virtual pads plugged into the SDL platform on the dummy video driver, through the
// real input path (pad state set, then events pumped). Each row of the mapping, the dead zone, keyboard and pads
// together, hot-plugging, rumble, the player's mapping file, and a game played with a pad alone.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/options.h"
#include "game/game.h"
#include "pad_fixture.h"
#include "platform/gamepads.h"
#include "platform/sdl_platform.h"

namespace sjoslag {
namespace {

using namespace testing;

// ---------------------------------------------------------------------------------------------------------------
// The mapping

// One control of the virtual pad moved from rest to a position.
struct Move {
    enum Kind { Button, Hat, Axis } Type;
    int Index;
    int Value;  // a button's 1, a hat's position, an axis's value

    void Apply(VirtualPad& pad) const {
        switch (Type) {
            case Button: pad.Press(Index, Value != 0); break;
            case Hat: pad.Hat(static_cast<Uint8>(Value)); break;
            case Axis: pad.Axis(Index, static_cast<Sint16>(Value)); break;
        }
    }
    void Undo(VirtualPad& pad) const {
        switch (Type) {
            case Button: pad.Press(Index, false); break;
            case Hat: pad.Hat(SDL_HAT_CENTERED); break;
            case Axis: pad.Rest(Index); break;
        }
    }
};

struct ControlCase {
    const char* name;
    Move move;
    std::set<int> keys;
};

const ControlCase Controls[] = {
    {"D-pad left", {Move::Hat, 0, SDL_HAT_LEFT}, {vk::Left}},
    {"D-pad right", {Move::Hat, 0, SDL_HAT_RIGHT}, {vk::Right}},
    {"D-pad up", {Move::Hat, 0, SDL_HAT_UP}, {vk::Up}},
    {"D-pad down", {Move::Hat, 0, SDL_HAT_DOWN}, {vk::Down}},
    {"D-pad up and left", {Move::Hat, 0, SDL_HAT_LEFTUP}, {vk::Up, vk::Left}},
    {"D-pad down and right", {Move::Hat, 0, SDL_HAT_RIGHTDOWN}, {vk::Down, vk::Right}},
    {"left stick left", {Move::Axis, LeftX, SDL_JOYSTICK_AXIS_MIN}, {vk::Left}},
    {"left stick right", {Move::Axis, LeftX, SDL_JOYSTICK_AXIS_MAX}, {vk::Right}},
    {"left stick up", {Move::Axis, LeftY, SDL_JOYSTICK_AXIS_MIN}, {vk::Up}},
    {"left stick down", {Move::Axis, LeftY, SDL_JOYSTICK_AXIS_MAX}, {vk::Down}},
    {"A", {Move::Button, VirtualPad::A, 1}, {vk::Ctrl, vk::Space}},
    {"B", {Move::Button, VirtualPad::B, 1}, {vk::Shift}},
    {"right trigger", {Move::Axis, RightTrigger, SDL_JOYSTICK_AXIS_MAX}, {vk::Shift}},
    {"Start", {Move::Button, VirtualPad::Start, 1}, {vk::P}},
    {"Back", {Move::Button, VirtualPad::Back, 1}, {vk::Escape}},
    // The rest of the pad plays no part.
    {"X", {Move::Button, VirtualPad::X, 1}, {}},
    {"Y", {Move::Button, VirtualPad::Y, 1}, {}},
    {"left shoulder", {Move::Button, VirtualPad::LeftShoulder, 1}, {}},
    {"right shoulder", {Move::Button, VirtualPad::RightShoulder, 1}, {}},
    {"guide", {Move::Button, VirtualPad::Guide, 1}, {}},
    {"left stick pressed", {Move::Button, VirtualPad::LeftStick, 1}, {}},
    {"right stick pressed", {Move::Button, VirtualPad::RightStick, 1}, {}},
    {"left trigger", {Move::Axis, LeftTrigger, SDL_JOYSTICK_AXIS_MAX}, {}},
    {"right stick left", {Move::Axis, RightX, SDL_JOYSTICK_AXIS_MIN}, {}},
    {"right stick right", {Move::Axis, RightX, SDL_JOYSTICK_AXIS_MAX}, {}},
    {"right stick up", {Move::Axis, RightY, SDL_JOYSTICK_AXIS_MIN}, {}},
    {"right stick down", {Move::Axis, RightY, SDL_JOYSTICK_AXIS_MAX}, {}},
};

TEST_F(PadTest, EachControlHoldsItsKeysFromThePumpOn) {
    VirtualPad pad;
    EXPECT_EQ(Pump(), std::set<int>{});  // plugged in while the game runs, holding nothing
    for (const ControlCase& c : Controls) {
        SCOPED_TRACE(c.name);
        c.move.Apply(pad);
        // As with the keyboard, what the game sees changes only when events are pumped.
        EXPECT_EQ(HeldKeys(*platform_), std::set<int>{});
        EXPECT_EQ(Pump(), c.keys);
        c.move.Undo(pad);
        EXPECT_EQ(Pump(), std::set<int>{});
    }
}

TEST_F(PadTest, TheLeftStickHoldsNothingWithinAQuarterOfItsTravel) {
    struct EdgeCase {
        int axis;
        int value;
        std::set<int> keys;
    };
    const EdgeCase cases[] = {
        {LeftX, -PadDeadZone - 1, {vk::Left}}, {LeftX, -PadDeadZone, {}}, {LeftX, PadDeadZone, {}},
        {LeftX, PadDeadZone + 1, {vk::Right}}, {LeftY, -PadDeadZone - 1, {vk::Up}}, {LeftY, -PadDeadZone, {}},
        {LeftY, PadDeadZone, {}},             {LeftY, PadDeadZone + 1, {vk::Down}},
    };
    VirtualPad pad;
    Pump();
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE("axis " + std::to_string(c.axis) + " at " + std::to_string(c.value));
        pad.Axis(c.axis, static_cast<Sint16>(c.value));
        EXPECT_EQ(Pump(), c.keys);
        pad.Rest(c.axis);
    }
    // Both sticks' diagonals: a stick pushed right and a little down holds only Right.
    pad.Axis(LeftX, 30000);
    pad.Axis(LeftY, 6000);
    EXPECT_EQ(Pump(), std::set<int>{vk::Right});
}

TEST_F(PadTest, TheRightTriggerFiresOnlyWhenPressedBeyondAQuarter) {
    // A trigger's raw value runs from the lowest at rest to the highest pressed home; SDL maps it to 0..32767.
    struct TriggerCase {
        const char* name;
        int raw;
        bool fires;
    };
    const TriggerCase cases[] = {
        {"at rest", SDL_JOYSTICK_AXIS_MIN, false},
        {"a tenth pressed", SDL_JOYSTICK_AXIS_MIN + 6554, false},
        {"a fifth pressed", SDL_JOYSTICK_AXIS_MIN + 13107, false},
        {"a third pressed", SDL_JOYSTICK_AXIS_MIN + 21845, true},
        {"pressed home", SDL_JOYSTICK_AXIS_MAX, true},
    };
    VirtualPad pad;
    Pump();
    for (const TriggerCase& c : cases) {
        SCOPED_TRACE(c.name);
        pad.Axis(RightTrigger, static_cast<Sint16>(c.raw));
        EXPECT_EQ(Pump(), c.fires ? std::set<int>{vk::Shift} : std::set<int>{});
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Keyboard and pads together, and pads that come and go

TEST_F(PadTest, AKeyIsHeldWhileTheKeyboardOrAPadHoldsIt) {
    VirtualPad pad;
    Pump();

    HoldOnKeyboard(SDL_SCANCODE_LEFT, true);
    pad.Press(VirtualPad::A);
    EXPECT_EQ(Pump(), (std::set<int>{vk::Left, vk::Ctrl, vk::Space}));

    // Both hold Left; letting go of one leaves it held by the other.
    pad.Axis(LeftX, SDL_JOYSTICK_AXIS_MIN);
    EXPECT_EQ(Pump(), (std::set<int>{vk::Left, vk::Ctrl, vk::Space}));
    HoldOnKeyboard(SDL_SCANCODE_LEFT, false);
    EXPECT_EQ(Pump(), (std::set<int>{vk::Left, vk::Ctrl, vk::Space}));
    HoldOnKeyboard(SDL_SCANCODE_LEFT, true);
    pad.Rest(LeftX);
    EXPECT_EQ(Pump(), (std::set<int>{vk::Left, vk::Ctrl, vk::Space}));

    // The keyboard's Shift and the pad's B hold the same laser.
    HoldOnKeyboard(SDL_SCANCODE_LEFT, false);
    HoldOnKeyboard(SDL_SCANCODE_RSHIFT, true);
    pad.Press(VirtualPad::A, false);
    pad.Press(VirtualPad::B);
    EXPECT_EQ(Pump(), std::set<int>{vk::Shift});
    HoldOnKeyboard(SDL_SCANCODE_RSHIFT, false);
    EXPECT_EQ(Pump(), std::set<int>{vk::Shift});
    pad.Press(VirtualPad::B, false);
    EXPECT_EQ(Pump(), std::set<int>{});
}

TEST_F(PadTest, APadPulledOutMidGameLetsGoOfWhatItHeld) {
    auto pad = std::make_unique<VirtualPad>();
    Pump();
    pad->Press(VirtualPad::A);
    pad->Press(VirtualPad::Start);
    pad->Hat(SDL_HAT_UP);
    pad->Axis(LeftX, SDL_JOYSTICK_AXIS_MAX);
    pad->Axis(RightTrigger, SDL_JOYSTICK_AXIS_MAX);
    EXPECT_EQ(Pump(), (std::set<int>{vk::Ctrl, vk::Space, vk::P, vk::Up, vk::Right, vk::Shift}));

    pad.reset();  // pulled out with everything still pressed
    EXPECT_EQ(Pump(), std::set<int>{});

    // Another plugged in later plays at once.
    VirtualPad another;
    Pump();
    another.Press(VirtualPad::Back);
    EXPECT_EQ(Pump(), std::set<int>{vk::Escape});
}

TEST_F(PadTest, TwoPadsPlayAtOnceAndEachLetsGoOnlyOfItsOwnKeys) {
    auto first = std::make_unique<VirtualPad>(true, "First pad");
    VirtualPad second(true, "Second pad");
    Pump();

    first->Hat(SDL_HAT_LEFT);
    second.Press(VirtualPad::A);
    EXPECT_EQ(Pump(), (std::set<int>{vk::Left, vk::Ctrl, vk::Space}));

    // Both hold Left; the first is pulled out, and the second still holds it.
    second.Axis(LeftX, SDL_JOYSTICK_AXIS_MIN);
    EXPECT_EQ(Pump(), (std::set<int>{vk::Left, vk::Ctrl, vk::Space}));
    first.reset();
    EXPECT_EQ(Pump(), (std::set<int>{vk::Left, vk::Ctrl, vk::Space}));
    second.Rest(LeftX);
    EXPECT_EQ(Pump(), (std::set<int>{vk::Ctrl, vk::Space}));
}

// ---------------------------------------------------------------------------------------------------------------
// Rumble

// Pumps events until the pad's motors were last told to stop, for at most three seconds.
void PumpUntilStill(Platform& platform, WindowEvents& events, const VirtualPad& pad) {
    for (int waited = 0; waited < 3000; waited += 10) {
        platform.DoEvents(events);
        if (!pad.Motors.empty() && pad.Motors.back().Low == 0 && pad.Motors.back().High == 0) return;
        SDL_Delay(10);
    }
}

TEST_F(PadTest, AHitRumblesShortlyAndTheCrashLongerInItsPlaceOnEveryPadWithMotors) {
    VirtualPad first(true, "First pad"), second(true, "Second pad"), without(false, "Pad without motors");
    Pump();

    platform_->PlaneHit(false);
    platform_->PlaneHit(true);
    PumpUntilStill(*platform_, events_, first);
    PumpUntilStill(*platform_, events_, second);

    for (const VirtualPad* pad : {&first, &second}) {
        // The short pulse, the long one in its place before it ended, and the stop: no second stop comes after
        // the short one's time, as it would if the two ran side by side.
        ASSERT_EQ(pad->Motors.size(), 3u);
        EXPECT_EQ(pad->Motors[0].Low, HitPulse.Low);
        EXPECT_EQ(pad->Motors[0].High, HitPulse.High);
        EXPECT_EQ(pad->Motors[1].Low, CrashPulse.Low);
        EXPECT_EQ(pad->Motors[1].High, CrashPulse.High);
        EXPECT_EQ(pad->Motors[2].Low, 0);
        EXPECT_EQ(pad->Motors[2].High, 0);
        EXPECT_GE(pad->Motors[2].At - pad->Motors[1].At, CrashPulse.Milliseconds);
    }
    EXPECT_LT(HitPulse.Milliseconds, CrashPulse.Milliseconds);
}

TEST_F(PadTest, NoRumbleKeepsEveryPadStill) {
    const std::array<const char*, 1> arguments{"--no-rumble"};
    Settings settings;
    ParseCommandLine(arguments).Chosen.ApplyTo(settings);
    platform_.reset();
    platform_ = Start(settings.Display);
    VirtualPad pad;
    Pump();
    platform_->PlaneHit(false);
    platform_->PlaneHit(true);
    Pump();
    EXPECT_TRUE(pad.Motors.empty());
    // The pad plays on.
    pad.Press(VirtualPad::B);
    EXPECT_EQ(Pump(), std::set<int>{vk::Shift});
}

// ---------------------------------------------------------------------------------------------------------------
// The player's mapping file

TEST(PadMappingFileTest, LiesInTheConfigFolderOfTheFreedesktopRules) {
    struct Case {
        const char* xdgConfigHome;
        const char* home;
        const char* file;
    };
    const Case cases[] = {
        {"/srv/config", "/home/ada", "/srv/config/sjoslag/gamecontrollerdb.txt"},
        {nullptr, "/home/ada", "/home/ada/.config/sjoslag/gamecontrollerdb.txt"},
        {"", "/home/ada", "/home/ada/.config/sjoslag/gamecontrollerdb.txt"},
        {"config", "/home/ada", "/home/ada/.config/sjoslag/gamecontrollerdb.txt"},  // relative: not to be used
        {"/srv/config", nullptr, "/srv/config/sjoslag/gamecontrollerdb.txt"},
        {nullptr, nullptr, ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xdgConfigHome ? c.xdgConfigHome : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(PadMappingFile(c.xdgConfigHome, c.home), std::filesystem::path(c.file));
    }
}

// A joystick SDL has no mapping for, whichever way it is described: a virtual one that is no game controller.
class UnknownStick {
public:
    UnknownStick() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = 2;
        desc.nbuttons = 4;
        desc.vendor_id = 0x5350;
        desc.product_id = 0x0002;
        desc.name = "Odd stick";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index_);
    }
    ~UnknownStick() {
        if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0) SDL_JoystickClose(joystick_);
    }
    std::string Guid() const {
        char guid[33];
        SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick_), guid, sizeof guid);
        return guid;
    }
    void Press(int button) { SDL_JoystickSetVirtualButton(joystick_, button, 1); }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST_F(PadTest, APadOnlyThePlayersMappingsKnowIsFoundAtStartUp) {
    // Its button 3 is the player's A. The mapping comes from the file, or from the variable SDL reads itself.
    for (const bool fromFile : {true, false}) {
        SCOPED_TRACE(fromFile ? "gamecontrollerdb.txt" : "SDL_GAMECONTROLLERCONFIG");
        platform_.reset();
        std::string guid;
        {
            SDL_InitSubSystem(SDL_INIT_JOYSTICK);
            guid = UnknownStick().Guid();
            SDL_Quit();
        }
        const std::string mapping = guid + ",Odd stick,a:b3,leftx:a0,lefty:a1,platform:Linux,";
        std::filesystem::remove(MappingFile());
        if (fromFile) Write(MappingFile(), "# the player's own pads\n" + mapping + "\n");
        ScopedEnvironment variable("SDL_GAMECONTROLLERCONFIG", fromFile ? nullptr : mapping.c_str());

        // Plugged in before the game starts.
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        UnknownStick stick;
        platform_ = Start({});
        stick.Press(3);
        EXPECT_EQ(Pump(), (std::set<int>{vk::Ctrl, vk::Space}));
    }
}

// Mappings for this system, each for a pad of its own, one a line.
std::string ManyMappings(int count) {
    std::string text;
    char guid[33];
    for (int i = 0; i < count; ++i) {
        std::snprintf(guid, sizeof guid, "03000000%08x0000000000000000", static_cast<unsigned>(i));
        text += std::string(guid) + ",Pad " + std::to_string(i) + ",a:b0,b:b1,platform:Linux,\n";
    }
    return text;
}

TEST_F(PadTest, AMappingFileSDLCannotUseCostsOneLineAndPadsPlayOn) {
    struct FileCase {
        const char* name;
        std::optional<std::string> text;  // none: a folder in the file's place
        bool reported;
        std::string says = "";  // part of the line, when reported
    };
    const std::string large = "# " + std::string(4 << 20, '#') + "\n" + ManyMappings(1);
    const FileCase cases[] = {
        {"empty", "", true},
        {"a folder", std::nullopt, true},
        {"text that maps nothing", "hello, pads\nA is the bomb\n", true},
        {"a mapping without its platform", "03000000aaaa0000bbbb000000000000,My pad,a:b0,b:b1,\n", true},
        {"a mapping for another system", "03000000aaaa0000bbbb000000000000,My pad,a:b0,platform:Windows,\n", true},
        {"a new mapping", "03000000aaaa0000bbbb000000000000,My pad,a:b0,b:b1,platform:Linux,\n", false},
        {"a mapping SDL had already",
         "030000005e0400008e02000010010000,Xbox 360 Controller,a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,"
         "dpright:h0.2,dpup:h0.1,guide:b8,leftshoulder:b4,leftstick:b9,lefttrigger:a2,leftx:a0,lefty:a1,"
         "rightshoulder:b5,rightstick:b10,righttrigger:a5,rightx:a3,righty:a4,start:b7,x:b2,y:b3,platform:Linux,\n",
         false},
        // SDL's time grows with the square of the mappings it takes: a file of many is not used at all, and the
        // window opens at once.
        {"as many mappings as the game reads", ManyMappings(2000), false},
        {"one mapping more", ManyMappings(2001), true,
         " are not used: the file holds 2001 mappings for Linux, more than the 2000 the game reads"},
        {"more than four mebibytes", large, true,
         " are not used: the file holds " + std::to_string(large.size()) +
             " bytes, more than the 4 MiB the game reads"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform_.reset();
        std::filesystem::remove_all(MappingFile());
        if (c.text) {
            Write(MappingFile(), *c.text);
        } else {
            std::filesystem::create_directories(MappingFile());
        }
        ::testing::internal::CaptureStderr();
        platform_ = Start({});
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (c.reported) {
            EXPECT_EQ(said.rfind("sjoslag: ", 0), 0u) << said;
            EXPECT_NE(said.find(MappingFile().string()), std::string::npos) << said;
            EXPECT_NE(said.find(c.says), std::string::npos) << said;
            EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        } else {
            EXPECT_EQ(said, "");
        }
        VirtualPad pad;
        Pump();
        pad.Press(VirtualPad::Start);
        EXPECT_EQ(Pump(), std::set<int>{vk::P});
    }
    // No file at all is no fault.
    platform_.reset();
    std::filesystem::remove_all(MappingFile());
    ::testing::internal::CaptureStderr();
    platform_ = Start({});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// ---------------------------------------------------------------------------------------------------------------
// A game played with a pad alone

// The SDL platform runs the game frame by frame at its 60 frames a second; the pad's state for a frame is set
// before the previous frame ends, since each frame's keys are those of the pump at the end of the one before.
//
// The plane starts at X 0 flying left; the stick pushed right turns it in frame 1, so after frame k it is at 8k.
// A held from frame 20 on drops a bomb in frame 20 (the cooldown of 40 lets no second one go while A is held
// until frame 25): it starts at X 152 + 65 = 217 and Y 30 + 38 = 68, and after frame 20 + n - 1 it is at
// 68 + 6n. It is on the submarine's height (Y - 8 > 420) first at n = 61, in frame 80, when the submarine, at 1 a
// frame from 0, is at X 80: 217 - 8 > 80 and 217 < 80 + 176, a hit.
TEST_F(PadTest, APadAlonePlaysAGameFromTheStartToTheFirstBombOnTheSubmarine) {
    platform_.reset();
    SdlPlatform platform(SJOSLAG_PICTURES_DIR);
    VirtualPad pad;
    Game game(platform);
    game.StartUp();
    game.NoMissiles = true;  // the console's cheat: the submarine does not fire back in this game
    // Nor does a packet fall in these 80 frames: its timer is set as if one had just fallen.
    game.NextPacketTime = platform.TickCount() + 10000;

    // The pad as it is in frame f: the stick nudged right and let go, then A held for six frames.
    const auto padIn = [&](int f) {
        pad.Axis(LeftX, f <= 3 ? SDL_JOYSTICK_AXIS_MAX : 0);
        pad.Press(VirtualPad::A, f >= 20 && f <= 25);
    };
    padIn(1);
    platform.DoEvents(game);
    int frame = 0;
    const auto playTo = [&](int last) {
        while (frame < last) {
            ++frame;
            padIn(frame + 1);  // read by the pump at the end of this frame
            game.Frame();
        }
    };

    playTo(19);
    EXPECT_EQ(game.PlaneDir, 1);
    EXPECT_DOUBLE_EQ(game.PlaneX, 152);
    EXPECT_EQ(game.BombsLeft, 75);
    playTo(20);
    ASSERT_TRUE(game.Bombs[0].Active);
    EXPECT_EQ(game.Bombs[0].X, 217);
    EXPECT_EQ(game.Bombs[0].Y, 74);
    playTo(79);
    EXPECT_EQ(game.BombsLeft, 74);  // one bomb for the six frames A was held
    EXPECT_EQ(game.SubLives, 3);
    EXPECT_TRUE(game.Bombs[0].Active);
    playTo(80);
    EXPECT_EQ(game.SubLives, 2);
    EXPECT_FALSE(game.Bombs[0].Active);
    EXPECT_DOUBLE_EQ(game.SubX, 80);
    EXPECT_EQ(game.Lives, 10);
    EXPECT_FALSE(game.GameOver);
}

}  // namespace
}  // namespace sjoslag
