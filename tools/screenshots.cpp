// SPDX-License-Identifier: MIT
// The README's screenshots: chosen moments of headless games, drawn frame by frame and saved as PNG files.
//
// Usage: screenshots OUTDIR. Each picture comes from a game of its own on the scripted platform, steered by held
// keys, typed characters and a few fields of the record set as a player could have brought them about. The game
// is deterministic there, so every run writes the same files, through libpng.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/scripted_platform.h"
#include "platform/system.h"

namespace sjoslag {
namespace {

// ---------------------------------------------------------------------------------------------------------------
// PNG files, written by libpng.

void WritePng(const std::filesystem::path& path, const std::vector<uint8_t>& rgb, int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, os::Utf8(path).c_str(), 0, rgb.data(), 0, nullptr)) {
        throw PlatformError("cannot write " + path.string() + ": " + image.message);
    }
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
            std::printf("%s\n", os::Utf8(folder / moment.name).c_str());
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
