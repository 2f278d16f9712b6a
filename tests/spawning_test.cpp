// SPDX-License-Identifier: MIT
// Tests of the pools and spawning: the lowest free slot, full pools, what each procedure fills in and clears.
#include <gtest/gtest.h>

#include <functional>

#include "game/game.h"
#include "tests/game_fixture.h"

namespace sjoslag {
namespace {

using Spawning = testing::GameTest;

// One pool seen through its spawning procedure, so that the slot rule is checked the same way for all five.
struct PoolCase {
    // Label passed to SCOPED_TRACE, so a failure names the pool and procedure being checked.
    const char* name;
    int searched;  // slots the procedure looks at, from 0
    int size;      // slots the pool has
    // Returns a reference into the game, so a test can both mark slot k busy and read it back
    // afterwards; X below works the same way.
    std::function<bool&(Game&, int)> active;
    std::function<int16_t&(Game&, int)> x;
    // Calls the procedure with fixed arguments that put a new object at spawnedX.
    std::function<void(Game&)> spawn;
    int16_t spawnedX;  // where the new object lands, for the started game's plane and submarine at x 0
};

// The table is a function-local static, built on the first call and shared by every test after it.
// i must lie in 0..PoolCount-1, since nothing checks it. Only the bases search fewer slots than
// the pool holds: 6 of 11.
const PoolCase& Pool(int i) {
    static const PoolCase pools[] = {
        {"Bombs by Skytt", 101, 101, [](Game& g, int k) -> bool& { return g.Bombs[k].Active; },
         [](Game& g, int k) -> int16_t& { return g.Bombs[k].X; }, [](Game& g) { g.Skytt(); }, 65},
        {"EnemyShots by Skytt2", 101, 101, [](Game& g, int k) -> bool& { return g.EnemyShots[k].Active; },
         [](Game& g, int k) -> int16_t& { return g.EnemyShots[k].X; },
         [](Game& g) { g.Skytt2(int16_t{33}, int16_t{400}); }, 33},
        {"Homers by Skytt3", 11, 11, [](Game& g, int k) -> bool& { return g.Homers[k].Active; },
         [](Game& g, int k) -> int16_t& { return g.Homers[k].X; }, [](Game& g) { g.Skytt3(); }, 116},
        {"Bases by CreateMissilBase", 6, 11, [](Game& g, int k) -> bool& { return g.Bases[k].Active; },
         [](Game& g, int k) -> int16_t& { return g.Bases[k].X; },
         [](Game& g) { g.CreateMissilBase(int16_t{33}, int16_t{541}); }, 33},
        {"Explosions by Spreng", 101, 101, [](Game& g, int k) -> bool& { return g.Explosions[k].Active; },
         [](Game& g, int k) -> int16_t& { return g.Explosions[k].X; },
         [](Game& g) { g.Spreng(int16_t{33}, int16_t{44}, false, int16_t{0}); }, 33},
    };
    return pools[i];
}
// Must equal the number of entries in the table in Pool, as the tests loop up to it.
constexpr int PoolCount = 5;

// With slots 0 and 2 busy, the first spawn must fill the gap at 1 rather than the end; the second
// then skips 2. The loop reuses one game, which works because each pool is a separate array.
TEST_F(Spawning, TakesTheLowestFreeSlotAfterAGap) {
    for (int p = 0; p < PoolCount; ++p) {
        const PoolCase& pool = Pool(p);
        SCOPED_TRACE(pool.name);
        pool.active(game, 0) = true;
        pool.active(game, 2) = true;
        pool.spawn(game);
        EXPECT_TRUE(pool.active(game, 1));
        EXPECT_EQ(pool.x(game, 1), pool.spawnedX);
        EXPECT_FALSE(pool.active(game, 3));
        pool.spawn(game);
        EXPECT_TRUE(pool.active(game, 3)) << "slot 2 is taken, so the next goes to 3";
        EXPECT_FALSE(pool.active(game, 4));
    }
}

TEST_F(Spawning, AFullPoolMakesNothing) {
    for (int p = 0; p < PoolCount; ++p) {
        const PoolCase& pool = Pool(p);
        SCOPED_TRACE(pool.name);
        for (int k = 0; k < pool.searched; ++k) {
            pool.active(game, k) = true;
            pool.x(game, k) = -7;
        }
        pool.spawn(game);
        for (int k = 0; k < pool.searched; ++k) ASSERT_EQ(pool.x(game, k), -7) << "slot " << k << " overwritten";
        for (int k = pool.searched; k < pool.size; ++k) EXPECT_FALSE(pool.active(game, k)) << "slot " << k;
    }
}

TEST_F(Spawning, SixBasesThenNoneAndSlotsSixToTenStayUnused) {
    // Nine bases at X 0, 100, ..., 800. The first six take slots 0..5; the last three find no free
    // searched slot and are dropped.
    for (int n = 0; n < 9; ++n) game.CreateMissilBase(int16_t(100 * n), int16_t{541});
    for (int k = 0; k < 6; ++k) {
        EXPECT_TRUE(game.Bases[k].Active) << "slot " << k;
        EXPECT_EQ(game.Bases[k].X, 100 * k);
        EXPECT_EQ(game.Bases[k].Y, 541);
        EXPECT_EQ(game.Bases[k].FireInterval, 20);
    }
    // Slots 6 and up keep the fixture's X of 0, so nothing was written to them.
    for (int k = 6; k < BaseSlots; ++k) {
        EXPECT_FALSE(game.Bases[k].Active) << "slot " << k;
        EXPECT_EQ(game.Bases[k].X, 0) << "slot " << k;
    }
}

// ---- Skytt: bombs ----

TEST_F(Spawning, SkyttTakesTheBombFromStockEvenWhenThePoolIsFull) {
    // Every bomb slot is busy, yet the stock still falls by one per call (from 75 to 74, then 73):
    // the stock is charged before a free slot is looked for.
    for (Shot& b : game.Bombs) b.Active = true;
    game.BombCooldown = 0;
    game.Skytt();
    EXPECT_EQ(game.BombsLeft, 74);
    EXPECT_EQ(game.BombCooldown, 0) << "no bomb, no cooldown: Ctrl tries again next frame";
    game.Skytt();
    EXPECT_EQ(game.BombsLeft, 73);
}

TEST_F(Spawning, SkyttWithAnEmptyStockChangesNothing) {
    // Zero and a negative stock both count as empty. The second pass starts from the state the
    // first left, which must be unchanged.
    for (const double stock : {0.0, -1.0}) {
        game.BombsLeft = stock;
        game.Skytt();
        EXPECT_EQ(game.BombsLeft, stock);
        EXPECT_EQ(game.BombCooldown, 0);
        EXPECT_FALSE(game.Bombs[0].Active);
    }
}

TEST_F(Spawning, SkyttSetsTheCooldownFromTheReload) {
    // The started game's reload of 40 becomes the cooldown. After a reload of 5, the next bomb
    // lands in slot 1, because the first bomb still holds slot 0.
    game.Skytt();
    EXPECT_EQ(game.BombCooldown, 40);
    EXPECT_EQ(game.BombsLeft, 74);
    game.BombReload = 5;  // the console's short reload
    game.BombCooldown = 0;
    game.Skytt();
    EXPECT_EQ(game.BombCooldown, 5);
    EXPECT_TRUE(game.Bombs[1].Active);
}

// The bomb's X is PlaneX + 65 rounded half to even, and its Y is PlaneY + 38. For example, -10.5 +
// 65 = 54.5 rounds to 54, and -200.7 + 65 = -135.7 rounds to -136.
TEST_F(Spawning, BombDropsFromTheMiddleOfThePlanesLowerEdge) {
    struct Case {
        double planeX;
        int16_t planeY;
        int16_t x, y;
    };
    const Case cases[] = {
        {0, 30, 65, 68},
        {-10.5, 30, 54, 68},   // 54.5 goes to the even 54
        {-9.5, 30, 56, 68},    // 55.5 goes to the even 56
        {100.25, 200, 165, 238},
        {734.5, 400, 800, 438},  // 799.5 goes to 800
        {-65.5, 30, 0, 68},    // -0.5 goes to 0
        {-200.7, -10, -136, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "PlaneX " << c.planeX << ", PlaneY " << c.planeY);
        // Shot's fields run X, Y, ClipY, Active. Resetting slot 0 each pass makes it the slot
        // taken again, with stale values that must all be replaced.
        game.Bombs[0] = Shot{-1, -1, 99, false};  // a reused slot: every field gets overwritten
        game.PlaneX = c.planeX;
        game.PlaneY = c.planeY;
        game.Skytt();
        EXPECT_TRUE(game.Bombs[0].Active);
        EXPECT_EQ(game.Bombs[0].X, c.x);
        EXPECT_EQ(game.Bombs[0].Y, c.y);
        EXPECT_EQ(game.Bombs[0].ClipY, 0);
    }
}

// ---- Skytt2: enemy missiles ----

TEST_F(Spawning, Skytt2RestartsTheSubmarinesCooldownRoundedHalfToEven) {
    // Each pair is SubFireInterval and the cooldown it must yield, rounded half to even: 19.5
    // gives 20, 18.5 gives 18, and 17.25 gives 17.
    const std::pair<double, int16_t> cases[] = {{20, 20}, {19.5, 20}, {18.5, 18}, {19.75, 20}, {17.25, 17}, {5.5, 6}};
    for (const auto& [interval, cooldown] : cases) {
        SCOPED_TRACE(::testing::Message() << "SubFireInterval " << interval);
        game.EnemyShots[0] = Shot{-1, -1, 99, false};
        game.SubFireInterval = interval;
        game.SubFireCooldown = 3;
        // The given x and y go into the missile unchanged, with no offset.
        game.Skytt2(int16_t{-12}, int16_t{541});
        EXPECT_EQ(game.SubFireCooldown, cooldown);
        EXPECT_TRUE(game.EnemyShots[0].Active);
        EXPECT_EQ(game.EnemyShots[0].X, -12);
        EXPECT_EQ(game.EnemyShots[0].Y, 541);
        EXPECT_EQ(game.EnemyShots[0].ClipY, 0);
    }
}

// With no free slot, the cooldown keeps its 3, so it restarts only when a missile is actually
// made.
TEST_F(Spawning, Skytt2WithAFullPoolLeavesTheCooldown) {
    for (Shot& m : game.EnemyShots) m.Active = true;
    game.SubFireCooldown = 3;
    game.Skytt2(game.Bases[0].X, game.SubY);
    EXPECT_EQ(game.SubFireCooldown, 3);
}

// NoMissiles blocks Skytt2 outright, leaving its cooldown alone, while Skytt3 still launches and
// sets its countdown to 1000.
TEST_F(Spawning, NoMissilesStopsEnemyMissilesButNotHomingOnes) {
    game.NoMissiles = true;
    game.SubFireCooldown = 0;
    game.Skytt2(int16_t{10}, game.SubY);
    EXPECT_FALSE(game.EnemyShots[0].Active);
    EXPECT_EQ(game.SubFireCooldown, 0);

    game.HomerCountdown = 1;
    game.Skytt3();
    EXPECT_TRUE(game.Homers[0].Active);
    EXPECT_EQ(game.HomerCountdown, 1000);
}

// ---- Skytt3: homing missiles ----

TEST_F(Spawning, Skytt3LaunchesFromTheSubmarine) {
    // The homer's X is SubX + 116 rounded half to even: 10.5 gives 126.5, which rounds to 126;
    // 11.5 gives 127.5, which rounds to 128. Y is 420 whatever SubX is.
    struct Case {
        double subX;
        int16_t x;
    };
    const Case cases[] = {{-440, -324}, {0, 116}, {10.5, 126}, {11.5, 128}, {683.25, 799}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "SubX " << c.subX);
        game.Homers[0] = Shot{-1, -1, 99, false};
        game.SubX = c.subX;
        // Every case starts from a countdown of 1, and a launch leaves it at 1000.
        game.HomerCountdown = 1;
        game.Skytt3();
        EXPECT_TRUE(game.Homers[0].Active);
        EXPECT_EQ(game.Homers[0].X, c.x);
        EXPECT_EQ(game.Homers[0].Y, 420);
        EXPECT_EQ(game.Homers[0].ClipY, 0);
        EXPECT_EQ(game.HomerCountdown, 1000);
    }
}

// With all homer slots busy, the countdown stays at 1 instead of restarting.
TEST_F(Spawning, Skytt3WithAllElevenBusyLeavesTheCountdownAtOne) {
    for (Shot& h : game.Homers) h.Active = true;
    game.HomerCountdown = 1;
    game.Skytt3();
    EXPECT_EQ(game.HomerCountdown, 1);
}

// ---- CreateMissilBase ----

TEST_F(Spawning, ABaseInAFreshSlotStartsAtZeroAndAReusedSlotKeepsItsCountdown) {
    // MissilBase's fields run X, Y, FireCountdown, FireInterval, Active. CreateMissilBase writes
    // every field except FireCountdown, so slot 0 keeps its 7 while slot 1 keeps the fixture's 0.
    game.Bases[0] = MissilBase{5, 6, 7, 3, false};  // the last base in slot 0 left 7 on its countdown
    game.CreateMissilBase(int16_t{250}, int16_t{541});
    game.CreateMissilBase(int16_t{400}, int16_t{541});

    EXPECT_TRUE(game.Bases[0].Active);
    EXPECT_EQ(game.Bases[0].X, 250);
    EXPECT_EQ(game.Bases[0].Y, 541);
    EXPECT_EQ(game.Bases[0].FireInterval, 20);
    EXPECT_EQ(game.Bases[0].FireCountdown, 7);

    EXPECT_TRUE(game.Bases[1].Active);
    EXPECT_EQ(game.Bases[1].X, 400);
    EXPECT_EQ(game.Bases[1].FireInterval, 20);
    EXPECT_EQ(game.Bases[1].FireCountdown, 0);
}

// ---- CreatePacked ----

TEST_F(Spawning, CreatePackedReplacesAFallingPacket) {
    // An active packet is overwritten rather than kept. A new one always starts at Y -16.
    game.PacketX = 300;
    game.PacketY = 200;
    game.PacketType = 1;
    game.PacketActive = true;
    game.CreatePacked(int16_t{50}, 3);
    EXPECT_EQ(game.PacketX, 50);
    EXPECT_EQ(game.PacketY, -16);
    EXPECT_EQ(game.PacketType, 3);
    EXPECT_TRUE(game.PacketActive);
}

TEST_F(Spawning, CreatePackedStoresAnyType) {
    // The int32 type is clamped into int16, not wrapped: 70000 is stored as 32767 rather than the
    // 4464 that wrapping would give.
    const std::pair<int32_t, int16_t> cases[] = {{0, 0}, {7, 7}, {-2, -2}, {70000, 32767}, {-70000, -32768}};
    for (const auto& [given, stored] : cases) {
        game.CreatePacked(int16_t{-5}, given);
        EXPECT_EQ(game.PacketType, stored) << "PackedType " << given;
        EXPECT_EQ(game.PacketX, -5);
        EXPECT_TRUE(game.PacketActive);
    }
}

// ---- Spreng ----

TEST_F(Spawning, SprengFillsEveryFieldOfAReusedSlot) {
    // Explosion's fields run X, Y, Frame, NesteLevel, Active, Stor. This stale slot has NesteLevel
    // set and Stor 1, which Spreng must reset from its arguments.
    game.Explosions[0] = Explosion{1, 2, 12.5f, true, false, 1};
    game.Spreng(int16_t{-40}, int16_t{300}, false, int16_t{0});
    const Explosion& e = game.Explosions[0];
    EXPECT_TRUE(e.Active);
    EXPECT_EQ(e.X, -40);
    EXPECT_EQ(e.Y, 300);
    EXPECT_EQ(e.Frame, 0.0f);
    EXPECT_FALSE(e.NesteLevel);
    EXPECT_EQ(e.Stor, 0);

    // Slot 0 is busy now, so this explosion goes to slot 1.
    game.Spreng(int16_t{7}, int16_t{8}, true, int16_t{1});
    EXPECT_TRUE(game.Explosions[1].NesteLevel);
    EXPECT_EQ(game.Explosions[1].Stor, 1);
}

TEST_F(Spawning, AFullExplosionPoolDropsEvenTheOneThatStartsTheNextLevel) {
    // Every slot is active with Frame 3. The explosion that would start the next level finds no
    // room and is lost, leaving every slot as it was.
    for (Explosion& e : game.Explosions) e = Explosion{0, 0, 3.0f, false, true, 0};
    game.Spreng(int16_t{100}, int16_t{420}, true, int16_t{1});
    for (const Explosion& e : game.Explosions) {
        ASSERT_FALSE(e.NesteLevel);
        ASSERT_EQ(e.Stor, 0);
        ASSERT_EQ(e.Frame, 3.0f);
    }
}

// ---- ClearSkudd and DeleteAllBase ----

// Every pool full, a packet falling, and each bomb, missile and base marked by its slot.
void FillEverything(Game& g) {
    // X is set to the slot's index throughout, so a test can see that clearing a slot kept its
    // other fields.
    for (int k = 0; k < BombSlots; ++k) g.Bombs[k] = Shot{int16_t(k), 1, 0, true};
    for (int k = 0; k < EnemyShotSlots; ++k) g.EnemyShots[k] = Shot{int16_t(k), 2, 0, true};
    for (int k = 0; k < HomerSlots; ++k) g.Homers[k] = Shot{int16_t(k), 3, 0, true};
    // FireCountdown is k + 1, so each base slot carries a distinct, nonzero countdown.
    for (int k = 0; k < BaseSlots; ++k) g.Bases[k] = MissilBase{int16_t(k), 541, int16_t(k + 1), 20, true};
    for (int k = 0; k < ExplosionSlots; ++k) g.Explosions[k] = Explosion{int16_t(k), 4, 1.5f, false, true, 0};
    g.PacketX = 123;
    g.PacketY = 50;
    g.PacketActive = true;
}

TEST_F(Spawning, ClearSkuddRemovesBombsAndEnemyMissilesOnly) {
    FillEverything(game);
    game.ClearSkudd();
    // ClearSkudd only clears Active: each bomb still holds X equal to its slot index.
    for (int k = 0; k < BombSlots; ++k) {
        EXPECT_FALSE(game.Bombs[k].Active) << "bomb " << k;
        EXPECT_EQ(game.Bombs[k].X, k) << "bomb " << k;
    }
    for (int k = 0; k < EnemyShotSlots; ++k) EXPECT_FALSE(game.EnemyShots[k].Active) << "missile " << k;
    for (const Shot& h : game.Homers) EXPECT_TRUE(h.Active);
    for (const MissilBase& b : game.Bases) EXPECT_TRUE(b.Active);
    for (const Explosion& e : game.Explosions) EXPECT_TRUE(e.Active);
    EXPECT_TRUE(game.PacketActive);
    EXPECT_EQ(game.PacketY, 50);
}

TEST_F(Spawning, DeleteAllBaseRemovesBasesZeroToFiveOnly) {
    FillEverything(game);
    game.DeleteAllBase();
    // Slots 0..5 turn inactive while 6..10 stay active. All slots keep X and FireCountdown, so
    // only Active changes.
    for (int k = 0; k < BaseSlots; ++k) {
        SCOPED_TRACE(::testing::Message() << "base " << k);
        EXPECT_EQ(game.Bases[k].Active, k >= 6) << "slots 6..10 are never touched";
        EXPECT_EQ(game.Bases[k].FireCountdown, k + 1);
        EXPECT_EQ(game.Bases[k].X, k);
    }
    for (const Shot& b : game.Bombs) EXPECT_TRUE(b.Active);
    for (const Shot& m : game.EnemyShots) EXPECT_TRUE(m.Active);
    for (const Shot& h : game.Homers) EXPECT_TRUE(h.Active);
    for (const Explosion& e : game.Explosions) EXPECT_TRUE(e.Active);
    EXPECT_TRUE(game.PacketActive);
}

}  // namespace
}  // namespace sjoslag
