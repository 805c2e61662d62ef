// The boss before the fight: it waits unseen, notices the player once at a once-a-second look,
// plays its introduction, and stands frozen while the game is paused or over.
#include <gtest/gtest.h>

#include "boss_fixture.h"

namespace game::boss_test {
namespace notice {

TEST(BossNotice, AWallKeepsItDormantHiddenAndUnhurt) {
  BossArena a(WalledArena());
  a.Seconds(3);
  EXPECT_FALSE(a.boss->rememberPlayerFlag);
  EXPECT_FALSE(a.boss->canSeePlayer);
  EXPECT_FALSE(a.BarShown());
  EXPECT_FALSE(a.Camera()->isPlayingAnim);
  EXPECT_NEAR(a.boss->Object().Position().x, kBossStart.x, 1e-3f);
  // It waits in its armour.
  EXPECT_FALSE(a.boss->bodySprite->ActiveSelf());
  EXPECT_TRUE(a.boss->armorSprite->ActiveSelf());
  EXPECT_TRUE(a.boss->holesSprite->ActiveSelf());
  // Neither a bullet on the weak spot nor an explosion hurts it yet.
  a.boss->TryToDamage(1, a.boss->hitBox);
  a.boss->TryToDamage(2, nullptr);
  EXPECT_EQ(a.boss->health, a.boss->maxHealth);
}

TEST(BossNotice, ItNoticesAtTheFirstLookThatSeesThePlayerAndIntroducesItselfOnce) {
  BossArena a;
  a.Seconds(0.5f);
  EXPECT_TRUE(a.boss->canSeePlayer) << "the sight ray runs every frame";
  EXPECT_FALSE(a.boss->rememberPlayerFlag) << "noticing waits for the once-a-second look";
  EXPECT_FALSE(a.BarShown());
  a.Seconds(0.6f);
  ASSERT_TRUE(a.boss->rememberPlayerFlag);
  PlayerCamera& camera = *a.Camera();
  EXPECT_TRUE(camera.isPlayingAnim);
  EXPECT_TRUE(a.BarShown());
  EXPECT_FLOAT_EQ(a.Bar()->state, 1.0f) << "full armour";
  // The camera looks from the boss eight units towards the player.
  EXPECT_NEAR(camera.target.x, kBossStart.x - 8, 1e-3f);
  EXPECT_NEAR(camera.target.y, kBossStart.y, 1e-3f);
  // During the introduction it takes no damage.
  a.boss->TryToDamage(2, nullptr);
  EXPECT_EQ(a.boss->health, a.boss->maxHealth);

  // The camera glides back and the introduction ends; it never plays again.
  a.Seconds(3);
  EXPECT_FALSE(camera.isPlayingAnim);
  EXPECT_EQ(a.boss->RunningTaskCount(), 0u);
  for (int second = 0; second < 4; ++second) {
    a.Seconds(1);
    EXPECT_FALSE(camera.isPlayingAnim) << "second " << second;
    EXPECT_TRUE(a.boss->rememberPlayerFlag);
  }
  a.boss->TryToDamage(2, nullptr);
  EXPECT_EQ(a.boss->health, a.boss->maxHealth - 2);
}

TEST(BossNotice, TheIntroductionDrivesTheBossOutByItsDelta) {
  BossArena a;
  a.boss->moveOutDelta = {-4, 0, 0};
  a.Seconds(1.1f);
  ASSERT_TRUE(a.Camera()->isPlayingAnim);
  a.Seconds(0.5f);
  EXPECT_NEAR(a.boss->Get<NavAgent2d>()->target.x, kBossStart.x - 4, 0.1f);
  a.Seconds(2);
  // The agent stops within its stop radius of the target.
  EXPECT_LT(a.boss->Object().Position().x, kBossStart.x - 2.5f);
  EXPECT_GT(a.boss->Object().Position().x, kBossStart.x - 4.5f);
}

TEST(BossNotice, ADeadPlayerIsNeitherLookedForNorNoticed) {
  BossArena a;
  a.Player()->Kill();
  a.Seconds(2.5f);
  EXPECT_FALSE(a.boss->rememberPlayerFlag);
  EXPECT_FALSE(a.Camera()->isPlayingAnim);
  EXPECT_GT(a.boss->updateTimer, 2) << "the look waits for the player";
}

TEST(BossNotice, AHiddenInterfaceKeepsTheBarHidden) {
  BossArena a;
  GameData::hideInterface = true;
  a.Seconds(1.1f);
  ASSERT_TRUE(a.boss->rememberPlayerFlag);
  EXPECT_FALSE(a.BarShown());
}

enum class Stop { Paused, GameEnd };

class BossFrozen : public ::testing::TestWithParam<Stop> {};

TEST_P(BossFrozen, NothingMovesCountsOrIsNoticed) {
  BossArena a;
  // The flags alone freeze it, whatever the clock does.
  if (GetParam() == Stop::Paused)
    a.game->isPaused = true;
  else
    a.game->isGameEnd = true;
  const float updateTimer = a.boss->updateTimer;
  const float shootTimer = a.boss->shootTimer;
  a.Seconds(2);
  EXPECT_FALSE(a.boss->rememberPlayerFlag);
  EXPECT_EQ(a.boss->updateTimer, updateTimer);
  EXPECT_EQ(a.boss->shootTimer, shootTimer);

  // In the fight too: no shot, no turn, no move.
  a.StartFight(false);
  a.boss->shootTimer = a.boss->shootRate + 1;
  a.boss->rotation = 0;
  ShotLog log;
  log.Frames(a, 1);
  EXPECT_TRUE(log.shots.empty());
  EXPECT_NEAR(a.boss->Object().Rotation(), 90, 1e-3f);
  EXPECT_NEAR(a.boss->Object().Position().x, kBossStart.x, 1e-3f);

  a.game->isPaused = false;
  a.game->isGameEnd = false;
  log.Frames(a, 0.1f);
  EXPECT_EQ(log.shots.size(), 1u) << "it fires as soon as the game runs again";
}

INSTANTIATE_TEST_SUITE_P(Flags, BossFrozen, ::testing::Values(Stop::Paused, Stop::GameEnd));

}  // namespace notice
}  // namespace game::boss_test
