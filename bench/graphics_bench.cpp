// SPDX-License-Identifier: MIT
// Benchmarks of the graphics layer's copies and fills, each beside a plain memset or memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "display/fonts.h"
#include "display/surface.h"

namespace sjoslag {
namespace {

constexpr int ScreenW = 800, ScreenH = 600, SkyH = 516;
constexpr int FrameW = 71, FrameH = 100;  // one frame of the small explosion
constexpr int64_t FrameBytes = int64_t{FrameW} * FrameH * 2;
constexpr int64_t SkyBytes = int64_t{ScreenW} * SkyH * 2;

std::shared_ptr<FontCache> Fonts() {
    static auto fonts = std::make_shared<FontCache>();
    return fonts;
}

// An explosion-like frame: white all round, a ragged ball of fire in the middle.
std::unique_ptr<Surface> ExplosionFrame() {
    auto s = std::make_unique<Surface>(FrameW, FrameH, Fonts());
    for (int y = 0; y < FrameH; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(s->Pixels()) + y * s->PitchBytes());
        for (int x = 0; x < FrameW; ++x) {
            const int dx = x - FrameW / 2, dy = y - FrameH / 2;
            const int r = 22 + (x * 7 + y * 13) % 9;  // a ragged edge
            const bool fire = dx * dx + dy * dy < r * r;
            row[x] = fire ? static_cast<uint16_t>(0xF800 | ((x * 3 + y) & 0x3F) << 5) : 0xFFFF;
        }
    }
    return s;
}

void KeyedCopy(benchmark::State& state) {
    auto frame = ExplosionFrame();
    frame->SetColorKey(ColorKeySrcBlt, {0xFFFFFF, 0xFFFFFF});
    Surface screen(ScreenW, ScreenH, Fonts());
    const Rect all{0, 0, FrameW, FrameH};
    for (auto _ : state) {
        benchmark::DoNotOptimize(screen.BltFast(300, 200, *frame, all, BltSrcColorKey));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FrameBytes);
}
BENCHMARK(KeyedCopy);

void OpaqueCopy(benchmark::State& state) {
    auto frame = ExplosionFrame();
    Surface screen(ScreenW, ScreenH, Fonts());
    const Rect all{0, 0, FrameW, FrameH};
    for (auto _ : state) {
        benchmark::DoNotOptimize(screen.BltFast(300, 200, *frame, all, BltWait));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FrameBytes);
}
BENCHMARK(OpaqueCopy);

// The yardstick of both copies: the same rows moved by memcpy between the same two pitches.
void MemcpyFrame(benchmark::State& state) {
    std::vector<uint16_t> from(static_cast<size_t>(FrameW) * FrameH, 0xF800);
    std::vector<uint16_t> to(static_cast<size_t>(ScreenW) * ScreenH);
    for (auto _ : state) {
        for (int y = 0; y < FrameH; ++y) {
            std::memcpy(&to[static_cast<size_t>(200 + y) * ScreenW + 300], &from[static_cast<size_t>(y) * FrameW],
                        FrameW * 2);
        }
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FrameBytes);
}
BENCHMARK(MemcpyFrame);

void SkyFill(benchmark::State& state) {
    Surface screen(ScreenW, ScreenH, Fonts());
    const Rect sky{0, 0, ScreenW, SkyH};
    for (auto _ : state) {
        benchmark::DoNotOptimize(screen.BltColorFill(sky, SkyPixel));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * SkyBytes);
}
BENCHMARK(SkyFill);

// The yardstick of the fill. Its bytes are all equal, so memset can stand for a 16-bit fill here.
void MemsetSky(benchmark::State& state) {
    std::vector<uint16_t> screen(static_cast<size_t>(ScreenW) * ScreenH);
    for (auto _ : state) {
        std::memset(screen.data(), 0x55, static_cast<size_t>(SkyBytes));
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * SkyBytes);
}
BENCHMARK(MemsetSky);

}  // namespace
}  // namespace sjoslag
