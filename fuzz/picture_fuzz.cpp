// SPDX-License-Identifier: MIT
// libFuzzer target: any bytes as a picture file, through the GIF loader or as a bitmap into a surface.
//
// The first byte chooses: even, the rest is a GIF file that SaveGifAsBitmap turns into a temporary bitmap, which
// CreateSurfaceFromFile then loads; odd, the rest is a temporary bitmap handed to CreateSurfaceFromFile directly.
// The first byte's upper bits pick the surface's size from the picture table. A bad file must give a
// PlatformError with a one-line message that names the file; a bitmap the GIF loader wrote must load. Anything
// else (a crash, a leak, another exception) is a finding.
#include <SDL_rwops.h>
#include <unistd.h>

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

// The GIF input's file: named, in the temporary folder, for the whole run.
class InputFile {
public:
    InputFile() : path_((std::filesystem::temp_directory_path() / "sjoslag-fuzz-XXXXXX.gif").string()) {
        const int fd = mkstemps(path_.data(), 4);
        if (fd < 0) Finding("cannot make " + path_);
        close(fd);
    }
    ~InputFile() { std::remove(path_.c_str()); }
    std::filesystem::path Path() const { return path_; }

    void Write(const uint8_t* data, size_t size) const {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) Finding("cannot write " + path_);
    }

private:
    std::string path_;
};

void Write(TemporaryBitmap& bitmap, const uint8_t* data, size_t size) {
    const Stream out = bitmap.Rewrite();
    if (SDL_RWwrite(out.get(), data, 1, size) != size) Finding("cannot write " + bitmap.Name());
}

// A refusal must be one line that names the file it is about.
void CheckRefusal(const PlatformError& error, const std::string& file) {
    const std::string message = error.what();
    if (message.find('\n') != std::string::npos) Finding("a message of several lines: " + message);
    if (message.find(file) == std::string::npos) Finding("a message that does not name " + file + ": " + message);
}

}  // namespace
}  // namespace sjoslag

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sjoslag;
    static ScriptedPlatform platform(SJOSLAG_PICTURES_DIR);
    static DirectDraw7 dd(platform);
    // Two private files in the temporary folder for the whole run: the input and the bitmap made from it.
    static InputFile gif;
    static TemporaryBitmap bitmap;
    if (size == 0) return 0;

    const bool asGif = (data[0] & 1) == 0;
    const int picture = (data[0] >> 1) % PictureCount;
    SurfaceDesc desc;
    desc.Flags = ddsd::Caps | ddsd::Height | ddsd::Width;
    desc.Caps.Caps = ddscaps::OffscreenPlain;
    desc.Width = PictureWidths[picture];
    desc.Height = PictureHeights[picture];

    if (asGif) {
        gif.Write(data + 1, size - 1);
        try {
            SaveGifAsBitmap(gif.Path(), bitmap);
        } catch (const PlatformError& e) {
            CheckRefusal(e, gif.Path().string());
            return 0;
        }
        try {
            dd.CreateSurfaceFromFile(bitmap, desc);
        } catch (const PlatformError& e) {
            Finding(std::string("the bitmap made from a GIF does not load: ") + e.what());
        }
        return 0;
    }
    Write(bitmap, data + 1, size - 1);
    try {
        dd.CreateSurfaceFromFile(bitmap, desc);
    } catch (const PlatformError& e) {
        CheckRefusal(e, bitmap.Name());
    }
    return 0;
}
