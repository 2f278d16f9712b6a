// SPDX-License-Identifier: MIT
// The start-up noise filter's list of lines that libraries print at every start, the same on every system.
#include "platform/quiet_start.h"

#include <algorithm>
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

}  // namespace sjoslag
