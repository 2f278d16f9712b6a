// SPDX-License-Identifier: MIT
// Benchmark of a recorded game played back headless, as --timedemo plays it: the long recording in tests/demos,
// from start-up to its end, frame pass and all, in frames per second.
#include <benchmark/benchmark.h>

#include "app/demo_run.h"
#include "platform/scripted_platform.h"

namespace sjoslag {
namespace {

void BM_TimeDemoLongGame(benchmark::State& state) {
    const DemoReader recording = DemoReader::Open(SJOSLAG_DEMOS_DIR "/long-game.sjdemo");
    int64_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        DemoReader reader = recording;
        ScriptedPlatform headless(SJOSLAG_PICTURES_DIR);
        const DemoPlayed played = PlayDemo(reader, headless);
        frames += played.Frames;
        seconds += played.Seconds;
    }
    state.SetItemsProcessed(frames);
    // As --timedemo counts them: from the first frame to the end, start-up left out.
    state.counters["timedemo_fps"] = benchmark::Counter(seconds > 0 ? static_cast<double>(frames) / seconds : 0);
}

BENCHMARK(BM_TimeDemoLongGame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sjoslag
