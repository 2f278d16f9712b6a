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

// A started game whose pools are filled for one kind of load, kept still from pass to pass: the banner holds
// bombs and missiles at their height, the pause holds the packet, and each pass puts the explosions and the
// laser back where they started.
struct Scene {
    ScriptedPlatform platform{SJOSLAG_PICTURES_DIR};
    Game game{platform};
    std::vector<float> frames;  // each explosion's starting frame
    bool laser = false;
    size_t floorFillBytes = 0;  // bytes the pass fills
    size_t floorCopyBytes = 0;  // bytes the pass copies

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
        const int bombs = worst ? BombSlots : 5, missiles = worst ? EnemyShotSlots : 10;
        const int homers = worst ? HomerSlots : 2, bases = worst ? BaseSlotsSearched : 2;
        const int explosions = worst ? ExplosionSlots : 4;
        for (int i = 0; i < bombs; ++i) game.Bombs[i] = Shot{static_cast<int16_t>(8 + i * 7), 200, 0, true};
        for (int i = 0; i < missiles; ++i) {
            game.EnemyShots[i] = Shot{static_cast<int16_t>(5 + i * 7), static_cast<int16_t>(100 + i * 3), 0, true};
        }
        for (int i = 0; i < homers; ++i) game.Homers[i] = Shot{static_cast<int16_t>(305), static_cast<int16_t>(150 + i * 20), 0, true};
        for (int i = 0; i < bases; ++i) {
            game.Bases[i] = MissilBase{static_cast<int16_t>(40 + i * 120), 521, 20, 20, true};
        }
        game.CreatePacked(500, 1);
        game.PacketY = 100;
        // Explosions at every stage of their animation, all wholly on the screen so every one is drawn.
        for (int i = 0; i < explosions; ++i) {
            const float frame = static_cast<float>(i % 14);
            game.Explosions[i] = Explosion{static_cast<int16_t>((i * 37) % 700), static_cast<int16_t>((i * 53) % 480),
                                           frame, false, true, 0};
            frames.push_back(frame);
        }

        // What one pass writes: the sky, the sea box and the strip, then every picture it copies.
        floorFillBytes = 2 * (Pixels(game.SkyRect) + 800 * 120);
        floorCopyBytes = 2 * (800 * 84 + 130 * 38 + 176 * 25 + 16 * 16 + (worst ? 211 * 29 + 300 * 100 : 0) +
                              missiles * 24 * 35 + homers * 38 * 40 + bases * 56 * 59 + explosions * 71 * 100);
    }

    void Reset() {
        for (size_t i = 0; i < frames.size(); ++i) {
            game.Explosions[i].Frame = frames[i];
            game.Explosions[i].Active = true;
        }
        if (laser) {
            game.LaserActive = true;
            game.LaserY = 200;
        }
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
    for (auto _ : state) {
        scene.Reset();
        scene.game.Draw();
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
