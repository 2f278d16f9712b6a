// SPDX-License-Identifier: MIT
// The game's virtual-key codes translated to the physical keys that answer them.
#include "platform/keys.h"

#include "platform/platform.h"

namespace sjoslag {

namespace {

// One fills only the first place and sets Count to 1, so VirtualKeyHeld never reads the
// SDL_SCANCODE_UNKNOWN left in the second.
PhysicalKeys One(SDL_Scancode key) { return PhysicalKeys{{key, SDL_SCANCODE_UNKNOWN}, 1}; }
PhysicalKeys Two(SDL_Scancode left, SDL_Scancode right) { return PhysicalKeys{{left, right}, 2}; }

}  // namespace

// The fixed keys are given by scancode, so no keyboard layout moves them; Ctrl and Shift each
// answer to both their left and right keys.
PhysicalKeys KeysForVirtualKey(int virtualKey, ScancodeFromKey scancodeFromKey) {
    switch (virtualKey) {
        case vk::Escape: return One(SDL_SCANCODE_ESCAPE);
        case vk::Space: return One(SDL_SCANCODE_SPACE);
        case vk::Left: return One(SDL_SCANCODE_LEFT);
        case vk::Up: return One(SDL_SCANCODE_UP);
        case vk::Right: return One(SDL_SCANCODE_RIGHT);
        case vk::Down: return One(SDL_SCANCODE_DOWN);
        case vk::Ctrl: return Two(SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL);
        case vk::Shift: return Two(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT);
        default: break;
    }
    // A letter first asks the layout which key types it. For 'Q' (81), letter is 16 and the lookup
    // is for 'q'; when no key types it, SDL_SCANCODE_A + 16 is SDL_SCANCODE_Q, its US place.
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        const int letter = virtualKey - 'A';
        const SDL_Scancode typing = scancodeFromKey(static_cast<SDL_Keycode>('a' + letter));
        if (typing != SDL_SCANCODE_UNKNOWN) return One(typing);
        return One(static_cast<SDL_Scancode>(SDL_SCANCODE_A + letter));
    }
    // Any other code gets Count 0, so VirtualKeyHeld finds no key down for it.
    return {};
}

bool VirtualKeyHeld(int virtualKey, const uint8_t* keyState, int keyStateLength, ScancodeFromKey scancodeFromKey) {
    const PhysicalKeys keys = KeysForVirtualKey(virtualKey, scancodeFromKey);
    for (int i = 0; i < keys.Count; ++i) {
        const int scancode = keys.Scancodes[i];
        // Scancode 0 is SDL_SCANCODE_UNKNOWN and is skipped; the length check keeps the index
        // inside the state array.
        if (scancode > 0 && scancode < keyStateLength && keyState[scancode] != 0) return true;
    }
    return false;
}

}  // namespace sjoslag
