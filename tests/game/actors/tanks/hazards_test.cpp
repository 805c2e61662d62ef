// Lava, spikes, barrels and explosions.
#include <gtest/gtest.h>

#include "actor_fixture.h"
#include "game/actors/explode.h"
#include "game/actors/explode_barrel.h"

namespace game {
namespace hazards_test {

using testing::ActorScene;
using testing::Entity;
using testing::Level;
using testing::Room;

// A 2x2 pool of lava at cells (6..7, 2..3) in an open room.
std::string LavaRoom() {
  return Level({"WWWWWWWWWWWW", "WEEEEEEEEEEW", "WEEEEELLEEEW", "WEEEEELLEEEW", "WEEEEEEEEEEW",
                "WWWWWWWWWWWW"},
               {Entity("Enemy", 2.5f, 2.5f)});
}

// Seconds until the tank dies, at most `limit`.
float TimeToDeath(ActorScene& s, TankController& t, float limit) {
  // Time is counted in whole frames, and death is only noticed after the frame in which it
  // happened. A tank already dead gives 0, and one that outlives the limit gives about the limit,
  // so callers check isAlive as well where the difference matters.
  int frames = 0;
  while (t.isAlive && frames * ActorScene::kFrame < limit) {
    s.Frame();
    ++frames;
  }
  return static_cast<float>(frames) * ActorScene::kFrame;
}

TEST(Lava, ATankFreshInLavaHasOneSecondOfGrace) {
  ActorScene s(LavaRoom());
  TankController& tank = *s.Enemy();
  s.Seconds(1.2f);                        // out of lava for longer than the grace
  ActorScene::Place(tank, {7.0f, 3.0f});  // over all four cells at once
  const float t = TimeToDeath(s, tank, 3);
  EXPECT_FALSE(tank.isAlive);
  // Touching four lava cells together must not run the countdown four times as fast: it is still
  // one second.
  EXPECT_NEAR(t, 1.0f, 0.06f);
}

TEST(Lava, LeavingAfterSixTenthsAndComingBackLeavesFourTenths) {
  ActorScene s(LavaRoom());
  TankController& tank = *s.Enemy();
  s.Seconds(1.2f);
  ActorScene::Place(tank, {6.5f, 2.5f});
  // Spends 0.6 of the one second of grace, so the tank must still be alive here.
  s.Seconds(0.6f);
  EXPECT_TRUE(tank.isAlive);
  ActorScene::Place(tank, {2.5f, 2.5f});
  // The teleport shows in isInLava only once frames have run. Two are enough, and so short a stay
  // outside gives back next to nothing: 1.0 - 0.6 leaves the 0.4 expected below.
  s.Frame(2);
  EXPECT_FALSE(tank.isInLava);
  ActorScene::Place(tank, {6.5f, 2.5f});
  const float t = TimeToDeath(s, tank, 3);
  EXPECT_FALSE(tank.isAlive);
  EXPECT_NEAR(t, 0.4f, 0.06f);
}

TEST(Lava, ATankWithAnExtraLifeSurvivesOneCountdown) {
  ActorScene s(LavaRoom());
  TankController& tank = *s.Enemy();
  tank.AddPowerUp(TankController::PowerUp::HEALTH, 1);
  s.Seconds(1.2f);
  ActorScene::Place(tank, {6.5f, 2.5f});
  // Past the end of the first countdown but well short of a second one: the extra life must be
  // spent and the tank still alive.
  s.Seconds(1.1f);
  EXPECT_TRUE(tank.isAlive);
  EXPECT_FALSE(tank.HavePowerUp(TankController::PowerUp::HEALTH));
  const float t = TimeToDeath(s, tank, 3);
  EXPECT_NEAR(t, 1.0f, 0.1f) << "the countdown started over";
}

TEST(Spikes, KillATankOnTouch) {
  ActorScene s(Level({"WWWWWWWW", "WEEEEEEW", "WEEEsEEW", "WEEEEEEW", "WWWWWWWW"},
                     {Entity("Enemy", 2.5f, 2.5f)}));
  TankController& tank = *s.Enemy();
  // The spike cell begins at x = 4, so at 3 units a second the tank's centre would reach it in
  // half a second.
  tank.body->SetVelocity({3, 0});
  s.Seconds(1.0f);
  EXPECT_FALSE(tank.isAlive);
}

std::string BarrelRoom() {
  return Level(
      {"WWWWWWWWWWWW", "WEEEEEEEEEEW", "WEEEEBEEEEEW", "WEEEEEEEEEEW", "WWWWWWWWWWWW"},
      {Entity("Player", 1.5f, 3.5f), Entity("Enemy", 6.6f, 1.5f), Entity("Enemy", 10.5f, 3.5f)});
}

TEST(Barrel, ABulletBlowsItUpKillingTanksNearby) {
  ActorScene s(BarrelRoom());
  ASSERT_EQ(s.scene->FindAll<ExplodeBarrel>().size(), 1u);
  // Three units to the barrel's centre at speed 8 take under 0.4 seconds, within the 0.6 run
  // below.
  Bullet* b = s.Fire(*s.Player(), {2.5f, 2.5f}, {8, 0});
  s.Seconds(0.6f);
  EXPECT_FALSE(b->Object().ActiveSelf());
  EXPECT_TRUE(s.scene->FindAll<ExplodeBarrel>().empty()) << "the barrel is gone";
  s.Frame(2);
  EXPECT_FALSE(s.Enemy(0)->isAlive) << "next to the barrel";
  EXPECT_TRUE(s.Enemy(1)->isAlive) << "far away";
  EXPECT_TRUE(s.Player()->isAlive);
}

TEST(Explosion, SparesItsCreatorAndKillsOthersWhileItLasts) {
  ActorScene s(Level(Room(14, 8), {Entity("Player", 5.5f, 3.5f), Entity("Enemy", 6.5f, 3.5f),
                                   Entity("Enemy", 11.5f, 3.5f)}));
  // Player and first enemy both stand 0.5 from the centre, so only being named as creator can
  // spare the player.
  s.game->MakeExplosion({6.0f, 3.5f}, &s.Player()->Object());
  s.Frame(3);
  EXPECT_TRUE(s.Player()->isAlive);
  EXPECT_FALSE(s.Enemy(0)->isAlive);
  EXPECT_TRUE(s.Enemy(1)->isAlive);
  // After its killing time a tank may drive through the fading cloud.
  s.Seconds(1.1f);
  TankController& late = *s.Enemy(1);
  // 1.5 from the centre, about as close as the enemy killed beside the barrel in the test above.
  ActorScene::Place(late, {6.0f, 5.0f});
  s.Frame(3);
  EXPECT_TRUE(late.isAlive);
}

TEST(Explosion, GoesBackToItsPoolWhenItsParticlesAreDone) {
  ActorScene s(Level(Room(10, 8), {Entity("Player", 2.5f, 2.5f)}));
  s.game->MakeExplosion({6.0f, 4.0f}, nullptr);
  s.Frame();
  // Seeing the copy active first shows that the later zero means it went back, not that it never
  // appeared.
  EXPECT_EQ(s.ActiveCopies("Explode"), 1);
  s.Seconds(3.0f);
  EXPECT_EQ(s.ActiveCopies("Explode"), 0);
}

}  // namespace hazards_test
}  // namespace game
