// SPDX-License-Identifier: MIT
// Gamepads through SDL's game controllers: the pads plugged in, the keys they hold, their rumble, and the player's
// own file of pad mappings.
#include "platform/gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

namespace sjoslag {

namespace {

std::string SdlSays() { return std::string("; SDL says: ") + SDL_GetError(); }

void Report(const std::string& line) { std::fprintf(stderr, "sjoslag: %s\n", line.c_str()); }

std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
    return text;
}

// Whether any line of the file, other than a comment, is meant for this system. SDL passes over every other line
// without a word: a mapping copied without its platform field is the usual slip.
bool MentionsThisPlatform(const std::filesystem::path& file) {
    std::ifstream in(file);
    const std::string field = Lowercase(std::string("platform:") + SDL_GetPlatform());
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with('#') && Lowercase(line).find(field) != std::string::npos) return true;
    }
    return false;
}

void AddPlayersMappings(const std::filesystem::path& file) {
    std::error_code error;
    if (file.empty() || !std::filesystem::exists(file, error)) return;
    const std::string name = file.string();
    if (!std::filesystem::is_regular_file(file, error)) {
        Report("cannot read the gamepad mappings in " + name + ": it is not a file");
        return;
    }
    const int added = SDL_GameControllerAddMappingsFromFile(name.c_str());
    if (added < 0) {
        Report("cannot read the gamepad mappings in " + name + SdlSays());
    } else if (added == 0 && !MentionsThisPlatform(file)) {
        // None added can also mean that each line restates a mapping SDL knew; those lines name the platform.
        Report("no gamepad mapping in " + name + " is for " + SDL_GetPlatform() + " (each line ends in platform:" +
               SDL_GetPlatform() + ",)");
    }
}

bool Pressed(SDL_GameController* pad, const PadControl& control) {
    switch (control.Type) {
        case PadControl::Button:
            return SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(control.Index)) != 0;
        case PadControl::AxisNegative:
            return SDL_GameControllerGetAxis(pad, static_cast<SDL_GameControllerAxis>(control.Index)) < -PadDeadZone;
        case PadControl::AxisPositive:
            return SDL_GameControllerGetAxis(pad, static_cast<SDL_GameControllerAxis>(control.Index)) > PadDeadZone;
    }
    return false;
}

SDL_JoystickID InstanceOf(SDL_GameController* pad) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
}

}  // namespace

std::filesystem::path PadMappingFile(const char* xdgConfigHome, const char* home) {
    std::filesystem::path folder;
    if (xdgConfigHome && xdgConfigHome[0] == '/') {
        folder = xdgConfigHome;
    } else if (home && home[0] != '\0') {
        folder = std::filesystem::path(home) / ".config";
    } else {
        return {};
    }
    return folder / "sjoslag" / "gamecontrollerdb.txt";
}

Gamepads::Gamepads(const std::filesystem::path& mappingFile) {
    // SDL loads its own mappings and SDL_GAMECONTROLLERCONFIG's when its joysticks start. The player's go in
    // after those and before the game controllers start, which announces every pad plugged in that a mapping
    // names, so that a pad only the player's file knows is found at start-up as well.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        Report("gamepads cannot be used: SDL's joysticks did not start" + SdlSays());
        return;
    }
    AddPlayersMappings(mappingFile);
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Report("gamepads cannot be used: SDL's game controllers did not start" + SdlSays());
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return;
    }
    started_ = true;
}

Gamepads::~Gamepads() {
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
}

void Gamepads::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // Arrival names the pad by its device index, departure by its instance.
        SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which);
        if (!pad) {
            const char* name = SDL_GameControllerNameForIndex(event.cdevice.which);
            Report(std::string("cannot use the gamepad ") + (name ? name : "just plugged in") + SdlSays());
            return;
        }
        if (std::find(pads_.begin(), pads_.end(), pad) != pads_.end()) {
            SDL_GameControllerClose(pad);  // announced twice: SDL counted a second opening of the same pad
            return;
        }
        pads_.push_back(pad);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        const auto gone = std::find_if(pads_.begin(), pads_.end(),
                                       [&](SDL_GameController* pad) { return InstanceOf(pad) == event.cdevice.which; });
        if (gone == pads_.end()) return;
        SDL_GameControllerClose(*gone);
        pads_.erase(gone);
    }
}

void Gamepads::Update() {
    held_.reset();
    for (SDL_GameController* pad : pads_) {
        for (const PadBinding& binding : PadMapping) {
            if (Pressed(pad, binding.Control)) held_.set(static_cast<size_t>(binding.VirtualKey));
        }
    }
}

bool Gamepads::Held(int virtualKey) const {
    return virtualKey >= 0 && virtualKey < static_cast<int>(held_.size()) && held_.test(static_cast<size_t>(virtualKey));
}

void Gamepads::Rumble(const RumblePulse& pulse) {
    for (SDL_GameController* pad : pads_) {
        if (!SDL_GameControllerHasRumble(pad)) continue;
        SDL_GameControllerRumble(pad, pulse.Low, pulse.High, pulse.Milliseconds);
    }
}

}  // namespace sjoslag
