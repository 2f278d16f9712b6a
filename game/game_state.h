// SPDX-License-Identifier: MIT
// The game's state: one plain record of every value the rules read and write, with its small records and pools.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "display/surface.h"
#include "game/picture_sizes.h"

namespace sjoslag {

// A bomb or a missile.
struct Shot {
    int16_t X = 0;        // left edge of its picture (a bomb: the centre of its disc)
    int16_t Y = 0;        // top edge of its picture (a bomb: the centre of its disc)
    int16_t ClipY = 0;    // upward shots: Y while Y is negative, else 0; how much lies above the top edge
    bool Active = false;  // the slot holds a shot in flight
};

// A missile base on the sea floor.
struct MissilBase {
    int16_t X = 0;              // left edge of its picture
    int16_t Y = 0;              // top edge; it sinks 4 a pass until it rests
    int16_t FireCountdown = 0;  // passes to its next missile
    int16_t FireInterval = 0;   // what the countdown is reloaded with (always 20)
    bool Active = false;        // the slot holds a base
};

// A running explosion animation.
struct Explosion {
    int16_t X = 0;            // left edge of its frame
    int16_t Y = 0;            // top edge of its frame
    float Frame = 0;          // animation position, +0.5 per pass
    bool NesteLevel = false;  // its end starts the next level
    bool Active = false;      // the slot holds a running explosion
    int16_t Stor = 0;         // 0 small, 1 big
};

// The level banner ("Level " and the number), shown while a level change is animated.
struct Banner {
    int16_t FontSize = 0;  // grows from 7 to 70 points while it shows
    std::string Text;      // "Level " and the new level
    bool Visible = false;  // drawn by the frame pass
};

inline constexpr int BombSlots = 101, EnemyShotSlots = 101, HomerSlots = 11, BaseSlots = 11, ExplosionSlots = 101;
inline constexpr int BaseSlotsSearched = 6;  // slots 6..10 of Bases exist and are never used

// Everything the game's rules read and write, and nothing else: the display objects and what start-up alone uses
// stay with Game. The digest of a recording hashes every field in the order declared here (game/state_fields.h),
// so a new field belongs at its place in the list there as well, or the game does not build.
struct GameState {
    // Geometry.
    std::array<int16_t, PictureCount> SpriteW{};  // picture widths
    std::array<int16_t, PictureCount> SpriteH{};  // picture heights
    std::array<Rect, PictureCount> SpriteRect{};  // whole pictures; the Top of 3 and 4 cuts missiles at the top
    std::array<int16_t, 2> ExplosionLastFrame{};  // an explosion ends when Frame passes this: 14 small, 29 big
    Rect ScreenRect;                               // 0, 0, ScreenW, ScreenH
    Rect SkyRect;                                  // 0, 0, 800, 516: the sky; its Bottom is the sea line
    Rect PanelRect;                                // 0, 0, 300, 100: all of GameOverPanel
    ColorKeyPair ColorKey;                         // white, the transparent colour of keyed pictures
    Rect SrcRect;                                  // scratch: source rect of a clipped draw

    // The player.
    double PlaneX = 0;          // left edge; fractional and negative too
    int16_t PlaneY = 0;         // top edge
    int16_t PlaneDir = 0;       // 0 flying left, 1 flying right; also the plane's picture
    uint8_t Lives = 0;          // lives left; a hit at 0 is fatal
    bool Shield = false;        // hits cost nothing; a box is drawn round the plane
    double BombsLeft = 0;       // bombs in stock
    double BombReload = 0;      // frames between two bombs: 40, or 5 with the console's short reload
    int16_t BombCooldown = 0;   // frames until the next bomb
    int16_t LasersLeft = 0;     // laser shots in stock
    bool LaserActive = false;   // a beam is on its way down
    int16_t LaserY = 0;         // lower end of the beam
    int16_t LaserCooldown = 0;  // frames until the next laser shot

    // The submarine.
    double SubX = 0;               // left edge; grows by SubSpeed each frame
    int16_t SubY = 0;              // top edge
    double SubSpeed = 0;           // pixels per frame
    uint8_t SubLives = 0;          // bomb hits left before it blows up
    double SubFireInterval = 0;    // frames between two enemy missiles
    int16_t SubFireCooldown = 0;   // frames until the next enemy missile
    int16_t HomerCountdown = 0;    // 0: no homing missiles; counts down from 2 up; at 1 one is launched
    int16_t BasesToDeploy = 0;     // bases the submarine still lays this level
    int16_t BaseDeployX = 0;       // it lays the next once SubX passes this

    // The packet.
    int16_t PacketX = 0;           // left edge
    int16_t PacketY = 0;           // top edge; negative while it enters from above
    int16_t PacketType = 0;        // 0 a life, 1 five bombs, 2 two lasers, 3 bad: costs a life
    bool PacketActive = false;     // a packet is falling
    int32_t NextPacketTime = 0;    // tick count at which the next packet drops

    // Game flow.
    int16_t Level = 0;             // the level being played
    bool GameOver = false;         // crashed: the panel shows and Space starts a new game
    bool Paused = false;           // the main loop updates nothing; the frame pass still runs
    bool PauseLatch = false;       // P has been handled and is still held
    ::sjoslag::Banner Banner;      // the level banner
    int16_t DiveLeft = 0;          // death dive: small explosions still to come
    int16_t DiveTimer = 0;         // death dive: frames to the next small explosion
    int16_t DiveX = 0, DiveY = 0;  // death dive: the plane's position
    double FallSpeed = 0;          // added to PlaneY every frame; grows during the dive
    bool ConsoleOpen = false;      // the console is shown
    std::string ConsoleText;       // Windows-1252 characters typed since the console last opened
    bool NoMissiles = false;       // no enemy missile is fired
    bool NoBases = false;          // the submarine lays no bases
    int16_t PlaneClip = 0, SubClip = 0;  // scratch of the frame pass: how far left of x = 0 the picture lies

    // The pools: a slot is in use exactly while its Active flag is set.
    std::array<Shot, BombSlots> Bombs{};
    std::array<Shot, EnemyShotSlots> EnemyShots{};
    std::array<Shot, HomerSlots> Homers{};
    std::array<MissilBase, BaseSlots> Bases{};
    std::array<Explosion, ExplosionSlots> Explosions{};
};

}  // namespace sjoslag
