// SPDX-License-Identifier: MIT
// A test helper: shows the first frames of a recorded game in the game's window, then keeps the last one on the
// screen until a line arrives on standard input, so that a test can take its picture.
//
// Usage: show_recording FILE FRAMES [whole] [sharp|smooth|nearest]
//
// "whole" draws and sends every frame whole where frames are otherwise drawn by bands; the picture on the screen
// must be the same either way. It prints "shown" once the last frame is on the screen.
#include <cstdio>
#include <iostream>
#include <string>

#include "app/demo_run.h"
#include "platform/forwarding_platform.h"
#include "platform/sdl_platform.h"

namespace {

using namespace sjoslag;

struct Enough {};

// The window, until the frames asked for have been shown.
class FirstFrames : public ForwardingPlatform {
public:
    FirstFrames(Platform& window, int frames) : ForwardingPlatform(window), left_(frames) {}
    void Present(const uint16_t* pixels, int pitchBytes, int width, int height) override {
        Wrapped().Present(pixels, pitchBytes, width, height);
        if (--left_ <= 0) throw Enough{};
    }

private:
    int left_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: show_recording FILE FRAMES [whole] [sharp|smooth|nearest]\n");
        return 2;
    }
    try {
        SdlSettings settings;
        for (int i = 3; i < argc; ++i) {
            const std::string word = argv[i];
            if (word == "whole") settings.WholeFrames = true;
            if (word == "sharp") settings.Scale = Scaling::Sharp;
            if (word == "smooth") settings.Scale = Scaling::Smooth;
            if (word == "nearest") settings.Scale = Scaling::Nearest;
        }
        DemoReader reader = DemoReader::Open(argv[1]);
        SdlPlatform window(SJOSLAG_PICTURES_DIR, settings);
        FirstFrames screen(window, std::stoi(argv[2]));
        try {
            PlayDemo(reader, screen);
            std::fprintf(stderr, "show_recording: the recording ended before its frames were shown\n");
            return 1;
        } catch (const Enough&) {
        }
        std::fputs(window.PresentedSummary().c_str(), stdout);
        std::puts("shown");
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "show_recording: %s\n", error.what());
        return 1;
    }
}
