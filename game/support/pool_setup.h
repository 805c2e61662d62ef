#pragma once
// Carries the level scene's list of pools and builds them when its object is created, before any
// other behaviour's first frame.
#include <vector>

#include "engine/core/behaviour.h"
#include "game/support/pool_manager.h"

namespace game {

class PoolSetup : public eng::Behaviour {
 public:
  std::vector<PoolPart> pools;
  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace game
