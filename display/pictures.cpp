// Picture files: giflib decodes a GIF, SDL writes it as a bitmap into a private temporary file.
#include "display/pictures.h"

#include <SDL_surface.h>
#include <gif_lib.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace sjoslag {

TemporaryBitmap::TemporaryBitmap() {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec) throw PlatformError("cannot find the temporary folder: " + ec.message());
    std::string name = (folder / "sjoslag-picture-XXXXXX.bmp").string();
    // mkstemps creates the file exclusively, readable and writable by us alone.
    const int fd = mkstemps(name.data(), 4);
    if (fd < 0) throw PlatformError("cannot create a temporary bitmap in " + folder.string() + ": " + std::strerror(errno));
    close(fd);
    path_ = name;
}

TemporaryBitmap::~TemporaryBitmap() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

void TemporaryBitmap::Delete() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    if (ec) throw PlatformError("cannot delete the temporary bitmap " + path_.string() + ": " + ec.message());
    path_.clear();
}

namespace {
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

[[noreturn]] void Fail(const std::filesystem::path& gif, const std::string& cause) {
    throw PlatformError("cannot load the picture " + gif.string() + ": " + cause);
}

// giflib's word for what went wrong. A file that ends early is "failed to read" to giflib, and one cut off in
// its header gives no code at all: both are said plainly.
std::string GifCause(int error) {
    if (error == D_GIF_ERR_READ_FAILED || error == 0) return "the file ends too early: it is cut short or damaged";
    const char* text = GifErrorString(error);
    return text ? text : "corrupt GIF data (giflib error " + std::to_string(error) + ")";
}
}  // namespace

void SaveGifAsBitmap(const std::filesystem::path& gif, const std::filesystem::path& bitmap) {
    // giflib only says "open failed"; ask the file system first for a clearer cause.
    if (FILE* probe = std::fopen(gif.c_str(), "rb")) {
        std::fclose(probe);
    } else {
        Fail(gif, std::strerror(errno));
    }
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> file(DGifOpenFileName(gif.c_str(), &error));
    if (!file) Fail(gif, GifCause(error));
    if (DGifSlurp(file.get()) != GIF_OK) {
        Fail(gif, GifCause(file->Error));
    }
    if (file->ImageCount < 1) Fail(gif, "the file holds no image");

    const SavedImage& image = file->SavedImages[0];
    const GifImageDesc& desc = image.ImageDesc;
    const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : file->SColorMap;
    if (!colours) Fail(gif, "the image has no colour table");
    const int width = file->SWidth, height = file->SHeight;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) Fail(gif, "impossible picture size");
    if (desc.Left < 0 || desc.Top < 0 || desc.Width <= 0 || desc.Height <= 0 ||
        desc.Left + desc.Width > width || desc.Top + desc.Height > height || !image.RasterBits) {
        Fail(gif, "the image lies outside the picture");
    }
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(file.get(), 0, &control);

    // The picture starts white, the colour that keyed pictures leave out; transparent GIF pixels stay white.
    std::unique_ptr<SDL_Surface, SurfaceFree> rgb(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_BGR24));
    if (!rgb) Fail(gif, SDL_GetError());
    SDL_FillRect(rgb.get(), nullptr, SDL_MapRGB(rgb->format, 255, 255, 255));
    for (int y = 0; y < desc.Height; ++y) {
        auto* row = static_cast<uint8_t*>(rgb->pixels) + static_cast<size_t>(desc.Top + y) * rgb->pitch;
        for (int x = 0; x < desc.Width; ++x) {
            const int index = image.RasterBits[static_cast<size_t>(y) * desc.Width + x];
            if (index == control.TransparentColor) continue;
            if (index >= colours->ColorCount) Fail(gif, "a pixel names a colour the table lacks");
            const GifColorType& c = colours->Colors[index];
            uint8_t* px = row + static_cast<size_t>(desc.Left + x) * 3;
            px[0] = c.Blue;
            px[1] = c.Green;
            px[2] = c.Red;
        }
    }
    if (SDL_SaveBMP(rgb.get(), bitmap.c_str()) != 0) {
        throw PlatformError("cannot write the temporary bitmap " + bitmap.string() + ": " + SDL_GetError());
    }
}

}  // namespace sjoslag
