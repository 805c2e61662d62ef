#pragma once
// The object templates of the level's passive objects: power-up, key, gate, checkpoint and
// spawn point, with their colliders and their look. RegisterActorTemplates registers them.
//
// Colliders: pickups and the checkpoint carry one trigger (a static sensor that hears the tanks'
// dynamic bodies); the gate carries a solid box that blocks the passage and a larger trigger box
// around it that hears a tank pressing against it, for the hint.
namespace eng {
class AudioClip;
class Scene;
struct ObjectTemplate;
}  // namespace eng

namespace game {

class LevelManager;

struct PickupTemplateParts {
  const eng::ObjectTemplate* sound = nullptr;  // one-shot sounds (the key's pickup sound)
  const eng::AudioClip* pickupClip = nullptr;
  // Networked copies: power-ups, keys and checkpoints carry a networked object, as spawn points
  // on the host register what they produce.
  bool networked = false;
};

// Registers the five templates and sets the matching template fields of `level`. The spawn
// point's recipe copies the enemy tank template that `level` holds by then.
void RegisterPickupTemplates(eng::Scene& scene, LevelManager& level,
                             const PickupTemplateParts& parts);

}  // namespace game
