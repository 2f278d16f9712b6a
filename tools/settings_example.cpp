// SPDX-License-Identifier: MIT
// Writes the commented example of the settings file, every entry at its default, for the documentation.
//
// Usage: settings_example FILE
#include <cstdio>

#include "platform/settings.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: settings_example FILE\n");
        return 2;
    }
    if (const auto problem = sjoslag::ReplaceFile(argv[1], sjoslag::SettingsText(sjoslag::Settings()))) {
        std::fprintf(stderr, "settings_example: %s\n", problem->c_str());
        return 1;
    }
    return 0;
}
