// SPDX-License-Identifier: MIT
// Picture files: GIF decoding and the private temporary bitmap each picture passes through at start-up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace sjoslag {

// A new private file with a unique name in the system's temporary folder, created exclusively. It is removed
// when the object goes, so no bitmap is left behind even when loading fails.
class TemporaryBitmap {
public:
    TemporaryBitmap();
    ~TemporaryBitmap();
    TemporaryBitmap(const TemporaryBitmap&) = delete;
    TemporaryBitmap& operator=(const TemporaryBitmap&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Deletes the file now; throws PlatformError when it cannot.
    void Delete();

private:
    std::filesystem::path path_;
};

// Whether a picture of this size is one we agree to hold. The game's largest is 6401 x 182; a damaged file may
// claim 65535 x 65535, and the loaders allocate nothing before its size has passed this test.
bool PlausiblePictureSize(int64_t width, int64_t height);

// The first of the folders that holds all of the game's pictures, Pic0.gif to Pic10.gif. Throws PlatformError
// naming every folder searched when none does.
std::filesystem::path FindPictureFolder(std::span<const std::filesystem::path> folders);

// Decodes the GIF file's first image and writes it to the bitmap file as a 24-bit BMP.
// Throws PlatformError naming the file and the cause when the picture is missing, unreadable or corrupt.
void SaveGifAsBitmap(const std::filesystem::path& gif, const std::filesystem::path& bitmap);

}  // namespace sjoslag
