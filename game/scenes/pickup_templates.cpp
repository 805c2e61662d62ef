#include "game/scenes/pickup_templates.h"

#include "engine/core/scene.h"
#include "engine/net/networked_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/actors/checkpoint.h"
#include "game/actors/gate.h"
#include "game/actors/key.h"
#include "game/actors/power_up.h"
#include "game/actors/spawn_point.h"
#include "game/level/level_manager.h"
#include "game/scenes/level_scene.h"
#include "game/support/draw_order.h"
#include "game/support/game_art.h"

namespace game {

namespace {

using eng::Color;
using eng::SpriteShape;
using eng::Vec2;
using eng::Vec3;

eng::SceneObject& Child(eng::SceneObject& parent, const char* name, Vec3 local = {}) {
  eng::SceneObject& c = parent.GetScene().CreateObject(name, &parent);
  c.SetLocalPosition(local);
  return c;
}

eng::SpriteRenderer& Sprite(eng::SceneObject& o, SpriteShape shape, Vec2 size, Color color,
                            int sortingOrder) {
  auto& sr = o.Add<eng::SpriteRenderer>(shape, size, color, sortingOrder);
  sr.followRotation = false;
  return sr;
}

// The decorations below are drawn by the pickup's own object, after its own sprite (which code
// finds first): a level holds many pickups, and every object less is less to make and remove at
// each load.

// A soft glow under a pickup, so that it reads against the floor from afar.
void Glow(eng::SceneObject& o, float size, Color color, int sortingOrder) {
  Sprite(o, SpriteShape::SoftCircle, {size, size}, color, sortingOrder);
}

// A slow stream of sparks rising from a pickup or the goal.
void Sparkles(eng::SceneObject& o, Color color, float radius, float rate, int sortingOrder) {
  auto& ps = o.Add<eng::ParticleSystem>();
  ps.maxParticles = 24;
  ps.rateOverTime = rate;
  ps.startLifetime = {0.6f, 1.2f};
  ps.startSpeed = {0.2f, 0.6f};
  ps.startSize = {0.06f, 0.14f};
  ps.shapeRadius = radius;
  ps.additive = true;
  ps.startColor = color;
  ps.SetColorOverLifetime(eng::Gradient::Blend({1, 1, 1, 1}, {1, 1, 1, 0}));
  ps.sortingOrder = sortingOrder;
}

void Networked(eng::SceneObject& o, bool networked) {
  if (networked) o.Add<eng::NetworkedObject>();
}

void PowerUpTemplate(eng::SceneObject& o, const PickupTemplateParts& parts) {
  o.SetTag("PowerUp");
  o.Add<eng::CircleCollider>(0.4f).SetTrigger(true);
  Networked(o, parts.networked);
  auto& p = o.Add<PowerUp>();
  // A round plate under the icon, so that every kind has the same readable outline.
  Sprite(o, SpriteShape::Circle, {0.8f, 0.8f}, {0.2f, 0.24f, 0.32f, 0.95f}, order::kProps);
  Sprite(o, SpriteShape::Ring, {0.86f, 0.86f}, {1, 0.9f, 0.45f, 1}, order::kProps + 1);
  Glow(o, 1.3f, {1, 0.85f, 0.35f, 0.45f}, order::kProps - 1);
  auto icon = [&](const char* name, SpriteShape shape, Color color) {
    eng::SceneObject& c = Child(o, name);
    Sprite(c, shape, {0.66f, 0.66f}, color, order::kProps + 2);
    c.SetActive(false);
    return &c;
  };
  p.healthSprite = icon("HealthSprite", Picture::Heart, {1, 0.3f, 0.35f, 1});
  p.speedSprite = icon("SpeedSprite", Picture::Lightning, {1, 0.92f, 0.3f, 1});
  p.bulletSprite = icon("BulletSprite", Picture::TripleShot, {1, 1, 1, 1});
  p.bombsSprite = icon("BombsSprite", Picture::Bomb, {1, 0.6f, 0.35f, 1});
  Sparkles(o, {1, 0.9f, 0.5f, 1}, 0.3f, 3, order::kProps + 3);
}

// The symbols of the key colours are dark on the colour.
constexpr Color kMarkColor{0.07f, 0.07f, 0.09f, 1};

void KeyTemplate(eng::SceneObject& o, const PickupTemplateParts& parts) {
  o.SetTag("Key");
  o.Add<eng::CircleCollider>(0.4f).SetTrigger(true);
  Networked(o, parts.networked);
  auto& key = o.Add<Key>();
  key.soundTemplate = parts.sound;
  key.powerUpSound = parts.pickupClip;
  // The key's own sprite takes its colour (Key::UpdateColor).
  Sprite(o, Picture::Key, {1.0f, 1.0f}, Color::White(), order::kProps);
  // The colour's symbol on the key's bow (Key::UpdateColor picks it).
  Sprite(o, Picture::MarkCircle, {0.36f, 0.36f}, kMarkColor, order::kProps + 2).offset = {-0.24f,
                                                                                          0};
  Glow(o, 1.2f, {1, 1, 0.85f, 0.4f}, order::kProps - 1);
  Sparkles(o, {1, 1, 0.8f, 1}, 0.3f, 4, order::kProps + 1);
}

void GateTemplate(eng::SceneObject& o) {
  o.SetTag("Prop");
  o.Add<eng::BoxCollider>(Vec2{1, 1});
  // The hint area: Gate sizes it to reach past the bars on both faces of the passage, so that a
  // tank stopped against them is inside it.
  o.Add<eng::BoxCollider>(Vec2{1.4f, 1.4f}).SetTrigger(true);
  // The sprite of the gate object itself takes its colour (Gate::Recolor).
  o.Add<eng::SpriteRenderer>(Picture::Gate, Vec2{1, 1}, Color::White(), order::kProps);
  // The colour's symbol in the middle of the bars (Gate::Recolor picks it).
  o.Add<eng::SpriteRenderer>(Picture::MarkCircle, Vec2{0.5f, 0.5f}, kMarkColor, order::kProps + 1);
  o.Add<Gate>();
}

void CheckpointTemplate(eng::SceneObject& o, const PickupTemplateParts& parts) {
  o.SetTag("Checkpoint");
  // Small enough that a tank inside it stands on the pad.
  o.Add<eng::CircleCollider>(0.5f).SetTrigger(true);
  Networked(o, parts.networked);
  o.Add<Checkpoint>();
  Sprite(o, Picture::Checkpoint, {1.6f, 1.6f}, {0.37f, 0.88f, 0.48f, 1}, order::kGroundDecals);
  Sprite(o, SpriteShape::Ring, {1.9f, 1.9f}, {0.55f, 1, 0.6f, 0.9f}, order::kGroundDecals + 1);
  Glow(o, 2.6f, {0.4f, 1, 0.55f, 0.35f}, order::kGroundDecals - 1);
  Sparkles(o, {0.6f, 1, 0.65f, 1}, 0.7f, 8, order::kEffects - 1);
}

}  // namespace

void RegisterPickupTemplates(eng::Scene& scene, LevelManager& level,
                             const PickupTemplateParts& parts) {
  eng::TemplateSet& t = scene.Templates();
  level.powerUpTemplate =
      &t.Register(templates::kPowerUp, [parts](eng::SceneObject& o) { PowerUpTemplate(o, parts); });
  level.keyTemplate =
      &t.Register(templates::kKey, [parts](eng::SceneObject& o) { KeyTemplate(o, parts); });
  level.checkpointTemplate = &t.Register(
      templates::kCheckpoint, [parts](eng::SceneObject& o) { CheckpointTemplate(o, parts); });
  level.gateTemplate = &t.Register(templates::kGate, GateTemplate);
  level.colourGate = [](eng::SceneObject& gate, KeyType colour) {
    if (auto* g = gate.Get<Gate>()) g->SetGateType(colour);
  };
  const eng::ObjectTemplate* enemy = level.enemyTankTemplate;
  const eng::ObjectTemplate* powerUp = level.powerUpTemplate;
  const eng::ObjectTemplate* key = level.keyTemplate;
  const eng::ObjectTemplate* checkpoint = level.checkpointTemplate;
  level.spawnPointTemplate = &t.Register(templates::kSpawnPoint, [=](eng::SceneObject& o) {
    o.SetTag("Respawn");
    auto& s = o.Add<SpawnPoint>();
    s.enemyTemplate = enemy;
    s.powerUp = powerUp;
    s.keyTemplate = key;
    s.checkpointTemplate = checkpoint;
  });
  level.records.Add<PowerUp>({"PowerUp"});
  level.records.Add<Key>({"Key"});
  level.records.Add<SpawnPoint>({"Respawn"});
}

}  // namespace game
