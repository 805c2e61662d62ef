#pragma once
// EnemyController: the driver of an enemy tank. It hunts the nearest player tank it can see,
// drives through its NavAgent2d towards a point scattered around that target, turns to face the
// target once it has arrived, and fires when a player tank is straight ahead, after a random
// reaction delay. A death shows a floating "100" and, in single-player games, adds it to the
// score.
//
// Lifecycle: before the first frame it finds the game manager, the agent, the body and the tank
// on its object and the player drivers in the scene (that list is never refreshed), and listens
// to the tank's OnRespawn and OnDead. Every frame it runs Move. There is no state machine: the
// behaviour follows from `currentTarget` (hunting or idle), `isShooting` (a shot pending) and
// the tank's isAlive. A target survives loss of sight and is dropped only when it dies.
//
// Network games: only the host runs the AI; the death and respawn reactions run wherever the
// tank raises them. Random draws come from the scene's random source, so a seed repeats a run.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object_template.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"

namespace eng {
class Body;
class SceneObject;
}  // namespace eng

namespace game {

class GameControl;
class NavAgent2d;
class PlayerController;
class TankController;

class EnemyController : public eng::Behaviour {
 public:
  // Sight rays start this far from the tank's centre, outside its own collider.
  static constexpr float kRayStart = 1.1f;
  // Seconds between target and path updates.
  static constexpr float kUpdateInterval = 1.0f;
  // The agent's velocity counts as zero below this squared length.
  static constexpr float kStillSqrSpeed = 1e-10f;
  // Score for a destroyed enemy, shown as the floating text too.
  static constexpr int kKillScore = 100;

  eng::Vec2 velocity;        // given to the body every frame
  eng::Vec3 lastPlayerPos;   // the target's position when the last path was asked for
  bool isShooting = false;   // a shot is scheduled for when shootTimer drops below 0
  float angle = 0;           // the heading the body turns towards, degrees
  float updateTimer = 0;     // seconds to the next target and path update
  float shootTimer = 0;      // counts down; the forward sight check runs while it is below 0
  float lastShootTime = 0;   // the reaction delay the next scheduled shot waits
  float rotateVelocity = 0;  // the carried state of the angle smoothing
  GameControl* level = nullptr;
  NavAgent2d* agent = nullptr;
  TankController* tank = nullptr;
  eng::Ref<TankController> currentTarget;
  std::vector<eng::Ref<PlayerController>> players;
  eng::Body* body = nullptr;
  // Names the pool of floating score texts (FadeText copies); none shows no text.
  const eng::ObjectTemplate* floatingText = nullptr;
  float radius = 3;       // re-path threshold and scatter radius around the target
  float viewRadius = 10;  // how far the target choice sees
  float maxReaction = 1;  // upper bound of the reaction delay before a shot, seconds

  // The per-frame AI step (called from OnFrame).
  void Move();

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void UpdateTarget();
  void LookAhead();
  void HandleRespawn();
  void HandleDead();
  float Draw(float minInclusive, float maxInclusive) const;

  eng::Ref<TankController> tankRef_;
  bool started_ = false;
};

}  // namespace game
