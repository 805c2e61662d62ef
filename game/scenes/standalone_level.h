#pragma once
// A level scene of its own, without the game flow: the level manager with the real templates on
// a scene that no runner drives. The content tool, the fuzz targets and the benchmarks load,
// save and draw levels through it.
#include <memory>

#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "game/level/level_manager.h"
#include "game/scenes/level_scene.h"

namespace game {

struct StandaloneLevel {
  // `resources` (may be null) serves "Levels/..." lookups; it must outlive the scene.
  explicit StandaloneLevel(eng::Resources* resources = nullptr) {
    if (resources) services.Set(resources);
    scene = std::make_unique<eng::Scene>("LevelLoader", time, services);
    LevelSceneOptions options;
    options.gameFlow = false;
    BuildLevelScene(*scene, options);
    level = scene->Find<LevelManager>();
  }
  eng::Time time;
  eng::Services services;
  std::unique_ptr<eng::Scene> scene;
  LevelManager* level = nullptr;
};

}  // namespace game
