// The aim turn one frame after a ricochet: only towards visible tanks, only under the limit,
// the smallest turn winning.
#include <gtest/gtest.h>

#include <cmath>

#include "actor_fixture.h"
#include "engine/math/angles.h"
#include "engine/physics/body.h"

namespace game {
namespace bullet_aim_test {

using testing::ActorScene;
using testing::Entity;
using testing::Level;

// A large room with a ricochet wall column at x = 16; the bullet flies in along y = 10 from the
// left, bounces at x = 16 and comes back along -x.
std::vector<std::string> Arena() {
  std::vector<std::string> rows;
  for (int y = 0; y < 21; ++y) {
    std::string row(22, 'E');
    if (y == 0 || y == 20) row.assign(22, 'W');
    row.front() = 'W';
    row.back() = 'W';
    if (y > 0 && y < 20) row[16] = 'R';
    rows.push_back(row);
  }
  return rows;
}

// A tank `degrees` off the returning bullet's line, 8 units from the bounce point.
eng::Vec2 Off(float degrees) {
  const float r = degrees * 0.017453292f;
  return {15.9f - 8 * std::cos(r), 10.5f + 8 * std::sin(r)};
}

struct AimCase {
  std::vector<float> tanks;  // angles off the reflected line
  float expected;            // heading of the result from -x, NAN for none
};

class AimTurn : public ::testing::TestWithParam<AimCase> {};

TEST_P(AimTurn, TurnsTowardsTheSmallestVisibleTurnUnderTheLimit) {
  const AimCase c = GetParam();
  std::vector<std::string> entities = {Entity("Player", 2.5f, 2.5f)};
  for (float a : c.tanks) {
    const eng::Vec2 p = Off(a);
    entities.push_back(Entity("Enemy", p.x, p.y));
  }
  ActorScene s(Level(Arena(), entities), ActorScene::Needs::LevelOnly);
  Bullet* b = s.Fire(*s.Player(), {10.5f, 10.5f}, {8, 0});
  // Until one frame after the bounce.
  for (int i = 0; i < 120 && b->ricochetCounter == 0; ++i) s.Frame();
  ASSERT_EQ(b->ricochetCounter, 1);
  s.Frame(2);
  const eng::Vec2 v = b->body->Velocity();
  EXPECT_NEAR(v.Length(), 8, 1e-2f);
  const float offLine = eng::AngleBetween(v, {-1, 0}) * (v.y >= 0 ? 1.0f : -1.0f);
  if (std::isnan(c.expected))
    EXPECT_NEAR(offLine, 0, 0.5f) << "keeps its reflected course";
  else
    EXPECT_NEAR(offLine, c.expected, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, AimTurn,
                         ::testing::Values(AimCase{{10}, 10}, AimCase{{-12}, -12},
                                           AimCase{{18}, NAN}, AimCase{{12, -5}, -5},
                                           AimCase{{-9, 6}, 6}, AimCase{{30, 13}, 13}));

TEST(AimTurnSight, AHiddenTankIsNotAimedAt) {
  std::vector<std::string> rows = Arena();
  // A wall block between the bounce point and the tank.
  rows[11][9] = 'W';
  rows[12][9] = 'W';
  const eng::Vec2 p = Off(8);
  ActorScene s(Level(rows, {Entity("Player", 2.5f, 2.5f), Entity("Enemy", p.x, p.y)}),
               ActorScene::Needs::LevelOnly);
  Bullet* b = s.Fire(*s.Player(), {10.5f, 10.5f}, {8, 0});
  for (int i = 0; i < 120 && b->ricochetCounter == 0; ++i) s.Frame();
  s.Frame(2);
  EXPECT_NEAR(b->body->Velocity().y, 0, 1e-2f);
}

}  // namespace bullet_aim_test
}  // namespace game
