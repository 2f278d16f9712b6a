// SPDX-License-Identifier: MIT
// Gamepads through SDL's game controllers: the pads plugged in, the keys they hold, their rumble, and the player's
// own file of pad mappings.
#include "platform/gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/folders.h"

namespace sjoslag {

namespace {

std::string SdlSays() { return std::string("; SDL says: ") + SDL_GetError(); }

void Report(const std::string& line) { std::fprintf(stderr, "sjoslag: %s\n", line.c_str()); }

std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
    return text;
}

// The player's file is read whole, within bounds. SDL compares each mapping it takes with every one it holds, so
// its time grows with the square of their number: a file of a hundred thousand lines kept the window from opening
// for minutes. A file beyond these bounds is not used at all. The largest collections of mappings in circulation
// hold well under a thousand for each system, and all systems together in about a mebibyte.
constexpr uintmax_t MaxMappingFileBytes = 4 << 20;
constexpr int MaxMappingsForThisSystem = 2000;

// How many lines of the text, other than comments, are meant for this system. SDL passes over every other line
// without a word: a mapping copied without its platform field is the usual slip.
int MappingsForThisPlatform(const std::string& text) {
    const std::string field = Lowercase(std::string("platform:") + SDL_GetPlatform());
    int count = 0;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = Lowercase(text.substr(start, end - start));
        if (!line.starts_with('#') && line.find(field) != std::string::npos) ++count;
        start = end + 1;
    }
    return count;
}

void AddPlayersMappings(const std::filesystem::path& file) {
    std::error_code error;
    if (file.empty() || !std::filesystem::exists(file, error)) return;
    const std::string name = file.string();
    const std::string cannotRead = "cannot read the gamepad mappings in " + name + ": ";
    const std::string notUsed = "the gamepad mappings in " + name + " are not used: the file holds ";
    const std::string bytesBound = " the " + std::to_string(MaxMappingFileBytes >> 20) + " MiB the game reads";
    if (!std::filesystem::is_regular_file(file, error)) {
        Report(cannotRead + "it is not a file");
        return;
    }
    const uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
        Report(cannotRead + error.message());
        return;
    }
    if (size > MaxMappingFileBytes) {
        Report(notUsed + std::to_string(size) + " bytes, more than" + bytesBound);
        return;
    }
    // One byte more than its size is asked for, to see a file that grew since.
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<size_t>(size) + 1, '\0');
    if (in.is_open()) in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (!in.is_open() || in.bad()) {
        Report(cannotRead + std::strerror(errno));
        return;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > size) {
        Report(notUsed + "more than" + bytesBound + " now that it grows");
        return;
    }
    const int forThisPlatform = MappingsForThisPlatform(text);
    if (forThisPlatform > MaxMappingsForThisSystem) {
        Report(notUsed + std::to_string(forThisPlatform) + " mappings for " + SDL_GetPlatform() + ", more than the " +
               std::to_string(MaxMappingsForThisSystem) + " the game reads");
        return;
    }
    if (forThisPlatform == 0) {
        // SDL would pass over every line without a word.
        Report("no gamepad mapping in " + name + " is for " + SDL_GetPlatform() + " (each line ends in platform:" +
               SDL_GetPlatform() + ",)");
        return;
    }
    SDL_RWops* memory = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    if (SDL_GameControllerAddMappingsFromRW(memory, 1) < 0) {
        Report("cannot read the gamepad mappings in " + name + SdlSays());
    }
}

bool ControlPressed(SDL_GameController* pad, const PadControl& control) {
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
    const std::filesystem::path folder = ConfigFolder(xdgConfigHome, home);
    return folder.empty() ? folder : folder / "gamecontrollerdb.txt";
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

std::optional<PadControl> Gamepads::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        return pad::Button(static_cast<SDL_GameControllerButton>(event.cbutton.button));
    }
    if (event.type == SDL_CONTROLLERAXISMOTION) {
        const int value = event.caxis.value;
        int& side = pushed_[{event.caxis.which, event.caxis.axis}];
        const int now = value > PadPressTravel ? 1 : value < -PadPressTravel ? -1 : 0;
        if (now == 0) {
            if (value >= -PadDeadZone && value <= PadDeadZone) side = 0;
            return std::nullopt;
        }
        if (now == side) return std::nullopt;
        side = now;
        return PadControl{now > 0 ? PadControl::AxisPositive : PadControl::AxisNegative, event.caxis.axis};
    }
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // Arrival names the pad by its device index, departure by its instance.
        SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which);
        if (!pad) {
            const char* name = SDL_GameControllerNameForIndex(event.cdevice.which);
            Report(std::string("cannot use the gamepad ") + (name ? name : "just plugged in") + SdlSays());
            return std::nullopt;
        }
        if (std::find(pads_.begin(), pads_.end(), pad) != pads_.end()) {
            SDL_GameControllerClose(pad);  // announced twice: SDL counted a second opening of the same pad
            return std::nullopt;
        }
        pads_.push_back(pad);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        const auto gone = std::find_if(pads_.begin(), pads_.end(),
                                       [&](SDL_GameController* pad) { return InstanceOf(pad) == event.cdevice.which; });
        if (gone == pads_.end()) return std::nullopt;
        const SDL_JoystickID instance = InstanceOf(*gone);
        std::erase_if(pushed_, [&](const auto& entry) { return entry.first.first == instance; });
        SDL_GameControllerClose(*gone);
        pads_.erase(gone);
    }
    return std::nullopt;
}

void Gamepads::Update(const Bindings& bindings) {
    held_.reset();
    pressed_.clear();
    for (SDL_GameController* pad : pads_) {
        for (const ActionRow& row : Actions) {
            if (row.VirtualKey == 0) continue;
            for (const PadControl& control : bindings.PadOf(row.Id)) {
                if (ControlPressed(pad, control)) held_.set(static_cast<size_t>(row.VirtualKey));
            }
        }
        for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
            const PadControl control = pad::Button(static_cast<SDL_GameControllerButton>(button));
            if (ControlPressed(pad, control)) pressed_.push_back(control);
        }
    }
}

bool Gamepads::Pressed(const PadControl& control) const {
    return std::find(pressed_.begin(), pressed_.end(), control) != pressed_.end();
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
