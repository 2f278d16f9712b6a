// SPDX-License-Identifier: MIT
// The player's bindings: keys and pad controls of each action, their names, and the game's keys they hold.
#include "platform/bindings.h"

#include <SDL_gamecontroller.h>
#include <SDL_keyboard.h>

#include <algorithm>
#include <cctype>

namespace sjoslag {

namespace {

// Keys whose keycode is a character but which keep their place on every layout, with SDL's names for them.
struct FixedKey {
    SDL_Keycode Keycode;
    SDL_Scancode Scancode;
};
// This table is read both ways. KeycodeName and ScancodeOf turn these keycodes into their
// scancode, and KeycodeFromName turns the scancode back. No layout is asked for these keys.
constexpr FixedKey FixedKeys[] = {
    {SDLK_RETURN, SDL_SCANCODE_RETURN}, {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE}, {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE},
    {SDLK_TAB, SDL_SCANCODE_TAB},       {SDLK_SPACE, SDL_SCANCODE_SPACE},   {SDLK_DELETE, SDL_SCANCODE_DELETE},
};

// KeyFromName matches this prefix ignoring case; KeyName and KeyLabel write it exactly as here.
constexpr std::string_view AltPrefix = "Alt+";

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    // Strings of different length never match. tolower runs on unsigned bytes, so only single-byte
    // letters fold.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The one Unicode character that UTF-8 text consists of, or nothing.
std::optional<char32_t> SingleCharacter(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    size_t length = 0;
    char32_t c = 0;
    // The lead byte gives the length and its payload bits. Example: 0xC3 is 110xxxxx, so the
    // length is 2 and c starts as 0x03.
    if (first < 0x80) {
        length = 1;
        c = first;
    } else if ((first & 0xE0) == 0xC0) {
        length = 2;
        c = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        c = first & 0x0F;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        c = first & 0x07;
    } else {
        return std::nullopt;
    }
    // The text must be exactly one character: "ab" has size 2, not the 1 its lead byte gives, so
    // it yields nothing.
    if (text.size() != length) return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        // Each continuation byte adds six bits. For C3 A9, c becomes (0x03 << 6) | 0x29 = 0xE9.
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are no characters.
    static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Smallest is indexed by length. C0 80 decodes to 0, which is below 0x80 for length 2, so it
    // is refused as overlong.
    if (c < Smallest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return std::nullopt;
    return c;
}

std::string Utf8(char32_t c) {
    std::string text;
    // This is the inverse of SingleCharacter. Example: 0xE9 gives 0xC3 0xA9. KeycodeName checks
    // the range before calling.
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

// SDL's name of a keycode, made here rather than by SDL_GetKeyName, whose answer for a character key depends on
// nothing but the code and which keeps it in a buffer of its own.
std::string KeycodeName(SDL_Keycode key) {
    // The fixed keys come first because their keycodes are mostly control characters, which the
    // range check below would refuse.
    for (const FixedKey& fixed : FixedKeys) {
        if (fixed.Keycode == key) return SDL_GetScancodeName(fixed.Scancode);
    }
    // A keycode with SDL's scancode mask bit is a key that types no character, and it is named by
    // its scancode.
    if ((key & SDLK_SCANCODE_MASK) != 0)
        return SDL_GetScancodeName(static_cast<SDL_Scancode>(key & ~SDLK_SCANCODE_MASK));
    // Control characters, DEL, surrogates and values past Unicode give an empty name, which
    // KeyName and KeyLabel treat as nameless.
    if (key <= 0 || key > 0x10FFFF || (key >= 0xD800 && key <= 0xDFFF) || key < 0x20 || key == 0x7F) return {};
    // Letters are named in capitals, as printed on the keys.
    return Utf8(key >= 'a' && key <= 'z' ? static_cast<char32_t>(key - 'a' + 'A') : static_cast<char32_t>(key));
}

// The keycode SDL's name stands for; SDL_GetKeyFromName would ask the current keymap for every named key, which
// is empty until the video starts.
SDL_Keycode KeycodeFromName(std::string_view name) {
    // One-character names are read as the character itself, lower-cased for ASCII letters. "Q" and
    // "q" both give 'q', SDL's keycode for that letter.
    if (const std::optional<char32_t> c = SingleCharacter(name)) {
        if (*c < 0x20 || *c == 0x7F) return SDLK_UNKNOWN;
        return static_cast<SDL_Keycode>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
    }
    // Longer names go through SDL's scancode table, which needs no keymap.
    const SDL_Scancode scancode = SDL_GetScancodeFromName(std::string(name).c_str());
    if (scancode == SDL_SCANCODE_UNKNOWN) return SDLK_UNKNOWN;
    for (const FixedKey& fixed : FixedKeys) {
        if (fixed.Scancode == scancode) return fixed.Keycode;
    }
    // Every other key that types a character has a one-character name, read above.
    if (scancode < SDL_SCANCODE_CAPSLOCK) return SDLK_UNKNOWN;
    return SDL_SCANCODE_TO_KEYCODE(scancode);
}

struct PadWords {
    PadControl Control;
    std::string_view Label;
};
// PadLabel prefers these words over SDL's names. Each stick axis has a word for each side, but
// triggers have only their positive side, as PadFromName refuses a negative trigger.
constexpr PadWords PadLabels[] = {
    {pad::Button(SDL_CONTROLLER_BUTTON_A), "A"},
    {pad::Button(SDL_CONTROLLER_BUTTON_B), "B"},
    {pad::Button(SDL_CONTROLLER_BUTTON_X), "X"},
    {pad::Button(SDL_CONTROLLER_BUTTON_Y), "Y"},
    {pad::Button(SDL_CONTROLLER_BUTTON_BACK), "Back"},
    {pad::Button(SDL_CONTROLLER_BUTTON_GUIDE), "Guide"},
    {pad::Button(SDL_CONTROLLER_BUTTON_START), "Start"},
    {pad::Button(SDL_CONTROLLER_BUTTON_LEFTSTICK), "Left stick press"},
    {pad::Button(SDL_CONTROLLER_BUTTON_RIGHTSTICK), "Right stick press"},
    {pad::Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), "Left shoulder"},
    {pad::Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), "Right shoulder"},
    {pad::Button(SDL_CONTROLLER_BUTTON_DPAD_UP), "D-pad up"},
    {pad::Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), "D-pad down"},
    {pad::Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), "D-pad left"},
    {pad::Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), "D-pad right"},
    {pad::Button(SDL_CONTROLLER_BUTTON_MISC1), "Share"},
    {pad::Button(SDL_CONTROLLER_BUTTON_PADDLE1), "Paddle 1"},
    {pad::Button(SDL_CONTROLLER_BUTTON_PADDLE2), "Paddle 2"},
    {pad::Button(SDL_CONTROLLER_BUTTON_PADDLE3), "Paddle 3"},
    {pad::Button(SDL_CONTROLLER_BUTTON_PADDLE4), "Paddle 4"},
    {pad::Button(SDL_CONTROLLER_BUTTON_TOUCHPAD), "Touchpad"},
    {pad::Minus(SDL_CONTROLLER_AXIS_LEFTX), "Left stick left"},
    {pad::Plus(SDL_CONTROLLER_AXIS_LEFTX), "Left stick right"},
    {pad::Minus(SDL_CONTROLLER_AXIS_LEFTY), "Left stick up"},
    {pad::Plus(SDL_CONTROLLER_AXIS_LEFTY), "Left stick down"},
    {pad::Minus(SDL_CONTROLLER_AXIS_RIGHTX), "Right stick left"},
    {pad::Plus(SDL_CONTROLLER_AXIS_RIGHTX), "Right stick right"},
    {pad::Minus(SDL_CONTROLLER_AXIS_RIGHTY), "Right stick up"},
    {pad::Plus(SDL_CONTROLLER_AXIS_RIGHTY), "Right stick down"},
    {pad::Plus(SDL_CONTROLLER_AXIS_TRIGGERLEFT), "Left trigger"},
    {pad::Plus(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), "Right trigger"},
};

