#include "engine/core/scene.h"
#include "engine/net/networked_object.h"
#include "engine/net/position_sync.h"
#include "engine/physics/body.h"
#include "engine/physics/circle_collider.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/actors/tank_controller.h"
#include "game/scenes/template_kit.h"
#include "game/support/draw_order.h"
#include "game/support/game_art.h"

namespace game::recipes {

using eng::SpriteShape;
using eng::Vec2;

TankController& TankBody(eng::SceneObject& o, const Kit& kit, const TankSkin& skin, float scale) {
  auto& body = o.Add<eng::Body>(eng::Body::Type::Dynamic);
  body.SetFixedRotation(true);
  auto& collider = o.Add<eng::CircleCollider>(0.45f * scale);
  collider.SetFriction(0.1f);
  if (kit.options.networked) {
    o.Add<eng::NetworkedObject>();
    o.Add<eng::PositionSync>().SetEnabled(false);
  }
  auto& tank = o.Add<TankController>();
  tank.skin = skin;
  tank.bulletTemplate = kit.bullet;
  tank.soundTemplate = kit.sound;
  tank.bulletHitTemplate = kit.bulletHit;
  tank.deadParticles = kit.deadParticles;
  tank.deadSound = kit.clips.death;
  tank.shootSound = kit.clips.shot;
  tank.hitSound = kit.clips.hit;
  tank.powerUpSound = kit.clips.pickup;
  tank.invulnerabilityLayer = layers::kInvulnerableName;

  Shadow(o, 1.35f * scale, order::kActors - 1);

  // Track marks and dust behind the tracks, under everything else. Each on its own object: a
  // skin without them switches those objects off.
  auto tail = [&](const char* name, float x) {
    eng::SceneObject& t = Child(o, name, {x * scale, -0.28f * scale, 0});
    auto& trail = t.Add<eng::TrailRenderer>();
    trail.time = 1.6f;
    trail.startWidth = 0.16f * scale;
    trail.endWidth = 0.12f * scale;
    trail.minVertexDistance = 0.12f;
    trail.capacity = 48;
    trail.sortingOrder = order::kGroundDecals + 1;
    return &trail;
  };
  tank.tail1 = tail("Tail1", -0.3f);
  tank.tail2 = tail("Tail2", 0.3f);

  eng::SceneObject& dust = Child(o, "Dust", {0, -0.42f * scale, 0});
  auto& ps = dust.Add<eng::ParticleSystem>();
  ps.loop = true;
  ps.playOnEnable = false;
  ps.maxParticles = 40;
  ps.rateOverTime = 22;
  ps.startLifetime = {0.45f, 0.8f};
  ps.startSpeed = {0.3f, 0.9f};
  ps.startSize = {0.22f * scale, 0.4f * scale};
  ps.shapeRadius = 0.25f * scale;
  ps.shapeArc = 70;
  ps.shapeDirection = 180;
  ps.drag = 1.5f;
  ps.sizeOverLifetimeStart = 0.6f;
  ps.sizeOverLifetimeEnd = 1.7f;
  ps.shape = SpriteShape::Smoke;
  ps.sortingOrder = order::kGroundDecals + 2;
  tank.particles = &ps;

  // A short cone of fire along the barrel at every shot: emitted by hand, so a shot makes no
  // object of its own; drawn by the tank's object from the muzzle's spot (a level holds dozens
  // of tanks, and every object less is less to make and remove at each load).
  auto& fire = o.Add<eng::ParticleSystem>();
  fire.offset = {0, TankController::kMuzzleDistance * scale};
  fire.loop = false;
  fire.playOnEnable = false;
  fire.rateOverTime = 0;
  fire.maxParticles = 16;
  fire.startLifetime = {0.06f, 0.13f};
  fire.startSpeed = {2.0f, 4.5f};
  fire.startSize = {0.16f * scale, 0.32f * scale};
  fire.shapeArc = 30;
  fire.shape = SpriteShape::SoftCircle;
  fire.additive = true;
  fire.startColor = {1, 0.85f, 0.45f, 1};
  fire.SetColorOverLifetime(Fade({1, 1, 1, 1}, {1, 0.4f, 0.1f, 0}));
  fire.sizeOverLifetimeEnd = 0.4f;
  fire.sortingOrder = order::kEffects;
  tank.muzzle = &fire;

  eng::SceneObject& sprite = Child(o, "Sprite");
  Sprite(sprite, Picture::Tank, {1.05f * scale, 1.05f * scale}, skin.baseColor, order::kActors);
  tank.sprite = &sprite;

  // The held power-ups, as small badges on the hull's corners.
  auto badge = [&](const char* name, SpriteShape shape, Vec2 at) {
    eng::SceneObject& b = Child(o, name, {at.x * scale, at.y * scale, 0});
    auto& sr = Sprite(b, shape, {0.32f, 0.32f}, skin.powerUpColor, order::kActors + 2);
    sr.followRotation = false;
    b.SetActive(false);
    return &b;
  };
  tank.healthPowerUp = badge("HealthPowerUp", Picture::Heart, {-0.4f, 0.4f});
  tank.speedPowerUp = badge("SpeedPowerUp", Picture::Lightning, {0.4f, 0.4f});
  tank.bulletPowerUp = badge("BulletPowerUp", Picture::TripleShot, {-0.4f, -0.4f});
  tank.bombsPowerUp = badge("BombsPowerUp", Picture::Bomb, {0.4f, -0.4f});
  return tank;
}

}  // namespace game::recipes
