// SPDX-License-Identifier: MIT
// libFuzzer target: any bytes as a picture file, through the GIF loader or as a bitmap into a surface.
//
// The first byte chooses: even, the rest is a GIF file that SaveGifAsBitmap turns into a bitmap, which
// CreateSurfaceFromFile then loads; odd, the rest is a bitmap file handed to CreateSurfaceFromFile directly.
// The first byte's upper bits pick the surface's size from the picture table. A bad file must give a
// PlatformError with a one-line message that names the file; a bitmap the GIF loader wrote must load. Anything
// else (a crash, a leak, another exception) is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "display/directdraw.h"
#include "display/pictures.h"
#include "game/game.h"
#include "platform/scripted_platform.h"

namespace sjoslag {
namespace {

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "picture_fuzz: %s\n", what.c_str());
    std::abort();
}

void Write(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) Finding("cannot write " + path.string());
}

// A refusal must be one line that names the file it is about.
void CheckRefusal(const PlatformError& error, const std::filesystem::path& file) {
    const std::string message = error.what();
    if (message.find('\n') != std::string::npos) Finding("a message of several lines: " + message);
    if (message.find(file.string()) == std::string::npos) {
        Finding("a message that does not name " + file.string() + ": " + message);
    }
}

}  // namespace
}  // namespace sjoslag

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sjoslag;
    static ScriptedPlatform platform(SJOSLAG_PICTURES_DIR);
    static DirectDraw7 dd(platform);
    // Two private files in the temporary folder for the whole run: the input and the bitmap made from it.
    static TemporaryBitmap input, bitmap;
    if (size == 0) return 0;

    const bool asGif = (data[0] & 1) == 0;
    const int picture = (data[0] >> 1) % PictureCount;
    SurfaceDesc desc;
    desc.Flags = ddsd::Caps | ddsd::Height | ddsd::Width;
    desc.Caps.Caps = ddscaps::OffscreenPlain;
    desc.Width = PictureWidths[picture];
    desc.Height = PictureHeights[picture];
    Write(input.Path(), data + 1, size - 1);

    if (asGif) {
        try {
            SaveGifAsBitmap(input.Path(), bitmap.Path());
        } catch (const PlatformError& e) {
            CheckRefusal(e, input.Path());
            return 0;
        }
        try {
            dd.CreateSurfaceFromFile(bitmap.Path(), desc);
        } catch (const PlatformError& e) {
            Finding(std::string("the bitmap made from a GIF does not load: ") + e.what());
        }
        return 0;
    }
    try {
        dd.CreateSurfaceFromFile(input.Path(), desc);
    } catch (const PlatformError& e) {
        CheckRefusal(e, input.Path());
    }
    return 0;
}
