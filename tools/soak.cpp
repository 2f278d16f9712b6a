// SPDX-License-Identifier: MIT
// The soak run: thousands of headless frames of random keys, typed commands and jumping ticks, checked after each.
//
//   soak [frames] [seed]
//
// Every frame the script holds a random set of keys (changing every few frames), now and then types a console
// command with a number in or far out of range, and lets the tick count run, jump and wrap. When the program
// ends (Escape, "exit", a jump past level 60, a request to close) a fresh game starts on a fresh platform.
// After every frame the game record must still keep its bounds; the first broken one is printed with its frame
// and the run exits with 1.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/scripted_platform.h"

namespace sjoslag {
namespace {

constexpr int32_t Enter = 13, Backspace = 8;

// The console's text for a report: other bytes than printable ASCII as \xHH.
std::string Printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 32 && c < 127 && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

class Soak {
public:
    explicit Soak(uint32_t seed) : seed_(seed), rng_(seed) {}

    // Runs the frames; returns the process's exit status.
    int Run(long frames);

private:
    void StartGame();
    void ScriptFrame();
    void ChooseHeldKeys();
    void TypeSomething();
    void MoveTicks();
    std::string Command();
    std::string Number(int low, int high);
    std::optional<std::string> Check(uint8_t livesBefore) const;

    bool OneIn(uint32_t n) { return n <= 1 || rng_() % n == 0; }
    uint32_t Below(uint32_t n) { return rng_() % n; }
    // A draw in [0, 1) for the game, now and then one of the two ends of the range.
    float Draw01() {
        if (OneIn(50)) return OneIn(2) ? 0.0f : std::nextafter(1.0f, 0.0f);
        return static_cast<float>(rng_() >> 8) * (1.0f / 16777216.0f);
    }

