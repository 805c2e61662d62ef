#pragma once
// PlayerCamera: the camera rig inside the player's tank object. It rides along with the tank as
// a child without turning; while a camera move plays (`isPlayingAnim`, set by the boss cutscene
// and the multiplayer lobby) it eases towards `target` instead, and the player can neither drive
// nor pause. A move marked `isMovingToPlayer` follows the tank and ends within 0.1 world units.
#include "engine/core/behaviour.h"
#include "engine/math/vec.h"

namespace game {

class PlayerCamera : public eng::Behaviour {
 public:
  // A return move ends when the squared distance to the tank is at most this.
  static constexpr float kArriveSqrDistance = 0.01f;

  bool isPlayingAnim = false;
  bool isMovingToPlayer = false;
  eng::Vec2 target;
  float animationTime = 0.1f;
  eng::Vec2 velocity;

  void OnFrame() override;
};

}  // namespace game