bool IsTrigger(int axis) { return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT; }

}  // namespace

// clang-format off
const ActionRow Actions[ActionCount] = {
    {Action::FlyLeft, "fly_left", "Fly left", vk::Left, true, {{SDL_SCANCODE_LEFT}},
     {pad::Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), pad::Minus(SDL_CONTROLLER_AXIS_LEFTX)}},
    {Action::FlyRight, "fly_right", "Fly right", vk::Right, true, {{SDL_SCANCODE_RIGHT}},
     {pad::Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), pad::Plus(SDL_CONTROLLER_AXIS_LEFTX)}},
    {Action::FlyUp, "fly_up", "Fly up", vk::Up, true, {{SDL_SCANCODE_UP}},
     {pad::Button(SDL_CONTROLLER_BUTTON_DPAD_UP), pad::Minus(SDL_CONTROLLER_AXIS_LEFTY)}},
    {Action::FlyDown, "fly_down", "Fly down", vk::Down, true, {{SDL_SCANCODE_DOWN}},
     {pad::Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), pad::Plus(SDL_CONTROLLER_AXIS_LEFTY)}},
    {Action::Bomb, "bomb", "Bomb", vk::Ctrl, false, {{SDLK_LCTRL}, {SDLK_RCTRL}},
     {pad::Button(SDL_CONTROLLER_BUTTON_A)}},
    {Action::Laser, "laser", "Laser", vk::Shift, false, {{SDLK_LSHIFT}, {SDLK_RSHIFT}},
     {pad::Button(SDL_CONTROLLER_BUTTON_B), pad::Plus(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)}},
    {Action::Pause, "pause", "Pause", vk::P, false, {{SDLK_p}}, {pad::Button(SDL_CONTROLLER_BUTTON_START)}},
    // The same button as the bomb: a new game begins only once the game is over.
    {Action::NewGame, "new_game", "New game", vk::Space, false, {{SDLK_SPACE}}, {pad::Button(SDL_CONTROLLER_BUTTON_A)}},
    {Action::Quit, "quit", "Quit", vk::Escape, false, {{SDLK_ESCAPE}}, {pad::Button(SDL_CONTROLLER_BUTTON_BACK)}},
    {Action::FullScreen, "full_screen", "Full screen", 0, false,
     {KeyBinding{SDLK_RETURN, true}, KeyBinding{SDLK_KP_ENTER, true}}, {}},
};
// clang-format on

