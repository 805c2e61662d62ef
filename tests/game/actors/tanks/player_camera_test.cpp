// The camera rig: it never turns, and a return move ends within 0.1 units of the tank.
#include <gtest/gtest.h>

#include "actor_fixture.h"
#include "game/actors/player_camera.h"

namespace game {
namespace player_camera_test {

using testing::ActorScene;
using testing::Entity;
using testing::Level;
using testing::Room;

// The tank starts turned by 30 degrees, so a rig that took over its parent's rotation would read
// 30 here instead of 0.
TEST(PlayerCamera, RidesAlongWithoutTurning) {
  ActorScene s(Level(Room(20, 20), {Entity("Player", 10.5f, 10.5f, 30)}));
  auto* rig = s.Player()->Object().GetInChildren<PlayerCamera>();
  ASSERT_NE(rig, nullptr);
  s.Frame();
  EXPECT_FLOAT_EQ(rig->Object().Rotation(), 0);
  EXPECT_NEAR(rig->Object().Position().x, 10.5f, 1e-3f);
}

TEST(PlayerCamera, AMoveToATargetThenBackToThePlayerEndsNearIt) {
  ActorScene s(Level(Room(30, 20), {Entity("Player", 5.5f, 5.5f)}));
  auto* rig = s.Player()->Object().GetInChildren<PlayerCamera>();
  rig->isPlayingAnim = true;
  rig->animationTime = 0.3f;
  rig->target = {20, 12};
  // Three seconds are ten times animationTime, which lets the move settle to within 0.05 of the
  // target.
  s.Seconds(3);
  EXPECT_NEAR(rig->Object().Position().x, 20, 0.05f);
  EXPECT_NEAR(rig->Object().Position().y, 12, 0.05f);
  // Arriving does not end the move: the rig stays at the target until isMovingToPlayer sends it
  // back.
  EXPECT_TRUE(rig->isPlayingAnim);
  rig->isMovingToPlayer = true;
  // The cap of 600 frames makes a rig that never gets back fail the checks below instead of
  // hanging the run.
  int frames = 0;
  while (rig->isPlayingAnim && frames++ < 600) s.Frame();
  EXPECT_FALSE(rig->isPlayingAnim);
  EXPECT_FALSE(rig->isMovingToPlayer);
  EXPECT_LE((rig->Object().Position().xy() - eng::Vec2{5.5f, 5.5f}).Length(), 0.1f);
}

}  // namespace player_camera_test
}  // namespace game
