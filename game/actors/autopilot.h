#pragma once
// Autopilot: a simple driver for the player's tank in headless runs and soak tests
// (`--autopilot`). Put it on the player's tank object; the player driver then asks it for the
// drive and fire input instead of reading the keyboard.
//
// It plans a path over the level's tile grid (cheapest first, four neighbours, only through cells
// a tank can cross: empty floor and opened gates; cells beside lava, spikes and barrels cost
// more) to the nearest key still lying in the level,
// then to the checkpoint, and follows it by turning towards the next cell and driving when
// roughly facing it. A living enemy in sight within `fireRange` comes first: the tank turns to it
// and fires when the aim is within `aimTolerance`. When it makes no headway it backs off and plans
// again.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"

namespace game {

class LevelManager;
class TankController;

struct DriveCommand {
  float vertical = 0;    // -1..1, forward positive
  float horizontal = 0;  // -1..1, positive turns clockwise
  bool fire = false;     // a press of the fire button this frame
};

class Autopilot : public eng::Behaviour {
 public:
  float fireRange = 14;
  float aimTolerance = 6;       // degrees
  float replanInterval = 1.0f;  // seconds
  float stuckTime = 1.5f;       // seconds without headway before backing off

  // The input for this frame (`dt` scaled seconds); called by the player driver.
  DriveCommand Decide(float dt);

  // The planned way points (cell centres), next first; for tests.
  const std::vector<eng::Vec2>& Path() const { return path_; }
  // Whether a goal was found at the last plan.
  bool HasGoal() const { return hasGoal_; }

 private:
  void Plan();
  bool Walkable(int x, int y) const;
  eng::SceneObject* VisibleEnemy() const;
  DriveCommand Steer(eng::Vec2 towards, bool drive) const;

  TankController* tank_ = nullptr;
  LevelManager* level_ = nullptr;
  std::vector<eng::Vec2> path_;
  std::vector<char> blockedGates_;                   // per tile index, rebuilt at each plan
  std::vector<eng::Ref<eng::SceneObject>> visited_;  // keys driven over that stayed
  bool hasGoal_ = false;
  float replanTimer_ = 0;
  float stuckTimer_ = 0;
  float backOffTimer_ = 0;
  eng::Vec2 lastPosition_;
};

}  // namespace game
