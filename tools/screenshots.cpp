// SPDX-License-Identifier: MIT
// The README's screenshots: chosen moments of headless games, drawn frame by frame and saved as PNG files.
//
// Usage: screenshots OUTDIR. Each picture comes from a game of its own on the scripted platform, steered by held
// keys, typed characters and a few fields of the record set as a player could have brought them about. The game
// is deterministic there, so every run writes the same files. The PNG writer is our own (zlib's deflate with fixed
// Huffman codes), so the tool needs nothing beyond the game.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/scripted_platform.h"

namespace sjoslag {
namespace {

// ---------------------------------------------------------------------------------------------------------------
// PNG: 24-bit RGB rows, each with the filter that leaves the smallest numbers, in one zlib stream.

class BitWriter {
public:
    // Deflate packs its fields from the lowest bit of each byte up.
    void Bits(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
    }
    // Huffman codes go in from their highest bit.
    void Code(uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
    }
    std::vector<uint8_t> Finish() {
        if (used_ != 0) bytes_.push_back(current_);
        return std::move(bytes_);
    }

private:
    void Bit(uint32_t bit) {
        current_ = static_cast<uint8_t>(current_ | (bit << used_));
        if (++used_ == 8) {
            bytes_.push_back(current_);
            current_ = 0;
            used_ = 0;
        }
    }
    std::vector<uint8_t> bytes_;
    uint8_t current_ = 0;
    int used_ = 0;
};

// The fixed literal/length code of deflate.
void Literal(BitWriter& out, int symbol) {
    if (symbol < 144) out.Code(0x30 + symbol, 8);
    else if (symbol < 256) out.Code(0x190 + symbol - 144, 9);
    else if (symbol < 280) out.Code(symbol - 256, 7);
    else out.Code(0xC0 + symbol - 280, 8);
}

void Match(BitWriter& out, int length, int distance) {
    static constexpr std::array<int, 29> LengthBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr std::array<int, 29> LengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static constexpr std::array<int, 30> DistanceBase{1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                      33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                      1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static constexpr std::array<int, 30> DistanceExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                       6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    int l = 28;
    while (LengthBase[l] > length) --l;
    Literal(out, 257 + l);
    out.Bits(length - LengthBase[l], LengthExtra[l]);
    int d = 29;
    while (DistanceBase[d] > distance) --d;
    out.Code(d, 5);
    out.Bits(distance - DistanceBase[d], DistanceExtra[d]);
}

// Deflate in one block with fixed codes and greedy matches found through hash chains: the game's pictures are
// mostly even colour, which this packs well enough.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data) {
    constexpr int Window = 32768, MinMatch = 3, MaxMatch = 258, MaxChain = 64;
    constexpr int HashBits = 15;
    std::vector<int> head(1 << HashBits, -1), previous(data.size(), -1);
    const auto hash = [&](size_t i) {
        return ((data[i] << 10) ^ (data[i + 1] << 5) ^ data[i + 2]) & ((1 << HashBits) - 1);
    };
    const auto insert = [&](size_t i) {
        if (i + MinMatch > data.size()) return;
        const int h = hash(i);
        previous[i] = head[h];
        head[h] = static_cast<int>(i);
    };

    BitWriter out;
    out.Bits(1, 1);  // the last block
    out.Bits(1, 2);  // fixed Huffman codes
    size_t i = 0;
    while (i < data.size()) {
        int bestLength = 0, bestDistance = 0;
        if (i + MinMatch <= data.size()) {
            const int limit = static_cast<int>(std::min<size_t>(MaxMatch, data.size() - i));
            int candidate = head[hash(i)];
            for (int chain = 0; candidate >= 0 && chain < MaxChain; ++chain, candidate = previous[candidate]) {
                const int distance = static_cast<int>(i) - candidate;
                if (distance > Window) break;
                int length = 0;
                while (length < limit && data[candidate + length] == data[i + length]) ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = distance;
                    if (length == limit) break;
                }
            }
        }
        if (bestLength >= MinMatch) {
            Match(out, bestLength, bestDistance);
            for (int k = 0; k < bestLength; ++k) insert(i + k);
            i += bestLength;
        } else {
            Literal(out, data[i]);
            insert(i);
            ++i;
        }
    }
    Literal(out, 256);  // end of block
    return out.Finish();
}

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

uint32_t Adler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void Chunk(std::ofstream& file, const char* type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> bytes;
    PutBigEndian(bytes, static_cast<uint32_t>(data.size()));
    bytes.insert(bytes.end(), type, type + 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    PutBigEndian(bytes, Crc32(bytes.data() + 4, bytes.size() - 4));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Row filters: each byte less its left neighbour (Sub) or the byte above (Up); the smaller sum is kept.
std::vector<uint8_t> FilteredRows(const std::vector<uint8_t>& rgb, int width, int height) {
    const size_t stride = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> out;
    out.reserve((stride + 1) * height);
    std::vector<uint8_t> sub(stride), up(stride);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = &rgb[y * stride];
        const uint8_t* above = y > 0 ? row - stride : nullptr;
        uint64_t subCost = 0, upCost = 0;
        for (size_t i = 0; i < stride; ++i) {
            sub[i] = static_cast<uint8_t>(row[i] - (i >= 3 ? row[i - 3] : 0));
            up[i] = static_cast<uint8_t>(row[i] - (above ? above[i] : 0));
            subCost += sub[i] < 128 ? sub[i] : 256 - sub[i];
            upCost += up[i] < 128 ? up[i] : 256 - up[i];
        }
        const bool useUp = upCost < subCost;
        out.push_back(useUp ? 2 : 1);
        const std::vector<uint8_t>& chosen = useUp ? up : sub;
        out.insert(out.end(), chosen.begin(), chosen.end());
    }
    return out;
}

void WritePng(const std::filesystem::path& path, const std::vector<uint8_t>& rgb, int width, int height) {
    std::ofstream file(path, std::ios::binary);
    if (!file) throw PlatformError("cannot write " + path.string());
    static constexpr uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    file.write(reinterpret_cast<const char*>(Signature), sizeof Signature);

    std::vector<uint8_t> header;
    PutBigEndian(header, static_cast<uint32_t>(width));
    PutBigEndian(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits per channel, RGB, deflate, filters, no interlace
    Chunk(file, "IHDR", header);

    const std::vector<uint8_t> rows = FilteredRows(rgb, width, height);
    std::vector<uint8_t> zlib{0x78, 0x01};  // deflate with a 32 KiB window, no dictionary
    const std::vector<uint8_t> packed = Deflate(rows);
    zlib.insert(zlib.end(), packed.begin(), packed.end());
    PutBigEndian(zlib, Adler32(rows));
    Chunk(file, "IDAT", zlib);
    Chunk(file, "IEND", {});
    if (!file.flush()) throw PlatformError("cannot write " + path.string());
}

// A surface's RGB565 pixels as 24-bit RGB, each channel widened by repeating its top bits, as displays show it.
std::vector<uint8_t> ToRgb(const Surface& surface) {
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(surface.Width()) * surface.Height() * 3);
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            const uint16_t p = surface.Pixel(x, y);
            const int r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
            rgb.push_back(static_cast<uint8_t>((r << 3) | (r >> 2)));
            rgb.push_back(static_cast<uint8_t>((g << 2) | (g >> 4)));
            rgb.push_back(static_cast<uint8_t>((b << 3) | (b >> 2)));
        }
    }
    return rgb;
}

