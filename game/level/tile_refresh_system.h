#pragma once
// Runs the rebuilds that level edits asked for, at the two points of the frame where someone
// else looks at walls and props: before the physics steps (step 1) and before rendering (after
// step 5). Edits between those points collapse into one rebuild.
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_system.h"

namespace eng {
class Scene;
}

namespace game {

class LevelManager;

class TileRefreshSystem : public eng::SceneSystem {
 public:
  // Adds the system to the scene on first use and makes it watch `level`.
  static void Attach(eng::Scene& scene, LevelManager& level);
  void FlushAll();
  void OnFrameBegin() override { FlushAll(); }
  void OnFrameEnd() override { FlushAll(); }

 private:
  std::vector<eng::Ref<LevelManager>> levels_;
};

}  // namespace game
