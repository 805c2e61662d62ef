/*
 * Holds the rig upright every frame and, during a camera move, eases it towards a target that a
 * return move keeps resetting to the tank.
 */
#include "game/actors/player_camera.h"

#include "engine/core/scene.h"
#include "engine/math/smoothing.h"
#include "game/actors/tank_controller.h"

namespace game {

void PlayerCamera::OnFrame() {
  // The camera never turns with the tank.
  Object().SetRotation(0);
  if (!isPlayingAnim) return;
  if (isMovingToPlayer) {
    // The player's tank is the rig's parent.
    const eng::SceneObject* tank = nullptr;
    if (const auto* t = Object().GetInParent<TankController>())
      tank = &t->Object();
    else
      tank = GetScene().FindWithTag("Player");
    if (tank) {
      const eng::Vec2 p = tank->Position().xy();
      // Both sides are squared: 0.08 units away gives 0.0064 and ends the move.
      if ((Object().Position().xy() - p).SqrLength() <= kArriveSqrDistance) {
        // This frame still takes one last step towards the previous target; the next returns
        // early.
        isPlayingAnim = false;
        isMovingToPlayer = false;
      } else {
        target = p;
      }
    }
  }
  const eng::Vec3 pos = Object().Position();
  const eng::Vec2 next =
      eng::DampedSmooth(pos.xy(), target, velocity, animationTime, GetScene().GetTime().deltaTime);
  Object().SetPosition(eng::Vec3(next, pos.z));
}

}  // namespace game