const int OptionsKey = SDLK_F1, ScreenshotKey = SDLK_F12;
// The options and screenshot controls are held back from every action: KeyFromName and PadFromName
// refuse them.
const PadControl OptionsButton = pad::Button(SDL_CONTROLLER_BUTTON_GUIDE);
const PadControl ScreenshotButton = pad::Button(SDL_CONTROLLER_BUTTON_MISC1);

// This compares keycodes, so a by-place binding must be converted to its keycode first, as
// KeyFromName does.
bool IsReservedKey(int key) { return key == OptionsKey || key == ScreenshotKey; }

bool IsReservedPad(const PadControl& control) { return control == OptionsButton || control == ScreenshotButton; }

// The defaults are copied from Actions, one row per action.
Bindings::Bindings() {
    for (const ActionRow& row : Actions) {
        KeysOf(row.Id) = row.Keys;
        PadOf(row.Id) = row.Pad;
    }
}

// The new key is first taken from every action, this one included, so afterwards it belongs to one
// action at most. Keys are compared by physical place through ScancodeOf, so a keycode binding and
// a scancode binding of the same key clash. An Alt binding and a plain one on the same key do not
// clash. A key with no known place removes nothing. The slot is clamped to 0 or 1.
void Bindings::BindKey(Action action, int slot, KeyBinding key, ScancodeFromKey scancodeFromKey) {
    const ActionRow& row = RowOf(action);
    if (row.VirtualKey != 0) key.Alt = false;  // only the platform's own switch is pressed with Alt
    const int place = ScancodeOf(row, key, scancodeFromKey);
    for (const ActionRow& other : Actions) {
        UpToTwo<KeyBinding>& keys = KeysOf(other.Id);
        // Walking backwards means removing an item never shifts one not yet checked.
        for (int i = keys.Count - 1; i >= 0; --i) {
            const KeyBinding& theirs = keys.Items[i];
            if (place != SDL_SCANCODE_UNKNOWN && ScancodeOf(other, theirs, scancodeFromKey) == place &&
                theirs.Alt == key.Alt) {
                keys.RemoveAt(i);
            }
        }
    }
    KeysOf(action).Set(std::clamp(slot, 0, 1), key);
}

void Bindings::BindPad(Action action, int slot, PadControl control) {
    // As with keys, the control leaves every action before it is set, so the default sharing of A
    // by Bomb and New game ends once A is bound anew.
    for (UpToTwo<PadControl>& controls : Pad) controls.Remove(control);
    PadOf(action).Set(std::clamp(slot, 0, 1), control);
}

