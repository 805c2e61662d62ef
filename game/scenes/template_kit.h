#pragma once
// What the object recipes of the level scene share: the level's clips, the templates other
// recipes point at, small building helpers, and the tank body every tank is built on. Each kind
// of tank keeps its recipe in its own file.
#include "engine/core/scene_object.h"
#include "engine/math/vec.h"
#include "engine/render/gradient.h"
#include "engine/render/sprite_shape.h"
#include "game/scenes/actor_templates.h"
#include "game/support/tank_skin.h"

namespace eng {
class AudioClip;
struct ObjectTemplate;
class Scene;
class SpriteRenderer;
}  // namespace eng

namespace game {

class TankController;

namespace recipes {

// The level's clips, made by the audio service; none without one (tests without sound).
struct Clips {
  const eng::AudioClip* shot = nullptr;
  const eng::AudioClip* hit = nullptr;
  const eng::AudioClip* ricochet = nullptr;
  const eng::AudioClip* explosion = nullptr;
  const eng::AudioClip* death = nullptr;
  const eng::AudioClip* pickup = nullptr;
};

// Everything the recipes share; it lives as long as the scene's templates (captured by value in
// the recipes through a shared pointer).
struct Kit {
  Clips clips;
  const eng::ObjectTemplate* bullet = nullptr;
  const eng::ObjectTemplate* bulletHit = nullptr;
  const eng::ObjectTemplate* sound = nullptr;
  const eng::ObjectTemplate* explosion = nullptr;
  const eng::ObjectTemplate* deadParticles = nullptr;
  const eng::ObjectTemplate* ricochetWall = nullptr;
  ActorTemplateOptions options;
};

Clips FindClips(const eng::Scene& scene);

eng::SpriteRenderer& Sprite(eng::SceneObject& o, eng::SpriteShape shape, eng::Vec2 size,
                            eng::Color color, int sortingOrder);
eng::SceneObject& Child(eng::SceneObject& parent, const char* name, eng::Vec3 local = {});
// A soft round shadow under an object, offset as if lit from the upper left: a second sprite
// of the object itself, so add it after the object's own sprite (found first by Get).
void Shadow(eng::SceneObject& o, float size, int sortingOrder);
eng::Gradient Fade(eng::Color from, eng::Color to);

// The body every tank shares: physics, the tank behaviour, its sprite, indicators, tracks and
// dust. `scale` grows the whole tank (the boss).
TankController& TankBody(eng::SceneObject& o, const Kit& kit, const TankSkin& skin, float scale);

void PlayerTank(eng::SceneObject& o, const Kit& kit);
void EnemyTank(eng::SceneObject& o, const Kit& kit);
void BossTank(eng::SceneObject& o, const Kit& kit);

}  // namespace recipes
}  // namespace game
