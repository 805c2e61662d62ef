#pragma once
// The first scene, "MainMenu": what an editor would hold for it. The interface canvas with the
// six panels of the menu, the preview tank of the skin shop on a floor with its camera, the
// lobby listener and the MainMenu behaviour with every widget reference set.
#include <string>

namespace eng {
class Scene;
}

namespace game {

struct MainMenuSceneOptions {
  // When set, the lobby listener binds this address instead of every address ("127.0.0.1"
  // keeps a scripted run on loopback).
  std::string lobbyAddress;
};

void BuildMainMenuScene(eng::Scene& scene, const MainMenuSceneOptions& options = {});

}  // namespace game
