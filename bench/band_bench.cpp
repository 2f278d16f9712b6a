// SPDX-License-Identifier: MIT
// Benchmark of presenting on the processor: the long recording's frames drawn into a window's pixels by bands, or
// whole, at 800 x 600, 1920 x 1080 and 3840 x 2160 and with each way of scaling; the time is the processor time of
// the presents alone (the thread's, so that other work on a shared machine does not count).
#include <benchmark/benchmark.h>

#include <time.h>

#include "app/demo_run.h"
#include "platform/band_presenter.h"
#include "platform/scripted_platform.h"
#include "tests/expand_rgb565.h"

namespace sjoslag {
namespace {

// The processor time this thread has used, in seconds.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The headless game, each frame also drawn by the presenter; the presents' time and pixels are counted.
class TimedPresents : public ScriptedPlatform {
public:
    TimedPresents(int width, int height, ScaleKernel kernel, bool whole)
        : ScriptedPlatform(SJOSLAG_PICTURES_DIR),
          window_(static_cast<size_t>(width) * height),
          presenter_(800, 600, Expand) {
        presenter_.SetKernel(kernel);
        presenter_.SetAlwaysAll(whole);
        presenter_.SetTarget(window_.data(), width, width, height, 0xFF000000u);
    }
    void Present(const uint16_t* pixels, int pitchBytes, int width, int height) override {
        ScriptedPlatform::Present(pixels, pitchBytes, width, height);
        const double start = ThreadSeconds();
        for (const PixelRect& rect : presenter_.Draw(pixels, pitchBytes)) sent += int64_t{rect.Width()} * rect.Height();
        seconds += ThreadSeconds() - start;
        ++frames;
    }
    double seconds = 0;
    int64_t frames = 0, sent = 0;

private:
    std::vector<uint32_t> window_;
    BandPresenter presenter_;
};

// Arguments: the window's width and height, the kernel (0 nearest, 1 smooth, 2 sharp), and 1 to present whole.
void BM_PresentLongGame(benchmark::State& state) {
    const DemoReader recording = DemoReader::Open(SJOSLAG_DEMOS_DIR "/long-game.sjdemo");
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    double seconds = 0;
    int64_t frames = 0, sent = 0;
    for (auto _ : state) {
        DemoReader reader = recording;
        TimedPresents screen(width, height, static_cast<ScaleKernel>(state.range(2)), state.range(3) != 0);
        PlayDemo(reader, screen);
        seconds += screen.seconds;
        frames += screen.frames;
        sent += screen.sent;
        state.SetIterationTime(screen.seconds);
    }
    state.counters["ms_a_present"] = benchmark::Counter(frames > 0 ? 1000 * seconds / static_cast<double>(frames) : 0);
    state.counters["share_sent"] =
        benchmark::Counter(frames > 0 ? static_cast<double>(sent) / (static_cast<double>(frames) * width * height) : 0);
}

BENCHMARK(BM_PresentLongGame)
    ->ArgNames({"width", "height", "kernel", "whole"})
    ->Args({800, 600, 0, 0})
    ->Args({800, 600, 0, 1})
    ->Args({1920, 1080, 2, 0})
    ->Args({1920, 1080, 2, 1})
    ->Args({1920, 1080, 1, 0})
    ->Args({1920, 1080, 1, 1})
    ->Args({3840, 2160, 2, 0})
    ->Args({3840, 2160, 2, 1})
    ->Args({3840, 2160, 1, 0})
    ->Args({3840, 2160, 1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sjoslag
