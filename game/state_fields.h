// SPDX-License-Identifier: MIT
// Every field of the game's state and of its records, in declaration order: the one list the digest walks.
#pragma once

#include <concepts>
#include <tuple>
#include <type_traits>

#include "game/game_state.h"

namespace sjoslag {

template <class R, class Record>
concept RecordOf = std::same_as<std::remove_const_t<R>, Record>;

// Fields(record) gives a tuple of references to each field of the record, in declaration order, const when the
// record is. Each list is one structured binding, which must name every field of its record, and the tuple is
// made of the same names: a field added to a record without being named here fails to compile, so the digest can
// never leave one out.
#define SJOSLAG_FIELDS(...)       \
    auto& [__VA_ARGS__] = record; \
    return std::tie(__VA_ARGS__)

template <RecordOf<Rect> R>
auto Fields(R& record) {
    SJOSLAG_FIELDS(Left, Top, Right, Bottom);
}

template <RecordOf<ColorKeyPair> R>
auto Fields(R& record) {
    SJOSLAG_FIELDS(Low, High);
}

template <RecordOf<Shot> R>
auto Fields(R& record) {
    SJOSLAG_FIELDS(X, Y, ClipY, Active);
}

template <RecordOf<MissilBase> R>
auto Fields(R& record) {
    SJOSLAG_FIELDS(X, Y, FireCountdown, FireInterval, Active);
}

template <RecordOf<Explosion> R>
auto Fields(R& record) {
    SJOSLAG_FIELDS(X, Y, Frame, NesteLevel, Active, Stor);
}

template <RecordOf<Banner> R>
auto Fields(R& record) {
    SJOSLAG_FIELDS(FontSize, Text, Visible);
}

template <RecordOf<GameState> R>
auto Fields(R& record) {
    SJOSLAG_FIELDS(
        // Geometry.
        SpriteW, SpriteH, SpriteRect, ExplosionLastFrame, ScreenRect, SkyRect, PanelRect, ColorKey, SrcRect,
        // The player.
        PlaneX, PlaneY, PlaneDir, Lives, Shield, BombsLeft, BombReload, BombCooldown, LasersLeft, LaserActive, LaserY,
        LaserCooldown,
        // The submarine.
        SubX, SubY, SubSpeed, SubLives, SubFireInterval, SubFireCooldown, HomerCountdown, BasesToDeploy, BaseDeployX,
        // The packet.
        PacketX, PacketY, PacketType, PacketActive, NextPacketTime,
        // Game flow.
        Level, GameOver, Paused, PauseLatch, Banner, DiveLeft, DiveTimer, DiveX, DiveY, FallSpeed, ConsoleOpen,
        ConsoleText, NoMissiles, NoBases, PlaneClip, SubClip,
        // The pools.
        Bombs, EnemyShots, Homers, Bases, Explosions);
}

#undef SJOSLAG_FIELDS

}  // namespace sjoslag