    uint32_t seed_;
    std::mt19937 rng_;
    std::unique_ptr<ScriptedPlatform> platform_;
    std::unique_ptr<Game> game_;
    int framesUntilNewKeys_ = 0;
    int typingDuringBanner_ = 0;  // commands the banner's yields may still type in this frame
};

void Soak::StartGame() {
    game_.reset();  // the game holds a reference to its platform: it goes first
    platform_ = std::make_unique<ScriptedPlatform>(SJOSLAG_PICTURES_DIR);
    platform_->TicksPerFrame = 17;
    platform_->RandomSource = [this] { return Draw01(); };
    // A command typed while a level banner grows runs inside the command that started the banner.
    platform_->OnYield = [this] {
        if (typingDuringBanner_ > 0 && game_->Banner.Visible && OneIn(40)) {
            --typingDuringBanner_;
            platform_->Type(Command());
            platform_->Typed.push_back(Enter);
        }
    };
    game_ = std::make_unique<Game>(*platform_);
    game_->StartUp();
}

int Soak::Run(long frames) {
    long restarts = 0, frame = 0;
    const auto start = std::chrono::steady_clock::now();
    try {
        StartGame();
        for (frame = 1; frame <= frames; ++frame) {
            ScriptFrame();
            const uint8_t livesBefore = game_->Lives;
            try {
                game_->Frame();
            } catch (const ProgramEnd&) {
                ++restarts;
                StartGame();
                continue;
            }
            if (auto fault = Check(livesBefore)) {
                std::fprintf(stderr, "soak: seed %u, frame %ld: %s\n", seed_, frame, fault->c_str());
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soak: seed %u, frame %ld: the game failed: %s (console text \"%s\")\n", seed_, frame,
                     e.what(), game_ ? Printable(game_->ConsoleText).c_str() : "");
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("soak: %ld frames, %ld restarts, %.0f frames per second\n", frames, restarts,
                seconds > 0 ? frames / seconds : 0.0);
    return 0;
}

void Soak::ScriptFrame() {
    typingDuringBanner_ = 2;
    if (--framesUntilNewKeys_ <= 0) {
        ChooseHeldKeys();
        framesUntilNewKeys_ = 1 + static_cast<int>(Below(20));
    }
    if (OneIn(30)) TypeSomething();
    if (OneIn(20000)) platform_->CloseRequested = true;
    MoveTicks();
}

void Soak::ChooseHeldKeys() {
    struct Chance {
        int key;
        uint32_t oneIn;
    };
    // Escape only now and then: it ends the program.
    static constexpr Chance chances[] = {
        {vk::Escape, 1500}, {vk::P, 12},    {vk::Left, 3},  {vk::Right, 3}, {vk::Up, 3},
        {vk::Down, 3},      {vk::Ctrl, 2},  {vk::Shift, 3}, {vk::Space, 6}, {vk::R, 25},
        {vk::J, 25},
    };
    platform_->Held.clear();
    for (const Chance& c : chances) {
        if (OneIn(c.oneIn)) platform_->Held.insert(c.key);
    }
    if (OneIn(40)) platform_->Held.insert({vk::R, vk::J});
}

void Soak::TypeSomething() {
    ScriptedPlatform& p = *platform_;
    switch (Below(10)) {
        case 0: case 1: case 2: case 3: case 4:
            // The usual way: R and J open the console (if not paused), the command and Enter follow.
            p.Held.insert({vk::R, vk::J});
            framesUntilNewKeys_ = 1;
            p.Type(Command());
            p.Typed.push_back(Enter);
            break;
        case 5:
            // Typed blind, with the console closed: it runs on whatever was collected before.
            p.Type(Command());
            p.Typed.push_back(Enter);
            break;
        case 6:
            // Half a command now; the rest, or nothing, comes later.
            p.Type(Command().substr(0, Below(8)));
            break;
        case 7:
            for (uint32_t n = Below(6); n > 0; --n) p.Typed.push_back(Backspace);
            break;
        case 8:
            // Any byte at all, Enter among them.
            for (uint32_t n = 1 + Below(12); n > 0; --n) p.Typed.push_back(static_cast<int16_t>(Below(256)));
            break;
        default: {
            // Codes past the ends of the code page, and control characters.
            static constexpr int16_t odd[] = {-1, 0, 256, 300, -32768, 32767, 229, 197, 127, 9, 10};
            p.Typed.push_back(odd[Below(std::size(odd))]);
            if (OneIn(2)) p.Typed.push_back(Enter);
            break;
        }
    }
    // The text is not cleared while the console stays closed; open it now and then so it never grows without end.
    if (game_->ConsoleText.size() > 500) {
        p.Held.insert({vk::R, vk::J});
        framesUntilNewKeys_ = 1;
    }
}

std::string Soak::Command() {
    static const std::vector<std::string> exact = {
        "no_missiles", "no_bases", "shieldup", "lotsoflasers", "millionsofbombs", "refilllife",
        "killallbases", "clear_all_missiles", "no_loadingtime", "NO_MISSILES", "ShieldUp", "shieldup ",
    };
    std::string command;
    const uint32_t kind = Below(100);
    if (kind < 50) {
        command = exact[Below(static_cast<uint32_t>(exact.size()))];
    } else if (kind < 65) {
        command = std::string(OneIn(4) ? "SETPOS FLY" : "setpos fly") + Number(-200, 1000);
    } else if (kind < 80) {
        // å is 229 in the code page; its capital Å (197) lower-cases to it.
        command = std::string(OneIn(4) ? "SETPOS UB\xC5T" : "setpos ub\xE5t") + Number(-400, 1000);
    } else if (kind < 97) {
        // Level 61 and beyond end the program.
        command = "gotolevel" + (OneIn(5) ? " 10" : Number(0, 61));
    } else {
        static const char* const ends[] = {"exit", "quit", "end", "EXIT"};
        // The end of the program, rarely.
        command = OneIn(8) ? ends[Below(4)] : "exi";
    }
    return command;
}

// A number for a prefix command: half the time one in low..high, otherwise one far out of range or no number.
std::string Soak::Number(int low, int high) {
    static const char* const odd[] = {
        "", " ", " 1000000000", " 1e9", " -99999", " 40000.5", " abc", " 2.5", " 3.5", " 1 2", " -.5",
        " +7", " --3", " 1.2.3", " 0x1F", " 99999999999999999999999", " -32769", " 32768", " 65535",
        " \t12\n", " 0.0000000001",
    };
    // More digits than a double can hold.
    if (OneIn(40)) return (OneIn(2) ? " -1" : " 1") + std::string(400, '0');
    if (OneIn(2)) return odd[Below(std::size(odd))];
    std::string number = " ";  // appended rather than prefixed: GCC 12 warns of a false overlap in " " + string
    number += std::to_string(low + static_cast<int>(Below(static_cast<uint32_t>(high - low + 1))));
    return number;
}

void Soak::MoveTicks() {
    ScriptedPlatform& p = *platform_;
    if (OneIn(400)) {
        // The clock jumps far ahead, across the wrap too: the tick count is a signed 32-bit value.
        p.Ticks = static_cast<int32_t>(static_cast<uint32_t>(p.Ticks) + rng_());
    } else if (OneIn(600)) {
        p.Ticks = std::numeric_limits<int32_t>::max() - static_cast<int32_t>(Below(200));
    }
}

// The bounds the game record keeps between frames.
std::optional<std::string> Soak::Check(uint8_t livesBefore) const {
    const Game& g = *game_;
    std::ostringstream fault;
    auto finite = [&](const char* name, double v) {
        if (!std::isfinite(v)) fault << name << " is " << v << "; ";
    };
    finite("PlaneX", g.PlaneX);
    finite("SubX", g.SubX);
    finite("SubSpeed", g.SubSpeed);
    finite("SubFireInterval", g.SubFireInterval);
    finite("FallSpeed", g.FallSpeed);
    finite("BombsLeft", g.BombsLeft);
    finite("BombReload", g.BombReload);

    // Lives grows by one packet at most, or is refilled to 10; anything more is a wrap below zero.
    const int mostLives = std::max<int>(livesBefore, 10) + 1;
    if (g.Lives > mostLives) fault << "Lives went from " << int{livesBefore} << " to " << int{g.Lives} << "; ";
    if (g.SubLives < 1 || g.SubLives > 3) fault << "SubLives is " << int{g.SubLives} << "; ";
    if (g.LasersLeft < 0) fault << "LasersLeft is " << g.LasersLeft << "; ";
    if (!(g.BombsLeft >= 0) || g.BombsLeft != std::floor(g.BombsLeft)) {
        fault << "BombsLeft is " << g.BombsLeft << "; ";
    }
    if (g.BombReload != 40 && g.BombReload != 5) fault << "BombReload is " << g.BombReload << "; ";
    // Past level 60 the fire interval reaches 5 and the program ends.
    if (!(g.SubFireInterval > 5)) fault << "SubFireInterval is " << g.SubFireInterval << " and the game goes on; ";
    if (g.PlaneY < 27) fault << "PlaneY is " << g.PlaneY << ", above where Up can take it; ";
    if (g.PlaneDir != 0 && g.PlaneDir != 1) fault << "PlaneDir is " << g.PlaneDir << "; ";
    if (g.HomerCountdown < 0 || g.HomerCountdown > 1000) fault << "HomerCountdown is " << g.HomerCountdown << "; ";
    if (g.DiveLeft < 0 || g.DiveLeft > 25) fault << "DiveLeft is " << g.DiveLeft << "; ";
    if (g.DiveTimer < 0 || g.DiveTimer > 3) fault << "DiveTimer is " << g.DiveTimer << "; ";
    if (!(g.FallSpeed >= 0 && g.FallSpeed < 11)) fault << "FallSpeed is " << g.FallSpeed << "; ";
    if (g.Banner.Visible) fault << "the level banner is still visible; ";
    if (g.ConsoleOpen && !g.Paused) fault << "the console is open and the game is not paused; ";

    for (int i = 0; i < BombSlots; ++i) {
        const Shot& b = g.Bombs[i];
        if (b.Active && b.Y > g.ScreenH()) fault << "bomb " << i << " is active below the screen at " << b.Y << "; ";
    }
    auto upward = [&](const char* pool, std::span<const Shot> shots, int height) {
        for (size_t i = 0; i < shots.size(); ++i) {
            const Shot& s = shots[i];
            if (!s.Active) continue;
            if (s.Y < -height) fault << pool << " " << i << " is active above the screen at " << s.Y << "; ";
            if (s.ClipY != std::min<int16_t>(s.Y, 0)) {
                fault << pool << " " << i << " has ClipY " << s.ClipY << " at Y " << s.Y << "; ";
            }
        }
    };
    upward("enemy missile", g.EnemyShots, g.SpriteH[3]);
    upward("homing missile", g.Homers, g.SpriteH[4]);
    for (int i = 0; i < BaseSlots; ++i) {
        const MissilBase& b = g.Bases[i];
        if (!b.Active) continue;
        if (i >= BaseSlotsSearched) fault << "base slot " << i << " is active; ";
        if (b.FireInterval != 20) fault << "base " << i << " has FireInterval " << b.FireInterval << "; ";
        if (b.Y < 445 || b.Y > 524) fault << "base " << i << " is at Y " << b.Y << "; ";
    }
    for (int i = 0; i < ExplosionSlots; ++i) {
        const Explosion& e = g.Explosions[i];
        if (!e.Active) continue;
        if (e.Stor != 0 && e.Stor != 1) {
            fault << "explosion " << i << " has Stor " << e.Stor << "; ";
        } else if (!(e.Frame >= 0 && e.Frame <= g.ExplosionLastFrame[e.Stor])) {
            fault << "explosion " << i << " is active at Frame " << e.Frame << "; ";
        }
    }
    if (g.PacketActive) {
        if (g.PacketY < -16 || g.PacketY > g.ScreenH()) fault << "the packet is active at Y " << g.PacketY << "; ";
        if (g.PacketX < 20 || g.PacketX > 800) fault << "the packet is at X " << g.PacketX << "; ";
        if (g.PacketType < 0 || g.PacketType > 3) fault << "the packet has type " << g.PacketType << "; ";
    }

    std::string text = fault.str();
    if (text.empty()) return std::nullopt;
    text.resize(text.size() - 2);
    return text;
}

// A whole number from the command line, or the default when the argument is missing.
bool ParseArgument(int argc, char** argv, int index, long long low, long long high, long long& value) {
    if (argc <= index) return true;
    try {
        size_t used = 0;
        const long long v = std::stoll(argv[index], &used);
        if (used != std::string(argv[index]).size() || v < low || v > high) return false;
        value = v;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace
}  // namespace sjoslag

int main(int argc, char** argv) {
    long long frames = 20000, seed = 1;
    if (argc > 3 || !sjoslag::ParseArgument(argc, argv, 1, 0, std::numeric_limits<long>::max(), frames) ||
        !sjoslag::ParseArgument(argc, argv, 2, 0, std::numeric_limits<uint32_t>::max(), seed)) {
        std::fprintf(stderr, "usage: soak [frames] [seed]\n");
        return 2;
    }
    sjoslag::Soak soak(static_cast<uint32_t>(seed));
    return soak.Run(static_cast<long>(frames));
}
