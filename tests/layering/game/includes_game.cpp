// SPDX-License-Identifier: MIT
// A source file of the game layer as it may be: it sees the game, the console's helpers, the display and the
// platform's calls, and builds (tests/layering.cmake).
#include "console/number_reader.h"
#include "game/game.h"
#include "platform/codepage.h"

int LayeringProbe() { return sjoslag::PictureCount; }
