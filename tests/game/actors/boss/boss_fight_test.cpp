// The boss in the fight: single explosive shots while armoured, three-shot volleys once exposed,
// the least time between volleys, aiming before it fires, and its speed by the player's distance.
#include <gtest/gtest.h>

#include "boss_fixture.h"

namespace game::boss_test {
namespace fight {

TEST(BossShots, AnArmouredBossFiresOneExplosiveShotOneUnitAhead) {
  BossArena a;
  a.StartFight();
  a.boss->shootTimer = a.boss->shootRate + 0.01f;
  ShotLog log;
  log.Frames(a, 1);
  ASSERT_EQ(log.shots.size(), 1u);
  const ShotLog::Shot& shot = log.shots[0];
  EXPECT_TRUE(shot.explosive);
  EXPECT_EQ(shot.color, BossController::kArmorColor);
  // Facing left, at rest: one unit ahead, at the bullet's own speed.
  EXPECT_NEAR(shot.position.x, kBossStart.x - 1, 1e-3f);
  EXPECT_NEAR(shot.position.y, kBossStart.y, 1e-3f);
  EXPECT_NEAR(shot.velocity.x, -8, 1e-3f);
  EXPECT_NEAR(shot.velocity.y, 0, 1e-3f);
}

struct VolleyCase {
  int health;
  float shootRate;
  float fastShootRate;
  // Shot times from the first: one volley, then the first shot of the next.
  std::vector<float> times;
};

class BossVolleys : public ::testing::TestWithParam<VolleyCase> {};

TEST_P(BossVolleys, ShotsFollowThePhaseAndTheNextVolleyWaitsForTheLastShot) {
  const VolleyCase& c = GetParam();
  BossArena a;
  a.StartFight();
  a.boss->health = c.health;
  a.boss->shootRate = c.shootRate;
  a.boss->fastShootRate = c.fastShootRate;
  a.boss->shootTimer = c.shootRate + 0.01f;
  ShotLog log;
  // Long enough for the last shot, too short for the one after it.
  log.Frames(a, c.times.back() + c.fastShootRate / 2);
  ASSERT_EQ(log.shots.size(), c.times.size());
  for (std::size_t i = 0; i < c.times.size(); ++i)
    EXPECT_NEAR(log.shots[i].time - log.shots[0].time, c.times[i], 2.5f * ActorScene::kFrame)
        << "shot " << i;
}

INSTANTIATE_TEST_SUITE_P(Phases, BossVolleys,
                         ::testing::Values(
                             // Armoured: single shots, shootRate apart.
                             VolleyCase{10, 5, 0.5f, {0, 5}}, VolleyCase{6, 1, 0.5f, {0, 1}},
                             // Exposed: three shots fastShootRate apart; the next volley comes
                             // shootRate after the third wait, not after the volley began.
                             VolleyCase{5, 5, 0.5f, {0, 0.5f, 1, 6.5f}},
                             VolleyCase{1, 1, 0.25f, {0, 0.25f, 0.5f, 1.75f}}));

struct MidVolleyCase {
  bool killBoss;  // else the player's tank dies
  std::size_t shots;
};

class BossMidVolley : public ::testing::TestWithParam<MidVolleyCase> {};

TEST_P(BossMidVolley, AVolleyStopsWhenTheBossDiesAndGoesOnWhenThePlayerDoes) {
  const MidVolleyCase& c = GetParam();
  BossArena a;
  a.StartFight();
  a.boss->health = 2;
  a.boss->shootTimer = a.boss->shootRate + 0.01f;
  ShotLog log;
  log.Frames(a, 0.2f);
  ASSERT_EQ(log.shots.size(), 1u);
  if (c.killBoss)
    a.boss->TryToDamage(2, nullptr);
  else
    a.Player()->Kill();
  log.Frames(a, 1.5f);
  EXPECT_EQ(log.shots.size(), c.shots);
}

INSTANTIATE_TEST_SUITE_P(Deaths, BossMidVolley,
                         ::testing::Values(MidVolleyCase{true, 1}, MidVolleyCase{false, 3}));

struct AimCase {
  float facing;  // degrees; 90 points at the player
  bool fires;
};

class BossAim : public ::testing::TestWithParam<AimCase> {};

TEST_P(BossAim, ItFiresOnlyWhenFacingThePlayerWithinFifteenDegrees) {
  const AimCase& c = GetParam();
  BossArena a;
  a.StartFight();
  // Turning is slowed right down, so the boss still faces where it was put when it decides.
  a.boss->baseRotateSpeed = 1000;
  a.Frame();
  a.boss->body->SetRotation(c.facing);
  a.boss->rotationVelocity = 0;
  a.boss->shootTimer = a.boss->shootRate + 0.01f;
  ShotLog log;
  log.Frames(a, 2 * ActorScene::kFrame);
  EXPECT_EQ(log.shots.size(), c.fires ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Facings, BossAim,
                         ::testing::Values(AimCase{90, true}, AimCase{100, true}, AimCase{77, true},
                                           AimCase{108, false}, AimCase{60, false},
                                           AimCase{270, false}));

TEST(BossShots, NoShotWithoutSight) {
  BossArena a(WalledArena());
  a.StartFight();
  a.boss->shootTimer = a.boss->shootRate + 0.01f;
  ShotLog log;
  log.Frames(a, 1);
  EXPECT_TRUE(log.shots.empty());
  EXPECT_GT(a.boss->shootTimer, a.boss->shootRate) << "it fires as soon as it sees the player";
}

TEST(BossShots, NoShotDuringTheIntroduction) {
  BossArena a;
  a.Seconds(1.1f);
  ASSERT_TRUE(a.Camera()->isPlayingAnim);
  a.boss->shootTimer = a.boss->shootRate + 0.01f;
  ShotLog log;
  log.Frames(a, 0.4f);
  EXPECT_TRUE(log.shots.empty());
}

struct SpeedCase {
  float distance;  // from the boss to the player
  bool fast;
};

class BossSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(BossSpeed, FarFromThePlayerItDrivesAndTurnsFast) {
  const SpeedCase& c = GetParam();
  BossArena a;
  a.StartFight(false);
  ActorScene::Place(*a.Player(), {kBossStart.x - c.distance, kBossStart.y});
  a.Frame(2);
  NavAgent2d& agent = *a.boss->Get<NavAgent2d>();
  EXPECT_EQ(agent.speed, c.fast ? a.boss->fastMoveSpeed : a.boss->speed);
  EXPECT_EQ(a.boss->rotateSpeed, c.fast ? a.boss->fastRotateSpeed : a.boss->baseRotateSpeed);
}

INSTANTIATE_TEST_SUITE_P(Distances, BossSpeed,
                         ::testing::Values(SpeedCase{12, true}, SpeedCase{9, false},
                                           SpeedCase{3, false}, SpeedCase{18, true}));

TEST(BossChase, ItFollowsThePlayerAlongItsPathAndAimsWhileDrivingAtIt) {
  BossArena a;
  a.StartFight(false);
  a.Seconds(1.5f);
  // A path to the player was asked for at the once-a-second look; it drives fast along it.
  NavAgent2d& agent = *a.boss->Get<NavAgent2d>();
  EXPECT_NEAR(a.boss->lastPlayerPos.x, kPlayerStart.x, 1e-3f);
  EXPECT_NEAR(agent.target.x, kPlayerStart.x, 1e-3f);
  EXPECT_LT(a.boss->Object().Position().x, kBossStart.x - 3);
  EXPECT_NEAR(a.boss->rotation, 90, 1) << "aimed at the player, not only along the path";

  // The player moves less than chaseRadius: the path stays; more: a new one.
  ActorScene::Place(*a.Player(), {kPlayerStart.x, kPlayerStart.y + 2});
  a.Seconds(1.1f);
  EXPECT_NEAR(agent.target.y, kPlayerStart.y, 1e-3f);
  ActorScene::Place(*a.Player(), {kPlayerStart.x + 3.5f, kPlayerStart.y + 2});
  a.Seconds(1.1f);
  EXPECT_NEAR(agent.target.y, kPlayerStart.y + 2, 1e-3f);
}

}  // namespace fight
}  // namespace game::boss_test
