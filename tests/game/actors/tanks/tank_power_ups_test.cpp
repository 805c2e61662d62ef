// Power-ups: the speed power-up's time, indicators and events.
#include <gtest/gtest.h>

#include "actor_fixture.h"
#include "game/support/game_art.h"

namespace game {
namespace tank_power_ups_test {

using testing::ActorScene;
using testing::Entity;
using testing::Level;
using testing::Room;
using PowerUp = TankController::PowerUp;

// Grants power-ups to the player's tank in a running scene and reads back its fields, events,
// indicators and pictures. The tests start from one player in an open 12 by 12 room, but the
// entity record test builds its own level because it has to pass the record in. Game time moves
// only through s.Frame and s.Seconds, so a value read straight after a call shows what that call
// did by itself.
std::string OpenRoom() {
  return Level(Room(12, 12), {Entity("Player", 5.5f, 5.5f)});
}

TEST(TankPowerUps, SpeedRaisesTheSpeedsForItsTimeThenEnds) {
  ActorScene s(OpenRoom());
  TankController& tank = *s.Player();
  // Set before the grant, because the grant fills the counter from this time. 0.5 seconds then run
  // out within the 0.6 seconds played below.
  tank.speedPowerUpTime = 0.5f;
  int ended = 0;
  // The comparison adds 1 for SPEED and 0 for any other power-up, so the end of another kind would
  // not be counted.
  tank.OnPowerUpEnd.Subscribe([&](PowerUp p) { ended += p == PowerUp::SPEED; });
  tank.AddPowerUp(PowerUp::SPEED, 1);
  s.Frame();
  EXPECT_FLOAT_EQ(tank.moveSpeed, 10);
  EXPECT_FLOAT_EQ(tank.rotateSpeed, 120);
  s.Seconds(0.6f);
  EXPECT_FALSE(tank.HavePowerUp(PowerUp::SPEED));
  EXPECT_EQ(ended, 1);
  EXPECT_FLOAT_EQ(tank.moveSpeed, 5);
  EXPECT_FLOAT_EQ(tank.rotateSpeed, 100);
}

TEST(TankPowerUps, ADoubleSpeedGrantStillGivesOneSpell) {
  ActorScene s(OpenRoom());
  TankController& tank = *s.Player();
  tank.AddPowerUp(PowerUp::SPEED, 2);
  // The amount does not multiply the time: 2 still gives 60, not 120. No frame has run, so this is
  // the counter exactly as the grant left it.
  EXPECT_FLOAT_EQ(tank.speedPowerUpCounter, 60);
}

TEST(TankPowerUps, UnlimitedSpeedNeverRunsOutButEndsAtDeath) {
  ActorScene s(OpenRoom());
  TankController& tank = *s.Player();
  // A negative time means no limit. The counter is set to 1 and does not count down, so it still
  // reads 1 after five seconds and the power-up stays held.
  tank.speedPowerUpTime = -1;
  tank.AddPowerUp(PowerUp::SPEED, 1);
  EXPECT_FLOAT_EQ(tank.speedPowerUpCounter, 1);
  s.Seconds(5);
  EXPECT_TRUE(tank.HavePowerUp(PowerUp::SPEED));
  EXPECT_FLOAT_EQ(tank.speedPowerUpCounter, 1);
  EXPECT_FLOAT_EQ(tank.moveSpeed, 10);
  tank.Kill();
  // Read with no frame in between: Kill itself must end the power-up.
  EXPECT_FALSE(tank.HavePowerUp(PowerUp::SPEED));
}

TEST(TankPowerUps, IndicatorsShowExactlyTheHeldPowerUps) {
  ActorScene s(OpenRoom());
  TankController& tank = *s.Player();
  std::vector<PowerUp> taken;
  tank.OnPowerUpTake.Subscribe([&](PowerUp p) { taken.push_back(p); });
  tank.AddPowerUp(PowerUp::HEALTH, 1);
  tank.AddPowerUp(PowerUp::BOMBS, 1);
  EXPECT_TRUE(tank.healthPowerUp->ActiveSelf());
  EXPECT_FALSE(tank.speedPowerUp->ActiveSelf());
  EXPECT_FALSE(tank.bulletPowerUp->ActiveSelf());
  EXPECT_TRUE(tank.bombsPowerUp->ActiveSelf());
  EXPECT_EQ(taken, (std::vector<PowerUp>{PowerUp::HEALTH, PowerUp::BOMBS}));
}

TEST(TankPowerUps, TheEntityRecordGrantsItsPowerUpsOnce) {
  ActorScene s(Level(Room(12, 12), {Entity("Player", 5.5f, 5.5f, 0, "True,False,True,False,")}));
  TankController& tank = *s.Player();
  EXPECT_TRUE(tank.HavePowerUp(PowerUp::HEALTH));
  EXPECT_TRUE(tank.HavePowerUp(PowerUp::BULLET));
  // One grant gives five fan shots, so 5 here shows that the record was applied once. GetData then
  // has to write the same text that was read.
  EXPECT_EQ(tank.bulletsLeft, 5);
  EXPECT_EQ(tank.GetData(), "True,False,True,False,");
}

TEST(TankPowerUps, TheSkinTintsBodyIndicatorsAndTracks) {
  ActorScene s(OpenRoom());
  TankController& tank = *s.Player();
  // The player's driver loaded the chosen skin, "Skins/PlayerSkin".
  auto skin = TankSkin::Load(&s.resources, "Skins/PlayerSkin");
  // The skin is dereferenced from here on, so a failed load must stop the test.
  ASSERT_TRUE(skin);
  EXPECT_EQ(tank.skin.baseColor, skin->baseColor);
  EXPECT_EQ(tank.sprite->Get<eng::SpriteRenderer>()->color, skin->baseColor);
  EXPECT_EQ(tank.particles->Object().ActiveSelf(), skin->haveParticles);
  EXPECT_EQ(tank.tail1->Object().ActiveSelf(), skin->haveTail);
  tank.skin.haveTail = true;
  tank.skin.tailColor = {0.2f, 0.3f, 0.4f, 1};
  // LoadSkin carries the edited skin fields over to the scene objects, so it is called after each
  // change below.
  tank.LoadSkin();
  EXPECT_TRUE(tank.tail2->Object().ActiveSelf());
  const eng::Color c = tank.tail1->ColorAt(0);
  EXPECT_NEAR(c.r, 0.2f, 1e-4f);
  EXPECT_NEAR(c.a, 1, 1e-4f);
  // The track fades along its length: opaque in the tail colour at 0, fully transparent at 1.
  EXPECT_NEAR(tank.tail1->ColorAt(1).a, 0, 1e-4f);
  // The paint pattern picks the tank's picture; without one it is the plain tank again.
  auto* sprite = tank.sprite->Get<eng::SpriteRenderer>();
  EXPECT_EQ(sprite->shape, Picture::Tank);
  tank.skin.pattern = "racing";
  tank.LoadSkin();
  EXPECT_EQ(sprite->shape, TankPicture("racing"));
  EXPECT_NE(sprite->shape, Picture::Tank);
  tank.skin.pattern.clear();
  tank.LoadSkin();
  EXPECT_EQ(sprite->shape, Picture::Tank);
}

}  // namespace tank_power_ups_test
}  // namespace game
