#pragma once
// A headless level scene made by hand: time, services (resources from a folder) and the level
// scene's own builder, without the game flow unless asked for.
#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/tilemap/tilemap.h"
#include "game/level/level_manager.h"
#include "game/scenes/level_scene.h"

namespace game::testing {

class LevelScene {
 public:
  explicit LevelScene(std::string assets = TANKS_SOURCE_DIR "/assets", bool gameFlow = false)
      : resources(std::move(assets)) {
    services.Set(&resources);
    scene = std::make_unique<eng::Scene>("LevelLoader", time, services);
    LevelSceneOptions options;
    options.gameFlow = gameFlow;
    BuildLevelScene(*scene, options);
    level = scene->Find<LevelManager>();
  }
  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) scene->Frame(1 / 60.f, false);
  }
  eng::Tilemap& Tiles() const { return *level->tilemap; }

  eng::Time time;
  eng::Services services;
  eng::Resources resources;
  std::unique_ptr<eng::Scene> scene;
  LevelManager* level = nullptr;
};

// Level text from rows (bottom row first) and entity objects.
inline std::string LevelText(int w, int h, std::initializer_list<const char*> rows,
                             const std::string& entities = "[]") {
  std::string text = "{\"size\":{\"x\":" + std::to_string(w) + ",\"y\":" + std::to_string(h) +
                     "},\"offset\":{\"x\":0,\"y\":0,\"z\":0},\"tiles\":[";
  bool first = true;
  for (const char* r : rows) {
    text += first ? "\"" : ",\"";
    text += r;
    text += "\"";
    first = false;
  }
  return text + "],\"entities\":" + entities + "}";
}

}  // namespace game::testing
