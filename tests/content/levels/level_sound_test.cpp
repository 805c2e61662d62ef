// The sound director in a story level with sound on (an offline audio service): the level's
// music is asked for, pausing the game holds the music, the boss's introduction brings its
// track, and a lost run plays the loss stinger.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/core/scene.h"
#include "game/actors/boss_controller.h"
#include "game/base/game_data.h"
#include "game/base/game_outcome.h"
#include "game/flow/game_manager.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/sound_director.h"
#include "game/support/event_sounds.h"
#include "game/support/music_tracks.h"
#include "game/support/pool_manager.h"
#include "tests/support/game_harness.h"
#include "tests/support/headless_services.h"

namespace game::levels_test {
namespace {

class LevelSound : public ::testing::Test {
 protected:
  void SetUp() override {
    GameData::gamemode = GameData::GameMode::SINGLE;
    GameData::isMultiplayer = false;
    GameData::currentLevel = 30;
    GameOutcome::Set(GameOutcome::None);
    scene_ = std::make_unique<eng::Scene>("LevelLoader", time_, services_);
    AddSoundDirector(*scene_);
    BuildLevelScene(*scene_, LevelSceneOptions{});
  }
  void TearDown() override {
    scene_.reset();
    GameOutcome::Set(GameOutcome::None);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      input_.BeginFrame();
      scene_->Frame(1.0f / 60.0f, false);
    }
  }

  harness::HeadlessServices env_{{.seed = 1, .offlineAudio = true}};
  harness::GameDataScope data_{env_.store, env_.resources};
  eng::Time time_;
  eng::Services& services_ = env_.services;
  eng::Input& input_ = env_.input;
  eng::Audio& audio_ = *env_.audio;
  std::unique_ptr<eng::Scene> scene_;
};

TEST_F(LevelSound, MusicFollowsTheGameAndVolumesFollowTheSettings) {
  GameData::volume = 0.4f;
  GameData::musicVolume = 0.6f;
  Frames(2);
  EXPECT_EQ(audio_.MusicAsked(), music::kLevel);
  EXPECT_FLOAT_EQ(audio_.EffectsVolume(), 0.4f);
  EXPECT_FLOAT_EQ(audio_.MusicVolume(), 0.6f);
  auto* manager = scene_->Find<GameManager>();
  ASSERT_NE(manager, nullptr);
  manager->TogglePause();
  Frames(1);
  EXPECT_TRUE(audio_.MusicPaused());
  manager->TogglePause();
  Frames(1);
  EXPECT_FALSE(audio_.MusicPaused());
  auto* boss = scene_->Find<BossController>();
  ASSERT_NE(boss, nullptr);
  boss->rememberPlayerFlag = true;  // its introduction begins
  Frames(1);
  EXPECT_EQ(audio_.MusicAsked(), music::kBoss);
}

TEST_F(LevelSound, ALostRunPlaysTheLossStinger) {
  sounds::Register(audio_);
  // Made in the background: wait for the stinger.
  for (int i = 0; i < 400 && !audio_.Clip(sounds::kLose); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_NE(audio_.Clip(sounds::kLose), nullptr);
  Frames(2);
  const int before = audio_.GetMixer().ActiveVoices();
  GameOutcome::Set(GameOutcome::Lost);
  Frames(1);
  EXPECT_EQ(audio_.GetMixer().ActiveVoices(), before + 1);
}

}  // namespace
}  // namespace game::levels_test
