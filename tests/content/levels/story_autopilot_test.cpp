// A sample of the campaign played to a win: the player's tank, driven by the autopilot, fights
// the enemies it meets, takes every key, passes the gates and reaches the checkpoint. A level
// from each stretch of the campaign, so that a level made too hard for a careful player, or one
// whose keys lead nowhere, shows up here. Simulated time only.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "game/actors/boss_controller.h"
#include "game/actors/gate.h"
#include "game/actors/key.h"
#include "game/base/game_data.h"
#include "game/base/game_outcome.h"
#include "game/flow/ui_controller.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/sound_director.h"
#include "game/support/music_tracks.h"
#include "game/support/pool_manager.h"
#include "tests/support/game_harness.h"
#include "tests/support/headless_services.h"

namespace game::levels_test {
namespace {

class CampaignRun : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    GameData::gamemode = GameData::GameMode::SINGLE;
    GameData::isMultiplayer = false;
    GameData::currentLevel = GetParam();
    GameOutcome::Set(GameOutcome::None);
    scene_ = std::make_unique<eng::Scene>("LevelLoader", time_, services_);
    LevelSceneOptions options;
    options.autopilot = true;
    BuildLevelScene(*scene_, options);
  }
  void TearDown() override { scene_.reset(); }

  harness::HeadlessServices env_{{.seed = 1}};
  harness::GameDataScope data_{env_.store, env_.resources};
  eng::Time time_;
  eng::Services& services_ = env_.services;
  eng::Input& input_ = env_.input;
  std::unique_ptr<eng::Scene> scene_;
};

TEST_P(CampaignRun, TheAutopilotWinsIt) {
  constexpr float kFrame = 1.0f / 60.0f;
  constexpr int kMaxFrames = 240 * 60;  // four simulated minutes
  int frame = 0;
  for (; frame < kMaxFrames && GameOutcome::Get() == GameOutcome::None; ++frame) {
    input_.BeginFrame();
    scene_->Frame(kFrame, false);
  }
  EXPECT_EQ(GameOutcome::Get(), GameOutcome::Won) << "after " << frame / 60 << " s";
  auto* ui = scene_->Find<UIController>();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->CurrentMenu(), UIController::MenuTypes::COMPLETE);
  EXPECT_TRUE(scene_->FindAll<Key>().empty()) << "every key was taken on the way";
  for (auto* g : scene_->FindAll<Gate>()) EXPECT_TRUE(g->isOpened);
}

// The first three levels, and levels from every stretch of the campaign after them, among them
// gates of every colour, lava, spikes, ricochet walls, barrels, each kind of power-up and
// reinforcements.
INSTANTIATE_TEST_SUITE_P(Sample, CampaignRun,
                         ::testing::Values(1, 2, 3, 4, 6, 9, 10, 11, 15, 16, 17, 19, 22, 28, 29),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return "Level" + std::to_string(p.param);
                         });

// The boss's level: its red key is the boss's to drop. Explosions (which always count) stand in
// for the fight; then the autopilot takes the key where the boss fell, opens the red gate and
// wins at the checkpoint.
using BossLevelRun = CampaignRun;

TEST_P(BossLevelRun, IsWonOnceTheBossFalls) {
  constexpr float kFrame = 1.0f / 60.0f;
  auto run = [&](int frames) {
    for (int i = 0; i < frames && GameOutcome::Get() == GameOutcome::None; ++i) {
      input_.BeginFrame();
      scene_->Frame(kFrame, false);
    }
  };
  run(60);
  auto* boss = scene_->Find<BossController>();
  ASSERT_NE(boss, nullptr);
  EXPECT_TRUE(scene_->FindAll<Key>().empty()) << "no key lies in the level before the fight";
  boss->rememberPlayerFlag = true;  // it has met the player
  for (int i = 0; i < 5 && boss->health > 0; ++i) boss->TryToDamage(2, nullptr);
  ASSERT_LE(boss->health, 0);
  run(240 * 60);
  EXPECT_EQ(GameOutcome::Get(), GameOutcome::Won);
  EXPECT_TRUE(scene_->FindAll<Key>().empty()) << "the boss's key was taken";
  for (auto* g : scene_->FindAll<Gate>()) EXPECT_TRUE(g->isOpened);
}

// With no key lying anywhere and the way out behind the boss's gate, the autopilot drives to
// meet the boss rather than wait at the start.
TEST_P(BossLevelRun, TheAutopilotGoesToMeetTheBoss) {
  constexpr float kFrame = 1.0f / 60.0f;
  BossController* boss = nullptr;
  for (int i = 0; i < 90 * 60 && GameOutcome::Get() == GameOutcome::None; ++i) {
    input_.BeginFrame();
    scene_->Frame(kFrame, false);
    if (!boss) boss = scene_->Find<BossController>();
    if (boss && boss->rememberPlayerFlag) break;
  }
  ASSERT_NE(boss, nullptr);
  EXPECT_TRUE(boss->rememberPlayerFlag) << "the boss never saw the player";
}

// The level's music gives way to the boss's from its introduction until it falls.
TEST_P(BossLevelRun, TheBossTrackPlaysFromTheIntroductionUntilItFalls) {
  input_.BeginFrame();
  scene_->Frame(1.0f / 60.0f, false);
  auto* boss = scene_->Find<BossController>();
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(SoundDirector::ChooseTrack(*scene_), music::kLevel);
  boss->rememberPlayerFlag = true;
  EXPECT_EQ(SoundDirector::ChooseTrack(*scene_), music::kBoss);
  boss->health = 0;
  EXPECT_EQ(SoundDirector::ChooseTrack(*scene_), music::kLevel);
  GameData::isMultiplayer = true;
  GameData::gamemode = GameData::GameMode::DEATHMATCH;
  EXPECT_EQ(SoundDirector::ChooseTrack(*scene_), music::kMatch);
}

INSTANTIATE_TEST_SUITE_P(Boss, BossLevelRun, ::testing::Values(30),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return "Level" + std::to_string(p.param);
                         });

}  // namespace
}  // namespace game::levels_test
