// SPDX-License-Identifier: MIT
// SDL's virtual pads and the SDL platform on the dummy video driver, for tests that play through the real input path.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/sdl_platform.h"
#include "scoped_environment.h"
#include "temporary_folder.h"

namespace sjoslag::testing {

// Every key the main loop polls.
inline constexpr int GameKeys[] = {vk::Shift, vk::Ctrl, vk::Escape, vk::Space, vk::Left, vk::Up,
                                   vk::Right, vk::Down, vk::J,      vk::P,     vk::R};

inline std::set<int> HeldKeys(Platform& platform) {
    std::set<int> held;
    for (const int key : GameKeys) {
        if (platform.KeyHeld(key)) held.insert(key);
    }
    return held;
}

// Swallows whatever the platform delivers to the game.
struct NoWindowEvents : WindowEvents {
    void KeyPress(int16_t) override {}
    void Unload() override {}
    void Deactivate() override {}
};

// What a pad's motors were told, and when (SDL's milliseconds).
struct MotorCommand {
    Uint16 Low, High;
    Uint32 At;
};

// The axes of the pads below: two sticks and two triggers. A trigger at rest lies at the lowest value.
inline constexpr int LeftX = 0, LeftY = 1, LeftTrigger = 2, RightX = 3, RightY = 4, RightTrigger = 5;
inline bool IsTrigger(int axis) { return axis == LeftTrigger || axis == RightTrigger; }

// A pad plugged in through SDL's virtual joysticks, laid out as the common pads are on Linux (six axes, eleven
// buttons, the D-pad on a hat) and given the mapping SDL's database has for such pads. Its motors, when it has
// them, write down what they are told. Pulled out when it goes, unless SDL has already been shut down.
class VirtualPad {
public:
    enum Button {
        A = 0,
        B = 1,
        X = 2,
        Y = 3,
        LeftShoulder = 4,
        RightShoulder = 5,
        Back = 6,
        Start = 7,
        Guide = 8,
        LeftStick = 9,
        RightStick = 10
    };

    explicit VirtualPad(bool motors = true, const char* name = "Virtual pad") {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 6;
        desc.nbuttons = 11;
        desc.nhats = 1;
        desc.vendor_id = 0x5350;  // SDL looks a pad's mapping up only where it has a vendor and a product
        desc.product_id = 0x0001;
        desc.name = name;
        desc.userdata = this;
        if (motors) {
            desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
                static_cast<VirtualPad*>(self)->Motors.push_back({low, high, SDL_GetTicks()});
                return 0;
            };
        }
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) {
            ADD_FAILURE() << "cannot attach a virtual pad: " << SDL_GetError();
            return;
        }
        char guid[33];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
        const std::string mapping = std::string(guid) + "," + name +
                                    ",a:b0,b:b1,x:b2,y:b3,leftshoulder:b4,rightshoulder:b5,back:b6,start:b7,guide:b8,"
                                    "leftstick:b9,rightstick:b10,dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,"
                                    "leftx:a0,lefty:a1,lefttrigger:a2,rightx:a3,righty:a4,righttrigger:a5,";
        EXPECT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index);
        EXPECT_NE(joystick_, nullptr) << SDL_GetError();
        Axis(LeftTrigger, SDL_JOYSTICK_AXIS_MIN);
        Axis(RightTrigger, SDL_JOYSTICK_AXIS_MIN);
    }
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void Press(int button, bool down = true) { SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0); }
    void Hat(Uint8 position) { SDL_JoystickSetVirtualHat(joystick_, 0, position); }
    void Axis(int axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
    void Rest(int axis) { Axis(axis, IsTrigger(axis) ? SDL_JOYSTICK_AXIS_MIN : 0); }

    void Unplug() {
        if (!joystick_) return;
        if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0) {
            // Detaching goes by device index, which shifts as pads come and go.
            const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick_);
            SDL_JoystickClose(joystick_);
            for (int i = 0; i < SDL_NumJoysticks(); ++i) {
                if (SDL_JoystickGetDeviceInstanceID(i) == instance) SDL_JoystickDetachVirtual(i);
            }
        }
        joystick_ = nullptr;
    }

    std::vector<MotorCommand> Motors;

private:
    SDL_Joystick* joystick_ = nullptr;
};

// The SDL platform on the dummy video driver with its display mode set, reading its pad mappings from a config
// folder of the test's own. The dummy driver's window never has the keyboard's focus, and SDL drops a pad's
// presses while no window of the program has it, unless told to keep them.
class PadTest : public ::testing::Test {
protected:
    PadTest()
        : driver_("SDL_VIDEODRIVER", "dummy"),
          background_("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1"),
          configHome_("XDG_CONFIG_HOME", config_.Path().string().c_str()),
          sdlSignals_("SDL_NO_SIGNAL_HANDLERS", "1"),
          platform_(Start({})) {}

    std::unique_ptr<SdlPlatform> Start(const SdlSettings& settings) {
        auto platform = std::make_unique<SdlPlatform>(SJOSLAG_PICTURES_DIR, settings);
        platform->OpenScreen(800, 600);
        platform->DoEvents(events_);
        return platform;
    }
    std::set<int> Pump() {
        platform_->DoEvents(events_);
        return HeldKeys(*platform_);
    }
    // The player's mapping file in the test's config folder.
    std::filesystem::path MappingFile() const { return config_.Path() / "sjoslag" / "gamecontrollerdb.txt"; }

    // Stands in for a key held on a keyboard, which the dummy driver has none of: SDL's own state of the keys,
    // where the keyboard's events would have put it.
    static void HoldOnKeyboard(SDL_Scancode key, bool held) {
        const_cast<Uint8*>(SDL_GetKeyboardState(nullptr))[key] = held ? 1 : 0;
    }

    TemporaryFolder config_{"pads"};
    ScopedEnvironment driver_;
    ScopedEnvironment background_;
    ScopedEnvironment configHome_;
    // The tests start SDL's joysticks by hand too: SDL is to leave SIGINT and SIGTERM alone there as well, or its
    // handler outlives the test.
    ScopedEnvironment sdlSignals_;
    NoWindowEvents events_;
    std::unique_ptr<SdlPlatform> platform_;
};

}  // namespace sjoslag::testing