// ---------------------------------------------------------------------------------------------------------------
// The moments.

// A started game on the scripted platform, at 60 frames a second of ticks.
struct Session {
    Session() : platform(SJOSLAG_PICTURES_DIR), game(platform) {
        platform.TicksPerFrame = 17;
        game.StartUp();
    }
    // Runs n frames with these keys held.
    void Frames(int n, std::set<int> held = {}) {
        platform.Held = std::move(held);
        for (int i = 0; i < n; ++i) game.Frame();
        platform.Held.clear();
    }
    // The finished frame: Draw has flipped it to the primary surface.
    std::vector<uint8_t> Shown() const { return ToRgb(*game.Primary); }

    ScriptedPlatform platform;
    Game game;
};

// Weaves the plane to and fro while the submarine fires at it; Ctrl is held now and then.
void PlayAWhile(Session& s, int rounds) {
    for (int i = 0; i < rounds; ++i) {
        s.Frames(12, {vk::Right, vk::Ctrl});
        s.Frames(12, {vk::Right});
        s.Frames(12, {vk::Left, vk::Ctrl});
        s.Frames(12, {vk::Left});
    }
}

// The plane crosses the submarine's path dropping bombs, the submarine fires back, and a laser beam goes down.
std::vector<uint8_t> GameUnderWay() {
    Session s;
    s.game.PlaneX = 40;
    s.game.SubX = 250;
    s.Frames(61, {vk::Right, vk::Ctrl});
    s.Frames(1, {vk::Right, vk::Shift});
    s.Frames(3, {vk::Right});
    return s.Shown();
}

