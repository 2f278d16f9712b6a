// SPDX-License-Identifier: MIT
// Start-up and shut-down: the display, the surfaces, the eleven pictures and the fixed tables; and Unload.
#include "display/pictures.h"
#include "game/game.h"

namespace sjoslag {

Game::Game(Platform& platform) : platform_(platform) {}

Game::~Game() = default;

void Game::StartUp() { StartUpWith(nullptr); }

void Game::StartUp(const Pictures& loaded) { StartUpWith(&loaded); }

void Game::StartUpWith(const Pictures* loaded) {
    Dx = std::make_unique<DirectX7>(platform_);
    Dd = Dx->DirectDrawCreate("");
    ScreenRect.Right = 800;
    ScreenRect.Bottom = 600;
    Dd->SetCooperativeLevel(*this, CoopFullScreen | CoopExclusive);
    Dd->SetDisplayMode(ScreenW(), ScreenH(), 16, 0, 1);

    PrimaryDesc.Flags = ddsd::Caps | ddsd::BackBufferCount;
    PrimaryDesc.Caps.Caps = ddscaps::PrimarySurface | ddscaps::Flip | ddscaps::Complex;
    PrimaryDesc.BackBufferCount = 1;
    Primary = Dd->CreateSurface(PrimaryDesc);
    BackBufferCaps.Caps = ddscaps::BackBuffer;
    BackBuffer = Primary->GetAttachedSurface(BackBufferCaps.Caps);
    BackBuffer->SetFont(WindowFont);

    PanelDesc.Flags = ddsd::Caps | ddsd::Height | ddsd::Width;
    PanelDesc.Caps.Caps = ddscaps::OffscreenPlain;
    PanelDesc.Width = 300;
    PanelDesc.Height = 100;
    GameOverPanel = Dd->CreateSurface(PanelDesc);
    PanelRect.Right = 300;
    PanelRect.Bottom = 100;

    SpriteW = PictureWidths;
    SpriteH = PictureHeights;

    // Each picture passes through a bitmap file of its own in the temporary folder, never the program's folder:
    // an installed game's folder is read-only, and a file the player keeps there is none of our business. The
    // bitmap has no name there, so not even a killed start-up leaves it behind.
    for (int i = 0; i < PictureCount; ++i) {
        SpriteDesc.Flags = ddsd::Caps | ddsd::Height | ddsd::Width;
        SpriteDesc.Caps.Caps = ddscaps::OffscreenPlain;
        SpriteDesc.Width = SpriteW[i];
        SpriteDesc.Height = SpriteH[i];
        SpriteRect[i].Right = SpriteW[i];
        SpriteRect[i].Bottom = SpriteH[i];
        if (loaded) {
            Sprites[i] = (*loaded)[i];
            continue;
        }
        TemporaryBitmap bitmap;
        SaveGifAsBitmap(platform_.ProgramFolder() / ("Pic" + std::to_string(i) + ".gif"), bitmap);
        Sprites[i] = Dd->CreateSurfaceFromFile(bitmap, SpriteDesc);
    }

    ColorKey.Low = 0xFFFFFF;
    ColorKey.High = 0xFFFFFF;
    // Pictures loaded before have their key already.
    if (!loaded) {
        for (int i : {0, 1, 3, 4, 5, 6, 8}) Sprites[i]->SetColorKey(ColorKeySrcBlt, ColorKey);
    }

    ExplosionLastFrame[0] = 14;
    ExplosionLastFrame[1] = 29;
    SkyRect.Right = ScreenW();
    SkyRect.Bottom = ScreenH() - SpriteH[7];

    NewGame();
}

void Game::Unload() {
    Dx.reset();
    Dd.reset();
    BackBuffer.reset();
    Primary.reset();
    GameOverPanel.reset();
    for (auto& sprite : Sprites) sprite.reset();
    throw ProgramEnd{};
}

}  // namespace sjoslag
