// SPDX-License-Identifier: MIT
// A recorded game played back from start-up to its end, checked against the recording as it goes.
#pragma once

#include <cstdint>

#include "platform/demo_file.h"
#include "platform/platform.h"

namespace sjoslag {

struct DemoPlayed {
    int Frames = 0;        // frames flipped
    double Seconds = 0;    // from the first frame to the end, start-up not counted
    uint64_t Digest = 0;   // the final game record's
    bool Stopped = false;  // the viewer stopped it (Escape, closing the window) before its end
};

// Plays the recording, showing its frames on `screen`: a window for --playdemo, the scripted platform for a
// headless run. Throws DemoError when the file is cut short or the game differs from it, and whatever the
// screen throws.
DemoPlayed PlayDemo(DemoReader& reader, Platform& screen);

}  // namespace sjoslag
