// SPDX-License-Identifier: MIT
// Gamepads as a second source of the game's keys: the mapping from a pad's controls to keys, the pads plugged in,
// the player's own file of pad mappings, and rumble.
#pragma once

#include <SDL_gamecontroller.h>

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/platform.h"

union SDL_Event;

namespace sjoslag {

// A stick or a trigger holds its key only beyond a quarter of its travel, so a stick that rests a little off
// centre holds nothing.
inline constexpr int PadDeadZone = 8192;

// A control of a pad, as SDL's game-controller mapping names it: a button, or an axis pushed past the dead zone
// to one side (on the sticks left and up are negative; a trigger runs from 0 at rest to 32767).
struct PadControl {
    enum Kind { Button, AxisNegative, AxisPositive };
    Kind Type;
    int Index;  // an SDL_GameControllerButton, or an SDL_GameControllerAxis
};

// One row of the mapping: while the control is pressed, the key counts as held.
struct PadBinding {
    PadControl Control;
    int VirtualKey;
};

// The mapping, the same for every pad SDL knows (A is the bottom button of the four, B the right one).
inline constexpr PadBinding PadMapping[] = {
    {{PadControl::Button, SDL_CONTROLLER_BUTTON_DPAD_LEFT}, vk::Left},
    {{PadControl::Button, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, vk::Right},
    {{PadControl::Button, SDL_CONTROLLER_BUTTON_DPAD_UP}, vk::Up},
    {{PadControl::Button, SDL_CONTROLLER_BUTTON_DPAD_DOWN}, vk::Down},
    {{PadControl::AxisNegative, SDL_CONTROLLER_AXIS_LEFTX}, vk::Left},
    {{PadControl::AxisPositive, SDL_CONTROLLER_AXIS_LEFTX}, vk::Right},
    {{PadControl::AxisNegative, SDL_CONTROLLER_AXIS_LEFTY}, vk::Up},
    {{PadControl::AxisPositive, SDL_CONTROLLER_AXIS_LEFTY}, vk::Down},
    {{PadControl::Button, SDL_CONTROLLER_BUTTON_A}, vk::Ctrl},   // the bomb
    {{PadControl::Button, SDL_CONTROLLER_BUTTON_A}, vk::Space},  // and a new game once the game is over
    {{PadControl::Button, SDL_CONTROLLER_BUTTON_B}, vk::Shift},  // the laser
    {{PadControl::AxisPositive, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}, vk::Shift},
    {{PadControl::Button, SDL_CONTROLLER_BUTTON_START}, vk::P},
    {{PadControl::Button, SDL_CONTROLLER_BUTTON_BACK}, vk::Escape},
};

// A pulse of a pad's two motors: strengths of the heavy low-frequency one and the light high-frequency one.
struct RumblePulse {
    uint16_t Low;
    uint16_t High;
    uint32_t Milliseconds;
};
inline constexpr RumblePulse HitPulse{0x4000, 0xC000, 200};     // the plane lost a life
inline constexpr RumblePulse CrashPulse{0xFFFF, 0x8000, 1000};  // the plane went down into the sea

// The player's own file of pad mappings: $XDG_CONFIG_HOME/sjoslag/gamecontrollerdb.txt, or
// ~/.config/sjoslag/gamecontrollerdb.txt where XDG_CONFIG_HOME is unset, empty or not an absolute path.
// Empty when neither variable gives a folder.
std::filesystem::path PadMappingFile(const char* xdgConfigHome, const char* home);

// The pads plugged in: opened as SDL announces them, at start-up and whenever one is plugged in, and closed as
// they are pulled out. Which keys they hold is read after each event pump, as the keyboard's state is.
class Gamepads {
public:
    // Starts SDL's game controllers, with the mappings of the player's file (when there is one) added to SDL's
    // own and to those of SDL_GAMECONTROLLERCONFIG. A file SDL cannot use, or controllers that cannot start, cost
    // one line on standard error; the game plays on with what works.
    explicit Gamepads(const std::filesystem::path& mappingFile);
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Opens a pad that arrived or closes one that left; any other event is not for the pads.
    void HandleEvent(const SDL_Event& event);

    // Reads which keys the open pads hold; called after each event pump. A pad pulled out holds nothing.
    void Update();

    // Whether any pad held the key at the last Update.
    bool Held(int virtualKey) const;

    // Starts the pulse on every pad with motors. It replaces a pulse still running, so two never add up.
    void Rumble(const RumblePulse& pulse);

    // How many pads are open.
    int Count() const { return static_cast<int>(pads_.size()); }

private:
    bool started_ = false;
    std::vector<SDL_GameController*> pads_;
    std::bitset<256> held_;  // by virtual-key code
};

}  // namespace sjoslag
