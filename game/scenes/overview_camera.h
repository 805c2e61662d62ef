#pragma once
// The level scene's loading camera: it shows the whole level while no player camera is active,
// framing the grid anew each time a level has loaded. The player's own camera, with a higher
// depth, takes over when it exists.
#include "engine/core/behaviour.h"
#include "engine/core/event.h"

namespace game {

class LevelManager;

class OverviewCamera : public eng::Behaviour {
 public:
  float margin = 1.0f;  // world units kept around the grid

  void OnFirstFrame() override;
  void OnDestroy() override;
  // Centres on the grid and sets the camera's size so that all of it is in view.
  void Frame(const LevelManager& level);

 private:
  LevelManager* level_ = nullptr;
  eng::SubscriptionId subscription_ = 0;
};

}  // namespace game
