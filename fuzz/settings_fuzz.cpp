// SPDX-License-Identifier: MIT
// libFuzzer target: any bytes as a settings file, through the reader.
//
// Whatever the file holds, the reader gives settings the game can play with and one line for each thing it could
// not use, never a crash. What it gives is checked by writing it and reading it back: that text must read without
// a word and give the same settings, so a value out of its range or a binding with no name cannot slip through.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sjoslag;
    auto fail = [](const std::string& what) {
        std::fprintf(stderr, "settings_fuzz: %s\n", what.c_str());
        std::abort();
    };
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const SettingsRead read = ReadSettingsText(text, "settings.toml");
    for (const std::string& line : read.Problems) {
        if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos)
            fail("a problem of two lines");
        if (line.rfind("settings.toml", 0) != 0) fail("a problem that does not name the file: " + line);
        if (line.size() > 1000) fail("a problem too long for a line: " + line);
    }
    if (!read.Problems.empty() && read.Replaceable && !text.empty()) fail("a file with problems that may be replaced");
    const Settings& s = read.Values;
    if (s.Speed < SlowestSpeed || s.Speed > FullSpeed) fail("a speed out of its range");

    const std::string written = SettingsText(s);
    const SettingsRead again = ReadSettingsText(written, "settings.toml");
    if (!again.Problems.empty()) fail("the written settings read back with: " + again.Problems.front());
    if (!(again.Values == s)) fail("the written settings read back as other settings");
    if (SettingsText(again.Values) != written) fail("the written settings are written otherwise the second time");
    return 0;
}
