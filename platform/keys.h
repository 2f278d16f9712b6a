// SPDX-License-Identifier: MIT
// The game's virtual-key codes translated to the physical keys that answer them.
#pragma once

#include <SDL_keyboard.h>

#include <array>
#include <cstdint>

namespace sjoslag {

// Which key types a given character in the current keyboard layout; SDL_GetScancodeFromKey in play.
using ScancodeFromKey = SDL_Scancode (*)(SDL_Keycode);

// The physical keys that answer one virtual-key code: none, one, or two (the left and right Ctrl or Shift).
struct PhysicalKeys {
    std::array<SDL_Scancode, 2> Scancodes{};
    int Count = 0;
};

// The keys for a virtual-key code. Escape, Space, the arrows, Ctrl and Shift keep their places on every layout;
// a letter (65-90) is the key that types it in the current layout, or, when the layout types it with no key
// at all (a Cyrillic or Greek layout), the key in its US place. Any other code has no key.
PhysicalKeys KeysForVirtualKey(int virtualKey, ScancodeFromKey scancodeFromKey);

// Whether any key for the virtual-key code is down in a keyboard state indexed by scancode
// (SDL_GetKeyboardState's array and its length).
bool VirtualKeyHeld(int virtualKey, const uint8_t* keyState, int keyStateLength, ScancodeFromKey scancodeFromKey);

}  // namespace sjoslag
