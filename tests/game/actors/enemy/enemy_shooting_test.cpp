// When an enemy fires: a player straight ahead schedules a shot after the reaction delay drawn
// at the previous scheduling; the forward check needs a target but has no length limit.
#include <gtest/gtest.h>

#include "enemy_fixture.h"

namespace game::enemy_test {
namespace shooting {

// Frames from the sighting until the enemy's first bullet leaves.
int FramesToFirstShot(EnemyScene& s, int limit) {
  for (int frame = 1; frame <= limit; ++frame) {
    s.Frame();
    if (!s.Bullets().empty()) return frame;
  }
  return -1;
}

class Reaction : public ::testing::TestWithParam<float> {};

// The enemy faces the player from the first frame: the first update sees it, the forward ray
// finds it and the shot waits the delay drawn at start.
TEST_P(Reaction, TheShotWaitsTheDelayDrawnBeforeIt) {
  const float maxReaction = GetParam();
  EnemyScene s(
      Level(Room(16, 8), {Entity("Player", 3.5f, 4.5f), Entity("Enemy", 11.5f, 4.5f, kFaceLeft)}));
  EnemyScene::Shield(*s.Player());
  EnemyController& enemy = s.Driver();
  enemy.maxReaction = maxReaction;
  s.Frame();
  ASSERT_EQ(enemy.currentTarget.Get(), s.Player());
  ASSERT_TRUE(enemy.isShooting) << "the player is straight ahead";
  const float delay = enemy.shootTimer;
  EXPECT_GE(delay, 0);
  EXPECT_LE(delay, maxReaction);
  EXPECT_TRUE(s.Bullets().empty()) << "the shot waits for the next frame at least";
  EXPECT_GE(enemy.lastShootTime, 0) << "the next delay is drawn at once";
  EXPECT_LE(enemy.lastShootTime, maxReaction);

  const int frames = FramesToFirstShot(s, 120);
  // The timer runs down by one frame each frame and fires once it is below zero.
  const int expected = static_cast<int>(std::floor(delay / ActorScene::kFrame)) + 1;
  if (maxReaction == 0) {
    EXPECT_EQ(frames, 1) << "no reaction time: the shot leaves in the next frame";
    // The timer is still below zero in that frame: the player still ahead is sighted again
    // at once, and the next shot waits for the tank's own shot delay.
    EXPECT_TRUE(enemy.isShooting);
  } else {
    EXPECT_NEAR(frames, expected, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(MaxReaction, Reaction, ::testing::Values(0.0f, 0.5f, 1.0f));

struct AheadCase {
  const char* name;
  bool targetSet;  // the player is made the target by hand
  bool shoots;
};

class FarAhead : public ::testing::TestWithParam<AheadCase> {};

// The player stands 24 units straight ahead, far beyond viewRadius: never chosen by sight, but
// shot at once it is the target.
TEST_P(FarAhead, TheForwardRayHasNoLengthLimitButNeedsATarget) {
  const AheadCase& c = GetParam();
  EnemyScene s(
      Level(Room(30, 5), {Entity("Player", 26.5f, 2.5f), Entity("Enemy", 2.5f, 2.5f, kFaceRight)}));
  TankController& player = *s.Player();
  EnemyScene::Shield(player);
  EnemyController& enemy = s.Driver();
  enemy.maxReaction = 0;
  ASSERT_LT(enemy.viewRadius, 24);
  if (c.targetSet) enemy.currentTarget = player.RefTo(&player);
  s.Frame();
  EXPECT_EQ(enemy.isShooting, c.shoots);
  s.Frame();
  EXPECT_EQ(!s.Bullets().empty(), c.shoots);
  EXPECT_EQ(enemy.currentTarget.Get(), c.targetSet ? &player : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, FarAhead,
                         ::testing::Values(AheadCase{"NoTarget", false, false},
                                           AheadCase{"Target", true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(EnemyShooting, AWallAheadSchedulesNothing) {
  // The enemy faces the wall below it while the player is in sight to its left.
  EnemyScene s(
      Level(Room(16, 8), {Entity("Player", 3.5f, 4.5f), Entity("Enemy", 11.5f, 4.5f, 180)}));
  EnemyScene::Shield(*s.Player());
  EnemyController& enemy = s.Driver();
  s.Frame();
  ASSERT_EQ(enemy.currentTarget.Get(), s.Player());
  EXPECT_FALSE(enemy.isShooting);
  EXPECT_TRUE(s.Bullets().empty());
}

}  // namespace shooting
}  // namespace game::enemy_test