// A bomb dropped so that it meets the submarine, then the frames until its explosion is in full blaze (frame 5 of
// 15, at half a frame a pass); the plane turns back meanwhile to stay in sight.
std::vector<uint8_t> ExplosionOnTheSubmarine() {
    Session s;
    s.game.SubX = 200;
    s.game.PlaneX = 300;
    s.Frames(1, {vk::Right, vk::Ctrl});
    const auto weave = [&](int frame) { s.Frames(1, {(frame / 20) % 2 == 0 ? vk::Right : vk::Left}); };
    int frame = 0;
    for (; frame < 200 && s.game.SubLives == 3; ++frame) weave(frame);
    if (s.game.SubLives == 3) throw std::runtime_error("the bomb never reached the submarine");
    for (int pass = 0; pass < 10; ++pass) weave(frame++);
    return s.Shown();
}

// The third bomb hit destroys the submarine; when its explosion has played out the level banner grows, and the
// picture is the frame of the banner's pass at the chosen size.
std::vector<uint8_t> LevelBanner() {
    constexpr int BannerSize = 52;
    Session s;
    s.game.SubX = 200;
    s.game.PlaneX = 300;
    s.game.SubLives = 1;
    std::vector<uint8_t> shown;
    s.platform.OnYield = [&] {
        if (s.game.Banner.Visible && s.game.Banner.FontSize == BannerSize && shown.empty()) shown = s.Shown();
    };
    s.Frames(1, {vk::Right, vk::Ctrl});
    for (int frame = 0; frame < 300 && shown.empty(); ++frame) s.Frames(1, {vk::Left});
    if (shown.empty()) throw std::runtime_error("the level banner never reached its size");
    return shown;
}

// R and J open the console; a command is typed but not yet entered.
std::vector<uint8_t> ConsoleWithACommand() {
    Session s;
    s.game.PlaneX = 260;
    PlayAWhile(s, 1);
    s.Frames(1, {vk::R, vk::J});
    s.platform.Type("gotolevel 12");
    s.Frames(2);
    return s.Shown();
}

// Flown too low with the game at level 7: the short dive, the crash on the sea and the game-over panel.
std::vector<uint8_t> GameOverPanel() {
    Session s;
    s.game.Level = 7;
    s.game.SubSpeed = 4;
    s.game.SubFireInterval = 18.5;
    s.game.PlaneX = 300;
    for (int frame = 0; frame < 200 && !s.game.GameOver; ++frame) {
        s.Frames(1, {vk::Down, (frame / 20) % 2 == 0 ? vk::Right : vk::Left});
    }
    if (!s.game.GameOver) throw std::runtime_error("the plane never went down");
    s.Frames(20);
    return s.Shown();
}

}  // namespace
}  // namespace sjoslag

int main(int argc, char** argv) {
    using namespace sjoslag;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const struct {
        const char* name;
        std::function<std::vector<uint8_t>()> draw;
    } moments[] = {
        {"play.png", GameUnderWay},
        {"explosion.png", ExplosionOnTheSubmarine},
        {"banner.png", LevelBanner},
        {"console.png", ConsoleWithACommand},
        {"gameover.png", GameOverPanel},
    };
    try {
        std::filesystem::create_directories(folder);
        for (const auto& moment : moments) {
            WritePng(folder / moment.name, moment.draw(), 800, 600);
            std::printf("%s\n", (folder / moment.name).string().c_str());
        }
    } catch (const ProgramEnd&) {
        std::fprintf(stderr, "screenshots: a game ended before its picture was taken\n");
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "screenshots: %s\n", error.what());
        return 1;
    }
    return 0;
}
