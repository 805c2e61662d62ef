#pragma once
// The game's process-wide state around a test, and a headless level scene built by the game's
// own level-scene builder. GameData and the pools outlive scenes: a GameDataScope resets them
// when the test starts and again when it ends, and binds GameData to a store and resources only
// for tests that read or write settings and progress.
#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/resources/resources.h"
#include "engine/store/settings_store.h"
#include "game/base/game_data.h"
#include "game/level/level_manager.h"
#include "game/scenes/level_scene.h"
#include "game/support/pool_manager.h"

namespace harness {

class GameDataScope {
 public:
  GameDataScope() { game::GameData::Reset(); }
  GameDataScope(eng::SettingsStore& store, const eng::Resources& resources) : GameDataScope() {
    bound_ = game::GameData::Bind(&store, &resources);
  }
  ~GameDataScope() {
    game::PoolManager::Clear();
    game::GameData::Reset();
  }
  GameDataScope(const GameDataScope&) = delete;
  GameDataScope& operator=(const GameDataScope&) = delete;
  bool Bound() const { return bound_; }

 private:
  bool bound_ = false;
};

// The level scene "LevelLoader" as the game builds it, over the given services; no frame has run.
class HeadlessLevel {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  explicit HeadlessLevel(eng::Services& services, const game::LevelSceneOptions& options = {})
      : scene(std::make_unique<eng::Scene>("LevelLoader", time, services)) {
    game::BuildLevelScene(*scene, options);
    level = scene->Find<game::LevelManager>();
  }
  HeadlessLevel(const HeadlessLevel&) = delete;
  HeadlessLevel& operator=(const HeadlessLevel&) = delete;

  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) scene->Frame(kFrame, false);
  }

  eng::Time time;
  std::unique_ptr<eng::Scene> scene;
  game::LevelManager* level = nullptr;
};

}  // namespace harness
