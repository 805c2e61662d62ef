#include "game/scenes/main_menu_scene.h"

#include "engine/core/behaviour.h"
#include "engine/core/scene.h"
#include "engine/core/scene_runner.h"
#include "game/core/game_data.h"

namespace game {

namespace {

// Stands in for the main menu: the player always "chooses" story level 1.
class MainMenuStandIn : public eng::Behaviour {
 public:
  void OnFirstFrame() override {
    GameData::LoadSettings();
    GameData::LoadProgress();
    GameData::gamemode = GameData::GameMode::SINGLE;
    GameData::isMultiplayer = false;
    GameData::isHost = false;
    GameData::currentLevel = 1;
    if (auto* runner = GetScene().Runner()) runner->LoadScene("LevelLoader");
  }
};

}  // namespace

void BuildMainMenuScene(eng::Scene& scene) {
  scene.BeginBuild();
  scene.CreateObject("MainMenu").Add<MainMenuStandIn>();
  scene.EndBuild();
}

}  // namespace game
