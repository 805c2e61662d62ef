/*
 * Defines how bullets, hit and explosion effects, sounds, floating texts, hazards and props are
 * assembled, and registers them with the tank templates in a scene. Registration sets up the
 * physics layers, fills one shared Kit with clips, options and template pointers, and hands the
 * finished pointers to the level. Builders that need sounds or other templates read them from the
 * Kit, so the order of registration matters. ActorPools later reads the level's pointers and the
 * scene's template set to size the object pools, and so belongs after registration.
 */
#include "game/scenes/actor_templates.h"

#include <memory>

#include "engine/audio/audio.h"
#include "engine/audio/sound_source.h"
#include "engine/core/scene.h"
#include "engine/net/networked_object.h"
#include "engine/net/position_sync.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/tiled_box_collider.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/tiled_sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/text.h"
#include "game/actors/boss_controller.h"
#include "game/actors/bullet.h"
#include "game/actors/explode.h"
#include "game/actors/explode_barrel.h"
#include "game/actors/lava.h"
#include "game/actors/lava_glow.h"
#include "game/actors/spikes.h"
#include "game/actors/tank_controller.h"
#include "game/actors/tank_registry.h"
#include "game/level/level_manager.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/pickup_templates.h"
#include "game/scenes/template_kit.h"
#include "game/support/draw_order.h"
#include "game/support/fade_text.h"
#include "game/support/game_art.h"
#include "game/support/particle_controller.h"
#include "game/support/pool_object.h"
#include "game/support/sound_controller.h"

