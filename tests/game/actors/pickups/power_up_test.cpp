// Power-ups over a real headless level: what a player's tank takes, what it refuses, and what
// it adds.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/actors/key.h"
#include "game/actors/power_up.h"
#include "pickups_fixture.h"

namespace game::pickups_test {
namespace power_up {

using Kind = TankController::PowerUp;

// A room with the player at (2.5, 2.5) and one power-up record at (6.5, 2.5).
std::string PowerUpRoom(const std::string& record) {
  // The record becomes the entity's data text: a kind and a multiplier, so "BULLET,2" is a bullet
  // power-up worth two magazines.
  return Level(Room(10, 5),
               {Entity("Player", 2.5f, 2.5f), Entity("PowerUp", 6.5f, 2.5f, 0, record.c_str())});
}

struct TakeCase {
  const char* record;
  Kind held;  // what the tank holds before it drives over
  // False means the power-up must still lie in the level after the tank has driven onto it.
  bool taken;
  int bulletsAdded;  // in magazines of powerUpBulletMagazine
  int bombsAdded;    // in portions of powerUpBombsCount
};

class PowerUpTake : public ::testing::TestWithParam<TakeCase> {};

// The tank first gets the held kind directly, then is put on the pickup. Whether the pickup
// disappears tells if it was taken, and the change in ammunition tells how much it gave.
TEST_P(PowerUpTake, HeldHealthAndSpeedAreRefusedAndCountedKindsAlwaysAdd) {
  const TakeCase& c = GetParam();
  ActorScene s(PowerUpRoom(c.record));
  TankController& tank = *s.Player();
  tank.AddPowerUp(c.held, 1);
  // Read after the held kind is added, since holding BULLET or BOMBS may itself change these
  // counts. The differences below then belong to the pickup alone.
  const int bullets = tank.bulletsLeft, bombs = tank.bombsLeft;
  ASSERT_EQ(s.scene->FindAll<PowerUp>().size(), 1u);
  ActorScene::Place(tank, {6.5f, 2.5f});
  s.Frame(3);
  EXPECT_EQ(s.scene->FindAll<PowerUp>().empty(), c.taken);
  // The expected amount is scaled by the tank's own magazine size, so "BULLET,3" must add three
  // times powerUpBulletMagazine whatever that size is. A refused pickup must add exactly 0.
  EXPECT_EQ(tank.bulletsLeft - bullets, c.bulletsAdded * tank.powerUpBulletMagazine);
  EXPECT_EQ(tank.bombsLeft - bombs, c.bombsAdded * tank.powerUpBombsCount);
}

// The first two rows hold the same kind as the pickup and are refused. The third shows that
// holding SPEED does not block HEALTH, and the fourth that holding BULLET does not block more
// bullets.
INSTANTIATE_TEST_SUITE_P(Cases, PowerUpTake,
                         ::testing::Values(TakeCase{"HEALTH,1", Kind::HEALTH, false, 0, 0},
                                           TakeCase{"SPEED,1", Kind::SPEED, false, 0, 0},
                                           TakeCase{"HEALTH,1", Kind::SPEED, true, 0, 0},
                                           TakeCase{"BULLET,2", Kind::BULLET, true, 2, 0},
                                           TakeCase{"BULLET,3", Kind::HEALTH, true, 3, 0},
                                           TakeCase{"BOMBS,1", Kind::BOMBS, true, 0, 1}));

TEST(PowerUp, ARefusedPickupStaysAndIsTakenOnceTheKindIsGone) {
  ActorScene s(PowerUpRoom("HEALTH,1"));
  TankController& tank = *s.Player();
  // With the kind already held, the first visit has to be refused, which is the state the rest of
  // the test starts from.
  tank.AddPowerUp(Kind::HEALTH, 1);
  ActorScene::Place(tank, {6.5f, 2.5f});
  s.Frame(3);
  ASSERT_EQ(s.scene->FindAll<PowerUp>().size(), 1u);
  // The extra life absorbs a death; driving out and back in takes the power-up.
  tank.Kill();
  // If the life were still held, the second visit would be refused as well and the last checks
  // would fail for the wrong reason.
  ASSERT_FALSE(tank.HavePowerUp(Kind::HEALTH));
  ActorScene::Place(tank, {2.5f, 2.5f});
  s.Frame(3);
  ActorScene::Place(tank, {6.5f, 2.5f});
  s.Frame(3);
  EXPECT_TRUE(s.scene->FindAll<PowerUp>().empty());
  EXPECT_TRUE(tank.HavePowerUp(Kind::HEALTH));
}

TEST(PowerUp, OnlyThePictureOfItsKindShows) {
  ActorScene s(PowerUpRoom("BOMBS,1"));
  PowerUp& p = *s.scene->Find<PowerUp>();
  // An assertion rather than an expectation, because the lines below dereference all four
  // pictures.
  ASSERT_TRUE(p.healthSprite && p.speedSprite && p.bulletSprite && p.bombsSprite);
  EXPECT_FALSE(p.healthSprite->ActiveSelf());
  EXPECT_FALSE(p.speedSprite->ActiveSelf());
  EXPECT_FALSE(p.bulletSprite->ActiveSelf());
  EXPECT_TRUE(p.bombsSprite->ActiveSelf());
}

TEST(PowerUp, AnEnemyTankTakesNothing) {
  ActorScene s(Level(Room(10, 5), {Entity("Player", 2.5f, 2.5f), Entity("Enemy", 8.5f, 3.5f),
                                   Entity("PowerUp", 6.5f, 2.5f, 0, "BOMBS,1")}));
  // The enemy's default data has all four power-up flags False, so holding BOMBS afterwards could
  // only come from the pickup.
  TankController& enemy = *s.Enemy();
  ActorScene::Place(enemy, {6.5f, 2.5f});
  s.Frame(3);
  EXPECT_EQ(s.scene->FindAll<PowerUp>().size(), 1u);
  EXPECT_FALSE(enemy.HavePowerUp(Kind::BOMBS));
}

TEST(PowerUp, ASyncNamingNoKindIsRefusedWithALogLineAndChangesNothing) {
  ActorScene s(
      Level(Room(10, 5), {Entity("Player", 2.5f, 2.5f), Entity("PowerUp", 6.5f, 2.5f, 0, "BOMBS,2"),
                          Entity("Key", 4.5f, 3.5f, 0, "Blue")}));
  PowerUp& p = *s.scene->Find<PowerUp>();
  Key& k = *s.scene->Find<Key>();
  eng::LogCapture log;
  // The values lie below the range, just past the last power-up kind, and far beyond it (1 << 30
  // is 1073741824).
  for (int bad : {-1, 4, 1 << 30}) {
    // Position and multiplier differ from the current (6.5, 2.5) and 2, so a sync that applied
    // some fields before refusing the kind would be noticed below.
    p.SyncOnClients({1, 1, 0}, bad, 3);
    // The key is sent 5 in place of 4, so its three bad values are -1, 5 and 1 << 30.
    k.SyncOnClients({1, 1, 0}, bad == 4 ? 5 : bad);
  }
  // Three bad values sent to two objects make six refusals, each logging one error.
  EXPECT_EQ(log.ErrorCount(), 6);
  EXPECT_EQ(p.powerUp, Kind::BOMBS);
  EXPECT_EQ(p.multiplier, 2);
  EXPECT_EQ(p.Object().Position().xy(), (eng::Vec2{6.5f, 2.5f}));
  EXPECT_TRUE(p.bombsSprite->ActiveSelf());
  EXPECT_EQ(k.keyType, Gate::KeyType::Blue);
  EXPECT_EQ(k.Object().Position().xy(), (eng::Vec2{4.5f, 3.5f}));
  // A good one applies.
  p.SyncOnClients({3, 3, 0}, static_cast<int>(Kind::SPEED), 1);
  // The same object still accepts a valid sync after the refusals, and its picture changes along
  // with its kind.
  EXPECT_EQ(p.powerUp, Kind::SPEED);
  EXPECT_TRUE(p.speedSprite->ActiveSelf());
  EXPECT_FALSE(p.bombsSprite->ActiveSelf());
}

}  // namespace power_up
}  // namespace game::pickups_test
