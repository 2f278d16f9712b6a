// SPDX-License-Identifier: MIT
// The digest of the game record, field by field.
#include "game/digest.h"

#include <string>
#include <type_traits>

#include "game/game.h"

namespace sjoslag {

namespace {

class Fnv1a {
public:
    uint64_t value = 14695981039346656037ull;

    void Bytes(const void* data, size_t length) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < length; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    // Numbers and flags by their bits; a fixed size per type, so no two fields can run into each other.
    template <typename T>
        requires std::is_arithmetic_v<T>
    void Add(T v) {
        Bytes(&v, sizeof v);
    }
    void Add(const std::string& text) {
        Add(static_cast<uint64_t>(text.size()));
        Bytes(text.data(), text.size());
    }
    void Add(const Rect& r) {
        Add(r.Left); Add(r.Top); Add(r.Right); Add(r.Bottom);
    }
    void Add(const ColorKeyPair& key) {
        Add(key.Low); Add(key.High);
    }
    void Add(const Shot& s) {
        Add(s.X); Add(s.Y); Add(s.ClipY); Add(s.Active);
    }
    void Add(const MissilBase& b) {
        Add(b.X); Add(b.Y); Add(b.FireCountdown); Add(b.FireInterval); Add(b.Active);
    }
    void Add(const Explosion& e) {
        Add(e.X); Add(e.Y); Add(e.Frame); Add(e.NesteLevel); Add(e.Active); Add(e.Stor);
    }
    void Add(const Banner& b) {
        Add(b.FontSize); Add(b.Text); Add(b.Visible);
    }
    template <typename T, size_t N>
    void Add(const std::array<T, N>& items) {
        for (const T& item : items) Add(item);
    }
};

}  // namespace

uint64_t RecordDigest(const Game& g) {
    Fnv1a h;
    // Geometry.
    h.Add(g.SpriteW); h.Add(g.SpriteH); h.Add(g.SpriteRect); h.Add(g.ExplosionLastFrame);
    h.Add(g.ScreenRect); h.Add(g.SkyRect); h.Add(g.PanelRect); h.Add(g.ColorKey); h.Add(g.SrcRect);
    // The player.
    h.Add(g.PlaneX); h.Add(g.PlaneY); h.Add(g.PlaneDir); h.Add(g.Lives); h.Add(g.Shield); h.Add(g.BombsLeft);
    h.Add(g.BombReload); h.Add(g.BombCooldown); h.Add(g.LasersLeft); h.Add(g.LaserActive); h.Add(g.LaserY);
    h.Add(g.LaserCooldown);
    // The submarine.
    h.Add(g.SubX); h.Add(g.SubY); h.Add(g.SubSpeed); h.Add(g.SubLives); h.Add(g.SubFireInterval);
    h.Add(g.SubFireCooldown); h.Add(g.HomerCountdown); h.Add(g.BasesToDeploy); h.Add(g.BaseDeployX);
    // The packet.
    h.Add(g.PacketX); h.Add(g.PacketY); h.Add(g.PacketType); h.Add(g.PacketActive); h.Add(g.NextPacketTime);
    // Game flow.
    h.Add(g.Level); h.Add(g.GameOver); h.Add(g.Paused); h.Add(g.PauseLatch); h.Add(g.Banner);
    h.Add(g.DiveLeft); h.Add(g.DiveTimer); h.Add(g.DiveX); h.Add(g.DiveY); h.Add(g.FallSpeed);
    h.Add(g.ConsoleOpen); h.Add(g.ConsoleText); h.Add(g.NoMissiles); h.Add(g.NoBases);
    h.Add(g.PlaneClip); h.Add(g.SubClip);
    // The pools, every slot, in use or not: a slot keeps its old data when it is reused.
    h.Add(g.Bombs); h.Add(g.EnemyShots); h.Add(g.Homers); h.Add(g.Bases); h.Add(g.Explosions);
    return h.value;
}

}  // namespace sjoslag
