#pragma once
// Explode: an explosion. For `explodeTime` seconds after it is placed it kills every tank that
// enters its trigger area, except its creator (`ignoreObject`), and damages the boss; then it
// stays harmless for the rest of its visible life. Giving it back to its pool is left to the
// particle-burst behaviour on the same template (ParticleController).
// Network games: only the host decides; a player's explosion scores 100 per tank it kills.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object_template.h"
#include "engine/core/ref.h"

namespace eng {
class AudioClip;
class SceneObject;
}  // namespace eng

namespace game {

class Explode : public eng::Behaviour {
 public:
  const eng::ObjectTemplate* soundTemplate = nullptr;
  const eng::AudioClip* explosionSound = nullptr;
  float explodeTime = 1;
  eng::Ref<eng::SceneObject> ignoreObject;  // none for barrels
  float timer = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnTriggerBegin(const eng::Contact& contact) override;

 private:
  // The boss meets the area with each of its colliders (hull and weak spot); one explosion
  // damages it once. Only compared, never followed; emptied at every placing.
  std::vector<const eng::SceneObject*> damagedBosses_;
};

}  // namespace game
