// SPDX-License-Identifier: MIT
// The start-up noise filter on POSIX systems: standard error goes to a temporary file while the action runs.
#include "platform/quiet_start.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace sjoslag {

bool QuietUnlessItWorks(const std::function<bool()>& action) {
    std::fflush(stderr);
    FILE* caught = std::tmpfile();
    const int saved = caught ? dup(STDERR_FILENO) : -1;
    if (saved < 0 || dup2(fileno(caught), STDERR_FILENO) < 0) {
        if (saved >= 0) close(saved);
        if (caught) std::fclose(caught);
        return action();
    }
    const bool worked = action();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    if (worked) {
        std::rewind(caught);
        std::string text;
        char buffer[4096];
        size_t length = 0;
        while ((length = std::fread(buffer, 1, sizeof buffer, caught)) > 0) text.append(buffer, length);
        text = WithoutLibraryNoise(text);
        std::fwrite(text.data(), 1, text.size(), stderr);
    }
    std::fclose(caught);
    return worked;
}

}  // namespace sjoslag
