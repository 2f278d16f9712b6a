// SPDX-License-Identifier: MIT
// The scripted platform: a run of the game with no window, driven frame by frame by a test or a tool.
#include "platform/scripted_platform.h"

namespace sjoslag {

void ScriptedPlatform::Type(const std::string& text) {
    for (char c : text) Typed.push_back(static_cast<int16_t>(static_cast<uint8_t>(c)));
}

void ScriptedPlatform::DoEvents(WindowEvents& events) {
    ++Yields;
    if (OnYield) OnYield();
    while (!Typed.empty()) {
        const int16_t code = Typed.front();
        Typed.pop_front();
        events.KeyPress(code);
    }
    if (CloseRequested) {
        CloseRequested = false;
        events.Unload();
    }
}

void ScriptedPlatform::Present(const uint16_t*, int, int, int) {
    ++Flips;
    Ticks = static_cast<int32_t>(static_cast<uint32_t>(Ticks) + static_cast<uint32_t>(TicksPerFrame));
}

float ScriptedPlatform::Rnd() {
    if (!RandomValues.empty()) {
        const float r = RandomValues.front();
        RandomValues.pop_front();
        return r;
    }
    if (RandomSource) return RandomSource();
    return random_.Next();
}

void ScriptedPlatform::Randomize() {
    ++Reseeds;
    // A scripted run stays repeatable: reseeding is counted, not taken from the clock.
}

}  // namespace sjoslag
