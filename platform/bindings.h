// SPDX-License-Identifier: MIT
// The player's bindings: the table of actions, which keys and pad controls act for each, and the game's keys they hold.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace sjoslag {

// Keys are SDL's numbers for them, kept here as plain numbers so that no layer above the platform sees SDL:
// a scancode (SDL_Scancode) is a key's place on the keyboard, a keycode (SDL_Keycode) what it types.
// Which key types a given keycode in the current keyboard layout; SDL_GetScancodeFromKey in play.
using ScancodeFromKey = int (*)(int keycode);

// At most two of a kind, in order: the keys of an action, or its pad controls.
template <class T>
struct UpToTwo {
    static constexpr int Capacity = 2;
    std::array<T, Capacity> Items{};
    int Count = 0;

    constexpr UpToTwo() = default;
    constexpr UpToTwo(std::initializer_list<T> items) {
        for (const T& item : items) Add(item);
    }
    constexpr const T* begin() const { return Items.data(); }
    constexpr const T* end() const { return Items.data() + Count; }
    constexpr bool Contains(const T& item) const {
        for (const T& mine : *this) {
            if (mine == item) return true;
        }
        return false;
    }
    // Appends the item unless it is there already or the two places are taken; says whether it is there now.
    constexpr bool Add(const T& item) {
        if (Contains(item)) return true;
        if (Count == Capacity) return false;
        Items[Count++] = item;
        return true;
    }
    // Puts the item in place `slot` (0 or 1); a slot past the last filled one is the next free one. An item
    // already in the other place moves here.
    constexpr void Set(int slot, const T& item) {
        Remove(item);
        if (slot >= Count) {
            Items[Count++] = item;
        } else {
            Items[slot] = item;
        }
    }
    constexpr void Remove(const T& item) {
        for (int i = 0; i < Count; ++i) {
            if (Items[i] == item) {
                for (int j = i; j + 1 < Count; ++j) Items[j] = Items[j + 1];
                --Count;
                return;
            }
        }
    }
    constexpr void RemoveAt(int slot) {
        if (slot < Count) Remove(Items[slot]);
    }
    constexpr bool operator==(const UpToTwo& other) const {
        if (Count != other.Count) return false;
        for (int i = 0; i < Count; ++i) {
            if (!(Items[i] == other.Items[i])) return false;
        }
        return true;
    }
};

// What the player can bind. Each but the full-screen switch holds one of the game's virtual keys.
enum class Action { FlyLeft, FlyRight, FlyUp, FlyDown, Bomb, Laser, Pause, NewGame, Quit, FullScreen };
inline constexpr int ActionCount = 10;

// One key of a binding.
struct KeyBinding {
    int Code = 0;      // an SDL_Scancode where the action's keys go by place, else an SDL_Keycode
    bool Alt = false;  // only together with Alt (the full-screen switch; the game's keys never take Alt)
    constexpr bool operator==(const KeyBinding&) const = default;
};

// A control of a pad, as SDL's game-controller mapping names it: a button, or an axis pushed past the dead zone
// to one side (on the sticks left and up are negative; a trigger runs from 0 at rest to 32767).
struct PadControl {
    enum Kind { Button, AxisNegative, AxisPositive };
    Kind Type = Button;
    int Index = 0;  // an SDL_GameControllerButton, or an SDL_GameControllerAxis
    constexpr bool operator==(const PadControl&) const = default;
};

// One row of the table of actions.
struct ActionRow {
    Action Id;
    std::string_view Name;   // its entry in the settings file's [keys] and [pad] tables
    std::string_view Label;  // its row on the options screen
    int VirtualKey;          // the game's key it holds; 0 for the full-screen switch, which the platform keeps
    // Where the action is a place (flying left is the key on the left), its keys go by where they lie on the
    // keyboard, whatever they type; elsewhere by what they type in the player's layout, as P for the pause.
    bool ByPlace;
    UpToTwo<KeyBinding> Keys;  // the defaults: the keys the game has always had
    UpToTwo<PadControl> Pad;
};

