#pragma once
// The first scene, "MainMenu". Until the menu itself exists it loads the settings and progress,
// chooses story level 1 and loads the level scene on its first frame.
namespace eng {
class Scene;
}

namespace game {

void BuildMainMenuScene(eng::Scene& scene);

}  // namespace game
