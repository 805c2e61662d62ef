// The boss among hazards and ricochets: it drives a tank body, but lava and spikes do not end
// it (its hull and armour stay, so frontal shots still bounce off), and a ricocheting bullet
// does not turn towards it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "boss_fixture.h"
#include "engine/json/json.h"
#include "engine/physics/circle_collider.h"

namespace game::boss_test {
namespace hazards {

// The arena with lava under the boss and spikes behind it, where a push drives it in.
std::string HazardArena() {
  std::vector<std::string> rows = Room(26, 9);
  for (int y = 3; y <= 5; ++y)
    for (int x = 21; x <= 23; ++x)
      rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = 'L';
  for (int y = 3; y <= 5; ++y) rows[static_cast<std::size_t>(y)][24] = 's';
  return Arena(rows);
}

// Pushes the boss along `push` for half a second, leaves it there well past a tank's grace,
// then turns it to face left and shoots its front three times.
void ExpectHazardsLeaveItArmoured(BossArena& a, eng::Vec2 push) {
  a.StartFight();
  BossController& boss = *a.boss;
  auto* hull = boss.Object().Get<eng::CircleCollider>();
  ASSERT_NE(hull, nullptr);
  for (int i = 0; i < 30; ++i) {
    if (auto* body = boss.Object().Get<eng::Body>()) body->SetVelocity(push);
    a.Frame();
  }
  a.Seconds(2.5f);
  EXPECT_TRUE(hull->Enabled()) << "the hull collider stays";
  EXPECT_TRUE(boss.Get<TankController>()->isAlive);
  EXPECT_TRUE(boss.IsArmored());
  EXPECT_EQ(boss.health, boss.maxHealth);

  boss.Object().SetRotation(90);
  if (auto* body = boss.Object().Get<eng::Body>()) body->SetRotation(90);
  a.Frame();
  const eng::Vec2 at = boss.Object().Position().xy();
  for (int shot = 0; shot < 3; ++shot) {
    ASSERT_TRUE(a.Fire(*a.Player(), at + eng::Vec2{-2.5f, 0}, {8, 0}));
    a.Seconds(0.5f);
  }
  EXPECT_EQ(boss.health, boss.maxHealth) << "frontal shots do nothing while it is armoured";
}

TEST(BossHazards, LavaAndSpikesLeaveItsHullAndArmourSoFrontalShotsStillBounceOff) {
  BossArena a(HazardArena());
  ExpectHazardsLeaveItArmoured(a, {3, 0});
}

// Level 30 as shipped, with spikes laid beside the lava pool at cells (9..10, 6) that the boss
// is pushed onto.
TEST(BossHazards, OnLevelThirtyItsLavaAndSpikesLeaveTheBossArmoured) {
  std::ifstream in(TANKS_SOURCE_DIR "/assets/Levels/level_30.json");
  eng::Json level = *eng::json::Parse(std::string(std::istreambuf_iterator<char>(in), {}));
  std::string row = level["tiles"][5].get<std::string>();
  row[9] = row[10] = 's';
  level["tiles"][5] = row;
  for (eng::Json& e : level["entities"])
    if (e["tag"] == "Boss") e["position"] = {{"x", 10.0}, {"y", 7.5}, {"z", 0}};
  BossArena a(eng::json::Write(level, -1));
  ASSERT_NE(a.boss, nullptr);
  ExpectHazardsLeaveItArmoured(a, {0, -3});
}

// A ricochet wall column at x = 16; a bullet along y = 10 bounces there and comes back along
// -x, with the boss 10 degrees off its line, where a tank would draw the aim.
TEST(BossRicochet, ABouncingBulletDoesNotTurnTowardsTheBoss) {
  std::vector<std::string> rows;
  for (int y = 0; y < 21; ++y) {
    std::string row(22, 'E');
    if (y == 0 || y == 20) row.assign(22, 'W');
    row.front() = 'W';
    row.back() = 'W';
    if (y > 0 && y < 20) row[16] = 'R';
    rows.push_back(row);
  }
  const float r = 10 * 0.017453292f;
  const eng::Vec2 boss{15.9f - 8 * std::cos(r), 10.5f + 8 * std::sin(r)};
  ActorScene s(testing::Level(rows, {testing::Entity("Player", 2.5f, 2.5f),
                                     testing::Entity("Boss", boss.x, boss.y, 0, "")}));
  ASSERT_NE(s.scene->Find<BossController>(), nullptr);
  Bullet* b = s.Fire(*s.Player(), {10.5f, 10.5f}, {8, 0});
  for (int i = 0; i < 120 && b->ricochetCounter == 0; ++i) s.Frame();
  ASSERT_EQ(b->ricochetCounter, 1);
  s.Frame(2);
  const eng::Vec2 v = b->body->Velocity();
  EXPECT_NEAR(eng::AngleBetween(v, {-1, 0}), 0, 0.5f) << "keeps its reflected course";
}

}  // namespace hazards
}  // namespace game::boss_test
