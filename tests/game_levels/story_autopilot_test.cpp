// A sample of the campaign played to a win: the player's tank, driven by the autopilot, fights
// the enemies it meets, takes every key, passes the gates and reaches the checkpoint. A level
// from each stretch of the campaign, so that a level made too hard for a careful player, or one
// whose keys lead nowhere, shows up here. Simulated time only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/resources/resources.h"
#include "engine/store/settings_store.h"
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

namespace game::levels_test {
namespace {

class CampaignRun : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tanks_campaign_XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    store_ = std::make_unique<eng::SettingsStore>(root_.string());
    GameData::Reset();
    GameData::Bind(store_.get(), &resources_);
    GameData::gamemode = GameData::GameMode::SINGLE;
    GameData::isMultiplayer = false;
    GameData::currentLevel = GetParam();
    GameOutcome::Set(GameOutcome::None);
    input_.SetScreenSize(1280, 720);
    services_.Set(&resources_);
    services_.Set(store_.get());
    services_.Set(&input_);
    services_.Set(&random_);
    services_.Set(&audio_);
    scene_ = std::make_unique<eng::Scene>("LevelLoader", time_, services_);
    LevelSceneOptions options;
    options.autopilot = true;
    BuildLevelScene(*scene_, options);
  }
  void TearDown() override {
    scene_.reset();
    PoolManager::Clear();
    GameData::Reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  std::filesystem::path root_;
  eng::Time time_;
  eng::Services services_;
  eng::Resources resources_{TANKS_SOURCE_DIR "/assets"};
  std::unique_ptr<eng::SettingsStore> store_;
  eng::Input input_;
  eng::Random random_{1};
  eng::Audio audio_{false};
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
