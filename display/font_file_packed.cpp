// SPDX-License-Identifier: MIT
// Finding a font file by face name in the browser: the page's files hold one font, the metric twin of the window's.
#include "display/fonts.h"
#include "platform/platform.h"

namespace sjoslag {

std::string FontCache::FindFontFile(const std::string& face) {
    // Liberation Serif has the metrics of Times New Roman, the one face the game asks for. The page's files keep
    // it at the path Debian installs it under, so that the same build finds it under Node too.
    if (face != "Times New Roman") {
        throw PlatformError("cannot find the font \"" + face + "\": the page holds only \"Times New Roman\"");
    }
    return SJOSLAG_PACKED_FONT;
}

}  // namespace sjoslag
