#include "engine/core/scene.h"
#include "engine/physics/circle_collider.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/actors/boss_controller.h"
#include "game/actors/tank_controller.h"
#include "game/navigation/nav_agent_2d.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/template_kit.h"
#include "game/support/draw_order.h"
#include "game/support/game_art.h"

namespace game::recipes {

namespace {

using eng::Color;
using eng::SpriteShape;
using eng::Vec2;

// The boss is this much bigger than a plain tank. Its hull must stay inside the one unit ahead
// where its bullets appear (a bullet's radius is 0.12).
constexpr float kBossScale = 1.7f;
// The weak spot: a vent at the back of the hull that sticks out past the hull's circle, so a
// bullet from behind meets it before the armour.
constexpr float kWeakSpotRadius = 0.28f;
constexpr float kWeakSpotY = -0.42f * kBossScale;

TankSkin BossSkin() {
  TankSkin s;
  // The exposed hull: scorched red once the armour is gone.
  s.baseColor = {0.78f, 0.16f, 0.13f, 1};
  s.powerUpColor = {1, 0.5f, 0.2f, 1};
  s.haveParticles = true;
  s.particlesColor = Fade({0.7f, 0.65f, 0.6f, 0.6f}, {0.5f, 0.45f, 0.4f, 0});
  s.haveTail = true;
  s.tailColor = {0.1f, 0.08f, 0.08f, 0.4f};
  return s;
}

// The glowing vent over the weak spot, shown while the armour holds: the one place to aim at.
eng::SceneObject& WeakSpotLook(eng::SceneObject& hitBox) {
  eng::SceneObject& holes = Child(hitBox, "Holes");
  Sprite(holes, SpriteShape::SoftCircle, {1.1f, 1.1f}, {1, 0.45f, 0.1f, 0.7f}, order::kActors + 3);
  eng::SceneObject& core = Child(holes, "Core");
  Sprite(core, SpriteShape::Circle, {0.38f, 0.38f}, {1, 0.75f, 0.3f, 1}, order::kActors + 4);
  eng::SceneObject& ring = Child(holes, "Ring");
  Sprite(ring, SpriteShape::Ring, {0.62f, 0.62f}, {1, 0.3f, 0.1f, 1}, order::kActors + 4);
  // Embers rising from the vent.
  eng::SceneObject& sparks = Child(holes, "Sparks");
  auto& ps = sparks.Add<eng::ParticleSystem>();
  ps.maxParticles = 16;
  ps.rateOverTime = 9;
  ps.startLifetime = {0.3f, 0.6f};
  ps.startSpeed = {0.4f, 1.0f};
  ps.startSize = {0.06f, 0.14f};
  ps.shapeRadius = 0.15f;
  ps.additive = true;
  ps.startColor = {1, 0.6f, 0.2f, 1};
  ps.SetColorOverLifetime(Fade({1, 1, 0.8f, 1}, {1, 0.3f, 0.05f, 0}));
  ps.sortingOrder = order::kEffects - 1;
  return holes;
}

}  // namespace

void BossTank(eng::SceneObject& o, const Kit& kit) {
  o.SetTag("Boss");
  // The agent runs before the driver in each frame, so the driver reads this frame's path.
  auto& agent = o.Add<NavAgent2d>();
  agent.stopRadius = 1;
  auto& tank = TankBody(o, kit, BossSkin(), kBossScale);
  tank.shootDelay = 0.8f;
  tank.baseSpeed = 5;
  tank.moveSpeed = 5;

  auto& boss = o.Add<BossController>();
  boss.bulletTemplate = kit.bullet;
  boss.soundTemplate = kit.sound;
  boss.deadParticles = kit.deadParticles;
  boss.deadSound = kit.clips.explosion;
  boss.shootSound = kit.clips.shot;
  // Registered after the tanks; found when a boss is made, by when every template exists. The
  // key template is the red key that opens the way out of the boss's arena.
  const eng::TemplateSet& templates = o.GetScene().Templates();
  boss.rewardTemplate = templates.Find(templates::kKey);
  boss.floatingTextTemplate = templates.Find(templates::kFloatingText);

  // Armoured look: a gold hull with a dark turret over the plain one, which shows once exposed.
  boss.bodySprite = tank.sprite;
  const float size = 1.05f * kBossScale;
  eng::SceneObject& armor = Child(o, "Armor");
  Sprite(armor, Picture::TankHull, {size * 1.06f, size * 1.06f}, BossController::kArmorColor,
         order::kActors);
  eng::SceneObject& plates = Child(armor, "Plates", {0, -0.05f * size, 0});
  Sprite(plates, SpriteShape::RoundedRect, {0.52f * size, 0.62f * size}, {0.8f, 0.62f, 0, 1},
         order::kActors + 1);
  boss.armorSprite = &armor;
  eng::SceneObject& turret = Child(o, "ArmorTurret");
  Sprite(turret, Picture::TankTurret, {size * 1.06f, size * 1.06f}, {0.32f, 0.3f, 0.28f, 1},
         order::kActors + 2);
  boss.muzzleSprite = &turret;

  eng::SceneObject& hitBox = Child(o, "HitBox", {0, kWeakSpotY, 0});
  hitBox.Add<eng::CircleCollider>(kWeakSpotRadius).SetFriction(0.1f);
  boss.hitBox = &hitBox;
  boss.holesSprite = &WeakSpotLook(hitBox);
}

}  // namespace game::recipes
