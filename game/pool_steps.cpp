// SPDX-License-Identifier: MIT
// The frame pass's pool steps: bombs, enemy and homing missiles, bases, the packet and the explosions.
#include "game/game.h"
#include "base/numbers.h"

namespace sjoslag {

// Each step walks its pool from the lowest slot and acts on the slots active when reached. Within a slot the
// sub-steps run in order, and a later test is made even when an earlier one has just removed the object.

void Game::StepBombs() {
    Surface& bb = *BackBuffer;
    for (Shot& bomb : Bombs) {
        if (!bomb.Active) continue;
        bb.SetDrawWidth(1);
        bb.DrawCircle(bomb.X, bomb.Y, 4);
        if (!Banner.Visible) bomb.Y = ToInt16(bomb.Y + 6.0);
        if (bomb.Y > ScreenH()) bomb.Active = false;

        if (bomb.X - 8 > SubX && bomb.X < SubX + SpriteW[2] && bomb.Y - 8 > SubY && bomb.Y < SubY + SpriteH[2]) {
            bomb.Active = false;
            const int16_t x = ToInt16(bomb.X - static_cast<double>(SpriteW[3]));
            const int16_t y = ToInt16(bomb.Y - 2.0 * SpriteH[2]);
            Spreng(x, y, false, 0);
            UbåtLoseLife();
        }

        // The bomb is not used up by a base: it falls on and can take more.
        for (int j = 0; j < BaseSlotsSearched; ++j) {
            MissilBase& base = Bases[j];
            if (base.Active && base.X > bomb.X - SpriteW[8] - SpriteW[3] && base.X < bomb.X + SpriteW[8] &&
                base.Y < bomb.Y) {
                BlowUpBase(base);
            }
        }
    }
}

// What tells an enemy missile from a homing missile; everything else about the two is the same.
struct Game::UpwardShotRules {
    int picture;              // 3 or 4; its size is the missile's size in every test
    int16_t rise;             // pixels up per pass
    bool stopsWhilePaused;    // enemy missiles hold still while paused; homing missiles rise on
    int16_t explosionRise;    // the hit's explosion starts this far above the missile's Y
    bool follows;             // homing: steps 10 pixels toward the plane in every pass
};

const Game::UpwardShotRules Game::EnemyMissileRules{3, 8, true, 24, false};
const Game::UpwardShotRules Game::HomingMissileRules{4, 2, false, 40, true};

void Game::StepUpwardShots(std::span<Shot> pool, const UpwardShotRules& rules) {
    Surface& sprite = *Sprites[rules.picture];
    Rect& cut = SpriteRect[rules.picture];
    const int16_t height = SpriteH[rules.picture];
    for (Shot& shot : pool) {
        if (!shot.Active) continue;
        // Cut at the top edge: from Y = -height on nothing is left to draw.
        shot.ClipY = shot.Y < 0 ? shot.Y : 0;
        cut.Top = -shot.ClipY;
        BackBuffer->BltFast(shot.X, shot.Y - shot.ClipY, sprite, cut, BltSrcColorKey);

        if (!Banner.Visible && !(rules.stopsWhilePaused && Paused)) shot.Y = ToInt16(shot.Y - static_cast<double>(rules.rise));
        if (shot.Y < 0) shot.ClipY = shot.Y;
        if (shot.Y < -height) shot.Active = false;

        if (shot.X > PlaneX && shot.X < PlaneX + SpriteW[1] && shot.Y - height < PlaneY && shot.Y > PlaneY) {
            shot.Active = false;
            const int16_t y = ToInt16(shot.Y - static_cast<double>(rules.explosionRise));
            Spreng(shot.X, y, false, 0);
            Lose(false);
        }

        if (rules.follows) {
            // The second test sees the first's move, so a missile less than 10 pixels left of the plane's edge
            // steps right and back again.
            if (shot.X < PlaneX) shot.X = ToInt16(shot.X + 10.0);
            if (shot.X > PlaneX) shot.X = ToInt16(shot.X - 10.0);
        }
    }
}

void Game::StepBases() {
    for (int j = 0; j < BaseSlotsSearched; ++j) {
        MissilBase& base = Bases[j];
        if (!base.Active) continue;
        BackBuffer->BltFast(base.X, base.Y, *Sprites[8], SpriteRect[8], BltSrcColorKey);
        base.FireCountdown = ToInt16(base.FireCountdown - 1.0);
        if (base.FireCountdown <= 0) {
            base.FireCountdown = base.FireInterval;
            const int16_t x = ToInt16(base.X + SpriteW[8] / 2.0 - 5);
            Skytt2(x, base.Y);
        }
        // Sinks to rest at the first Y of 521 or more.
        if (base.Y < ScreenH() - SpriteH[8] - 20) base.Y = ToInt16(base.Y + 4.0);
    }
}

void Game::StepPacket() {
    if (!PacketActive) return;
    SrcRect = Rect{0, PacketY < 0 ? -PacketY : 0, 16, 16};
    BackBuffer->BltFast(PacketX, PacketY < 0 ? 0 : PacketY, *Sprites[10], SrcRect, BltWait);
    if (!Paused) PacketY = ToInt16(PacketY + 2.0);
    if (PacketY > ScreenH()) PacketActive = false;

    if (PacketX + SpriteW[10] > PlaneX && PacketX < PlaneX + SpriteW[0] && PacketY + SpriteH[10] > PlaneY &&
        PacketY < PlaneY + SpriteH[0]) {
        switch (PacketType) {
            case 0: Lives = ToByte(Lives + 1.0); break;
            case 1: BombsLeft = BombsLeft + 5; break;
            case 2: LasersLeft = ToInt16(LasersLeft + 2.0); break;
            case 3: {
                Lose(false);
                // The bad packet bursts on the plane, where the player sees it.
                const int16_t x = ToInt16(RoundHalfEven(PlaneX) + 30);
                const int16_t y = ToInt16(PlaneY - 31.0);
                Spreng(x, y, false, 0);
                break;
            }
            default: break;
        }
        PacketActive = false;
    }
}

void Game::StepExplosions() {
    for (Explosion& e : Explosions) {
        if (!e.Active) continue;
        const int big = e.Stor == 0 ? 0 : 1;
        const ExplosionStrip& strip = ExplosionStrips[big];
        const int32_t left = ToInt32(static_cast<double>(static_cast<int64_t>(e.Frame)) * strip.FrameWidth);
        SrcRect = Rect{left, 0, left + strip.FrameWidth, strip.FrameHeight};
        BackBuffer->BltFast(e.X, e.Y, *Sprites[strip.Picture], SrcRect, BltSrcColorKey);
        e.Frame = e.Frame + 0.5f;
        // A big explosion runs to frame 29, but its picture holds 25 frames: from frame 25 on the source lies
        // past the picture's right edge, the copy is refused, and its last nine passes draw nothing. A level
        // change it carries waits for them.
        if (e.Frame > ExplosionLastFrame[big]) {
            e.Active = false;
            if (e.NesteLevel) {
                // The banner's own passes move the higher slots on; this pass leaves them for the next.
                NesteLevel();
                return;
            }
        }
    }
}

}  // namespace sjoslag
