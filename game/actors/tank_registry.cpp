/*
 * Keeps a scene's list of tank pointers free of duplicates: adding a listed tank again changes
 * nothing, and so does removing one not listed.
 */
#include "game/actors/tank_registry.h"

#include <algorithm>

#include "engine/core/scene.h"

namespace game {

TankRegistry& TankRegistry::Of(eng::Scene& scene) {
  if (auto* r = scene.System<TankRegistry>()) return *r;
  return scene.AddSystem<TankRegistry>();
}

void TankRegistry::Add(TankController& tank) {
  if (std::find(tanks_.begin(), tanks_.end(), &tank) == tanks_.end()) tanks_.push_back(&tank);
}

void TankRegistry::Remove(TankController& tank) {
  std::erase(tanks_, &tank);
}

}  // namespace game
