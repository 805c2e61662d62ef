// Shooting: the shot timer, the bullet fan, bombs, and where bullets leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "actor_fixture.h"
#include "engine/physics/body.h"

namespace game {
namespace tank_shooting_test {

using testing::ActorScene;
using testing::Entity;
using testing::Level;
using testing::Room;
using PowerUp = TankController::PowerUp;

// Fires the player's tank in an open 20 by 20 room and checks the bullets that appear in the scene
// against the tank's counters. Each test grants what it needs, shoots, and lets time pass with
// s.Seconds where the shot delay matters. The tests that read s.game build the scene without
// Needs::LevelOnly.
std::string OpenRoom() {
  return Level(Room(20, 20), {Entity("Player", 10.5f, 10.5f)});
}

// Turns a velocity into degrees, counted anticlockwise from the x axis, in the range -180 to 180.
// The factor is 180 divided by pi: (0, 4) gives 90 and (8, 0) gives 0.
float HeadingFromX(eng::Vec2 v) {
  return std::atan2(v.y, v.x) * 57.29578f;
}

TEST(TankShooting, ASecondShotWithinTheDelayDoesNothingAndSpendsNothing) {
  ActorScene s(OpenRoom(), ActorScene::Needs::LevelOnly);
  TankController& tank = *s.Player();
  tank.AddPowerUp(PowerUp::BULLET, 1);
  tank.AddPowerUp(PowerUp::BOMBS, 1);
  tank.Shoot();
  // One shot makes three bullets but costs one fan shot (5 to 4) and one bomb (2 to 1).
  EXPECT_EQ(s.Bullets().size(), 3u);
  EXPECT_EQ(tank.bulletsLeft, 4);
  EXPECT_EQ(tank.bombsLeft, 1);
  s.Seconds(0.5f);
  tank.Shoot();
  EXPECT_EQ(tank.bulletsLeft, 4);
  EXPECT_EQ(tank.bombsLeft, 1);
  // 0.5 and 0.6 seconds make 1.1 since the first shot. The refused shot in between must not have
  // started the delay again, or this one would be refused too.
  s.Seconds(0.6f);
  tank.Shoot();
  EXPECT_EQ(tank.bulletsLeft, 3) << "the delay has passed";
}

TEST(TankShooting, TheFanLeavesAt67_82_97DegreesFromTheXAxis) {
  ActorScene s(OpenRoom(), ActorScene::Needs::LevelOnly);
  TankController& tank = *s.Player();
  tank.AddPowerUp(PowerUp::BULLET, 1);
  tank.Shoot();
  std::vector<float> headings;
  for (Bullet* b : s.Bullets()) {
    headings.push_back(HeadingFromX(b->body->Velocity()));
    EXPECT_NEAR(b->body->Velocity().Length(), 8.0f, 1e-3f);
    // 1.1 units ahead of the tank's centre along its own direction.
    const eng::Vec2 off = b->Object().Position().xy() - tank.Object().Position().xy();
    EXPECT_NEAR(off.Length(), 1.1f, 1e-3f);
  }
  // Sorted so that the check does not depend on the order in which the fan is made. The headings
  // lie 15 degrees apart, with the middle one at 82.5 and not at 90, where a single shot goes.
  std::sort(headings.begin(), headings.end());
  ASSERT_EQ(headings.size(), 3u);
  EXPECT_NEAR(headings[0], 67.5f, 1e-3f);
  EXPECT_NEAR(headings[1], 82.5f, 1e-3f);
  EXPECT_NEAR(headings[2], 97.5f, 1e-3f);
}

TEST(TankShooting, TheLastFanShotEndsTheBulletPowerUp) {
  ActorScene s(OpenRoom());
  TankController& tank = *s.Player();
  std::vector<PowerUp> ended;
  tank.OnPowerUpEnd.Subscribe([&](PowerUp p) { ended.push_back(p); });
  tank.AddPowerUp(PowerUp::BULLET, 1);
  // Jumps straight to the last fan shot instead of firing four and waiting out the delay each
  // time.
  tank.bulletsLeft = 1;
  tank.Shoot();
  EXPECT_EQ(s.Bullets().size(), 3u);
  EXPECT_FALSE(tank.HavePowerUp(PowerUp::BULLET));
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], PowerUp::BULLET);
  EXPECT_EQ(s.game->isPaused, false);
  s.Seconds(1.1f);
  // Bullets of the fan may still be in the scene, so the new shot is measured as a difference.
  const auto before = s.Bullets().size();
  tank.Shoot();
  EXPECT_EQ(s.Bullets().size(), before + 1) << "a single bullet again";
}

