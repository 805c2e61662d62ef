// The sound director in a story level with sound on (an offline audio service): the level's
// music is asked for, pausing the game holds the music, the boss's introduction brings its
// track, and a lost run plays the loss stinger.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/resources/resources.h"
#include "engine/store/settings_store.h"
#include "game/actors/boss_controller.h"
#include "game/base/game_data.h"
#include "game/base/game_outcome.h"
#include "game/flow/game_manager.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/sound_director.h"
#include "game/support/event_sounds.h"
#include "game/support/music_tracks.h"
#include "game/support/pool_manager.h"

namespace game::levels_test {
namespace {

// Story level 30 is built in a real scene around an offline audio service and stepped by hand, and
// the tests then read back what that service was asked to do. Each test changes plain game state
// (volumes, pause, the boss's flag, the outcome) and runs at least one frame before it looks at
// the audio. That state is static and outlives a test, so it is reset both before and after.
class LevelSound : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tanks_sound_XXXXXX").string();
    // mkdtemp writes the folder's final name over the X's, so it needs a buffer it may change.
    root_ = mkdtemp(pattern.data());
    store_ = std::make_unique<eng::SettingsStore>(root_.string());
    GameData::Reset();
    GameData::Bind(store_.get(), &resources_);
    GameData::gamemode = GameData::GameMode::SINGLE;
    GameData::isMultiplayer = false;
    GameData::currentLevel = 30;
    GameOutcome::Set(GameOutcome::None);
    input_.SetScreenSize(1280, 720);
    services_.Set(&resources_);
    services_.Set(store_.get());
    services_.Set(&input_);
    services_.Set(&random_);
    services_.Set(&audio_);
    scene_ = std::make_unique<eng::Scene>("LevelLoader", time_, services_);
    AddSoundDirector(*scene_);
    BuildLevelScene(*scene_, LevelSceneOptions{});
  }
  void TearDown() override {
    scene_.reset();
    PoolManager::Clear();
    GameData::Reset();
    GameOutcome::Set(GameOutcome::None);
    std::error_code ec;
    // With an error code given, a failed removal is not thrown and cannot fail the test.
    std::filesystem::remove_all(root_, ec);
  }
  // Steps simulated time only: 60 calls make one second of play, however long they really take.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      input_.BeginFrame();
      scene_->Frame(1.0f / 60.0f, false);
    }
  }

  std::filesystem::path root_;
  eng::Time time_;
  eng::Services services_;
  eng::Resources resources_{TANKS_SOURCE_DIR "/assets"};
  std::unique_ptr<eng::SettingsStore> store_;
  eng::Input input_;
  eng::Random random_{1};
  eng::Audio audio_{eng::Audio::Offline{}};
  // Declared last and so destroyed first, before the clock and services it was built with.
  std::unique_ptr<eng::Scene> scene_;
};

TEST_F(LevelSound, MusicFollowsTheGameAndVolumesFollowTheSettings) {
  // Two different values, so that mixed-up volumes would show.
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
  // The wait ends after 400 naps of 10 ms, about 4 s; a clip still missing then stops the test
  // here.
  ASSERT_NE(audio_.Clip(sounds::kLose), nullptr);
  Frames(2);
  // Counted after the level has started, so voices already sounding are not taken for the stinger.
  const int before = audio_.GetMixer().ActiveVoices();
  GameOutcome::Set(GameOutcome::Lost);
  Frames(1);
  EXPECT_EQ(audio_.GetMixer().ActiveVoices(), before + 1);
}

}  // namespace
}  // namespace game::levels_test
