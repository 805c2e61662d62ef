// The autopilot drives the player's tank round corners to the checkpoint and fights what it
// meets on the way.
#include <gtest/gtest.h>

#include "actor_fixture.h"
#include "game/actors/autopilot.h"

namespace game {
namespace autopilot_test {

using testing::ActorScene;
using testing::Entity;
using testing::Level;

// An S-shaped way from the bottom left to the top right, the checkpoint at its end.
std::string Winding() {
  return Level({"WWWWWWWWWWWW", "WEEEEEEEEEEW", "WEEEEEEEEEEW", "WWWWWWWWEEEW", "WEEEEEEEEEEW",
                "WEEEEEEEEEEW", "WEEEWWWWWWWW", "WEEEEEEEEEEW", "WEEEEEEEEEEW", "WWWWWWWWWWWW"},
               {Entity("Player", 2.5f, 1.5f), Entity("Checkpoint", 9.5f, 8.5f)});
}

TEST(Autopilot, PlansAWayToTheCheckpointAndDrivesIt) {
  ActorScene s(Winding());
  TankController& tank = *s.Player();
  auto& pilot = tank.Object().Add<Autopilot>();
  s.Frame(2);
  EXPECT_TRUE(pilot.HasGoal());
  float best = 1e9f;
  for (int i = 0; i < 60 * 30; ++i) {
    s.Frame();
    best = std::min(best, (tank.Object().Position().xy() - eng::Vec2{9.5f, 8.5f}).Length());
    if (s.game->isGameEnd) break;
  }
  // Touching the pad wins the level and freezes the game: the tank is on it by then.
  EXPECT_TRUE(s.game->isGameEnd);
  EXPECT_LT(best, 0.95f);
  EXPECT_TRUE(tank.isAlive);
}

TEST(Autopilot, ShootsAnEnemyInSight) {
  ActorScene s(
      Level(testing::Room(16, 8), {Entity("Player", 2.5f, 3.5f), Entity("Enemy", 11.5f, 3.5f),
                                   Entity("Checkpoint", 13.5f, 6.5f)}));
  s.Player()->Object().Add<Autopilot>();
  s.Seconds(4);
  EXPECT_FALSE(s.Enemy()->isAlive);
}

}  // namespace autopilot_test
}  // namespace game
