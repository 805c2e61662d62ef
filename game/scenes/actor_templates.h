#pragma once
// The object templates of tanks, bullets, effects and hazards, with their tuning values and
// their look: what an editor would hold for them. The level scene's builder registers them,
// points its LevelManager at them and builds the pools they need.
//
// Physics layers: "Default" (walls, tanks, props), "Bullet" (bullets) and "Invulnerable" (a
// tank after a multiplayer respawn: it meets walls and tanks but bullets pass through it).
#include <vector>

#include "game/support/pool_manager.h"

namespace eng {
class PhysicsWorld;
class Scene;
}  // namespace eng

namespace game {

class LevelManager;

namespace templates {
inline constexpr const char* kFloatingText = "FloatingText";
inline constexpr const char* kDeadParticles = "DeadParticles";
}  // namespace templates

namespace layers {
inline constexpr int kBullet = 8;
inline constexpr int kInvulnerable = 9;
inline constexpr const char* kBulletName = "Bullet";
inline constexpr const char* kInvulnerableName = "Invulnerable";
}  // namespace layers

struct ActorTemplateOptions {
  // The player's tank drives itself (Autopilot).
  bool autopilot = false;
  // Tanks, bullets and explosions carry their networked object and position sync. Every peer of
  // a match builds them alike; a single-player level leaves them out, as hundreds of bullets
  // would carry them for nothing.
  bool networked = false;
};

// Names the game's layers and sets which of them meet.
void DefineActorLayers(eng::PhysicsWorld& world);

// Registers the player, enemy and boss tank bodies, bullet, bullet hit, explosion, one-shot
// sound, floating text, death particles, barrel, spike, spike wall, lava and ricochet
// wall in the scene's templates, and the pickups, key, gate, checkpoint and spawn point
// (pickup_templates.h), and sets the matching template fields of `level`. Defines the
// layers when the scene has a physics world.
void RegisterActorTemplates(eng::Scene& scene, LevelManager& level,
                            const ActorTemplateOptions& options = {});

// One pool per pooled template registered above (bullets, hits, explosions, sounds, floating
// texts, death bursts), with working sizes that keep a busy level from growing
// them.
std::vector<PoolPart> ActorPools(const eng::Scene& scene, const LevelManager& level);

}  // namespace game