namespace pad {
// SDL's numbers of a pad's buttons (SDL_GameControllerButton) and axes (SDL_GameControllerAxis).
constexpr PadControl Button(int button) { return {PadControl::Button, button}; }
constexpr PadControl Minus(int axis) { return {PadControl::AxisNegative, axis}; }
constexpr PadControl Plus(int axis) { return {PadControl::AxisPositive, axis}; }
}  // namespace pad

// The actions, in the order of the options screen and the settings file. The defaults are the game's own keys
// and its pad layout (A is the bottom button of the four, B the right one).
extern const ActionRow Actions[ActionCount];

inline const ActionRow& RowOf(Action action) { return Actions[static_cast<int>(action)]; }

// Keys and pad controls that keep one meaning and are never bound: F1 and the pad's Guide button open the
// options screen, F12 and the Share button (SDL's misc1) take a screenshot.
extern const int OptionsKey, ScreenshotKey;  // keycodes
extern const PadControl OptionsButton, ScreenshotButton;
bool IsReservedKey(int keycode);
bool IsReservedPad(const PadControl& control);

// Every action's keys and pad controls.
struct Bindings {
    std::array<UpToTwo<KeyBinding>, ActionCount> Keys;
    std::array<UpToTwo<PadControl>, ActionCount> Pad;

    // The defaults of the table.
    Bindings();
    bool operator==(const Bindings&) const = default;

    UpToTwo<KeyBinding>& KeysOf(Action action) { return Keys[static_cast<int>(action)]; }
    const UpToTwo<KeyBinding>& KeysOf(Action action) const { return Keys[static_cast<int>(action)]; }
    UpToTwo<PadControl>& PadOf(Action action) { return Pad[static_cast<int>(action)]; }
    const UpToTwo<PadControl>& PadOf(Action action) const { return Pad[static_cast<int>(action)]; }

    // Binds the key (or pad control) to the action in place `slot`, and takes it from every other action that
    // had it, so that one key does one thing. Keys are compared by the key they stand for in the current layout.
    void BindKey(Action action, int slot, KeyBinding key, ScancodeFromKey scancodeFromKey);
    void BindPad(Action action, int slot, PadControl control);

    // Whether a key going down (its place, what it types, Alt held) is one of the action's keys.
    bool Triggers(Action action, int scancode, int keycode, bool alt) const;
    // Whether a pad control pressed is one of the action's.
    bool Triggers(Action action, const PadControl& control) const;

    // Whether any key bound to any action lies at this place in the current layout.
    bool KeyIsBound(int scancode, ScancodeFromKey scancodeFromKey) const;
};

// The place of a key of the action's in the current layout; 0 (SDL_SCANCODE_UNKNOWN) where the layout has no key
// that types it.
int ScancodeOf(const ActionRow& row, const KeyBinding& key, ScancodeFromKey scancodeFromKey);

// Whether the game's virtual key is held on the keyboard, from SDL's key state by scancode: any key bound to an
// action that holds it. The console's R and J, which no action holds, are the keys that type them in the current
// layout (or, where the layout types them with no key, the keys in their US places), unless such a key is bound to
// an action: then it does what it is bound to and no longer opens the console.
bool KeyboardHolds(const Bindings& bindings, int virtualKey, const uint8_t* keyState, int keyStateLength,
                   ScancodeFromKey scancodeFromKey);

// ---- Names ----
// In the settings file a key is written by SDL's name: of its place where the action's keys go by place ("Left",
// "A"), of what it types elsewhere ("P", "Left Ctrl"), after "Alt+" when it needs Alt. A pad control is written
// by the name SDL's mapping gives it: a button ("a", "start", "dpleft"), or an axis with the side it is pushed to
// ("-leftx", "+righttrigger").
std::string KeyName(const ActionRow& row, const KeyBinding& key);
std::optional<KeyBinding> KeyFromName(const ActionRow& row, std::string_view name);
std::string PadName(const PadControl& control);
std::optional<PadControl> PadFromName(std::string_view name);

// What the options screen shows, in UTF-8: a key by what it types in the player's layout ("Z" for the place of W
// on a French keyboard), a pad control in words ("D-pad left", "Right trigger").
std::string KeyLabel(const ActionRow& row, const KeyBinding& key);
std::string PadLabel(const PadControl& control);

}  // namespace sjoslag
