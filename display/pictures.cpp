// SPDX-License-Identifier: MIT
// Picture files: giflib decodes a GIF's first image, SDL writes it as a bitmap into a private temporary file
// that has no name.
#include "display/pictures.h"

#include <SDL_rwops.h>
#include <SDL_surface.h>
#include <fcntl.h>
#include <gif_lib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/system.h"

// Windows' C library knows no disk quota of its own; a full disk is its one way of being full.
#ifndef EDQUOT
#define EDQUOT ENOSPC
#endif

namespace sjoslag {

void StreamCloser::operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }

namespace {
// An SDL stream over the temporary bitmap's open file, which the stream does not own. A failed call keeps its
// errno in the bitmap (SDL's bitmap writer replaces the message with its own "Error writing to datastream").
int FileOf(SDL_RWops* stream) { return static_cast<int>(reinterpret_cast<intptr_t>(stream->hidden.unknown.data1)); }
Sint64 Failed(SDL_RWops* stream) {
    *static_cast<int*>(stream->hidden.unknown.data2) = errno;
    return SDL_SetError("%s", std::strerror(errno));
}

Sint64 StreamSize(SDL_RWops* stream) {
    struct stat status {};
    return fstat(FileOf(stream), &status) == 0 ? status.st_size : Failed(stream);
}

Sint64 StreamSeek(SDL_RWops* stream, Sint64 offset, int whence) {
    const int from = whence == RW_SEEK_SET ? SEEK_SET : whence == RW_SEEK_CUR ? SEEK_CUR : SEEK_END;
    const off_t at = lseek(FileOf(stream), static_cast<off_t>(offset), from);
    return at >= 0 ? at : Failed(stream);
}

// Reads or writes whole objects, going on after a short transfer; returns how many objects were moved.
template <typename Transfer>
size_t StreamMove(SDL_RWops* stream, size_t size, size_t count, Transfer transfer) {
    if (size == 0 || count > SIZE_MAX / size) return 0;
    const size_t total = size * count;
    size_t done = 0;
    while (done < total) {
        const ssize_t n = transfer(FileOf(stream), done, total - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Failed(stream);
            break;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done / size;
}

size_t StreamRead(SDL_RWops* stream, void* into, size_t size, size_t count) {
    return StreamMove(stream, size, count,
                      [into](int fd, size_t at, size_t left) { return read(fd, static_cast<char*>(into) + at, left); });
}

size_t StreamWrite(SDL_RWops* stream, const void* from, size_t size, size_t count) {
    return StreamMove(stream, size, count, [from](int fd, size_t at, size_t left) {
        return write(fd, static_cast<const char*>(from) + at, left);
    });
}

int StreamClose(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

// A stream from the file's start.
Stream StreamFromStart(int fd, int& error, const std::string& name) {
    error = 0;
    if (lseek(fd, 0, SEEK_SET) != 0) throw PlatformError("cannot rewind " + name + ": " + std::strerror(errno));
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) throw PlatformError("cannot open a stream over " + name + ": " + SDL_GetError());
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = StreamSize;
    stream->seek = StreamSeek;
    stream->read = StreamRead;
    stream->write = StreamWrite;
    stream->close = StreamClose;
    stream->hidden.unknown.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(fd));
    stream->hidden.unknown.data2 = &error;
    return Stream(stream);
}
}  // namespace

TemporaryBitmap::TemporaryBitmap() {
    const std::filesystem::path folder = os::TemporaryFolder();
    name_ = "the temporary bitmap in " + os::Utf8(folder);
    fd_ = os::CreateNamelessFile(folder);
    if (fd_ < 0) throw PlatformError("cannot create " + name_ + ": " + Cause(errno));
}

TemporaryBitmap::~TemporaryBitmap() { close(fd_); }

std::string TemporaryBitmap::Cause(int error) {
    if (error == ENOSPC || error == EDQUOT) return "the folder is full";
    return std::strerror(error);
}

Stream TemporaryBitmap::Rewrite() {
    if (ftruncate(fd_, 0) != 0) throw PlatformError("cannot empty " + name_ + ": " + std::strerror(errno));
    return StreamFromStart(fd_, error_, name_);
}

Stream TemporaryBitmap::Read() { return StreamFromStart(fd_, error_, name_); }

std::string TemporaryBitmap::Failure() const { return error_ ? Cause(error_) : SDL_GetError(); }

std::filesystem::path FindPictureFolder(std::span<const std::filesystem::path> folders) {
    constexpr int Pictures = 11;
    // The pictures missing in the folder that holds the most of them (the first of equals); a folder that holds
    // all eleven wins at once.
    std::vector<std::string> fewestMissing;
    const std::filesystem::path* fullest = nullptr;
    std::string searched;
    for (size_t i = 0; i < folders.size(); ++i) {
        const std::filesystem::path& folder = folders[i];
        std::vector<std::string> missing;
        for (int picture = 0; picture < Pictures; ++picture) {
            const std::string name = "Pic" + std::to_string(picture) + ".gif";
            std::error_code ec;
            if (!std::filesystem::is_regular_file(folder / name, ec)) missing.push_back(name);
        }
        if (missing.empty()) return folder;
        if (missing.size() < Pictures && (!fullest || missing.size() < fewestMissing.size())) {
            fullest = &folder;
            fewestMissing = std::move(missing);
        }
        if (i > 0) searched += i + 1 == folders.size() ? " and " : ", ";
        searched += os::Utf8(folder);
    }
    if (!fullest) {
        throw PlatformError("cannot find the game's pictures (Pic0.gif to Pic10.gif) in " +
                            (searched.empty() ? std::string("any folder: none was given") : searched));
    }
    std::string names;
    for (size_t i = 0; i < fewestMissing.size(); ++i) {
        if (i > 0) names += i + 1 == fewestMissing.size() ? " and " : ", ";
        names += fewestMissing[i];
    }
    throw PlatformError(names + (fewestMissing.size() == 1 ? " is" : " are") + " missing in " + os::Utf8(*fullest) +
                        (folders.size() > 1 ? " (searched " + searched + ")" : ""));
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
    throw PlatformError("cannot load the picture " + os::Utf8(gif) + ": " + cause);
}

// giflib's word for what went wrong. A file that ends early is "failed to read" to giflib, and one cut off in
// its header gives no code at all: both are said plainly.
std::string GifCause(int error) {
    if (error == D_GIF_ERR_READ_FAILED || error == 0) return "the file ends too early: it is cut short or damaged";
    const char* text = GifErrorString(error);
    return text ? text : "corrupt GIF data (giflib error " + std::to_string(error) + ")";
}


// The first image of the file, its pixels as colour indices row by row, and the transparent index of the
// graphics control block in front of it (NO_TRANSPARENT_COLOR when there is none). Later images are not read.
struct FirstImage {
    GifImageDesc desc{};
    std::vector<GifPixelType> pixels;
    int transparent = NO_TRANSPARENT_COLOR;
};

FirstImage ReadFirstImage(const std::filesystem::path& gif, GifFileType* file) {
    FirstImage image;
    bool controlSeen = false;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(file, &type) != GIF_OK) Fail(gif, GifCause(file->Error));
        if (type == TERMINATE_RECORD_TYPE) Fail(gif, "the file holds no image");
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(file, &code, &block) != GIF_OK) Fail(gif, GifCause(file->Error));
            // Only the first control block counts; one of the wrong length gives no transparency.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && !controlSeen) {
                controlSeen = true;
                GraphicsControlBlock control{};
                control.TransparentColor = NO_TRANSPARENT_COLOR;
                if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
                    image.transparent = control.TransparentColor;
                }
            }
            while (block) {
                if (DGifGetExtensionNext(file, &block) != GIF_OK) Fail(gif, GifCause(file->Error));
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) Fail(gif, "corrupt GIF data");
        if (DGifGetImageDesc(file) != GIF_OK) Fail(gif, GifCause(file->Error));
        image.desc = file->Image;
        const GifImageDesc& d = image.desc;
        if (d.Left < 0 || d.Top < 0 || d.Width <= 0 || d.Height <= 0 || d.Left + d.Width > file->SWidth ||
            d.Top + d.Height > file->SHeight) {
            Fail(gif, "the image lies outside the picture");
        }
        image.pixels.resize(static_cast<size_t>(d.Width) * d.Height);
        auto readRow = [&](int y) {
            if (DGifGetLine(file, image.pixels.data() + static_cast<size_t>(y) * d.Width, d.Width) != GIF_OK) {
                Fail(gif, GifCause(file->Error));
            }
        };
        if (d.Interlace) {
            // Every eighth row from 0, every eighth from 4, every fourth from 2, every second from 1.
            static constexpr int first[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass) {
                for (int y = first[pass]; y < d.Height; y += step[pass]) readRow(y);
            }
        } else {
            for (int y = 0; y < d.Height; ++y) readRow(y);
        }
        return image;
    }
}
}  // namespace

