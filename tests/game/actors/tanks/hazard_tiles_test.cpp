// Lava, spikes and spike walls drawn and sensed by one object per kind against the same level
// built with one object per tile: a tank moved the same way hears the same, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "actor_fixture.h"
#include "engine/physics/tiled_box_collider.h"
#include "game/level/prop_cells.h"

namespace game {
namespace hazard_tiles_test {

using testing::ActorScene;
using testing::Entity;
using testing::Level;

// Builds the loaded level's props again, one object per tile or one per kind.
void Rebuild(ActorScene& s, bool perTile) {
  s.level->propObjectPerTile = perTile;
  s.level->RefreshTiles();
  s.Frame();
}

std::size_t LavaObjects(ActorScene& s) {
  std::size_t n = 0;
  for (eng::SceneObject* p : s.scene->FindAllWithTag("Prop")) n += p->Name() == "Lava";
  return n;
}

struct LavaTrace {
  std::vector<int> contacts;
  std::vector<int> inLava;
  std::vector<float> timer;
  int deathFrame = -1;
};

// Pools of several shapes: a block, an L, a lone tile, tiles touching at a corner only; the
// player waits walled off on the right.
std::string Pools() {
  std::vector<std::string> rows = {"WWWWWWWWWWWW", "WEEEEEEEEEEW", "WEEEEEEEEEEW", "WELLEEELEEEW",
                                   "WELEEELLLEEW", "WEEEELEEEEEW", "WEELLLEEEELW", "WEELLLEEEEEW",
                                   "WEEEEEEEEEEW", "WWWWWWWWWWWW"};
  for (std::size_t y = 0; y < rows.size(); ++y)
    rows[y] += (y == 0 || y + 1 == rows.size()) ? "WWWW" : "EEEW";
  return Level(rows, {Entity("Enemy", 1.5f, 1.5f), Entity("Player", 13.5f, 4.5f)});
}

// The tank swept over the pools in small steps, turning as it goes (teleported every frame).
LavaTrace SweepLava(bool perTile, float deadDelay) {
  ActorScene s(Pools());
  Rebuild(s, perTile);
  EXPECT_EQ(LavaObjects(s), perTile ? 15u : 1u);
  TankController& tank = *s.Enemy();
  tank.lavaDeadDelay = deadDelay;
  tank.lavaDeadTimer = deadDelay;
  LavaTrace trace;
  int frame = 0;
  for (float y = 1.4f; y < 8.7f; y += 0.37f)
    for (float x = 1.4f; x < 10.7f; x += 0.23f, ++frame) {
      ActorScene::Place(tank, {x, y}, std::fmod(x * 53.0f + y * 31.0f, 360.0f));
      s.Frame();
      trace.contacts.push_back(tank.lavaContacts);
      trace.inLava.push_back(tank.isInLava ? 1 : 0);
      trace.timer.push_back(tank.lavaDeadTimer);
      if (!tank.isAlive) {
        trace.deathFrame = frame;
        return trace;
      }
    }
  return trace;
}

TEST(HazardTiles, LavaOfOneObjectPerKindSensesATankAsOneObjectPerTile) {
  for (float deadDelay : {1000.0f, 0.3f}) {
    SCOPED_TRACE(deadDelay);
    const LavaTrace perTile = SweepLava(true, deadDelay);
    const LavaTrace perKind = SweepLava(false, deadDelay);
    ASSERT_EQ(perKind.contacts.size(), perTile.contacts.size());
    EXPECT_EQ(perKind.contacts, perTile.contacts);
    EXPECT_EQ(perKind.inLava, perTile.inLava);
    EXPECT_EQ(perKind.timer, perTile.timer);
    EXPECT_EQ(perKind.deathFrame, perTile.deathFrame);
    // The sweep really met lava, more than one tile at once, and (short delay) died of it.
    EXPECT_GT(*std::max_element(perTile.contacts.begin(), perTile.contacts.end()), 1);
    if (deadDelay < 1) {
      EXPECT_GE(perTile.deathFrame, 0);
    }
  }
}

struct SpikeCase {
  const char* name;
  std::vector<std::string> rows;
  eng::Vec2 start, velocity;
};

struct SpikeOutcome {
  int deathFrame = -1;
  eng::Vec3 at;
};

SpikeOutcome DriveIntoSpikes(const SpikeCase& c, bool perTile) {
  ActorScene s(Level(c.rows, {Entity("Enemy", c.start.x, c.start.y)}));
  Rebuild(s, perTile);
  TankController& tank = *s.Enemy();
  ActorScene::Place(tank, c.start, 20);
  SpikeOutcome out;
  for (int frame = 0; frame < 180; ++frame) {
    tank.body->SetVelocity(c.velocity);
    s.Frame();
    if (!tank.isAlive) {
      out.deathFrame = frame;
      out.at = tank.Object().Position();
      break;
    }
  }
  return out;
}

TEST(HazardTiles, SpikesOfOneObjectPerKindKillAsOneObjectPerTile) {
  const SpikeCase cases[] = {
      {"plates in a row, from the side",
       {"WWWWWWWWW", "WEEEEEEEW", "WEEEssEEW", "WEEEEEEEW", "WWWWWWWWW"},
       {1.5f, 2.4f},
       {3, 0}},
      {"grazing one of two plates, from above",
       {"WWWWWWWWW", "WEEEEEEEW", "WEEsEsEEW", "WEEEEEEEW", "WWWWWWWWW"},
       {4.25f, 3.6f},
       {0, -2}},
      {"spike walls along a wall, from below",
       {"WWWWWWWWW", "WEEEEEEEW", "WEEEEEEEW", "WEEEEEEEW", "WsssEEEEW", "WWWWWWWWW"},
       {2.4f, 1.5f},
       {0.4f, 3}},
      {"a spike wall under a wall, from the side",
       {"WWWWWWWWW", "WEEEEEEEW", "WEEEEEEEW", "WEEEsEEEW", "WEEEWEEEW", "WWWWWWWWW"},
       {1.5f, 3.5f},
       {3, 0.2f}},
  };
  for (const SpikeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SpikeOutcome perTile = DriveIntoSpikes(c, true);
    const SpikeOutcome perKind = DriveIntoSpikes(c, false);
    EXPECT_GE(perTile.deathFrame, 0) << "the tank never met the spikes";
    EXPECT_EQ(perKind.deathFrame, perTile.deathFrame);
    EXPECT_NEAR(perKind.at.x, perTile.at.x, 1e-4f);
    EXPECT_NEAR(perKind.at.y, perTile.at.y, 1e-4f);
  }
}

TEST(HazardTiles, AKindKeepsEveryTileItStandsFor) {
  ActorScene s(Pools());
  for (eng::SceneObject* p : s.scene->FindAllWithTag("Prop")) {
    if (p->Name() != "Lava") continue;
    const auto* cells = p->Get<PropCells>();
    const auto* collider = p->Get<eng::TiledBoxCollider>();
    ASSERT_NE(cells, nullptr);
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(cells->cells.size(), 15u);
    EXPECT_EQ(collider->Places().size(), 15u);
    EXPECT_NEAR(cells->cells.front().position.z, 3, 1e-5f);  // under the tanks, as before
  }
}

}  // namespace hazard_tiles_test
}  // namespace game
