// SPDX-License-Identifier: MIT
// A source file of the game layer that reaches for SDL: the build must refuse it (tests/layering.cmake).
#include <SDL.h>

int LayeringProbe() { return SDL_GetTicks() != 0; }
