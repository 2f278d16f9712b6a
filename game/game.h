// SPDX-License-Identifier: MIT
// The game: the window object that plays it, with its state, its display objects and every procedure.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "display/directdraw.h"
#include "display/surface.h"
#include "game/game_state.h"
#include "game/picture_sizes.h"
#include "platform/platform.h"

namespace sjoslag {

// The eleven pictures as surfaces, picture i at index i.
using Pictures = std::array<std::shared_ptr<Surface>, PictureCount>;

class Game : public WindowEvents, public GameState {
public:
    explicit Game(Platform& platform);
    ~Game() override;

    // ---- Window events ----
    // Start-up, then the main loop for ever; leaves only by ProgramEnd or an error.
    void Load();
    // Releases the display objects and ends the program (throws ProgramEnd).
    void Unload() override;
    // One typed character, a Windows-1252 code, for the console.
    void KeyPress(int16_t charCode) override;
    // The window lost the keyboard: a running game pauses as P would pause it, and stays paused until P.
    void Deactivate() override;

    // Start-up alone: display, surfaces, pictures, tables, NewGame. Load runs it and then the loop.
    void StartUp();
    // The same start-up with the pictures of an earlier one in this process instead of the files: a program that
    // restarts the game thousands of times (a fuzzer) decodes them once. They are shared, never drawn on.
    void StartUp(const Pictures& loaded);
    // One round of the main loop: keys, timers, flight, the submarine, Draw and the yield.
    void Frame();

    // ---- Pools and spawning ----
    // ("Spreng" is "blow up", "Skytt" "shoot", "Skudd" "shots", "Packed" the packet; "Ubåt" is the submarine.)
    // Starts an explosion with its top-left corner at X, Y: Stor 0 small, 1 big; NesteLevel: its end starts the
    // next level.
    void Spreng(const int16_t& X, const int16_t& Y, const bool& NesteLevel, const int16_t& Stor);
    // Drops a bomb from under the middle of the plane, when the stock has one.
    void Skytt();
    // Fires an enemy missile up from X, Y (the submarine's or a base's), unless NoMissiles.
    void Skytt2(const int16_t& X, const int16_t& Y);
    // Launches a homing missile from the submarine's front; the next follows 1000 frames later.
    void Skytt3();
    // Puts a missile base at X, Y into the first free one of the six slots searched.
    void CreateMissilBase(const int16_t& X, const int16_t& Y);
    // Drops a packet of this kind (0 a life, 1 bombs, 2 lasers, 3 bad) at X from above the screen.
    void CreatePacked(const int16_t& X, const int32_t& PackedType);
    // Removes every bomb and every enemy missile; homing missiles fly on.
    void ClearSkudd();
    // Removes every missile base.
    void DeleteAllBase();

    // ---- Lives, levels and game over ----
    // Sets the plane, its stocks, the submarine and the level for a new game; everything else carries over.
    void NewGame();
    // The plane is hit: a life goes (none while shielded), or with none left the death dive starts. Spesial: it
    // flew too low, which dives only briefly.
    void Lose(const bool& Spesial);
    // A bomb hit the submarine: one of its three lives goes, and with the last it blows up.
    void UbåtLoseLife();
    // Steps to the next level: a faster submarine that fires more often, the growing banner in 22 frame passes of
    // its own, and then no bombs or enemy missiles left.
    void NesteLevel();

    // ---- The frame pass ----
    // Draws the scene, moves, draws and collides every pooled object, and flips the frame to the screen.
    void Draw();

    // ---- The console ----
    // Runs the typed text as a console command, then unpauses.
    void DoCode();

    // ================= Beside the game's state (GameState) =================

    // Display objects, made at start-up and released by Unload.
    std::unique_ptr<DirectX7> Dx;
    std::unique_ptr<DirectDraw7> Dd;
    std::shared_ptr<Surface> Primary;        // the visible surface
    std::shared_ptr<Surface> BackBuffer;     // every frame is drawn here, then flipped
    std::shared_ptr<Surface> GameOverPanel;  // 300 × 100, holds the game-over texts
    Pictures Sprites;                        // picture i
    SurfaceDesc PrimaryDesc, PanelDesc, SpriteDesc;  // surface descriptions, used at start-up only
    SurfaceCaps BackBufferCaps;
    FontSpec WindowFont;  // the window's font; the game sets its size and hands it to surfaces

    // Convenience for tools and tests.
    int16_t ScreenW() const { return static_cast<int16_t>(ScreenRect.Right); }
    int16_t ScreenH() const { return static_cast<int16_t>(ScreenRect.Bottom); }
    Platform& platform() { return platform_; }

private:
    // The frame pass's steps.
    void DrawPlane();  // the plane, cut where it crosses a side of the screen
    void DrawSub();    // the submarine, cut likewise
    // Moves the laser beam down, blows up the submarine or bases it reaches, and draws it.
    void DrawLaser();
    void DrawBanner();  // the level banner at its current size
    // Draws, moves and collides each bomb: with the submarine and with the bases.
    void StepBombs();
    struct UpwardShotRules;
    static const UpwardShotRules EnemyMissileRules, HomingMissileRules;
    // Draws, moves and collides each enemy or homing missile of the pool with the plane.
    void StepUpwardShots(std::span<Shot> pool, const UpwardShotRules& rules);
    bool ClipAtSides(double x, int picture, int16_t& clip, int32_t& drawX);  // cuts a picture at the sides
    // Draws each base, lets it fire when its countdown runs out, and sinks it to the sea floor.
    void StepBases();
    // Draws the falling packet, and gives or takes what it holds when the plane catches it.
    void StepPacket();
    // Draws each explosion's frame and moves it on; the end of one that carries NesteLevel starts the next level.
    void StepExplosions();
    // Writes the game-over texts into GameOverPanel.
    void DrawGameOverPanel();
    // The submarine's three lives are gone: four explosions along it, and it starts again far off the left edge.
    void BlowUpSub();
    // A bomb or the laser took the base: it goes, and explodes.
    void BlowUpBase(MissilBase& base);
    // The console's "gotolevel": the level below the target, then the ordinary step up to it.
    void JumpToLevel(double number);
    void StartUpWith(const Pictures* loaded);  // null: read the picture files

    Platform& platform_;
};

}  // namespace sjoslag