bool PlausiblePictureSize(int64_t width, int64_t height) {
    constexpr int64_t MaxSide = 16384, MaxPixels = int64_t{1} << 24;
    return width > 0 && height > 0 && width <= MaxSide && height <= MaxSide && width * height <= MaxPixels;
}

void SaveGifAsBitmap(const std::filesystem::path& gif, TemporaryBitmap& bitmap) {
    // Opened here rather than by giflib, which only says "open failed"; giflib closes it.
    const int fd = os::OpenForReading(gif);
    if (fd < 0) Fail(gif, std::strerror(errno));
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> file(DGifOpenFileHandle(fd, &error));
    if (!file) Fail(gif, GifCause(error));
    const int width = file->SWidth, height = file->SHeight;
    if (!PlausiblePictureSize(width, height)) Fail(gif, "impossible picture size");

    const FirstImage image = ReadFirstImage(gif, file.get());
    const GifImageDesc& desc = image.desc;
    // The image's own colour table, else the file's. giflib keeps the image's in file->Image.
    const ColorMapObject* colours = file->Image.ColorMap ? file->Image.ColorMap : file->SColorMap;
    if (!colours) Fail(gif, "the image has no colour table");

    // The picture starts white, the colour that keyed pictures leave out; transparent GIF pixels stay white.
    std::unique_ptr<SDL_Surface, SurfaceFree> rgb(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_BGR24));
    if (!rgb) Fail(gif, SDL_GetError());
    SDL_FillRect(rgb.get(), nullptr, SDL_MapRGB(rgb->format, 255, 255, 255));
    for (int y = 0; y < desc.Height; ++y) {
        auto* row = static_cast<uint8_t*>(rgb->pixels) + static_cast<size_t>(desc.Top + y) * rgb->pitch;
        for (int x = 0; x < desc.Width; ++x) {
            const int index = image.pixels[static_cast<size_t>(y) * desc.Width + x];
            if (index == image.transparent) continue;
            if (index >= colours->ColorCount) Fail(gif, "a pixel names a colour the table lacks");
            const GifColorType& c = colours->Colors[index];
            uint8_t* px = row + static_cast<size_t>(desc.Left + x) * 3;
            px[0] = c.Blue;
            px[1] = c.Green;
            px[2] = c.Red;
        }
    }
    Stream out = bitmap.Rewrite();
    if (SDL_SaveBMP_RW(rgb.get(), out.get(), 0) != 0) {
        throw PlatformError("cannot write " + bitmap.Name() + ": " + bitmap.Failure());
    }
}

}  // namespace sjoslag
