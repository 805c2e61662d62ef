// Spawn points over a real headless level: when they produce, what, how often, and the
// respawn finders.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/core/log.h"
#include "game/actors/key.h"
#include "game/actors/power_up.h"
#include "game/actors/spawn_point.h"
#include "pickups_fixture.h"

namespace game::pickups_test {
namespace spawn_point {

using Kind = TankController::PowerUp;
using Type = SpawnPoint::SpawnType;

// Puts one spawn point per record on row 2, at x 6.5, 8.5, 10.5 and so on. The room's right wall
// starts at x 13, so four records fit; a fifth would land at 14.5, outside the room.
std::string SpawnRoom(const std::vector<std::string>& records) {
  std::vector<std::string> entities{Entity("Player", 2.5f, 2.5f)};
  float x = 6.5f;
  for (const auto& r : records) {
    entities.push_back(Entity("Respawn", x, 2.5f, 0, r.c_str()));
    x += 2;
  }
  return Level(Room(14, 5), entities);
}

// Counts by tag instead of by component, so one helper serves enemies, checkpoints, power-ups and
// keys alike.
std::size_t Tagged(const ActorScene& s, const char* tag) {
  return s.scene->FindAllWithTag(tag).size();
}

TEST(SpawnPoint, ADefaultPowerUpPointProducesTenSecondsAfterStartAndTenAfterEachPickup) {
  // Only HEALTH may be drawn, so the tank can take what comes (it has no extra life yet).
  ActorScene s(SpawnRoom({SpawnRecord("PowerUp", false, 10, true, false, false, false)}));
  TankController& tank = *s.Player();
  // The two waits bracket the delay: 9.8 s is 588 frames, and 0.4 s more is another 24, so the
  // power-up must appear between about 9.8 and 10.2 s.
  s.Seconds(9.8f);
  EXPECT_EQ(Tagged(s, "PowerUp"), 0u);
  s.Seconds(0.4f);
  ASSERT_EQ(Tagged(s, "PowerUp"), 1u);
  EXPECT_EQ(s.scene->Find<PowerUp>()->Object().Position().xy(), (eng::Vec2{6.5f, 2.5f}));
  // Nothing more while it lies there.
  s.Seconds(15);
  ASSERT_EQ(Tagged(s, "PowerUp"), 1u);
  ActorScene::Place(tank, {6.5f, 2.5f});
  s.Frame(3);
  ASSERT_EQ(Tagged(s, "PowerUp"), 0u);
  EXPECT_TRUE(tank.HavePowerUp(Kind::HEALTH));
  ActorScene::Place(tank, {2.5f, 2.5f});
  // The wait is measured from the pickup, not from the previous spawn, which is already more than
  // 15 s old. A point that timed itself from that spawn would produce too early and fail the next
  // check.
  s.Seconds(9.8f);
  EXPECT_EQ(Tagged(s, "PowerUp"), 0u);
  s.Seconds(0.4f);
  EXPECT_EQ(Tagged(s, "PowerUp"), 1u);
}

// All four kind flags are false, which leaves nothing to draw. Five seconds is five times the
// delay, yet the point must neither produce nor count itself as having spawned.
TEST(SpawnPoint, APowerUpPointThatMayDrawNothingProducesNothingAndStaysDisarmed) {
  ActorScene s(SpawnRoom({SpawnRecord("PowerUp", false, 1, false, false, false, false)}));
  s.Seconds(5);
  EXPECT_EQ(Tagged(s, "PowerUp"), 0u);
  SpawnPoint& point = *s.scene->Find<SpawnPoint>();
  EXPECT_FALSE(point.canSpawn);
  EXPECT_FALSE(point.hasSpawned);
}

TEST(SpawnPoint, APowerUpPointDrawsOnlyItsEnabledKinds) {
  ActorScene s(SpawnRoom({SpawnRecord("PowerUp", false, 0.1f, false, false, true, true)}));
  SpawnPoint& point = *s.scene->Find<SpawnPoint>();
  // The draw is random, so it is repeated. If all four kinds were equally likely, twelve draws
  // would all land on the two enabled ones only once in 4096 runs.
  for (int i = 0; i < 12; ++i) {
    // 0.2 s is 12 frames, twice the 0.1 s delay, so each round leaves time for one new power-up.
    s.Seconds(0.2f);
    PowerUp* p = s.scene->Find<PowerUp>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->powerUp == Kind::BULLET || p->powerUp == Kind::BOMBS);
    // The link back to the point is what lets a pickup arm it again.
    EXPECT_EQ(p->spawner.Get(), &point);
    // Destroying the object directly bypasses the pickup, so the point has to be armed by hand on
    // the next line.
    s.scene->Destroy(p->Object());
    point.canSpawn = true;  // as a pickup would
  }
}

// What each type produces once, spawnDelay after the start, and never again.
struct ProduceCase {
  const char* type;
  const char* tag;  // the tag of what it makes; null: nothing
};

class SpawnPointProduces : public ::testing::TestWithParam<ProduceCase> {};

TEST_P(SpawnPointProduces, OnceAfterItsDelay) {
  const ProduceCase& c = GetParam();
  // The once flag is false here, so it is the type itself, not the flag, that must limit the point
  // to a single product.
  ActorScene s(SpawnRoom({SpawnRecord(c.type, false, 2)}));
  const char* tags[] = {"Enemy", "Checkpoint", "PowerUp", "Key"};
  std::map<std::string, std::size_t> before;
  // Counts are compared with this baseline, so anything the level already contains does not
  // matter.
  for (const char* t : tags) before[t] = Tagged(s, t);
  // Opened after the scene has started, so only lines logged while the point runs are counted.
  eng::LogCapture log;
  s.Seconds(1.8f);
  for (const char* t : tags) EXPECT_EQ(Tagged(s, t), before[t]) << t;
  // Together with the 1.8 s this makes 21.8 s, enough for about ten products if the point repeated
  // every 2 s.
  s.Seconds(20);
  // Checks every tag, not just the expected one: a KeyGreen point must add one Key and leave the
  // other three counts unchanged.
  for (const char* t : tags)
    EXPECT_EQ(Tagged(s, t), before[t] + (c.tag && std::string(c.tag) == t ? 1 : 0)) << t;
  // Player also produces nothing but is a known type, so only "42" should be reported.
  const bool unknown = c.tag == nullptr && std::string(c.type) != "Player";
  int unknownLines = 0;
  for (const auto& line : log.Lines())
    if (line.text.find("is not one this game knows") != std::string::npos) ++unknownLines;
  // Exactly one line also means that the report is not repeated on every frame of the wait.
  EXPECT_EQ(unknownLines, unknown ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Types, SpawnPointProduces,
                         ::testing::Values(ProduceCase{"Enemy", "Enemy"},
                                           ProduceCase{"Checkpoint", "Checkpoint"},
                                           ProduceCase{"KeyGreen", "Key"},
                                           ProduceCase{"Player", nullptr},
                                           ProduceCase{"42", nullptr}));

TEST(SpawnPoint, KeyPointsMakeKeysOfTheirColour) {
  ActorScene s(
      SpawnRoom({SpawnRecord("KeyRed", true, 0.5f), SpawnRecord("KeyGreen", true, 0.5f),
                 SpawnRecord("KeyBlue", true, 0.5f), SpawnRecord("KeyYellow", true, 0.5f)}));
  s.Seconds(1);
  std::vector<Gate::KeyType> types;
  for (Key* k : s.scene->FindAll<Key>()) types.push_back(k->keyType);
  // Sorted so that the check does not depend on the order in which the scene returns the keys; the
  // expected list follows the enum's order.
  std::sort(types.begin(), types.end());
  EXPECT_EQ(types, (std::vector<Gate::KeyType>{Gate::KeyType::Red, Gate::KeyType::Green,
                                               Gate::KeyType::Blue, Gate::KeyType::Yellow}));
}

TEST(SpawnPoint, AnEnemyGetsThePowerUpsOfThePointsFlags) {
  // The flags run health, speed, bullet, bombs, so true, false, true, false must give the enemy
  // HEALTH and BULLET only.
  ActorScene s(SpawnRoom({SpawnRecord("Enemy", true, 0.5f, true, false, true, false)}));
  s.Seconds(1);
  // The room starts without an enemy, so the first one found is the one the point made.
  TankController* enemy = s.Enemy();
  ASSERT_NE(enemy, nullptr);
  // An exact comparison works because the fixture switches enemy drivers off before each frame,
  // leaving the tank where it appeared.
  EXPECT_EQ(enemy->Object().Position().xy(), (eng::Vec2{6.5f, 2.5f}));
  EXPECT_TRUE(enemy->HavePowerUp(Kind::HEALTH));
  EXPECT_FALSE(enemy->HavePowerUp(Kind::SPEED));
  EXPECT_TRUE(enemy->HavePowerUp(Kind::BULLET));
  EXPECT_FALSE(enemy->HavePowerUp(Kind::BOMBS));
}

TEST(SpawnPoint, AOnceOnlyPowerUpPointIsSpentAfterItsFirstPowerUp) {
  // Only BOMBS can be drawn, a counted kind that a tank takes whatever it already holds.
  ActorScene s(SpawnRoom({SpawnRecord("PowerUp", true, 0.5f, false, false, false, true)}));
  TankController& tank = *s.Player();
  s.Seconds(1);
  ASSERT_EQ(Tagged(s, "PowerUp"), 1u);
  ActorScene::Place(tank, {6.5f, 2.5f});
  s.Frame(3);
  ASSERT_EQ(Tagged(s, "PowerUp"), 0u);
  // Three seconds is six times the delay, so a point that had been armed again by the pickup would
  // have produced by now.
  s.Seconds(3);
  EXPECT_EQ(Tagged(s, "PowerUp"), 0u);
  EXPECT_TRUE(s.scene->Find<SpawnPoint>()->hasSpawned);
}

TEST(SpawnPoint, TheFindersDrawOnlyMatchingPoints) {
  // Player 1 has a Player point at x 8.5; an Enemy point at 6.5 claims the same id.
  ActorScene s(SpawnRoom({SpawnRecord("Enemy", true, 1000, true, true, true, true, 1),
                          SpawnRecord("Player", false, 10, true, true, true, true, 1)}));
  // Repeated because a finder that chose at random among wrong candidates could return the right
  // point by luck.
  for (int i = 0; i < 20; ++i) {
    // Both points carry id 1, so matching the id alone is not enough: the Enemy point at 6.5 must
    // be passed over.
    const auto byId = SpawnPoint::GetRespawnByPlayerId(*s.scene, 1);
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId->position.xy(), (eng::Vec2{8.5f, 2.5f}));
    const auto byType = SpawnPoint::GetRandomRespawnByType(*s.scene, Type::Enemy);
    ASSERT_TRUE(byType);
    EXPECT_EQ(byType->position.xy(), (eng::Vec2{6.5f, 2.5f}));
  }
  // With no matching point the finders return an empty result, which callers have to test before
  // reading a position.
  EXPECT_FALSE(SpawnPoint::GetRespawnByPlayerId(*s.scene, 2));
  EXPECT_FALSE(SpawnPoint::GetRandomRespawnByType(*s.scene, Type::KeyBlue));
}

}  // namespace spawn_point
}  // namespace game::pickups_test