bool Bindings::Triggers(Action action, int scancode, int keycode, bool alt) const {
    const ActionRow& row = RowOf(action);
    // By-place actions compare the event's scancode, the others its keycode. An Alt binding fires
    // only with Alt held, while a plain binding fires with or without it.
    for (const KeyBinding& key : KeysOf(action)) {
        if (key.Alt && !alt) continue;
        if (row.ByPlace ? key.Code == scancode : key.Code == keycode) return true;
    }
    return false;
}

bool Bindings::Triggers(Action action, const PadControl& control) const { return PadOf(action).Contains(control); }

// The physical key is matched against every binding of every action.
bool Bindings::KeyIsBound(int scancode, ScancodeFromKey scancodeFromKey) const {
    for (const ActionRow& row : Actions) {
        for (const KeyBinding& key : KeysOf(row.Id)) {
            if (ScancodeOf(row, key, scancodeFromKey) == scancode) return true;
        }
    }
    return false;
}

// This finds the physical key of a binding, used for clashes and for reading the keyboard state.
// It returns SDL_SCANCODE_UNKNOWN when there is none.
int ScancodeOf(const ActionRow& row, const KeyBinding& key, ScancodeFromKey scancodeFromKey) {
    if (row.ByPlace) {
        return key.Code > SDL_SCANCODE_UNKNOWN && key.Code < SDL_NUM_SCANCODES ? static_cast<SDL_Scancode>(key.Code)
                                                                               : SDL_SCANCODE_UNKNOWN;
    }
    const SDL_Keycode code = key.Code;
    if ((code & SDLK_SCANCODE_MASK) != 0) {
        const int scancode = code & ~SDLK_SCANCODE_MASK;
        return scancode > 0 && scancode < SDL_NUM_SCANCODES ? static_cast<SDL_Scancode>(scancode)
                                                            : SDL_SCANCODE_UNKNOWN;
    }
    for (const FixedKey& fixed : FixedKeys) {
        if (fixed.Keycode == code) return fixed.Scancode;
    }
    // scancodeFromKey asks the current layout which key types this keycode.
    const int typing = scancodeFromKey(code);
    if (typing > SDL_SCANCODE_UNKNOWN && typing < SDL_NUM_SCANCODES) return typing;
    // A layout that types the letter with no key at all (a Cyrillic or Greek one): the key in its US place.
    if (code >= 'a' && code <= 'z') return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (code - 'a'));
    return SDL_SCANCODE_UNKNOWN;
}

// The game asks by its own virtual key, and every action row with that key counts. Example:
// vk::Left reaches FlyLeft, bound by place to SDL_SCANCODE_LEFT, so it is held while keyState at
// that scancode is nonzero. Out-of-range scancodes are never down.
bool KeyboardHolds(const Bindings& bindings, int virtualKey, const uint8_t* keyState, int keyStateLength,
                   ScancodeFromKey scancodeFromKey) {
    const auto down = [&](int scancode) {
        return scancode > SDL_SCANCODE_UNKNOWN && scancode < keyStateLength && keyState[scancode] != 0;
    };
    if (virtualKey <= 0) return false;
    bool anAction = false;
    for (const ActionRow& row : Actions) {
        if (row.VirtualKey != virtualKey) continue;
        anAction = true;
        for (const KeyBinding& key : bindings.KeysOf(row.Id)) {
            if (down(ScancodeOf(row, key, scancodeFromKey))) return true;
        }
    }
    // Once any action owns the virtual key, only its bindings answer, even when none is down.
    // Virtual keys outside A–Z with no action are never held.
    if (anAction || virtualKey < 'A' || virtualKey > 'Z') return false;
    // A letter no action holds (the console's R and J): the key that types it, unless that key is the player's
    // for an action.
    static constexpr ActionRow Letter{Action::Quit, "", "", 0, false, {}, {}};
    // Letter has ByPlace false, so the lower-case letter is read as a keycode and placed through
    // the layout.
    const int scancode = ScancodeOf(Letter, {virtualKey - 'A' + 'a'}, scancodeFromKey);
    return down(scancode) && !bindings.KeyIsBound(scancode, scancodeFromKey);
}

