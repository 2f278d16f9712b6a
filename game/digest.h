// SPDX-License-Identifier: MIT
// The digest of the game record: one number that changes when any field of the record or its pools does.
#pragma once

#include <cstdint>

namespace sjoslag {

class Game;

// FNV-1a over every field of the game record and of every slot of its pools, in declaration order; numbers by
// their exact bits. The display objects and their pixels are left out: what is drawn follows from the record.
uint64_t RecordDigest(const Game& game);

}  // namespace sjoslag