namespace game {

namespace {

using eng::Color;
using eng::SpriteShape;
using eng::Vec2;
using namespace recipes;

// --- bullets and effects ---------------------------------------------------------------------

void BulletTemplate(eng::SceneObject& o, const Kit& kit) {
  // This layer is what lets bullets pass through invulnerable tanks; DefineActorLayers switches
  // that pair of layers off.
  o.SetLayer(layers::kBullet);
  auto& body = o.Add<eng::Body>(eng::Body::Type::Dynamic);
  // At a radius of 0.12 a fast bullet could jump over a thin obstacle between two physics steps,
  // so its motion is swept. Fixed rotation keeps off-centre contacts from spinning it.
  body.SetContinuous(true);
  body.SetFixedRotation(true);
  auto& collider = o.Add<eng::CircleCollider>(0.12f);
  collider.SetDensity(0.25f);
  // With no friction and no restitution, the bullet's own material adds neither grip nor bounce to
  // a contact.
  collider.SetFriction(0);
  collider.SetRestitution(0);
  if (kit.options.networked) {
    o.Add<eng::NetworkedObject>().SetNetworkTemplateName(templates::kBullet);
    // Position syncing is present but starts switched off on a networked bullet.
    o.Add<eng::PositionSync>().SetEnabled(false);
  }
  o.Add<PoolObject>();
  auto& bullet = o.Add<Bullet>();
  // These come from the Kit, so sound, ricochet wall and clips must be filled in before a bullet
  // is built.
  bullet.soundTemplate = kit.sound;
  bullet.ricochetWall = kit.ricochetWall;
  bullet.hitSound = kit.clips.ricochet;

  // The picture and the streak sit on the bullet itself: hundreds fly at once, and every
  // child object is one more for each frame's passes.
  Sprite(o, Picture::Bullet, {0.5f, 0.5f}, Color::White(), order::kProjectiles);
  auto& trail = o.Add<eng::TrailRenderer>();
  // The streak's length follows the speed: at 10 units per second, 0.12 s leaves 1.2 units, which
  // is 15 steps of 0.08 and so 16 points, just the capacity.
  trail.time = 0.12f;
  trail.startWidth = 0.16f;
  trail.endWidth = 0;
  trail.minVertexDistance = 0.08f;
  trail.capacity = 16;
  trail.softEdges = true;
  trail.additive = true;
  trail.colorGradient = Fade({1, 1, 0.9f, 0.4f}, {1, 1, 1, 0});
  // One below the bullet's own order, so the streak stays behind the picture.
  trail.sortingOrder = order::kProjectiles - 1;

  // The bomb tail: a hot trail with sparks flying off backwards (its up axis is turned against
  // the flight).
  eng::SceneObject& tail = Child(o, "BombTail");
  auto& fire = tail.Add<eng::TrailRenderer>();
  fire.time = 0.45f;
  fire.startWidth = 0.3f;
  fire.endWidth = 0.02f;
  fire.minVertexDistance = 0.06f;
  fire.capacity = 32;
  fire.softEdges = true;
  fire.additive = true;
  // Colour and opacity have separate keys: yellow turns orange at 0.4 and dark red at the end,
  // while opacity falls from 1 through 0.8 to 0.
  fire.colorGradient = eng::Gradient(
      {{{1, 0.95f, 0.5f, 1}, 0}, {{1, 0.45f, 0.1f, 1}, 0.4f}, {{0.6f, 0.1f, 0.05f, 1}, 1}},
      {{1, 0}, {0.8f, 0.4f}, {0, 1}});
  fire.sortingOrder = order::kProjectiles - 1;
  auto& sparks = tail.Add<eng::ParticleSystem>();
  sparks.maxParticles = 30;
  // With lives of at most 0.35 s, 45 sparks a second means about 16 alive at once, well under the
  // limit of 30.
  sparks.rateOverTime = 45;
  sparks.startLifetime = {0.15f, 0.35f};
  sparks.startSpeed = {0.5f, 2.0f};
  sparks.startSize = {0.06f, 0.12f};
  sparks.shapeArc = 50;
  sparks.additive = true;
  sparks.startColor = {1, 0.75f, 0.3f, 1};
  sparks.SetColorOverLifetime(Fade({1, 1, 1, 1}, {1, 0.3f, 0.1f, 0}));
  sparks.sortingOrder = order::kProjectiles - 1;
  // The tail starts inactive, so a plain bullet shows neither fire nor sparks. The pointer gives
  // the bullet direct access to the child when the tail is wanted.
  bullet.bombTail = &tail;
  tail.SetActive(false);
}

// A one-shot burst: a flash and flying sparks (hits) or fire, smoke and sparks (explosions).
eng::ParticleSystem& Burst(eng::SceneObject& o, int count, eng::FloatRange life,
                           eng::FloatRange speed, eng::FloatRange size, SpriteShape shape,
                           bool additive, int sortingOrder) {
  // Everything is emitted at time 0, with no steady rate and no loop, and the particle limit
  // equals the count so that the whole burst fits. The particles may outlive the 0.1 s duration,
  // which bounds emission only. Callers refine the returned system with drag, colours and size
  // curves.
  auto& ps = o.Add<eng::ParticleSystem>();
  ps.loop = false;
  ps.duration = 0.1f;
  ps.rateOverTime = 0;
  ps.bursts = {{0, count}};
  ps.maxParticles = count;
  ps.startLifetime = life;
  ps.startSpeed = speed;
  ps.startSize = size;
  ps.shape = shape;
  ps.additive = additive;
  ps.sortingOrder = sortingOrder;
  return ps;
}

void BulletHitTemplate(eng::SceneObject& o) {
  o.Add<PoolObject>();
  // Sparks fly back out of the surface: the object's up axis points into it.
  auto& sparks = Burst(o, 14, {0.15f, 0.35f}, {2.0f, 5.5f}, {0.05f, 0.12f}, SpriteShape::Circle,
                       true, order::kEffects);
  // Direction 180 turns the spread away from the up axis. With 140 degrees centred there, sparks
  // leave within 70 degrees of straight out, 20 degrees clear of a flat wall.
  sparks.shapeArc = 140;
  sparks.shapeDirection = 180;
  sparks.drag = 4;
  sparks.SetColorOverLifetime(Fade({1, 1, 1, 1}, {1, 0.8f, 0.5f, 0}));
  sparks.sizeOverLifetimeEnd = 0.3f;
  eng::SceneObject& flashObject = Child(o, "Flash");
  // A single motionless particle serves as the flash; it sits on a child because the object itself
  // already carries the sparks.
  auto& flash =
      Burst(flashObject, 1, {0.1f}, {0}, {0.7f}, SpriteShape::SoftCircle, true, order::kEffects);
  flash.startColor = {1, 0.95f, 0.8f, 0.9f};
  flash.SetColorOverLifetime(Fade({1, 1, 1, 1}, {1, 1, 1, 0}));
  o.Add<ParticleController>();
}

void ExplosionTemplate(eng::SceneObject& o, const Kit& kit) {
  // Kinematic, so forces and collisions do not push the blast around; the trigger circle reports
  // what it overlaps without shoving it.
  o.Add<eng::Body>(eng::Body::Type::Kinematic);
  auto& area = o.Add<eng::CircleCollider>(1.3f);
  area.SetTrigger(true);
  if (kit.options.networked)
    o.Add<eng::NetworkedObject>().SetNetworkTemplateName(templates::kExplosion);
  o.Add<PoolObject>();
  auto& explode = o.Add<Explode>();
  explode.soundTemplate = kit.sound;
  explode.explosionSound = kit.clips.explosion;

  // The parts are stacked by sorting order: smoke at the bottom, fire and shockwave one above,
  // flash and sparks on top. They also end at different times, from 0.18 s for the flash to 1.6 s
  // for the slowest smoke, so the smoke decides how long the effect stays visible.
  eng::SceneObject& flashObject = Child(o, "Flash");
  auto& flash = Burst(flashObject, 1, {0.18f}, {0}, {3.6f}, SpriteShape::SoftCircle, true,
                      order::kEffects + 2);
  flash.startColor = {1, 0.95f, 0.75f, 1};
  flash.SetColorOverLifetime(Fade({1, 1, 1, 1}, {1, 0.8f, 0.4f, 0}));
  // The factors scale the start size of 3.6, so the flash swells from 2.16 to 4.32 units.
  flash.sizeOverLifetimeStart = 0.6f;
  flash.sizeOverLifetimeEnd = 1.2f;

  eng::SceneObject& ringObject = Child(o, "Shockwave");
  auto& ring =
      Burst(ringObject, 1, {0.3f}, {0}, {2.8f}, SpriteShape::Ring, true, order::kEffects + 1);
  ring.startColor = {1, 0.85f, 0.6f, 0.8f};
  ring.SetColorOverLifetime(Fade({1, 1, 1, 1}, {1, 1, 1, 0}));
  // The ring grows from 0.56 to 2.8 units across, ending just outside the trigger circle, which
  // measures 2.6.
  ring.sizeOverLifetimeStart = 0.2f;
  ring.sizeOverLifetimeEnd = 1.0f;

  eng::SceneObject& fireObject = Child(o, "Fire");
  auto& fire = Burst(fireObject, 36, {0.35f, 0.8f}, {0.8f, 3.5f}, {0.45f, 0.95f},
                     SpriteShape::SoftCircle, true, order::kEffects + 1);
  fire.shapeRadius = 0.3f;
  fire.drag = 2.5f;
  fire.startColor = {1, 0.85f, 0.35f, 1};
  fire.SetColorOverLifetime(eng::Gradient(
      {{{1, 1, 0.8f, 1}, 0}, {{1, 0.55f, 0.15f, 1}, 0.35f}, {{0.5f, 0.12f, 0.05f, 1}, 1}},
      {{1, 0}, {0.9f, 0.5f}, {0, 1}}));
  fire.sizeOverLifetimeEnd = 1.5f;

  eng::SceneObject& smokeObject = Child(o, "Smoke");
  // Not additive, unlike the other parts: additive blending can only brighten, so dark grey smoke
  // would hardly show.
  auto& smoke = Burst(smokeObject, 16, {0.9f, 1.6f}, {0.4f, 1.4f}, {0.6f, 1.1f}, SpriteShape::Smoke,
                      false, order::kEffects);
  smoke.shapeRadius = 0.4f;
  smoke.drag = 1.2f;
  smoke.startColor = {0.22f, 0.2f, 0.19f, 0.75f};
  smoke.SetColorOverLifetime(Fade({1, 1, 1, 1}, {1, 1, 1, 0}));
  smoke.sizeOverLifetimeEnd = 2.2f;

  eng::SceneObject& sparkObject = Child(o, "Sparks");
  auto& sparks = Burst(sparkObject, 24, {0.25f, 0.6f}, {4.0f, 9.0f}, {0.06f, 0.13f},
                       SpriteShape::Circle, true, order::kEffects + 2);
  sparks.drag = 3;
  sparks.startColor = {1, 0.8f, 0.4f, 1};
  sparks.SetColorOverLifetime(Fade({1, 1, 1, 1}, {1, 0.4f, 0.1f, 0}));
  o.Add<ParticleController>();
}

// The debris sits on the object itself because its start colour changes from death to death;
// smoke, fire and flash are children with fixed colours.
void DeadParticlesTemplate(eng::SceneObject& o) {
  o.Add<PoolObject>();
  // The start colour is the tank's (or its power-up colour for an absorbed death).
  auto& debris = Burst(o, 26, {0.5f, 1.1f}, {1.5f, 5.0f}, {0.1f, 0.24f}, SpriteShape::Rect, false,
                       order::kEffects);
  debris.drag = 3;
  // This colour multiplies the start colour, so debris of whatever colour darkens to 0.4 of it
  // while fading out.
  debris.SetColorOverLifetime(Fade({1, 1, 1, 1}, {0.4f, 0.4f, 0.4f, 0}));
  debris.sizeOverLifetimeEnd = 0.5f;
  eng::SceneObject& smokeObject = Child(o, "Smoke");
  // Drawn one below the debris, so that the pieces stay visible against the smoke.
  auto& smoke = Burst(smokeObject, 12, {0.8f, 1.4f}, {0.3f, 1.2f}, {0.5f, 0.9f}, SpriteShape::Smoke,
                      false, order::kEffects - 1);
  smoke.startColor = {0.2f, 0.19f, 0.18f, 0.7f};
  smoke.SetColorOverLifetime(Fade({1, 1, 1, 1}, {1, 1, 1, 0}));
  smoke.sizeOverLifetimeEnd = 2.0f;
  eng::SceneObject& fireObject = Child(o, "Fire");
  auto& fire = Burst(fireObject, 18, {0.25f, 0.6f}, {0.5f, 2.5f}, {0.35f, 0.7f},
                     SpriteShape::SoftCircle, true, order::kEffects + 1);
  fire.drag = 2.5f;
  fire.startColor = {1, 0.7f, 0.3f, 1};
  fire.SetColorOverLifetime(eng::Gradient(
      {{{1, 1, 0.8f, 1}, 0}, {{1, 0.5f, 0.15f, 1}, 0.4f}, {{0.4f, 0.1f, 0.05f, 1}, 1}},
      {{1, 0}, {0.8f, 0.5f}, {0, 1}}));
  eng::SceneObject& flashObject = Child(o, "Flash");
  auto& flash = Burst(flashObject, 1, {0.15f}, {0}, {2.2f}, SpriteShape::SoftCircle, true,
                      order::kEffects + 1);
  flash.startColor = {1, 0.9f, 0.7f, 0.9f};
  flash.SetColorOverLifetime(Fade({1, 1, 1, 1}, {1, 1, 1, 0}));
  o.Add<ParticleController>();
}

// Bullets and explosions are given this template instead of a sound source of their own, so a
// sound does not depend on the object that asked for it staying active.
void SoundTemplate(eng::SceneObject& o) {
  o.Add<PoolObject>();
  o.Add<eng::SoundSource>();
  o.Add<SoundController>();
}

void FloatingTextTemplate(eng::SceneObject& o) {
  o.Add<PoolObject>();
  auto& fade = o.Add<FadeText>();
  fade.height = 1.2f;
  fade.time = 1.0f;
  // The label belongs to no scene object here: FadeText holds it as a pattern through shared
  // ownership. Its text is empty and its alpha 0, so nothing shows before activation.
  auto label = std::make_shared<eng::ui::Text>("FloatingText", "", 44);
  label->bold = true;
  label->shadow = true;
  label->color = {1, 0.92f, 0.35f, 0};  // the activation raises the alpha to 1
  label->align = eng::ui::HAlign::Center;
  label->verticalAlign = eng::ui::VAlign::Middle;
  label->rect.sizeDelta = {300, 70};
  fade.labelTemplate = label;
}

// --- hazards and props -----------------------------------------------------------------------

void BarrelTemplate(eng::SceneObject& o) {
  o.SetTag("Prop");
  // The circle is 0.8 across against a picture of 0.86, so contact happens just inside the drawn
  // edge.
  o.Add<eng::CircleCollider>(0.4f);
  Sprite(o, Picture::Barrel, {0.86f, 0.86f}, {0.85f, 0.2f, 0.15f, 1}, order::kProps);
  Shadow(o, 1.0f, order::kProps - 1);
  o.Add<ExplodeBarrel>();
}

// Spikes, spike walls, lava and ricochet walls: one object per kind holds every tile of it in a
// level (the level adds the places), drawn and sensed per tile as a copy per tile was.
void SpikeTemplate(eng::SceneObject& o) {
  o.SetTag("Prop");
  // The box leaves a margin of 0.1 on each side of the 1 x 1 picture, so brushing the edge of a
  // tile does not count as touching the spikes.
  o.Add<eng::TiledBoxCollider>(Vec2{0.8f, 0.8f});
  o.Add<eng::TiledSpriteRenderer>(Picture::Spikes, Vec2{1, 1}, Color::White(), order::kProps);
  o.Add<Spikes>();
}

void SpikeWallTemplate(eng::SceneObject& o) {
  o.SetTag("Prop");
  // A strip half a cell deep, its base against the wall behind it.
  o.Add<eng::TiledBoxCollider>(Vec2{0.96f, 0.44f});
  // The picture is slightly larger than the collider, by 0.02 at either end and 0.03 at front and
  // back.
  o.Add<eng::TiledSpriteRenderer>(Picture::SpikeWall, Vec2{1, 0.5f}, Color::White(), order::kProps);
  o.Add<Spikes>();
}

void LavaTemplate(eng::SceneObject& o) {
  o.SetTag("Prop");
  // The trigger is a little smaller than the cell: a tank must really drive in.
  auto& area = o.Add<eng::TiledBoxCollider>(Vec2{0.8f, 0.8f});
  // As a trigger, lava senses a tank without blocking its way.
  area.SetTrigger(true);
  // At 1.02 units per one-unit cell, neighbouring pictures overlap by 0.02, which hides hairline
  // gaps between tiles.
  auto& sr = o.Add<eng::TiledSpriteRenderer>(Picture::Lava, Vec2{1.02f, 1.02f}, Color::White(),
                                             order::kGroundDecals);
  sr.followRotation = false;
  // A warm glow over the pools near the view: each lava tile emits as a system of its own
  // would (see LavaGlow).
  auto& g = o.Add<eng::ParticleSystem>();
  // With automatic play off and both limit and rate at 0, the system emits nothing by itself. It
  // holds the look of the particles, while the per-tile amounts are set on LavaGlow below.
  g.playOnEnable = false;
  g.maxParticles = 0;
  g.rateOverTime = 0;
  g.startLifetime = {0.8f, 1.5f};
  g.startSpeed = {0.1f, 0.4f};
  g.startSize = {0.08f, 0.16f};
  g.shapeRadius = 0.4f;
  g.additive = true;
  g.startColor = {1, 0.6f, 0.15f, 0.9f};
  g.SetColorOverLifetime(Fade({1, 1, 0.7f, 1}, {1, 0.3f, 0.05f, 0}));
  g.sortingOrder = order::kGroundDecals + 3;
  auto& glow = o.Add<LavaGlow>();
  // At 2.5 particles a second and lives of at most 1.5 s, a tile has about 3.75 alive, so an
  // allowance of 6 leaves room.
  glow.ratePerTile = 2.5f;
  glow.particlesPerTile = 6;
  o.Add<Lava>();
}

void RicochetWallTemplate(eng::SceneObject& o) {
  o.SetTag("Prop");
  // The box fills the whole cell, so adjacent wall tiles leave no gap; without friction the wall
  // adds no grip to a body sliding along it.
  auto& box = o.Add<eng::TiledBoxCollider>(Vec2{1, 1});
  box.SetFriction(0);
  o.Add<eng::TiledSpriteRenderer>(Picture::RicochetWall, Vec2{1, 1}, Color::White(),
                                  order::kWalls + 1);
}

}  // namespace

// The layers are set up before templates are registered, since BulletTemplate puts its objects on
// one of them.
void DefineActorLayers(eng::PhysicsWorld& world) {
  world.DefineLayer(layers::kBullet, layers::kBulletName);
  world.DefineLayer(layers::kInvulnerable, layers::kInvulnerableName);
  // An invulnerable tank is not a target: bullets fly through it.
  world.SetLayerCollision(layers::kInvulnerable, layers::kBullet, false);
}

void RegisterActorTemplates(eng::Scene& scene, LevelManager& level,
                            const ActorTemplateOptions& options) {
  // A scene without a physics world skips the layers and still gets its templates.
  if (auto* world = eng::PhysicsWorld::Of(scene)) DefineActorLayers(*world);
  // Made now rather than by the first tank, which may be enabled while systems are running.
  TankRegistry::Of(scene);
  // The builder lambdas below each hold a copy of this pointer, so the Kit outlives this function
  // for as long as they do. They see its current contents rather than a snapshot.
  auto kit = std::make_shared<Kit>();
  kit->clips = FindClips(scene);
  kit->options = options;
  eng::TemplateSet& t = scene.Templates();

  // Templates that others refer to come first: the explosion reads the sound, the bullet reads the
  // sound and the ricochet wall. Moving either below its reader risks a null pointer in the built
  // object.
  kit->sound = &t.Register(templates::kSound, SoundTemplate);
  kit->bulletHit = &t.Register(templates::kBulletHit, BulletHitTemplate);
  kit->deadParticles = &t.Register(templates::kDeadParticles, DeadParticlesTemplate);
  // Kept in neither the Kit nor the level, so ActorPools has to look it up by name.
  t.Register(templates::kFloatingText, FloatingTextTemplate);
  kit->ricochetWall = &t.Register(templates::kRicochetWall, RicochetWallTemplate);
  kit->explosion = &t.Register(templates::kExplosion,
                               [kit](eng::SceneObject& o) { ExplosionTemplate(o, *kit); });
  kit->bullet =
      &t.Register(templates::kBullet, [kit](eng::SceneObject& o) { BulletTemplate(o, *kit); });

  // The level receives pointers to the registered templates, not copies; ActorPools takes four of
  // them from here.
  level.soundTemplate = kit->sound;
  level.bulletHitTemplate = kit->bulletHit;
  level.bulletTemplate = kit->bullet;
  level.explosionTemplate = kit->explosion;
  level.ricochetWallTemplate = kit->ricochetWall;
  level.playerTankTemplate =
      &t.Register(templates::kPlayerTank, [kit](eng::SceneObject& o) { PlayerTank(o, *kit); });
  level.enemyTankTemplate =
      &t.Register(templates::kEnemyTank, [kit](eng::SceneObject& o) { EnemyTank(o, *kit); });
  level.bossTankTemplate =
      &t.Register(templates::kBossTank, [kit](eng::SceneObject& o) { BossTank(o, *kit); });
  // The boss is built on a tank body: its own record comes first (it reads none).
  level.records.Add<BossController>({});
  level.records.Add<TankController>({"Player", "Enemy"});
  level.barrelTemplate = &t.Register(templates::kBarrel, BarrelTemplate);
  level.spikeTemplate = &t.Register(templates::kSpike, SpikeTemplate);
  level.spikeWallTemplate = &t.Register(templates::kSpikeWall, SpikeWallTemplate);
  level.lavaTemplate = &t.Register(templates::kLava, LavaTemplate);

  // Pickups get only the three values they need instead of the whole Kit, and `sound` must already
  // be registered at this point.
  PickupTemplateParts pickups;
  pickups.sound = kit->sound;
  pickups.pickupClip = kit->clips.pickup;
  pickups.networked = options.networked;
  RegisterPickupTemplates(scene, level, pickups);
}

// Lists how many copies of each frequently spawned object to keep ready. With every template
// registered, that is 48 + 16 + 24 + 6 + 8 + 6 = 108 objects.
std::vector<PoolPart> ActorPools(const eng::Scene& scene, const LevelManager& level) {
  std::vector<PoolPart> pools;
  auto add = [&pools](const eng::ObjectTemplate* t, int count, bool canvas = false) {
    // An unregistered template is left out, so the list may be shorter than the calls below
    // suggest.
    if (!t) return;
    PoolPart part;
    part.name = t->name;
    part.templ = t;
    part.count = count;
    part.doesRequireCanvas = canvas;
    pools.push_back(std::move(part));
  };
  add(level.bulletTemplate, 48);
  add(level.bulletHitTemplate, 16);
  add(level.soundTemplate, 24);
  add(level.explosionTemplate, 6);
  // The cast is needed to call Templates() on a const scene; the result is bound to a const
  // reference and used for lookups only.
  const eng::TemplateSet& t = const_cast<eng::Scene&>(scene).Templates();
  // The one pool that asks for a canvas, because its label is a UI text and not a sprite in the
  // world.
  add(t.Find(templates::kFloatingText), 8, true);
  add(t.Find(templates::kDeadParticles), 6);
  return pools;
}

}  // namespace game
