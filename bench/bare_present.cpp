// SPDX-License-Identifier: MIT
// The bare SDL loop the game's presenting is measured against: what any SDL program shows 800 x 600 frames with.
//
// One full-screen window, SDL's default renderer with a logical size of 800 x 600, one RGB565 streaming texture
// updated and copied once a frame, paced at 60 frames a second by sleeping. Escape or closing the window ends it,
// and it prints the frames it presented in the same words as the game's --stats.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int Width = 800;
constexpr int Height = 600;
constexpr uint16_t Sky = 2045;  // the game's sky in RGB565
constexpr uint16_t Sea = 0x001F;

int Fail(const char* what) {
    std::fprintf(stderr, "bare_present: cannot %s; SDL says: %s\n", what, SDL_GetError());
    SDL_Quit();
    return 1;
}

}  // namespace

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("open the display");
    SDL_Rect screen{0, 0, Width, Height};
    SDL_GetDisplayBounds(0, &screen);
    SDL_Window* window = SDL_CreateWindow("bare_present", screen.x, screen.y, screen.w, screen.h,
                                          SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
    if (!window) return Fail("open a window");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer || SDL_RenderSetLogicalSize(renderer, Width, Height) != 0) return Fail("make a renderer");
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, Width, Height);
    if (!texture) return Fail("make a texture");

    // Sky above, sea below, and a band of sea that moves down a line a frame, so that every frame differs.
    std::vector<uint16_t> pixels(Width * Height, Sky);
    std::fill(pixels.begin() + Width * Height * 2 / 3, pixels.end(), Sea);

    using Clock = std::chrono::steady_clock;
    Clock::time_point first{}, last{};
    long long frames = 0;
    for (bool running = true; running;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT ||
                (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)) {
                running = false;
            }
        }
        const int band = static_cast<int>(frames % (Height * 2 / 3));
        std::fill_n(pixels.begin() + band * Width, Width, Sea);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), Width * 2);
        std::fill_n(pixels.begin() + band * Width, Width, Sky);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);

        last = Clock::now();
        if (frames++ == 0) first = last;
        // Sleeps until the next frame's time on a schedule of 1/60 s steps from the first frame.
        const Clock::time_point due = first + std::chrono::nanoseconds(frames * 1'000'000'000LL / 60);
        if (due > last) std::this_thread::sleep_until(due);
    }
    const double seconds = std::chrono::duration<double>(last - first).count();
    std::printf("presented %lld frames in %.2f s (%.1f a second) by the bare loop\n", frames, seconds,
                seconds > 0 ? (frames - 1) / seconds : 0.0);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
