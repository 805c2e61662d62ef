#pragma once
// TankRegistry: the tanks of one scene, kept as they are enabled and disabled, so that a bullet's
// aim after a ricochet and the autopilot's sight need not search every scene object. A scene
// system made on demand by the first tank; its list holds no tank that is disabled or gone.
#include <vector>

#include "engine/core/scene_system.h"

namespace eng {
class Scene;
}

namespace game {

class TankController;

class TankRegistry : public eng::SceneSystem {
 public:
  // The scene's registry, made if it has none yet.
  static TankRegistry& Of(eng::Scene& scene);

  // Enabled tanks, in the order they were enabled (scene order for tanks made by the level).
  const std::vector<TankController*>& Tanks() const { return tanks_; }

  void Add(TankController& tank);
  void Remove(TankController& tank);
  void OnSceneClosing() override { tanks_.clear(); }

 private:
  std::vector<TankController*> tanks_;
};

}  // namespace game