TEST(TankShooting, TwoBombGrantsOrOneDoubleGrantGiveFourBombs) {
  ActorScene s(OpenRoom(), ActorScene::Needs::LevelOnly);
  TankController& tank = *s.Player();
  tank.AddPowerUp(PowerUp::BOMBS, 1);
  tank.AddPowerUp(PowerUp::BOMBS, 1);
  EXPECT_EQ(tank.bombsLeft, 4);
  // Starts the second half from nothing, so that 4 can only come from the double grant: 2 times 2,
  // where the first half had 2 plus 2.
  tank.bombsLeft = 0;
  tank.AddPowerUp(PowerUp::BOMBS, 2);
  EXPECT_EQ(tank.bombsLeft, 4);
}

TEST(TankShooting, BombShotsExplodeUntilTheBombsRunOut) {
  ActorScene s(OpenRoom(), ActorScene::Needs::LevelOnly);
  TankController& tank = *s.Player();
  tank.AddPowerUp(PowerUp::BOMBS, 1);  // two bombs
  std::vector<bool> bombs;
  for (int i = 0; i < 3; ++i) {
    tank.Shoot();
    Bullet* b = s.Bullets().back();
    bombs.push_back(b->isExplode.Value());
    // The bullet just read is switched off before time passes, so it does not fly on and hit
    // something while the delay runs.
    b->Object().SetActive(false);
    // Longer than the shot delay, so each turn of the loop really fires. Two bombs for three shots
    // leave the last bullet plain.
    s.Seconds(1.05f);
  }
  // A single-player shot takes its bomb before the count drops.
  EXPECT_EQ(bombs, (std::vector<bool>{true, true, false}));
  EXPECT_FALSE(tank.HavePowerUp(PowerUp::BOMBS));
}

TEST(TankShooting, ABulletTakesAQuarterOfTheTanksVelocity) {
  ActorScene s(OpenRoom(), ActorScene::Needs::LevelOnly);
  TankController& tank = *s.Player();
  tank.body->SetVelocity({0, 4});
  tank.Shoot();
  ASSERT_EQ(s.Bullets().size(), 1u);
  const eng::Vec2 v = s.Bullets()[0]->body->Velocity();
  EXPECT_NEAR(v.x, 0, 1e-4f);
  // The bullet's own speed of 8 along y plus a quarter of the tank's 4.
  EXPECT_NEAR(v.y, 8 + 1, 1e-4f);
}

TEST(TankShooting, NoShotsWhilePausedOrDeadOrAfterTheEnd) {
  ActorScene s(OpenRoom());
  TankController& tank = *s.Player();
  // Each state is set by itself and the game flags are cleared again, so each one has to refuse
  // the shot without help from the others.
  s.game->isGameEnd = true;
  tank.Shoot();
  s.game->isGameEnd = false;
  s.game->isPaused = true;
  tank.Shoot();
  s.game->isPaused = false;
  tank.isAlive = false;
  tank.Shoot();
  EXPECT_TRUE(s.Bullets().empty());
  EXPECT_LE(tank.shootTimer, 0) << "a refused shot does not start the delay";
}

}  // namespace tank_shooting_test
}  // namespace game
