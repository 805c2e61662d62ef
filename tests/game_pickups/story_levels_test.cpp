// The shipped story levels can be won: the player's tank, driven by the autopilot, takes the
// keys it needs, passes the gates and reaches the checkpoint. Simulated time only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/resources/resources.h"
#include "engine/store/settings_store.h"
#include "game/actors/gate.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/core/game_outcome.h"
#include "game/core/ui_controller.h"
#include "game/scenes/level_scene.h"
#include "game/support/pool_manager.h"

namespace game::pickups_test {
namespace story_levels {

// Each case runs one level, whose number is the test parameter, on a fresh store in its own
// temporary folder. GameData, GameOutcome and PoolManager are reached through static calls, so
// state could pass from one case to the next in the same process if it were not reset.
class StoryLevel : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tanks_story_XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable string rather than a
    // literal.
    root_ = mkdtemp(pattern.data());
    store_ = std::make_unique<eng::SettingsStore>(root_.string());
    GameData::Reset();
    GameData::Bind(store_.get(), &resources_);
    GameData::gamemode = GameData::GameMode::SINGLE;
    GameData::isMultiplayer = false;
    // The level number reaches the scene through GameData and not through the options, so it has
    // to be set before BuildLevelScene runs.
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
    // The scene goes first, while the services and the bound store it was built on still exist.
    scene_.reset();
    PoolManager::Clear();
    GameData::Reset();
    // With an error code, a failed removal does not throw out of the teardown.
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

TEST_P(StoryLevel, TheAutopilotWinsIt) {
  constexpr float kFrame = 1.0f / 60.0f;
  constexpr int kMaxFrames = 300 * 60;  // five simulated minutes
  int frame = 0;
  // Stops at the first outcome, win or loss. After 18000 frames without one the outcome is still
  // None, so the check below fails and reports 300 s.
  for (; frame < kMaxFrames && GameOutcome::Get() == GameOutcome::None; ++frame) {
    input_.BeginFrame();
    scene_->Frame(kFrame, false);
  }
  EXPECT_EQ(GameOutcome::Get(), GameOutcome::Won) << "after " << frame / 60 << " s";
  auto* ui = scene_->Find<UIController>();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->CurrentMenu(), UIController::MenuTypes::COMPLETE);
  // A level without gates passes this loop with nothing checked.
  for (auto* g : scene_->FindAll<Gate>())
    EXPECT_EQ(g->isOpened, true) << "the keys on the way open every gate";
}

INSTANTIATE_TEST_SUITE_P(Levels, StoryLevel, ::testing::Values(1, 2, 3));

}  // namespace story_levels
}  // namespace game::pickups_test
