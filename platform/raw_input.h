// SPDX-License-Identifier: MIT
// Keys and pad controls as they go down, for what the platform does before the game sees its keys: the options
// screen, screenshots.
#pragma once

#include "platform/bindings.h"

namespace sjoslag {

// A key going down, as the keyboard sends it.
struct KeyWentDown {
    int Scancode = 0;     // where it lies (SDL_Scancode)
    int Keycode = 0;      // what it types in the current layout (SDL_Keycode)
    bool Alt = false;     // with Alt held
    bool Repeat = false;  // the keyboard's repeat of a key held down
};

// Told by the window's platform of each key and pad control going down, in the event pump, before the game's
// events are delivered.
class RawInput {
public:
    virtual ~RawInput() = default;
    // Returns true when it took the key: the platform then does nothing else with it (no full-screen switch, no
    // Enter, Backspace or Escape for the game).
    virtual bool KeyDown(const KeyWentDown& key) = 0;
    // A pad's button went down, or one of its axes was pushed past half its travel.
    virtual void PadDown(const PadControl& control) = 0;
};

}  // namespace sjoslag
