// SPDX-License-Identifier: MIT
// The start-up noise filter on Windows: SDL's Windows driver prints nothing of its own while it starts, so the
// action runs as it is and standard error is left alone.
#include "platform/quiet_start.h"

namespace sjoslag {

bool QuietUnlessItWorks(const std::function<bool()>& action) { return action(); }

}  // namespace sjoslag
