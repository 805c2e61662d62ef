// Bullets: ricochets, their end with or without a hit effect, who they harm and what they score.
// Flights between walls need the level alone; who is harmed in which mode needs the game.
#include <gtest/gtest.h>

#include "actor_fixture.h"
#include "engine/physics/body.h"

namespace game {
namespace bullet_test {

using testing::ActorScene;
using testing::Entity;
using testing::Level;
using testing::Room;
using Mode = GameData::GameMode;

// A corridor between two ricochet walls (cells 1 and 9 of row 1), and a closed room above for
// the shooter, out of the bullet's sight.
std::string Corridor() {
  return Level(
      {"WWWWWWWWWWW", "WREEEEEEERW", "WWWWWWWWWWW", "WEEEEEEEEEW", "WEEEEEEEEEW", "WWWWWWWWWWW"},
      {Entity("Enemy", 5.5f, 3.5f)});
}

TEST(Bullet, BouncesFourTimesBetweenRicochetWallsAndEndsAtTheFifthTouch) {
  ActorScene s(Corridor(), ActorScene::Needs::LevelOnly);
  TankController& shooter = *s.Enemy();
  Bullet* b = s.Fire(shooter, {5.5f, 1.5f}, {8, 0});
  ASSERT_NE(b, nullptr);
  int lastCount = 0;
  int frames = 0;
  while (b->Object().ActiveSelf() && frames < 60 * 8) {
    lastCount = b->ricochetCounter;
    s.Frame();
    ++frames;
    if (b->Object().ActiveSelf()) {
      // The reflection keeps the speed and the flight stays horizontal.
      EXPECT_NEAR(b->body->Velocity().Length(), 8, 1e-2f);
      EXPECT_NEAR(b->Object().Position().y, 1.5f, 1e-2f);
    }
  }
  EXPECT_FALSE(b->Object().ActiveSelf()) << "the bullet ended";
  EXPECT_EQ(lastCount, 4);
  EXPECT_EQ(s.ActiveCopies("BulletHit"), 1) << "with the hit effect";
  EXPECT_TRUE(shooter.isAlive);
}

TEST(Bullet, TouchingItsOwnTankBeforeARicochetEndsItHarmlessly) {
  ActorScene s(Level(Room(12, 8), {Entity("Enemy", 5.5f, 3.5f)}), ActorScene::Needs::LevelOnly);
  TankController& tank = *s.Enemy();
  // Flying straight back into its own tank.
  Bullet* b = s.Fire(tank, {5.5f, 5.5f}, {0, -8});
  // The hit effect lives only as long as its sparks (a random share of a second): it is looked
  // for on the frame the bullet ends.
  for (int frame = 0; frame < 30 && b->Object().ActiveSelf(); ++frame) s.Seconds(1 / 60.f);
  EXPECT_FALSE(b->Object().ActiveSelf());
  EXPECT_EQ(s.ActiveCopies("BulletHit"), 1);
  s.Seconds(0.5f);
  EXPECT_TRUE(tank.isAlive);
}

struct OwnTankCase {
  Mode mode;
  bool dies;
  bool effect;
};

class OwnTankAfterARicochet : public ::testing::TestWithParam<OwnTankCase> {};

TEST_P(OwnTankAfterARicochet, HarmsItsOwnTankUnlessCooperative) {
  const OwnTankCase c = GetParam();
  // A ricochet wall right of the tank sends the bullet back into it.
  ActorScene s(Level({"WWWWWWWWWW", "WEEEEEEERW", "WEEEEEEERW", "WEEEEEEERW", "WWWWWWWWWW"},
                     {Entity("Player", 3.5f, 2.5f)}),
               c.mode);
  TankController& tank = *s.Player();
  Bullet* b = s.Fire(tank, {4.6f, 2.5f}, {8, 0});
  s.Seconds(1.5f);
  EXPECT_FALSE(b->Object().ActiveSelf());
  EXPECT_EQ(b->ricochetCounter, 1);
  EXPECT_EQ(!tank.isAlive, c.dies);
  EXPECT_EQ(s.ActiveCopies("BulletHit") > 0, c.effect);
}

INSTANTIATE_TEST_SUITE_P(Modes, OwnTankAfterARicochet,
                         ::testing::Values(OwnTankCase{Mode::SINGLE, true, false},
                                           OwnTankCase{Mode::DEATHMATCH, true, false},
                                           OwnTankCase{Mode::COOPERATIVE, false, false}));

struct FriendlyFireCase {
  const char* shooter;
  const char* victim;
  Mode mode;
  bool dies;
};

class FriendlyFire : public ::testing::TestWithParam<FriendlyFireCase> {};

TEST_P(FriendlyFire, OnlyCooperativePlayersSpareEachOther) {
  const FriendlyFireCase c = GetParam();
  ActorScene s(Level(Room(14, 6), {Entity(c.shooter, 2.5f, 2.5f), Entity(c.victim, 9.5f, 2.5f)}),
               c.mode);
  auto shooters = s.Tanks(c.shooter);
  auto victims = s.Tanks(c.victim);
  TankController& shooter = *shooters.front();
  TankController& victim = *victims.back();
  ASSERT_NE(&shooter, &victim);
  Bullet* b = s.Fire(shooter, {3.6f, 2.5f}, {8, 0});
  s.Seconds(1.2f);
  EXPECT_FALSE(b->Object().ActiveSelf());
  EXPECT_EQ(!victim.isAlive, c.dies);
  EXPECT_TRUE(shooter.isAlive);
  // A friendly player is spared silently: no hit effect either.
  EXPECT_EQ(s.ActiveCopies("BulletHit"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, FriendlyFire,
    ::testing::Values(FriendlyFireCase{"Player", "Player", Mode::COOPERATIVE, false},
                      FriendlyFireCase{"Player", "Player", Mode::DEATHMATCH, true},
                      FriendlyFireCase{"Enemy", "Player", Mode::COOPERATIVE, true},
                      FriendlyFireCase{"Enemy", "Enemy", Mode::COOPERATIVE, true},
                      FriendlyFireCase{"Enemy", "Enemy", Mode::SINGLE, true},
                      FriendlyFireCase{"Player", "Enemy", Mode::SINGLE, true}));

TEST(Bullet, AfterTheGameHasEndedBulletsVanishWithoutHarmOrEffect) {
  ActorScene s(Level(Room(14, 6), {Entity("Player", 2.5f, 2.5f), Entity("Enemy", 9.5f, 2.5f)}));
  s.game->isGameEnd = true;
  Bullet* b = s.Fire(*s.Player(), {3.6f, 2.5f}, {8, 0});
  s.Seconds(1.2f);
  EXPECT_FALSE(b->Object().ActiveSelf());
  EXPECT_TRUE(s.Enemy()->isAlive);
  EXPECT_EQ(s.ActiveCopies("BulletHit"), 0);
}

TEST(Bullet, ABombRicochetsLikeAnyBulletAndExplodesAtItsFirstOtherContact) {
  ActorScene s(Level({"WWWWWWWWWW", "WEEEEEEERW", "WEEEEEEERW", "WEEEEEEERW", "WWWWWWWWWW"},
                     {Entity("Player", 1.5f, 1.5f)}));
  Bullet* b = s.Fire(*s.Player(), {5.5f, 2.5f}, {8, 0});
  b->isExplode = true;
  s.Seconds(0.4f);
  EXPECT_TRUE(b->Object().ActiveSelf());
  EXPECT_EQ(b->ricochetCounter, 1);
  s.Seconds(1.0f);
  EXPECT_FALSE(b->Object().ActiveSelf());
  EXPECT_EQ(s.ActiveCopies("Explode"), 1);
  EXPECT_EQ(s.ActiveCopies("BulletHit"), 0) << "the explosion is the effect";
}

TEST(Bullet, ABulletHittingAnotherEndsBothWithHitEffects) {
  ActorScene s(Level(Room(16, 6), {Entity("Enemy", 1.5f, 4.5f)}), ActorScene::Needs::LevelOnly);
  TankController& t = *s.Enemy();
  Bullet* a = s.Fire(t, {4.5f, 2.5f}, {8, 0});
  Bullet* b = s.Fire(t, {9.5f, 2.5f}, {0, 0});
  s.Seconds(0.8f);
  EXPECT_FALSE(a->Object().ActiveSelf());
  EXPECT_FALSE(b->Object().ActiveSelf());
  EXPECT_EQ(s.ActiveCopies("BulletHit"), 2);
}

}  // namespace bullet_test
}  // namespace game
