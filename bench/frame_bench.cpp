// SPDX-License-Identifier: MIT
// Benchmarks of the frame pass at a typical and at the worst legal load, and of start-up to the first frame,
// each beside the memory floor: memset and memcpy over the bytes that the same work writes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game/game.h"
#include "platform/scripted_platform.h"

namespace sjoslag {
namespace {

constexpr int32_t Pixels(const Rect& r) { return (r.Right - r.Left) * (r.Bottom - r.Top); }

// A started game whose pools are filled for one kind of load. Every pass starts from the same scene: Reset puts
// back the pools, the packet and the laser as they were built, so nothing falls off the screen, hits anything or
// plays out from one pass to the next, and each pass draws exactly the same things.
struct Scene {
    ScriptedPlatform platform{SJOSLAG_PICTURES_DIR};
    Game game{platform};
    bool laser = false;
    size_t floorFillBytes = 0;  // bytes the pass fills
    size_t floorCopyBytes = 0;  // bytes the pass copies

    // The scene as built.
    decltype(Game::Bombs) bombs{};
    decltype(Game::EnemyShots) enemyShots{};
    decltype(Game::Homers) homers{};
    decltype(Game::Bases) bases{};
    decltype(Game::Explosions) explosions{};
    int16_t packetY = 0;

    explicit Scene(bool worst) {
        game.StartUp();
        game.PlaneX = 300;
        game.PlaneY = 60;
        game.SubX = 200;
        game.Paused = true;
        game.Banner.Visible = worst;
        game.Banner.Text = "Level 60";
        game.Banner.FontSize = 70;
        game.ConsoleOpen = worst;
        game.ConsoleText = "gotolevel 60";
        game.Shield = worst;
        laser = worst;
        if (worst) {
            game.Level = 60;
            game.Lives = 0;
            game.Lose(true);  // paints the game-over panel
            game.DiveLeft = 0;
            game.GameOver = true;
        }
        // Nothing lies where it could hit: the bombs fly high above the submarine and the bases, the missiles
        // and the packet pass beside the plane, and the beam ends above the submarine.
        const int bombCount = worst ? BombSlots : 5, missileCount = worst ? EnemyShotSlots : 10;
        const int homerCount = worst ? HomerSlots : 2, baseCount = worst ? BaseSlotsSearched : 2;
        const int explosionCount = worst ? ExplosionSlots : 4;
        for (int i = 0; i < bombCount; ++i) game.Bombs[i] = Shot{static_cast<int16_t>(8 + i * 7), 200, 0, true};
        for (int i = 0; i < missileCount; ++i) {
            game.EnemyShots[i] = Shot{static_cast<int16_t>(5 + i * 7), static_cast<int16_t>(100 + i * 3), 0, true};
        }
        for (int i = 0; i < homerCount; ++i) {
            game.Homers[i] = Shot{305, static_cast<int16_t>(150 + i * 20), 0, true};
        }
        for (int i = 0; i < baseCount; ++i) game.Bases[i] = MissilBase{static_cast<int16_t>(40 + i * 120), 521, 20, 20, true};
        game.CreatePacked(500, 1);
        game.PacketY = 100;
        // Explosions at every stage of their animation, all wholly on the screen so every one is drawn.
        for (int i = 0; i < explosionCount; ++i) {
            game.Explosions[i] = Explosion{static_cast<int16_t>((i * 37) % 700), static_cast<int16_t>((i * 53) % 480),
                                           static_cast<float>(i % 14), false, true, 0};
        }
        bombs = game.Bombs;
        enemyShots = game.EnemyShots;
        homers = game.Homers;
        bases = game.Bases;
        explosions = game.Explosions;
        packetY = game.PacketY;

        // What one pass writes: the sky, the sea box and the strip, then every picture it copies.
        floorFillBytes = 2 * (Pixels(game.SkyRect) + 800 * 120);
        floorCopyBytes = 2 * (800 * 84 + 130 * 38 + 176 * 25 + 16 * 16 + (worst ? 211 * 29 + 300 * 100 : 0) +
                              missileCount * 24 * 35 + homerCount * 38 * 40 + baseCount * 56 * 59 +
                              explosionCount * 71 * 100);
    }

    void Reset() {
        game.Bombs = bombs;
        game.EnemyShots = enemyShots;
        game.Homers = homers;
        game.Bases = bases;
        game.Explosions = explosions;
        game.PacketY = packetY;
        game.PacketActive = true;
        game.LaserActive = laser;
        game.LaserY = 200;
    }
};

// memset over the filled bytes and memcpy over the copied ones: what the pass could not go below.
void MemoryFloor(benchmark::State& state, size_t fillBytes, size_t copyBytes) {
    std::vector<uint8_t> fill(fillBytes), from(copyBytes, 1), to(copyBytes);
    for (auto _ : state) {
        std::memset(fill.data(), 0x7D, fill.size());
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(fill.data());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (fillBytes + copyBytes)));
}

void DrawAtLoad(benchmark::State& state, bool worst) {
    Scene scene(worst);
    const Game& game = scene.game;
    const int flipsBefore = scene.platform.Flips;
    const auto livesBefore = game.Lives, subLivesBefore = game.SubLives;
    const auto subXBefore = game.SubX;
    for (auto _ : state) {
        scene.Reset();
        scene.game.Draw();
    }
    // One pass, one flip, and nothing hit: a hit, a life lost or a new level would change what the passes draw.
    if (scene.platform.Flips - flipsBefore != static_cast<int>(state.iterations()) || game.Lives != livesBefore ||
        game.SubLives != subLivesBefore || game.SubX != subXBefore) {
        state.SkipWithError("the scene did not stay still from pass to pass");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (scene.floorFillBytes + scene.floorCopyBytes)));
}

void BM_DrawTypical(benchmark::State& state) { DrawAtLoad(state, false); }
void BM_DrawTypicalFloor(benchmark::State& state) {
    Scene scene(false);
    MemoryFloor(state, scene.floorFillBytes, scene.floorCopyBytes);
}
void BM_DrawWorst(benchmark::State& state) { DrawAtLoad(state, true); }
void BM_DrawWorstFloor(benchmark::State& state) {
    Scene scene(true);
    MemoryFloor(state, scene.floorFillBytes, scene.floorCopyBytes);
}

// Start-up decodes the eleven pictures, passes each through its temporary bitmap, and draws the first frame.
size_t StartUpBytes() {
    size_t bytes = 2 * (800 * 600 * 2 + 300 * 100);
    for (int i = 0; i < PictureCount; ++i) bytes += 2 * static_cast<size_t>(PictureWidths[i]) * PictureHeights[i];
    return bytes;
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        ScriptedPlatform platform{SJOSLAG_PICTURES_DIR};
        Game game{platform};
        game.StartUp();
        game.Frame();
        benchmark::DoNotOptimize(game.Primary->Pixels());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * StartUpBytes()));
}
void BM_StartUpFloor(benchmark::State& state) { MemoryFloor(state, StartUpBytes() / 2, StartUpBytes() / 2); }

BENCHMARK(BM_DrawTypical)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawTypicalFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawWorst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawWorstFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sjoslag
