// Death, the absorbed death, respawn, invulnerability and the movement effects.
#include <gtest/gtest.h>

#include "actor_fixture.h"
#include "engine/physics/circle_collider.h"
#include "engine/render/trail_renderer.h"

namespace game {
namespace tank_death_test {

using testing::ActorScene;
using testing::Entity;
using testing::Level;
using testing::Room;
using PowerUp = TankController::PowerUp;

std::string OpenRoom() {
  return Level(Room(16, 12), {Entity("Player", 3.5f, 5.5f), Entity("Enemy", 10.5f, 5.5f)});
}

// Counts a tank's events from the call of Watch on. The subscriptions keep a pointer to this
// object, so it must stay in place once it watches a tank.
struct Counts {
  int dead = 0, respawn = 0, ended = 0;
  void Watch(TankController& t) {
    t.OnDead.Subscribe([this] { ++dead; });
    t.OnRespawn.Subscribe([this] { ++respawn; });
    t.OnPowerUpEnd.Subscribe([this](PowerUp) { ++ended; });
  }
};

TEST(TankDeath, AKillWhileHoldingHealthIsAbsorbed) {
  ActorScene s(OpenRoom());
  TankController& tank = *s.Enemy();
  Counts c;
  c.Watch(tank);
  tank.AddPowerUp(PowerUp::HEALTH, 1);
  tank.Kill();
  EXPECT_TRUE(tank.isAlive);
  EXPECT_FALSE(tank.HavePowerUp(PowerUp::HEALTH));
  EXPECT_EQ(c.dead, 0);
  EXPECT_EQ(c.ended, 1) << "HEALTH ends with an event";
  EXPECT_TRUE(tank.Collider()->Enabled());
  EXPECT_EQ(s.ActiveCopies("DeadParticles"), 1) << "the burst in the power-up colour";
  // HEALTH was used up by the first kill, so this one goes through.
  tank.Kill();
  EXPECT_FALSE(tank.isAlive);
  EXPECT_EQ(c.dead, 1);
}

TEST(TankDeath, ADeathClearsEveryPowerUpWithoutEndEvents) {
  ActorScene s(OpenRoom());
  TankController& tank = *s.Enemy();
  Counts c;
  c.Watch(tank);
  // HEALTH is left out because it would absorb the kill. These three each keep a count of their
  // own, and the death has to clear those along with the flags.
  tank.AddPowerUp(PowerUp::SPEED, 1);
  tank.AddPowerUp(PowerUp::BULLET, 1);
  tank.AddPowerUp(PowerUp::BOMBS, 1);
  tank.Kill();
  EXPECT_FALSE(tank.isAlive);
  EXPECT_EQ(c.dead, 1);
  // Unlike the absorbed kill, which ends HEALTH with an event, a real death drops the power-ups
  // without one.
  EXPECT_EQ(c.ended, 0);
  for (int p = 0; p < TankController::kPowerUpCount; ++p)
    EXPECT_FALSE(tank.HavePowerUp(static_cast<PowerUp>(p)));
  EXPECT_EQ(tank.bulletsLeft, 0);
  EXPECT_EQ(tank.bombsLeft, 0);
  EXPECT_EQ(tank.speedPowerUpCounter, 0);
  EXPECT_FALSE(tank.sprite->ActiveSelf());
  EXPECT_FALSE(tank.bombsPowerUp->ActiveSelf());
  EXPECT_FALSE(tank.Collider()->Enabled());
}

TEST(TankDeath, KillingADeadOrInvulnerableTankDoesNothing) {
  ActorScene s(OpenRoom());
  TankController& tank = *s.Enemy();
  Counts c;
  c.Watch(tank);
  tank.GiveInvulnerability();
  tank.Kill();
  EXPECT_TRUE(tank.isAlive);
  // With the flag cleared, the next kill counts and the one after it meets a dead tank, so three
  // calls give one death.
  tank.mp_isInvulnerable = false;
  tank.Kill();
  tank.Kill();
  EXPECT_EQ(c.dead, 1);
}

TEST(TankDeath, TheInvulnerabilityRunsOut) {
  ActorScene s(OpenRoom());
  TankController& tank = *s.Enemy();
  tank.invulnerabilityDuration = 0.3f;
  tank.GiveInvulnerability();
  // The checks fall at 0.2 and 0.4 seconds, 0.1 to either side of the 0.3 set above.
  s.Seconds(0.2f);
  EXPECT_TRUE(tank.mp_isInvulnerable.Value());
  s.Seconds(0.2f);
  EXPECT_FALSE(tank.mp_isInvulnerable.Value());
}

TEST(TankDeath, RespawnShowsTheTankAgainWhereItStands) {
  ActorScene s(OpenRoom());
  TankController& tank = *s.Enemy();
  tank.Kill();
  // Watching starts after the kill, so only what Respawn raises is counted; more than one event is
  // accepted.
  Counts c;
  c.Watch(tank);
  tank.Respawn();
  EXPECT_TRUE(tank.isAlive);
  EXPECT_TRUE(tank.sprite->ActiveSelf());
  EXPECT_TRUE(tank.Collider()->Enabled());
  EXPECT_GE(c.respawn, 1);
  // Respawn does not move the tank: it is still at the x where the level put it.
  EXPECT_NEAR(tank.Object().Position().x, 10.5f, 1e-3f);
}

TEST(TankDeath, AJumpClearsTheTracksAtTheNextSample) {
  ActorScene s(OpenRoom());
  TankController& tank = *s.Enemy();
  tank.skin.haveTail = true;
  // Setting haveTail alone is not enough; LoadSkin applies the changed skin to the tank.
  tank.LoadSkin();
  tank.body->SetVelocity({0, 2});
  s.Seconds(0.5f);
  tank.body->SetVelocity({0, 0});
  // Without a track of at least two points the checks after the jump would pass for nothing.
  ASSERT_GT(tank.tail1->PointCount(), 1);
  // Half a second at 2 units a second brought the tank to about y = 6.5, so this is a jump of some
  // 3.6 units in no time.
  ActorScene::Place(tank, {12.5f, 9.5f});
  s.Seconds(0.12f);
  // One point is allowed, as a new track may already have begun at the new place.
  EXPECT_LE(tank.tail1->PointCount(), 1);
  EXPECT_LE(tank.tail2->PointCount(), 1);
}

TEST(TankDeath, DustShowsOnlyWhileTheTankMoves) {
  ActorScene s(OpenRoom());
  TankController& tank = *s.Enemy();
  // The object must be switched on, so that the missing dust below comes from standing still and
  // not from a hidden effect.
  ASSERT_TRUE(tank.particles->Object().ActiveSelf());
  s.Seconds(0.2f);
  EXPECT_FALSE(tank.particles->IsPlaying());
  tank.body->SetVelocity({0, 4});
  s.Seconds(0.2f);
  EXPECT_TRUE(tank.particles->IsPlaying());
  tank.body->SetVelocity({0, 0});
  s.Seconds(0.2f);
  EXPECT_FALSE(tank.particles->IsPlaying());
}

}  // namespace tank_death_test
}  // namespace game
