// SPDX-License-Identifier: MIT
// The digest of the game's state: one number that changes when any field of the state or its pools does.
#pragma once

#include <cstdint>

namespace sjoslag {

struct GameState;

// FNV-1a over every field of the game's state and of every slot of its pools, in declaration order; numbers by
// their exact bits. The display objects and their pixels are left out: what is drawn follows from the state.
uint64_t RecordDigest(const GameState& state);

}  // namespace sjoslag
