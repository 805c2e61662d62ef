// Twenty simulated minutes of a story level played by the autopilot, the level reloaded whenever a
// run ends and every two minutes besides (as the retry button does). After the warm-up nothing may
// keep growing: the pools keep their size, the scene its object count, and no error is ever logged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_runner.h"
#include "engine/input/input.h"
#include "engine/resources/resources.h"
#include "engine/store/settings_store.h"
#include "game/base/game_data.h"
#include "game/flow/ui_controller.h"
#include "game/level/level_manager.h"
#include "game/scenes/game_setup.h"
#include "game/support/pool_manager.h"

namespace fs = std::filesystem;

namespace {
std::size_t PooledCopies() {
  std::size_t n = 0;
  for (auto& part : game::PoolManager::pools())
    if (part.ferula) n += part.ferula->objects().size();
  return n;
}
}  // namespace

TEST(Soak, TwentyMinutesOfAStoryLevelStayFlat) {
  const fs::path data = fs::temp_directory_path() / ("tanks-soak-" + std::to_string(getpid()));
  fs::remove_all(data);
  eng::log::SetQuiet(true);
  eng::LogCapture log;
  {
    eng::Services services;
    eng::Random random(7);
    eng::Resources resources(TANKS_SOURCE_DIR "/assets");
    eng::SettingsStore store(data.string());
    eng::Input input;
    eng::Audio audio(false);
    services.Set(&random);
    services.Set(&resources);
    services.Set(&store);
    services.Set(&input);
    services.Set(&audio);
    eng::SceneRunner runner(services);
    game::LaunchOptions launch;
    launch.level = 1;
    launch.autopilot = true;
    game::RegisterScenes(runner, launch);
    ASSERT_TRUE(runner.LoadScene(game::FirstScene(launch)));

    constexpr int kFps = 60;
    constexpr int kWarmUp = 3 * 60 * kFps;
    constexpr int kTotal = 20 * 60 * kFps;
    constexpr int kRetryEvery = 2 * 60 * kFps;
    std::size_t poolsAfterWarmUp = 0, objectsAfterWarmUp = 0, mostObjects = 0;
    int reloads = 0;
    for (int frame = 0; frame < kTotal; ++frame) {
      runner.Frame(1.0f / kFps, false);
      eng::Scene* scene = runner.Current();
      ASSERT_NE(scene, nullptr);
      auto* ui = scene->Find<game::UIController>();
      auto* level = scene->Find<game::LevelManager>();
      ASSERT_TRUE(ui && level);
      using Menu = game::UIController::MenuTypes;
      const Menu menu = ui->CurrentMenu();
      if (menu == Menu::RETRY || menu == Menu::COMPLETE || menu == Menu::END ||
          frame % kRetryEvery == kRetryEvery - 1) {
        ++reloads;
        ASSERT_TRUE(level->Load(game::GameData::currentLevel));
      }
      if (frame == kWarmUp) {
        poolsAfterWarmUp = PooledCopies();
        objectsAfterWarmUp = scene->ObjectCount();
      }
      if (frame > kWarmUp) mostObjects = std::max(mostObjects, scene->ObjectCount());
    }
    EXPECT_EQ(PooledCopies(), poolsAfterWarmUp) << "pools grew after the warm-up";
    // A reload makes the level's entities afresh, so the count moves within one level's worth.
    EXPECT_LE(mostObjects, objectsAfterWarmUp + 50) << "objects pile up";
    EXPECT_GE(reloads, kTotal / kRetryEvery);
  }
  EXPECT_EQ(log.ErrorCount(), 0) << (log.ErrorCount() ? log.Lines().front().text : "");
  eng::log::SetQuiet(false);
  fs::remove_all(data);
}
