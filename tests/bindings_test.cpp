// SPDX-License-Identifier: MIT
// Tests of the bindings: which physical keys and pad controls hold which of the game's keys, the console's chord
// beside them, the names in the settings file, and a game played with moved keys and buttons that stays the same
// game, frame for frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/digest.h"
#include "game/game.h"
#include "pad_fixture.h"
#include "platform/bindings.h"
#include "platform/scripted_platform.h"

namespace sjoslag {
namespace {

using namespace testing;

int UsLayout(int key) {
    if (key >= 'a' && key <= 'z') return SDL_SCANCODE_A + (key - 'a');
    return SDL_SCANCODE_UNKNOWN;
}

// French AZERTY: the keys marked Q, W and A on a US keyboard type a, z and q; M types ','.
int FrenchLayout(int key) {
    switch (key) {
        case 'a': return SDL_SCANCODE_Q;
        case 'q': return SDL_SCANCODE_A;
        case 'z': return SDL_SCANCODE_W;
        case 'w': return SDL_SCANCODE_Z;
        case 'm': return SDL_SCANCODE_SEMICOLON;
        default: return UsLayout(key);
    }
}

// Dvorak types r and j with the keys that carry O and C on a US keyboard.
int DvorakLayout(int key) {
    switch (key) {
        case 'r': return SDL_SCANCODE_O;
        case 'j': return SDL_SCANCODE_C;
        case 'p': return SDL_SCANCODE_R;
        default: return SDL_SCANCODE_UNKNOWN;
    }
}

std::set<int> Held(const Bindings& bindings, const std::vector<SDL_Scancode>& down, ScancodeFromKey layout) {
    std::vector<uint8_t> state(SDL_NUM_SCANCODES, 0);
    for (const SDL_Scancode key : down) state[key] = 1;
    std::set<int> held;
    for (const int vk : GameKeys) {
        if (KeyboardHolds(bindings, vk, state.data(), static_cast<int>(state.size()), layout)) held.insert(vk);
    }
    return held;
}

struct KeyCase {
    const char* name;
    std::function<void(Bindings&)> bind;
    ScancodeFromKey layout;
    std::vector<SDL_Scancode> down;
    std::set<int> held;
};

// clang-format off
const KeyCase KeyCases[] = {
    {"TheDefaultArrows", [](Bindings&) {}, UsLayout, {SDL_SCANCODE_LEFT}, {vk::Left}},
    {"FlyLeftOnA", [](Bindings& b) { b.KeysOf(Action::FlyLeft) = {{SDL_SCANCODE_A}}; }, UsLayout, {SDL_SCANCODE_A},
     {vk::Left}},
    {"TheArrowGivenAwayHoldsNothing", [](Bindings& b) { b.KeysOf(Action::FlyLeft) = {{SDL_SCANCODE_A}}; }, UsLayout,
     {SDL_SCANCODE_LEFT}, {}},
    {"TwoKeysForOneActionTheFirst", [](Bindings& b) { b.KeysOf(Action::FlyLeft) = {{SDL_SCANCODE_A}, {SDL_SCANCODE_LEFT}}; },
     UsLayout, {SDL_SCANCODE_A}, {vk::Left}},
    {"TwoKeysForOneActionTheSecond",
     [](Bindings& b) { b.KeysOf(Action::FlyLeft) = {{SDL_SCANCODE_A}, {SDL_SCANCODE_LEFT}}; }, UsLayout,
     {SDL_SCANCODE_LEFT}, {vk::Left}},
    {"TwoKeysForOneActionBoth", [](Bindings& b) { b.KeysOf(Action::FlyLeft) = {{SDL_SCANCODE_A}, {SDL_SCANCODE_LEFT}}; },
     UsLayout, {SDL_SCANCODE_A, SDL_SCANCODE_LEFT}, {vk::Left}},
    // Flying goes by place: the key at A's place flies left on a French keyboard too, where it types q.
    {"APlaceOnAnotherLayout", [](Bindings& b) { b.KeysOf(Action::FlyLeft) = {{SDL_SCANCODE_A}}; }, FrenchLayout,
     {SDL_SCANCODE_A}, {vk::Left}},
    // The pause goes by what a key types: q is at A's place there.
    {"ALetterOnAnotherLayout", [](Bindings& b) { b.KeysOf(Action::Pause) = {{'q'}}; }, FrenchLayout,
     {SDL_SCANCODE_A}, {vk::P}},
    {"ALetterNotAtItsUsPlace", [](Bindings& b) { b.KeysOf(Action::Pause) = {{'q'}}; }, FrenchLayout,
     {SDL_SCANCODE_Q}, {}},
    {"TheConsolesChord", [](Bindings&) {}, UsLayout, {SDL_SCANCODE_R, SDL_SCANCODE_J}, {vk::R, vk::J}},
    {"TheChordByLayout", [](Bindings&) {}, DvorakLayout, {SDL_SCANCODE_O, SDL_SCANCODE_C}, {vk::R, vk::J}},
    // A key the chord uses, given to an action, does that and no longer opens the console.
    {"AChordKeyBoundToAnAction", [](Bindings& b) { b.KeysOf(Action::FlyLeft) = {{SDL_SCANCODE_J}}; }, UsLayout,
     {SDL_SCANCODE_R, SDL_SCANCODE_J}, {vk::Left, vk::R}},
    {"AChordKeyBoundByWhatItTypes", [](Bindings& b) { b.KeysOf(Action::Bomb) = {{'r'}}; }, DvorakLayout,
     {SDL_SCANCODE_O, SDL_SCANCODE_C}, {vk::Ctrl, vk::J}},
    // The file may give one key two actions.
    {"OneKeyForTwoActions", [](Bindings& b) { b.KeysOf(Action::Bomb) = {{SDLK_SPACE}}; }, UsLayout,
     {SDL_SCANCODE_SPACE}, {vk::Ctrl, vk::Space}},
    {"AnActionWithoutKeys", [](Bindings& b) { b.KeysOf(Action::Quit) = {}; }, UsLayout, {SDL_SCANCODE_ESCAPE}, {}},
    {"ModifiersByName", [](Bindings& b) { b.KeysOf(Action::Laser) = {{SDLK_RALT}}; }, UsLayout,
     {SDL_SCANCODE_RALT, SDL_SCANCODE_LSHIFT}, {vk::Shift}},
    // The full-screen switch is the platform's: it holds none of the game's keys.
    {"TheFullScreenSwitch", [](Bindings&) {}, UsLayout, {SDL_SCANCODE_LALT, SDL_SCANCODE_RETURN}, {}},
};
// clang-format on

class KeyBindingCase : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyBindingCase, HoldsTheGamesKeysOfItsActions) {
    const KeyCase& c = GetParam();
    Bindings bindings;
    c.bind(bindings);
    EXPECT_EQ(Held(bindings, c.down, c.layout), c.held);
}

INSTANTIATE_TEST_SUITE_P(Bindings, KeyBindingCase, ::testing::ValuesIn(KeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(BindingsTest, AKeyBoundToAnActionIsTakenFromTheOthers) {
    Bindings b;
    b.BindKey(Action::FlyLeft, 0, {SDL_SCANCODE_LCTRL}, UsLayout);  // by place; the bomb has it by what it types
    EXPECT_EQ(b.KeysOf(Action::FlyLeft), (UpToTwo<KeyBinding>{{SDL_SCANCODE_LCTRL}}));
    EXPECT_EQ(b.KeysOf(Action::Bomb), (UpToTwo<KeyBinding>{{SDLK_RCTRL}}));

    b.BindKey(Action::Bomb, 1, {SDLK_SPACE}, UsLayout);  // the second place: the first stays
    EXPECT_EQ(b.KeysOf(Action::Bomb), (UpToTwo<KeyBinding>{{SDLK_RCTRL}, {SDLK_SPACE}}));
    EXPECT_EQ(b.KeysOf(Action::NewGame).Count, 0);

    // The same key in the other place of the same action moves there.
    b.BindKey(Action::Bomb, 0, {SDLK_SPACE}, UsLayout);
    EXPECT_EQ(b.KeysOf(Action::Bomb), (UpToTwo<KeyBinding>{{SDLK_SPACE}}));

    // Alt+Return and Return are two keys; the game's own keys never keep an Alt.
    b.BindKey(Action::Pause, 0, {SDLK_RETURN, true}, UsLayout);
    EXPECT_EQ(b.KeysOf(Action::Pause), (UpToTwo<KeyBinding>{{SDLK_RETURN}}));
    EXPECT_EQ(b.KeysOf(Action::FullScreen).Count, 2);

    b.BindPad(Action::Laser, 0, pad::Button(SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(b.PadOf(Action::Laser),
              (UpToTwo<PadControl>{pad::Button(SDL_CONTROLLER_BUTTON_A), pad::Plus(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)}));
    EXPECT_EQ(b.PadOf(Action::Bomb).Count, 0);
    EXPECT_EQ(b.PadOf(Action::NewGame).Count, 0);
}

TEST(BindingsTest, TheFullScreenSwitchWantsItsAlt) {
    const Bindings b;
    EXPECT_TRUE(b.Triggers(Action::FullScreen, SDL_SCANCODE_RETURN, SDLK_RETURN, true));
    EXPECT_TRUE(b.Triggers(Action::FullScreen, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, true));
    EXPECT_FALSE(b.Triggers(Action::FullScreen, SDL_SCANCODE_RETURN, SDLK_RETURN, false));
    // Keys by place answer to the place, whatever they type.
    Bindings moved;
    moved.KeysOf(Action::FlyUp) = {{SDL_SCANCODE_W}};
    EXPECT_TRUE(moved.Triggers(Action::FlyUp, SDL_SCANCODE_W, 'z', false));
    EXPECT_FALSE(moved.Triggers(Action::FlyUp, SDL_SCANCODE_Z, 'w', false));
}

// ---------------------------------------------------------------------------------------------------------------
// Names

TEST(BindingsTest, EveryDefaultKeyAndPadControlReadsBackFromItsName) {
    for (const ActionRow& row : Actions) {
        SCOPED_TRACE(row.Name);
        for (const KeyBinding& key : row.Keys) {
            const std::string name = KeyName(row, key);
            EXPECT_EQ(KeyFromName(row, name), key) << name;
        }
        for (const PadControl& control : row.Pad) EXPECT_EQ(PadFromName(PadName(control)), control);
    }
}

TEST(BindingsTest, KeyNamesAreReadAsThePlayerWritesThem) {
    const ActionRow& place = RowOf(Action::FlyLeft);
    const ActionRow& typed = RowOf(Action::Bomb);
    const ActionRow& fullScreen = RowOf(Action::FullScreen);
    struct Case {
        const ActionRow& row;
        const char* name;
        std::optional<KeyBinding> key;
    };
    const Case cases[] = {
        {place, "A", KeyBinding{SDL_SCANCODE_A}},
        {place, "a", KeyBinding{SDL_SCANCODE_A}},  // any letter case
        {place, "Left", KeyBinding{SDL_SCANCODE_LEFT}},
        {place, "Keypad 4", KeyBinding{SDL_SCANCODE_KP_4}},
        {typed, "B", KeyBinding{'b'}},
        {typed, "Left Ctrl", KeyBinding{SDLK_LCTRL}},
        {typed, "Space", KeyBinding{SDLK_SPACE}},
        {typed, "\xC3\xB8", KeyBinding{0xF8}},  // ø, on a Norwegian keyboard
        {typed, "\"", KeyBinding{'"'}},
        {typed, "Keypad Enter", KeyBinding{SDLK_KP_ENTER}},
        {fullScreen, "Alt+Return", KeyBinding{SDLK_RETURN, true}},
        {fullScreen, "F11", KeyBinding{SDLK_F11}},
        // Not keys, or not for this action.
        {place, "\xC3\xB8", std::nullopt},  // a place has no letter outside ASCII
        {place, "Foo", std::nullopt},
        {place, "", std::nullopt},
        {typed, "ab", std::nullopt},
        {typed, "Alt+X", std::nullopt},  // the game's keys are never pressed with Alt
        {fullScreen, "Alt+", std::nullopt},
        {typed, "F1", std::nullopt},   // the options screen's
        {typed, "F12", std::nullopt},  // the screenshot's
        {place, "F1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row.Name) + " " + c.name);
        EXPECT_EQ(KeyFromName(c.row, c.name), c.key);
    }
    EXPECT_EQ(KeyName(typed, {0xF8}), "\xC3\xB8");
    EXPECT_EQ(KeyName(place, {SDL_SCANCODE_A}), "A");
    EXPECT_EQ(KeyName(fullScreen, {SDLK_KP_ENTER, true}), "Alt+Keypad Enter");
}

TEST(BindingsTest, EveryPadButtonAndAxisHasANameThatReadsBack) {
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
        const PadControl control = pad::Button(button);
        SCOPED_TRACE(PadName(control));
        EXPECT_EQ(PadFromName(PadName(control)), IsReservedPad(control) ? std::nullopt : std::optional(control));
        EXPECT_FALSE(PadLabel(control).empty());
    }
    for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis) {
        const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        EXPECT_EQ(PadFromName(PadName(pad::Plus(axis))), pad::Plus(axis));
        EXPECT_EQ(PadFromName(PadName(pad::Minus(axis))), trigger ? std::nullopt : std::optional(pad::Minus(axis)));
    }
    for (const char* name : {"", "z", "guide", "misc1", "++leftx", "-", "leftx", "+a"}) {
        EXPECT_EQ(PadFromName(name), std::nullopt) << name;
    }
    EXPECT_EQ(PadLabel(pad::Minus(SDL_CONTROLLER_AXIS_LEFTX)), "Left stick left");
    EXPECT_EQ(PadLabel(pad::Plus(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)), "Right trigger");
}

// ---------------------------------------------------------------------------------------------------------------
// Pads, through SDL's virtual pads

TEST_F(PadTest, MovedPadControlsHoldTheirActionsKeys) {
    VirtualPad pad;
    Pump();
    Bindings b;
    b.BindPad(Action::Bomb, 0, pad::Button(SDL_CONTROLLER_BUTTON_X));
    b.PadOf(Action::Laser) = {pad::Button(SDL_CONTROLLER_BUTTON_Y), pad::Plus(SDL_CONTROLLER_AXIS_TRIGGERLEFT)};
    b.PadOf(Action::Pause) = {pad::Button(SDL_CONTROLLER_BUTTON_A)};
    platform_->SetBindings(b);
    struct Case {
        const char* name;
        std::function<void(bool)> press;
        std::set<int> held;
    };
    const Case cases[] = {
        {"X, the bomb now", [&](bool on) { pad.Press(VirtualPad::X, on); }, {vk::Ctrl}},
        {"A: a new game and the pause, no bomb", [&](bool on) { pad.Press(VirtualPad::A, on); }, {vk::Space, vk::P}},
        {"Y, the laser", [&](bool on) { pad.Press(VirtualPad::Y, on); }, {vk::Shift}},
        {"the left trigger, the laser",
         [&](bool on) { on ? pad.Axis(LeftTrigger, SDL_JOYSTICK_AXIS_MAX) : pad.Rest(LeftTrigger); },
         {vk::Shift}},
        {"B, given up by the laser", [&](bool on) { pad.Press(VirtualPad::B, on); }, {}},
        {"Start, given up by the pause", [&](bool on) { pad.Press(VirtualPad::Start, on); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.press(true);
        EXPECT_EQ(Pump(), c.held);
        c.press(false);
        EXPECT_EQ(Pump(), std::set<int>{});
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The same game with other keys

// The game's platform for these games: scripted (ticks, random draws, no window), but asking the SDL platform for
// its keys, so that they come through the real path from the keyboard's state and the pads.
class KeysFromTheWindow : public ScriptedPlatform {
public:
    explicit KeysFromTheWindow(SdlPlatform& window) : ScriptedPlatform(SJOSLAG_PICTURES_DIR), window_(window) {
        TicksPerFrame = 17;
    }
    bool KeyHeld(int virtualKey) override { return window_.KeyHeld(virtualKey); }

private:
    SdlPlatform& window_;
};

// A stretch of play: these actions held for so many frames.
struct Stretch {
    int frames;
    std::set<Action> actions;
};

// Weaves, bombs, fires, pauses and goes on: every action that holds one of the game's keys but quitting.
// clang-format off
const std::vector<Stretch> Play = {
    {12, {Action::FlyRight}}, {3, {Action::Bomb}}, {20, {}}, {6, {Action::FlyDown, Action::Laser}},
    {15, {Action::FlyLeft}},  {2, {Action::Pause}}, {30, {}}, {2, {Action::Pause}},   {8, {Action::FlyUp}},
    {40, {Action::FlyRight, Action::Bomb}}, {5, {Action::NewGame}}, {60, {}}, {10, {Action::FlyLeft, Action::Laser}},
};
// clang-format on

// The digest of the game record after each frame of the play, the actions held as `hold` holds them.
std::vector<uint64_t> Digests(ScriptedPlatform& platform, const std::function<void(const std::set<Action>&)>& hold) {
    Game game(platform);
    game.StartUp();
    std::vector<uint64_t> digests;
    for (const Stretch& stretch : Play) {
        hold(stretch.actions);
        for (int i = 0; i < stretch.frames; ++i) {
            game.Frame();
            digests.push_back(RecordDigest(game));
        }
    }
    hold({});
    return digests;
}

TEST_F(PadTest, AGamePlayedWithMovedKeysAndButtonsIsTheSameGameFrameForFrame) {
    // The game's own keys, held by script: what every other way must come to.
    ScriptedPlatform scripted(SJOSLAG_PICTURES_DIR);
    scripted.TicksPerFrame = 17;
    const std::vector<uint64_t> expected = Digests(scripted, [&](const std::set<Action>& actions) {
        scripted.Held.clear();
        for (const Action a : actions) scripted.Held.insert(RowOf(a).VirtualKey);
    });

    // On the keyboard: the first key of each action, found by place or by what it types in the layout SDL has.
    const auto onTheKeyboard = [&](const Bindings& bindings) {
        platform_->SetBindings(bindings);
        KeysFromTheWindow game(*platform_);
        return Digests(game, [&](const std::set<Action>& actions) {
            for (int key = 0; key < SDL_NUM_SCANCODES; ++key) HoldOnKeyboard(static_cast<SDL_Scancode>(key), false);
            for (const Action a : actions) {
                const int place = ScancodeOf(RowOf(a), bindings.KeysOf(a).Items[0],
                                             [](int k) -> int { return SDL_GetScancodeFromKey(k); });
                HoldOnKeyboard(static_cast<SDL_Scancode>(place), true);
            }
            Pump();
        });
    };
    Bindings moved;
    moved.KeysOf(Action::FlyLeft) = {{SDL_SCANCODE_A}};
    moved.KeysOf(Action::FlyRight) = {{SDL_SCANCODE_D}};
    moved.KeysOf(Action::FlyUp) = {{SDL_SCANCODE_W}};
    moved.KeysOf(Action::FlyDown) = {{SDL_SCANCODE_S}};
    moved.KeysOf(Action::Bomb) = {{'j'}};  // one of the console's keys: it must not open the console
    moved.KeysOf(Action::Laser) = {{'k'}};
    moved.KeysOf(Action::Pause) = {{SDLK_PAUSE}};
    moved.KeysOf(Action::NewGame) = {{SDLK_RETURN}};
    EXPECT_EQ(onTheKeyboard(Bindings()), expected);
    EXPECT_EQ(onTheKeyboard(moved), expected);

    // On a pad, with every control moved from where it was.
    VirtualPad pad;
    Pump();
    Bindings padMoved;
    padMoved.PadOf(Action::FlyLeft) = {pad::Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)};
    padMoved.PadOf(Action::FlyRight) = {pad::Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)};
    padMoved.PadOf(Action::FlyUp) = {pad::Minus(SDL_CONTROLLER_AXIS_RIGHTY)};
    padMoved.PadOf(Action::FlyDown) = {pad::Plus(SDL_CONTROLLER_AXIS_RIGHTY)};
    padMoved.PadOf(Action::Bomb) = {pad::Button(SDL_CONTROLLER_BUTTON_X)};
    padMoved.PadOf(Action::Laser) = {pad::Plus(SDL_CONTROLLER_AXIS_TRIGGERLEFT)};
    padMoved.PadOf(Action::Pause) = {pad::Button(SDL_CONTROLLER_BUTTON_Y)};
    padMoved.PadOf(Action::NewGame) = {pad::Button(SDL_CONTROLLER_BUTTON_B)};
    platform_->SetBindings(padMoved);
    KeysFromTheWindow game(*platform_);
    const std::vector<uint64_t> onThePad = Digests(game, [&](const std::set<Action>& actions) {
        const auto held = [&](Action a) { return actions.count(a) != 0; };
        pad.Press(VirtualPad::LeftShoulder, held(Action::FlyLeft));
        pad.Press(VirtualPad::RightShoulder, held(Action::FlyRight));
        pad.Axis(RightY, held(Action::FlyUp)     ? SDL_JOYSTICK_AXIS_MIN
                         : held(Action::FlyDown) ? SDL_JOYSTICK_AXIS_MAX
                                                 : 0);
        pad.Press(VirtualPad::X, held(Action::Bomb));
        pad.Axis(LeftTrigger, held(Action::Laser) ? SDL_JOYSTICK_AXIS_MAX : SDL_JOYSTICK_AXIS_MIN);
        pad.Press(VirtualPad::Y, held(Action::Pause));
        pad.Press(VirtualPad::B, held(Action::NewGame));
        Pump();
    });
    EXPECT_EQ(onThePad, expected);
}

}  // namespace
}  // namespace sjoslag
