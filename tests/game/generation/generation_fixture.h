#pragma once
// A headless level scene (no game flow) with a seeded random source and a level generator, and
// small helpers for hand-made halls and the spawn points of a stamped level.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "game/actors/spawn_point.h"
#include "game/generation/generated_level.h"
#include "game/generation/level_generator.h"
#include "game/level/level_manager.h"
#include "game/scenes/level_scene.h"

namespace game::generation_test {

class GenerationScene {
 public:
  explicit GenerationScene(std::uint64_t seed = 1, std::string assets = TANKS_SOURCE_DIR "/assets")
      : resources(std::move(assets)), random(seed) {
    services.Set(&resources);
    services.Set(&random);
    scene = std::make_unique<eng::Scene>("LevelLoader", time, services);
    LevelSceneOptions options;
    options.gameFlow = false;
    BuildLevelScene(*scene, options);
    level = scene->Find<LevelManager>();
    generator = &scene->CreateObject("LevelGenerator").Add<LevelGenerator>();
  }
  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) scene->Frame(1 / 60.f, false);
  }

  eng::Time time;
  eng::Services services;
  eng::Resources resources;
  eng::Random random;
  std::unique_ptr<eng::Scene> scene;
  LevelManager* level = nullptr;
  LevelGenerator* generator = nullptr;
};

// A hall written by hand; `parent` may be null.
inline Hall MakeHall(Vector2Int start, std::int32_t length, Direction d, Hall* parent = nullptr) {
  Hall h;
  h.startPos = start;
  h.length = length;
  h.direction = d;
  h.parent = parent;
  return h;
}

inline std::vector<SpawnPoint*> PointsOf(const eng::Scene& scene, SpawnPoint::SpawnType type) {
  std::vector<SpawnPoint*> out;
  for (SpawnPoint* p : scene.FindAll<SpawnPoint>())
    if (p->spawnType == type) out.push_back(p);
  return out;
}

}  // namespace game::generation_test
