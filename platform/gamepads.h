// SPDX-License-Identifier: MIT
// Gamepads as a second source of the game's keys: the mapping from a pad's controls to keys, the pads plugged in,
// the player's own file of pad mappings, and rumble.
#pragma once

#include <SDL_gamecontroller.h>

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/bindings.h"
#include "platform/platform.h"

union SDL_Event;

namespace sjoslag {

// A stick or a trigger holds its key only beyond a quarter of its travel, so a stick that rests a little off
// centre holds nothing.
inline constexpr int PadDeadZone = 8192;
// Pushed past half its travel, a stick or a trigger counts as pressed once, as a button does, for the options
// screen; it is pressed again only after it came back inside the dead zone.
inline constexpr int PadPressTravel = 16384;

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

    // Opens a pad that arrived or closes one that left, and tells of a button or an axis that was pressed (a
    // button going down, an axis pushed past PadPressTravel); any other event is not for the pads.
    std::optional<PadControl> HandleEvent(const SDL_Event& event);

    // Reads which keys the open pads hold by the player's bindings; called after each event pump. A pad pulled out
    // holds nothing.
    void Update(const Bindings& bindings);

    // Whether a button is held on any pad at the last Update.
    bool Pressed(const PadControl& control) const;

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
    std::vector<PadControl> pressed_;                       // every control pressed at the last Update
    std::map<std::pair<SDL_JoystickID, int>, int> pushed_;  // (pad, axis) -> the side it was last pressed to
};

}  // namespace sjoslag
