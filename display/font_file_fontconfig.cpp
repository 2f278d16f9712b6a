// SPDX-License-Identifier: MIT
// Finding a font's file by its face name through fontconfig, on Linux and other systems that have it.
#include <fontconfig/fontconfig.h>

#include <memory>

#include "display/fonts.h"
#include "platform/platform.h"

namespace sjoslag {

std::string FontCache::FindFontFile(const std::string& face) {
    if (!FcInit()) throw PlatformError("cannot start fontconfig to find the font \"" + face + "\"");
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
        FcNameParse(reinterpret_cast<const FcChar8*>(face.c_str())), FcPatternDestroy);
    if (!pattern) throw PlatformError("cannot find the font \"" + face + "\": fontconfig cannot parse the name");
    // Asks fontconfig for a font in TrueType format only, added to the pattern before matching so
    // that it takes part in the choice.
    FcPatternAddString(pattern.get(), FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    // The configuration's substitutions and then the defaults must fill the pattern before
    // FcFontMatch, which expects a fully substituted pattern.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(FcFontMatch(nullptr, pattern.get(), &result),
                                                                  FcPatternDestroy);
    FcChar8* file = nullptr;
    // FcFontMatch returns the closest font it has, so a missing face can still give another
    // family's file.
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) {
        throw PlatformError("cannot find the font \"" + face +
                            "\": fontconfig offers no font file (install fonts-liberation2)");
    }
    // The string belongs to match; it is copied into the returned std::string before match is
    // destroyed.
    return reinterpret_cast<const char*>(file);
}

}  // namespace sjoslag
