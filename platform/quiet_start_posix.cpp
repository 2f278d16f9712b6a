// SPDX-License-Identifier: MIT
// The start-up noise filter on POSIX systems: standard error goes to a temporary file while the action runs.
#include "platform/quiet_start.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

namespace sjoslag {

std::string WithoutLibraryNoise(const std::string& text) {
    // libdecor 0.1's lines when its plugin folder is missing, a plugin does not load, or none is found.
    static constexpr std::string_view Noise[] = {
        "Couldn't open plugin directory: ",
        "Failed to load plugin '",
        "No plugins found, falling back on no decorations",
    };
    std::string kept;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
        const std::string_view line(text.data() + start, end - start);
        if (std::none_of(std::begin(Noise), std::end(Noise),
                         [&](std::string_view noise) { return line.starts_with(noise); })) {
            kept += line;
        }
        start = end;
    }
    return kept;
}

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
