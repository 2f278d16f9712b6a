// SPDX-License-Identifier: MIT
// SDL's window, renderer and textures owned by std::unique_ptr, with SDL's destroy function as the deleter.
#pragma once

#include <memory>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace sjoslag {

// Declared here and defined beside SDL, so that a header holding these handles needs none of SDL's headers.
struct SdlDestroy {
    void operator()(SDL_Window* window) const;
    void operator()(SDL_Renderer* renderer) const;
    void operator()(SDL_Texture* texture) const;
};

using SdlWindowPtr = std::unique_ptr<SDL_Window, SdlDestroy>;
using SdlRendererPtr = std::unique_ptr<SDL_Renderer, SdlDestroy>;
using SdlTexturePtr = std::unique_ptr<SDL_Texture, SdlDestroy>;

}  // namespace sjoslag
