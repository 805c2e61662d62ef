#include "game/scenes/game_setup.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/store/settings_store.h"
#include "game/core/game_data.h"
#include "game/core/game_outcome.h"
#include "game/scenes/demo_scene.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/main_menu_scene.h"

namespace game {

namespace {
// A --level-file document opens with the first level scene only; later loads of the level
// scene (from the menu) play story levels again.
std::string pendingLevelFile;
}  // namespace

void RegisterScenes(eng::SceneRunner& runner, const LaunchOptions& options) {
  eng::Services& services = runner.GetServices();
  auto* store = services.Get<eng::SettingsStore>();
  auto* resources = services.Get<eng::Resources>();
  if (!store || !resources)
    eng::log::Error("RegisterScenes: the settings store or the resources are not registered");
  GameData::Bind(store, resources);

  if (options.level > 0 || !options.levelFile.empty()) {
    // Straight into a story level: what the menu would have done first.
    GameData::LoadSettings();
    GameData::LoadProgress();
    GameData::gamemode = GameData::GameMode::SINGLE;
    GameData::isMultiplayer = false;
    if (options.level > 0) GameData::currentLevel = options.level;
    if (options.levelFile.empty() && resources &&
        !resources->Exists("Levels/level_" + std::to_string(options.level)))
      eng::log::Error("Story level " + std::to_string(options.level) + " does not exist");
    pendingLevelFile = options.levelFile;
  }

  runner.RegisterScene("Demo", [](eng::Scene& scene) { BuildDemoScene(scene); });
  runner.RegisterScene("MainMenu", [](eng::Scene& scene) { BuildMainMenuScene(scene); });
  runner.RegisterScene("LevelLoader", [autopilot = options.autopilot](eng::Scene& scene) {
    LevelSceneOptions sceneOptions;
    sceneOptions.autopilot = autopilot;
    sceneOptions.levelFile = std::exchange(pendingLevelFile, std::string());
    BuildLevelScene(scene, sceneOptions);
  });
}

std::string FirstScene(const LaunchOptions& options) {
  if (options.demo) return "Demo";
  if (options.level > 0 || !options.levelFile.empty()) return "LevelLoader";
  return "MainMenu";
}

int ExitStatus() {
  switch (GameOutcome::Get()) {
    case GameOutcome::Won:
      return 10;
    case GameOutcome::Lost:
      return 11;
    default:
      return 0;
  }
}

}  // namespace game
