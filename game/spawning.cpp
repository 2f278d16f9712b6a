// SPDX-License-Identifier: MIT
// Pools and spawning: the procedures that put bombs, missiles, bases, explosions and the packet into play.
#include "game/game.h"
#include "base/numbers.h"

namespace sjoslag {

// Every spawning procedure takes the lowest free slot of its pool and fills every field it owns, since a reused
// slot keeps the old object's values. A full pool drops the request without a word.

void Game::Spreng(const int16_t& X, const int16_t& Y, const bool& NesteLevel, const int16_t& Stor) {
    for (Explosion& e : Explosions) {
        if (e.Active) continue;
        e.Active = true;
        e.Frame = 0;
        e.X = X;
        e.Y = Y;
        e.NesteLevel = NesteLevel;
        e.Stor = Stor;
        return;
    }
    // All slots busy: the explosion is lost, also one that would have started the next level.
}

void Game::Skytt() {
    if (BombsLeft <= 0) return;
    // The bomb leaves the stock before a slot is looked for: with every slot busy it is simply lost.
    BombsLeft = BombsLeft - 1;
    for (Shot& b : Bombs) {
        if (b.Active) continue;
        b.X = ToInt16(PlaneX + SpriteW[0] / 2.0);
        b.Y = ToInt16(PlaneY + SpriteH[0]);
        b.Active = true;
        b.ClipY = 0;
        BombCooldown = ToInt16(BombReload);
        return;
    }
}

void Game::Skytt2(const int16_t& X, const int16_t& Y) {
    if (NoMissiles) return;
    for (Shot& m : EnemyShots) {
        if (m.Active) continue;
        m.X = X;
        m.Y = Y;
        m.Active = true;
        m.ClipY = 0;
        // Whoever fired, the submarine's own cooldown restarts: a firing base delays the submarine too.
        SubFireCooldown = ToInt16(SubFireInterval);
        return;
    }
}

void Game::Skytt3() {
    // No NoMissiles guard: homing missiles come regardless.
    for (Shot& h : Homers) {
        if (h.Active) continue;
        h.X = ToInt16(SubX + SpriteW[2] - 60);
        h.Y = SubY;
        h.Active = true;
        h.ClipY = 0;
        HomerCountdown = 1000;
        return;
    }
}

void Game::CreateMissilBase(const int16_t& X, const int16_t& Y) {
    for (int i = 0; i < BaseSlotsSearched; ++i) {
        MissilBase& b = Bases[i];
        if (b.Active) continue;
        // FireCountdown is left as the slot's last base left it: a fresh slot fires in its first pass.
        b.Active = true;
        b.FireInterval = 20;
        b.X = X;
        b.Y = Y;
        return;
    }
}

void Game::CreatePacked(const int16_t& X, const int32_t& PackedType) {
    // One packet only: a new one replaces one still falling.
    PacketX = X;
    PacketY = -16;
    PacketType = ToInt16(PackedType);
    PacketActive = true;
}

void Game::ClearSkudd() {
    for (int i = 0; i < BombSlots; ++i) {
        Bombs[i].Active = false;
        EnemyShots[i].Active = false;
    }
}

void Game::DeleteAllBase() {
    for (int i = 0; i < BaseSlotsSearched; ++i) Bases[i].Active = false;
}

}  // namespace sjoslag
