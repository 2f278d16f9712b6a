// SPDX-License-Identifier: MIT
// SDL's destroy functions as the deleters of the owned window, renderer and textures.
#include "platform/sdl_handles.h"

#include <SDL_render.h>
#include <SDL_video.h>

namespace sjoslag {

void SdlDestroy::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
void SdlDestroy::operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
void SdlDestroy::operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }

}  // namespace sjoslag
