// SPDX-License-Identifier: MIT
// Picture files: GIF decoding and the private temporary bitmap each picture passes through at start-up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

struct SDL_RWops;

namespace sjoslag {

// An SDL stream, closed when it goes.
struct StreamCloser {
    void operator()(SDL_RWops* stream) const;
};
using Stream = std::unique_ptr<SDL_RWops, StreamCloser>;

// The private file in the system's temporary folder that a picture passes through at start-up. It has no name
// there: made nameless where the file system can (O_TMPFILE), else removed the moment it is made, and written and
// read through the open file alone, so nothing is left behind however the program ends, by a kill -9 too.
class TemporaryBitmap {
public:
    // Throws PlatformError naming the folder when the file cannot be made.
    TemporaryBitmap();
    ~TemporaryBitmap();
    TemporaryBitmap(const TemporaryBitmap&) = delete;
    TemporaryBitmap& operator=(const TemporaryBitmap&) = delete;

    // What messages call it: "the temporary bitmap in FOLDER".
    const std::string& Name() const { return name_; }
    // The open file.
    int Descriptor() const { return fd_; }
    // Empties the file and gives a stream that writes it from its start. Throws PlatformError.
    Stream Rewrite();
    // A stream that reads the file from its start. Throws PlatformError.
    Stream Read();
    // Why the last stream's read or write failed: the system's cause (a full folder said as such), else SDL's.
    std::string Failure() const;

private:
    static std::string Cause(int error);

    int fd_ = -1;
    int error_ = 0;  // errno of the last stream's failed call, 0 when none failed
    std::string name_;
};

// Whether a picture of this size is one we agree to hold. The game's largest is 6401 x 182; a damaged file may
// claim 65535 x 65535, and the loaders allocate nothing before its size has passed this test.
bool PlausiblePictureSize(int64_t width, int64_t height);

// The first of the folders that holds all of the game's pictures, Pic0.gif to Pic10.gif. When none does, throws
// PlatformError naming the pictures missing in the folder that holds the most of them, or, when no folder holds
// any, every folder searched.
std::filesystem::path FindPictureFolder(std::span<const std::filesystem::path> folders);

// Decodes the GIF file's first image and writes it into the temporary bitmap as a 24-bit BMP. Throws
// PlatformError naming the file and the cause when the picture is missing, unreadable or corrupt, and naming the
// bitmap's folder and the cause when the bitmap cannot be written.
void SaveGifAsBitmap(const std::filesystem::path& gif, TemporaryBitmap& bitmap);

}  // namespace sjoslag