std::string KeyName(const ActionRow& row, const KeyBinding& key) {
    // This is the name saved for a binding: SDL's scancode name for by-place rows, and the keycode
    // name otherwise. An out-of-range scancode is named as scancode 0.
    std::string name = row.ByPlace ? std::string(SDL_GetScancodeName(static_cast<SDL_Scancode>(
                                         key.Code > 0 && key.Code < SDL_NUM_SCANCODES ? key.Code : 0)))
                                   : KeycodeName(key.Code);
    // A nameless key stays empty rather than becoming a bare "Alt+".
    if (!name.empty() && key.Alt) name.insert(0, AltPrefix);
    return name;
}

std::optional<KeyBinding> KeyFromName(const ActionRow& row, std::string_view name) {
    KeyBinding key;
    // The size check means a name that is exactly "Alt+" is not read as a prefix and goes to the
    // lookup whole. Example: "alt+Return" for Full screen sets Alt, then "Return" gives
    // SDLK_RETURN through FixedKeys.
    if (name.size() > AltPrefix.size() && EqualIgnoringCase(name.substr(0, AltPrefix.size()), AltPrefix)) {
        if (row.VirtualKey != 0) return std::nullopt;  // the game's keys are never pressed with Alt
        key.Alt = true;
        name.remove_prefix(AltPrefix.size());
    }
    // Names with a NUL are refused, since they are handed to SDL as C strings.
    if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
    if (row.ByPlace) {
        const SDL_Scancode scancode = SDL_GetScancodeFromName(std::string(name).c_str());
        if (scancode == SDL_SCANCODE_UNKNOWN) return std::nullopt;
        key.Code = scancode;
        // A by-place scancode is converted to its keycode before the reserved check, so F1 and F12
        // are refused in either form.
        if (IsReservedKey(SDL_SCANCODE_TO_KEYCODE(scancode))) return std::nullopt;
    } else {
        key.Code = KeycodeFromName(name);
        if (key.Code == SDLK_UNKNOWN || IsReservedKey(key.Code)) return std::nullopt;
    }
    return key;
}

std::string PadName(const PadControl& control) {
    // These are SDL's controller names. Axes get a sign for their side, and an unknown index gives
    // an empty name.
    if (control.Type == PadControl::Button) {
        const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(control.Index));
        return name ? name : "";
    }
    const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(control.Index));
    if (!name) return {};
    return std::string(control.Type == PadControl::AxisNegative ? "-" : "+") + name;
}

std::optional<PadControl> PadFromName(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
    // This is the inverse of PadName. Example: "-leftx" gives the negative side of the left
    // stick's x axis.
    if (name.front() == '+' || name.front() == '-') {
        const PadControl::Kind side = name.front() == '-' ? PadControl::AxisNegative : PadControl::AxisPositive;
        const std::string axisName(name.substr(1));
        // SDL passes over a sign of its own; a second one is no name.
        if (axisName.empty() || axisName.front() == '+' || axisName.front() == '-') return std::nullopt;
        const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(axisName.c_str());
        if (axis == SDL_CONTROLLER_AXIS_INVALID) return std::nullopt;
        // A trigger rests at one end and is only ever pulled towards the other.
        if (IsTrigger(axis) && side == PadControl::AxisNegative) return std::nullopt;
        return PadControl{side, axis};
    }
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(std::string(name).c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID) return std::nullopt;
    const PadControl control = pad::Button(button);
    // Axes pass the reserved check unasked, because both reserved controls are buttons.
    if (IsReservedPad(control)) return std::nullopt;
    return control;
}

// This is what the player sees. A by-place key is labelled by what it types on the current layout,
// falling back to SDL's scancode name. "?" stands for a key with no name at all.
std::string KeyLabel(const ActionRow& row, const KeyBinding& key) {
    std::string label;
    if (row.ByPlace) {
        const SDL_Scancode scancode =
            static_cast<SDL_Scancode>(key.Code > 0 && key.Code < SDL_NUM_SCANCODES ? key.Code : 0);
        const SDL_Keycode typed = SDL_GetKeyFromScancode(scancode);
        label = typed != SDLK_UNKNOWN ? KeycodeName(typed) : std::string(SDL_GetScancodeName(scancode));
    } else {
        label = KeycodeName(key.Code);
    }
    if (label.empty()) label.push_back('?');
    if (key.Alt) label.insert(0, AltPrefix);
    return label;
}

std::string PadLabel(const PadControl& control) {
    // The fixed words are tried first, then SDL's name, which may be empty for an unknown control.
    for (const PadWords& words : PadLabels) {
        if (words.Control == control) return std::string(words.Label);
    }
    return PadName(control);
}

}  // namespace sjoslag
