/*
 * Builds a self-running show yard from a text map and a few small behaviours. BuildDemoScene lays
 * the floor, turns each map letter into sprites, then adds tanks, a bouncing bullet, one exploding
 * barrel, a camera and two lines of text. After that the scene runs from per-frame callbacks:
 * drivers steer tanks round fixed points, and the camera follows the blue one. The moving parts
 * don't test for collisions, so routes and the bullet's box are set by hand in map cells. Helpers
 * hand back references to scene-made objects, which the behaviours keep as plain pointers or a
 * Ref.
 */
#include "game/scenes/demo_scene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/math/angles.h"
#include "engine/math/smoothing.h"
#include "engine/render/camera.h"
#include "engine/render/floor_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#if TANKS_HAS_TILEMAP_RENDERER
#include "engine/physics/physics_world.h"
#include "engine/render/tilemap_renderer.h"
#include "engine/tilemap/tilemap.h"
#endif

namespace game {

namespace {

using eng::Color;
using eng::SceneObject;
using eng::SpriteRenderer;
using eng::SpriteShape;
using eng::Vec2;
using eng::Vec3;
namespace sorting = eng::sorting;

// The yard, top row first. # wall, L lava, R ricochet wall, g gate, C checkpoint, K key,
// S spikes, B barrel, X crate, H extra life, E speed, T bullet fan, M bombs.
const char* const kYard[] = {
    "################################", "#..............#...............#",
    "#..............#...............#", "#...C..........#.......LLL.....#",
    "#..............#......LLLLL....#", "#......###.....g.......LLL.....#",
    "#......###.....................#", "#..............................#",
    "#..........R.......######......#", "#..........R.......#...........#",
    "#..................#....K......#", "#..........R.......#...........#",
    "#.....B....R..###..#.....S.S...#", "#.............###..............#",
    "#...................X..........#", "#...####............XX...B.....#",
    "#...####.....H..E..............#", "#..........T..M.....######.....#",
    "#...................######.....#", "################################",
};
// Taken from the array, so adding or removing a row moves the floor, the camera limits and the
// result of CellCenter together.
constexpr int kRows = static_cast<int>(sizeof(kYard) / sizeof(kYard[0]));

// Map rows count down from the top while world y goes up, so the row is flipped; the half puts the
// point in the middle of a 1 by 1 cell. With 20 rows, CellCenter(4, 9) is (4.5, 10.5), and row 19
// lies at y 0.5.
Vec2 CellCenter(int column, int row) {
  return {static_cast<float>(column) + 0.5f, static_cast<float>(kRows - 1 - row) + 0.5f};
}

// Splits 0xRRGGBB into channels from 0 to 1: 0x3f8cff gives red 63/255, about 0.25, and blue 1.
// Alpha is separate and not part of the hex value.
Color Rgb(int hex, float a = 1) {
  return {static_cast<float>((hex >> 16) & 0xff) / 255.0f,
          static_cast<float>((hex >> 8) & 0xff) / 255.0f, static_cast<float>(hex & 0xff) / 255.0f,
          a};
}

// --- little behaviours that make the yard move ------------------------------------------------

// Drives round a loop of points, turning smoothly and slowing down for sharp turns.
class PathDriver : public eng::Behaviour {
 public:
  // Visited in order, then again from the first. Don't shorten the list while the driver runs:
  // next_ is an index into it and is wrapped only when a point is reached.
  std::vector<Vec2> points;
  // Units per second when facing the next point; sharp turns cut it down to 15%.
  float speed = 2.6f;
  float turnTime = 0.3f;
  // Optional. The driver starts it, as Dust() makes it with playOnEnable off.
  eng::ParticleSystem* dust = nullptr;

  void OnFrame() override {
    if (points.empty()) return;
    const float dt = GetScene().GetTime().deltaTime;
    SceneObject& o = Object();
    Vec2 pos = o.Position().xy();
    // Arrival is a radius, not an exact hit: the tank moves only along its own heading, so it
    // could circle a point without ever touching it. A tank that starts on its first point goes
    // for the second in its first frame.
    if (eng::Distance(pos, points[next_]) < 0.35f) next_ = (next_ + 1) % points.size();
    float want = eng::HeadingOf(points[next_] - pos);
    // turnVelocity_ carries the turning speed from frame to frame; resetting it would make the
    // turn jerk.
    float rot = eng::DampedSmoothAngle(o.Rotation(), want, turnVelocity_, turnTime, dt);
    o.SetRotation(rot);
    float misalign = std::fabs(eng::AngleDelta(rot, want));
    // Speed drops with the angle still to turn: 30 degrees off gives 1 - 30/75 = 0.6 of full
    // speed. From about 64 degrees on it stays at 0.15, so the tank keeps creeping forward through
    // the turn instead of spinning on the spot.
    float v = speed * std::clamp(1.0f - misalign / 75.0f, 0.15f, 1.0f);
    // Moves along the smoothed heading, not straight at the point, which bends the path into a
    // curve.
    o.SetPosition(pos + eng::HeadingDirection(rot) * (v * dt));
    if (dust && !dust->IsPlaying()) dust->Play();
  }

 private:
  std::size_t next_ = 0;
  float turnVelocity_ = 0;
};

// Swings an object's rotation back and forth (a turret scanning the yard).
class Sweep : public eng::Behaviour {
 public:
  // Degrees to each side, seconds for a full swing, and the middle angle relative to the parent.
  // The period must not be zero, as it is a divisor.
  float amplitude = 50, period = 4, base = 0;
  void OnFrame() override {
    float t = static_cast<float>(GetScene().GetTime().time);
    // Worked out from scene time, so no error builds up. With the defaults the angle is +50 at 1
    // s, 0 at 2 s and -50 at 3 s.
    Object().SetLocalRotation(base + amplitude * std::sin(t * 6.2831853f / period));
  }
};

// A bullet bouncing inside a box, as if off ricochet walls.
class Bouncer : public eng::Behaviour {
 public:
  Vec2 velocity{5.5f, 3.1f};
  // World corners of the box for the bullet's centre. Each min must not exceed its max, as
  // std::clamp requires.
  Vec2 min, max;
  void OnFrame() override {
    const float dt = GetScene().GetTime().deltaTime;
    Vec2 p = Object().Position().xy() + velocity * dt;
    if (p.x < min.x || p.x > max.x) velocity.x = -velocity.x;
    if (p.y < min.y || p.y > max.y) velocity.y = -velocity.y;
    // After a bounce the bullet is put back on the edge. Left outside, it could still be outside
    // after a short next frame, flip again and stick there jittering.
    p = {std::clamp(p.x, min.x, max.x), std::clamp(p.y, min.y, max.y)};
    Object().SetPosition(p);
    // Taken after the flips, so the bullet faces its new way in the same frame.
    Object().SetRotation(eng::HeadingOf(velocity));
  }
};

// Pickups breathe and glow.
class Bob : public eng::Behaviour {
 public:
  // Radians added to the sine, so pickups with different phases don't pulse in step.
  float phase = 0;
  void OnFrame() override {
    float t = static_cast<float>(GetScene().GetTime().time) * 3.0f + phase;
    // The scale runs between 0.93 and 1.07, once in about 2.1 seconds. Set on the root, it carries
    // the pickup's child sprites with it.
    float s = 1.0f + 0.07f * std::sin(t);
    Object().SetLocalScale({s, s, 1});
  }
};

// Blows a barrel up every few seconds: fire, smoke, sparks and a shock ring, then the barrel
// comes back.
class BarrelBlast : public eng::Behaviour {
 public:
  // Seconds between blasts. Under 2.0 the barrel would blow up again before it has fully faded
  // back in.
  float period = 2.6f;
  float firstDelay = 1.2f;
  // Belongs to another object, which must live as long as this behaviour; null leaves the barrel's
  // fade out. The scorch mark may be null too.
  SpriteRenderer* barrel = nullptr;
  SpriteRenderer* scorch = nullptr;
  std::vector<eng::ParticleSystem*> bursts;

  void OnFrame() override {
    timer_ += GetScene().GetTime().deltaTime;
    // The first blast waits firstDelay and the later ones wait period, as fired_ stays set from
    // then on.
    float due = fired_ ? period : firstDelay;
    if (timer_ >= due) {
      timer_ = 0;
      fired_ = true;
      for (auto* b : bursts) {
        // Stopped first, so that each blast starts its systems anew even if the last one is still
        // playing.
        b->Stop(true);
        b->Play();
      }
    }
    // The barrel is gone for a while after the blast, then fades back in.
    if (barrel) {
      // Alpha is 0 until 1.6 s after the blast, 0.5 at 1.8 s and 1 from 2.0 s. Before the first
      // blast timer_ says nothing about a blast, so fired_ keeps the barrel whole.
      float a = fired_ ? std::clamp((timer_ - 1.6f) / 0.4f, 0.0f, 1.0f) : 1.0f;
      barrel->color.a = a;
    }
    // A scorch mark stays on the floor and fades.
    if (scorch) scorch->color.a = fired_ ? 0.85f * std::clamp(1.0f - timer_ / 2.2f, 0.0f, 1.0f) : 0;
  }

 private:
  float timer_ = 0;
  bool fired_ = false;
};

// Glides after a target with damped smoothing.
// Glides after a target with damped smoothing, keeping the view inside [min, max] when it fits.
class FollowCamera : public eng::Behaviour {
 public:
  // A Ref rather than a pointer: when it yields no object, the camera just stays where it is.
  eng::Ref<SceneObject> target;
  float smoothTime = 0.7f;
  // World limits of what the view may show, not of the camera's centre; Clamp takes off half the
  // view.
  Vec2 min, max;
  // The drivers move in OnFrame and this is the after-frame step, so the camera works from the
  // place the target has just reached.
  void OnAfterFrame() override {
    SceneObject* t = target.Get();
    auto* cam = Object().Get<eng::Camera>();
    if (!t || !cam) return;
    const float dt = GetScene().GetTime().deltaTime;
    Vec3 p = Object().Position();
    Vec2 next =
        eng::DampedSmooth(p.xy(), Clamp(t->Position().xy(), *cam), velocity_, smoothTime, dt);
    // Keeps the camera's own z, which the smoothing doesn't touch.
    Object().SetPosition(Vec3{next, p.z});
  }
  // Public because BuildDemoScene also uses it to place the camera for the first frame.
  Vec2 Clamp(Vec2 want, const eng::Camera& cam) const {
    Vec2 half = cam.HalfExtents();
    auto axis = [](float v, float lo, float hi, float h) {
      // For limits 0 to 20 and a half view of 7, the centre is held between 7 and 13. With a half
      // view of 10 or more no such range is left, so the centre stays at 10; this test also keeps
      // std::clamp from getting a low bound above its high one.
      return hi - lo <= 2 * h ? (lo + hi) * 0.5f : std::clamp(v, lo + h, hi - h);
    };
    return {axis(want.x, min.x, max.x, half.x), axis(want.y, min.y, max.y, half.y)};
  }

 private:
  Vec2 velocity_{0, 0};
};

// --- building blocks ---------------------------------------------------------------------------

SceneObject& Sprite(eng::Scene& scene, const std::string& name, SpriteShape shape, Vec2 at,
                    Vec2 size, Color color, int order, SceneObject* parent = nullptr) {
  SceneObject& o = scene.CreateObject(name, parent);
  // With a parent, the position is relative to it; without one it is a world position.
  if (parent)
    o.SetLocalPosition(Vec3{at, 0});
  else
    o.SetPosition(Vec3{at, 0});
  o.Add<SpriteRenderer>(shape, size, color, order);
  return o;
}

// Keeps one colour throughout and takes only alpha from startAlpha down to 0.
eng::Gradient FadeOut(Color c, float startAlpha) {
  return eng::Gradient({{c, 0}, {c, 1}}, {{startAlpha, 0}, {0, 1}});
}

// Side is -1 or 1 and picks the track, 0.34 to either side of the tank's middle. Being a child,
// the trail's source follows the tank as it moves and turns.
eng::TrailRenderer& TrackMark(eng::Scene& scene, SceneObject& tank, float side) {
  SceneObject& o = scene.CreateObject("Track", &tank);
  o.SetLocalPosition({0.34f * side, -0.12f, 0});
  auto& trail = o.Add<eng::TrailRenderer>();
  trail.sortingOrder = sorting::kGroundDecals;
  trail.time = 3.0f;
  trail.startWidth = trail.endWidth = 0.17f;
  trail.minVertexDistance = 0.08f;
  trail.colorGradient = FadeOut(Rgb(0x14161a), 0.42f);
  return trail;
}

// Sits at the tail and blows backwards. Its order puts it below both the tank's shadow and its
// body.
eng::ParticleSystem& Dust(eng::Scene& scene, SceneObject& tank) {
  SceneObject& o = scene.CreateObject("Dust", &tank);
  o.SetLocalPosition({0, -0.45f, 0});
  auto& p = o.Add<eng::ParticleSystem>();
  p.sortingOrder = sorting::kActors - 2;
  p.shape = SpriteShape::Smoke;
  p.playOnEnable = false;
  p.rateOverTime = 22;
  p.startLifetime = {0.5f, 0.9f};
  p.startSpeed = {0.3f, 0.8f};
  p.startSize = {0.22f, 0.36f};
  p.shapeDirection = 180;
  p.shapeArc = 70;
  p.shapeRadius = 0.15f;
  p.drag = 1.5f;
  p.sizeOverLifetimeStart = 1.0f;
  p.sizeOverLifetimeEnd = 2.4f;
  p.startColor = Rgb(0xb9ad95);
  p.SetColorOverLifetime(FadeOut(Color::White(), 0.5f));
  return p;
}

// A tank in a skin: shadow, body, two track marks and movement dust.
SceneObject& Tank(eng::Scene& scene, const std::string& name, Vec2 at, float rotation, Color skin,
                  bool splitTurret = false) {
  SceneObject& tank = scene.CreateObject(name);
  tank.SetPosition(Vec3{at, 0});
  tank.SetRotation(rotation);
  auto& shadow = *Sprite(scene, "Shadow", SpriteShape::Shadow, {0, 0}, {1.45f, 1.45f},
                         {0, 0, 0, 0.75f}, sorting::kActors - 1, &tank)
                      .Get<SpriteRenderer>();
  // The shadow doesn't turn with the tank, so its offset keeps pointing the same way on the ground
  // whatever the heading.
  shadow.followRotation = false;
  shadow.offset = {0.1f, -0.12f};
  if (splitTurret) {
    Sprite(scene, "Hull", SpriteShape::TankHull, {0, 0}, {1, 1}, skin, sorting::kActors, &tank);
    // The turret turns about its own centre, 5% of the picture below the middle.
    SceneObject& turret = Sprite(scene, "Turret", SpriteShape::TankTurret, {0, -0.05f}, {1, 1},
                                 skin, sorting::kActors + 1, &tank);
    // Undoes the object's shift of -0.05, so at rest the picture lines up with the hull, while the
    // pivot stays at the turret's own centre.
    turret.Get<SpriteRenderer>()->offset = {0, 0.05f};
    turret.Add<Sweep>();
  } else {
    Sprite(scene, "Body", SpriteShape::Tank, {0, 0}, {1, 1}, skin, sorting::kActors, &tank);
  }
  TrackMark(scene, tank, -1);
  TrackMark(scene, tank, 1);
  return tank;
}

// Three child sprites with rising order, glow, plate and icon, hang from an empty root, so one Bob
// moves them all.
void Pickup(eng::Scene& scene, SpriteShape icon, Vec2 at, Color color, float phase) {
  SceneObject& root = scene.CreateObject(std::string("Pickup ") + eng::SpriteShapeName(icon));
  root.SetPosition(Vec3{at, 0});
  root.Add<Bob>().phase = phase;
  Sprite(scene, "Glow", SpriteShape::SoftCircle, {0, 0}, {1.5f, 1.5f},
         {color.r, color.g, color.b, 0.45f}, sorting::kProps, &root);
  Sprite(scene, "Plate", SpriteShape::RoundedRect, {0, 0}, {0.78f, 0.78f}, Rgb(0x1d2127, 0.85f),
         sorting::kProps + 1, &root);
  Sprite(scene, "Icon", icon, {0, 0}, {0.56f, 0.56f}, color, sorting::kProps + 2, &root);
}

// Shared setup of the blast's systems: no looping, no steady flow and no start of its own.
// Particles come only from the bursts list the caller fills, once BarrelBlast calls Play.
eng::ParticleSystem& Burst(eng::Scene& scene, SceneObject& parent, const std::string& name) {
  SceneObject& o = scene.CreateObject(name, &parent);
  auto& p = o.Add<eng::ParticleSystem>();
  p.sortingOrder = sorting::kEffects;
  p.loop = false;
  p.playOnEnable = false;
  p.rateOverTime = 0;
  p.duration = 0.1f;
  return p;
}

void Explosion(eng::Scene& scene, Vec2 at, SpriteRenderer* barrel) {
  SceneObject& root = scene.CreateObject("Explosion");
  root.SetPosition(Vec3{at, -1});
  auto& blast = root.Add<BarrelBlast>();
  blast.barrel = barrel;
  // Starts with alpha 0; BarrelBlast sets the alpha each frame, so the mark shows only after a
  // blast.
  blast.scorch = &root.Add<SpriteRenderer>(SpriteShape::Smoke, Vec2{2.2f, 2.2f}, Rgb(0x14100c, 0),
                                           sorting::kGroundDecals + 1);

  auto& smoke = Burst(scene, root, "Smoke");
  smoke.shape = SpriteShape::Smoke;
  smoke.bursts = {{0, 14}};
  smoke.startLifetime = {1.0f, 1.6f};
  smoke.startSpeed = {0.6f, 1.8f};
  smoke.startSize = {0.6f, 1.0f};
  smoke.shapeRadius = 0.3f;
  smoke.drag = 1.8f;
  smoke.sizeOverLifetimeEnd = 2.2f;
  smoke.startColor = Rgb(0x3c3a38);
  // Alpha climbs from 0 to 0.75 in the first 15% of a puff's life and then fades, so smoke swells
  // in rather than popping up.
  smoke.SetColorOverLifetime(
      eng::Gradient({{Color::White(), 0}, {Color::White(), 1}}, {{0, 0}, {0.75f, 0.15f}, {0, 1}}));

  auto& fire = Burst(scene, root, "Fire");
  fire.shape = SpriteShape::SoftCircle;
  fire.additive = true;
  fire.bursts = {{0, 32}};
  fire.startLifetime = {0.35f, 0.75f};
  fire.startSpeed = {1.5f, 4.5f};
  fire.startSize = {0.9f, 1.5f};
  fire.shapeRadius = 0.25f;
  fire.drag = 3.0f;
  fire.sizeOverLifetimeEnd = 0.4f;
  fire.startColor = Rgb(0xffc04a);
  fire.SetColorOverLifetime(eng::Gradient(
      {{Rgb(0xffffff), 0}, {Rgb(0xff8a2a), 0.35f}, {Rgb(0xb0200a), 1}}, {{1, 0}, {0, 1}}));

  auto& sparks = Burst(scene, root, "Sparks");
  sparks.shape = SpriteShape::Circle;
  sparks.additive = true;
  sparks.bursts = {{0, 24}};
  sparks.startLifetime = {0.25f, 0.55f};
  sparks.startSpeed = {4.0f, 8.0f};
  sparks.startSize = {0.06f, 0.12f};
  sparks.drag = 2.5f;
  sparks.startColor = Rgb(0xffe7a0);
  sparks.SetColorOverLifetime(FadeOut(Color::White(), 1));

  // A single particle with no speed: the shock wave comes from its growth, not from movement.
  auto& ring = Burst(scene, root, "Shock");
  ring.shape = SpriteShape::Ring;
  ring.bursts = {{0, 1}};
  ring.startLifetime = {0.35f};
  ring.startSpeed = {0};
  ring.startSize = {0.6f};
  ring.sizeOverLifetimeEnd = 6.0f;
  ring.startColor = Rgb(0xffe0b0);
  ring.SetColorOverLifetime(FadeOut(Color::White(), 0.6f));

  blast.bursts = {&smoke, &fire, &sparks, &ring};
}

}  // namespace

void BuildDemoScene(eng::Scene& scene) {
  // Taken from the first row, so all rows must be equally long: the floor and camera limits use
  // this width, while the loop below goes by each row's own length.
  const int columns = static_cast<int>(std::string(kYard[0]).size());

  // The floor under the whole yard.
  SceneObject& floor = scene.CreateObject("Floor");
  auto& fr = floor.Add<eng::FloorRenderer>();
  fr.color = Rgb(0x5b6660);
  fr.bounded = true;
  fr.min = {0, 0};
  fr.max = {static_cast<float>(columns), static_cast<float>(kRows)};

#if TANKS_HAS_TILEMAP_RENDERER
  // The tile map's walls are physical: the scene needs its world first.
  if (!scene.System<eng::PhysicsWorld>()) scene.AddSystem<eng::PhysicsWorld>(scene);
  SceneObject& walls = scene.CreateObject("Walls");
  auto& map = walls.Add<eng::Tilemap>();
  map.DefineTile(1, {true, Rgb(0xd8c9a8), -1});
  walls.Add<eng::TilemapRenderer>();
#endif

  // The first B met from the top left, at column 6 of row 12, becomes the exploding barrel. Later
  // ones only stand there.
  SpriteRenderer* blastBarrel = nullptr;
  Vec2 blastAt{0, 0};
  float phase = 0;
  for (int row = 0; row < kRows; ++row) {
    const std::string line = kYard[row];
    for (int col = 0; col < static_cast<int>(line.size()); ++col) {
      const Vec2 c = CellCenter(col, row);
      switch (line[static_cast<std::size_t>(col)]) {
        case '#':
#if TANKS_HAS_TILEMAP_RENDERER
          // Tile rows also count up from the bottom, so this needs the same flip as CellCenter,
          // without the half: the top left cell becomes {0, 19}.
          map.SetTile({col, kRows - 1 - row}, 1);
#else
          Sprite(scene, "Wall", SpriteShape::WallBlock, c, {1, 1}, Rgb(0xd8c9a8), sorting::kWalls);
#endif
          break;
        case 'L':
          Sprite(scene, "Lava", SpriteShape::Lava, c, {1.0f, 1.0f}, Color::White(),
                 sorting::kGroundDecals);
          break;
        case 'R':
          Sprite(scene, "RicochetWall", SpriteShape::RicochetWall, c, {1, 1}, Color::White(),
                 sorting::kProps);
          break;
        case 'g': {
          auto& gate =
              Sprite(scene, "Gate", SpriteShape::Gate, c, {1, 1}, Rgb(0x3f8cff), sorting::kProps);
          gate.SetRotation(90);
          break;
        }
        case 'C':
          // Shifted to the corner shared with the cells to the right and below, so the 2.2 wide
          // mark covers a block of two by two cells.
          Sprite(scene, "Checkpoint", SpriteShape::Checkpoint, c + Vec2{0.5f, -0.5f}, {2.2f, 2.2f},
                 Rgb(0x5ee07a), sorting::kGroundDecals);
          break;
        case 'K':
          // The sum is passed on after adding, so pickups get 1.3, 2.6, 3.9 and so on in map
          // order, and neighbours in that order pulse out of step.
          Pickup(scene, SpriteShape::Key, c, Rgb(0xffd23a), phase += 1.3f);
          break;
        case 'H':
          Pickup(scene, SpriteShape::Heart, c, Rgb(0xff5a6a), phase += 1.3f);
          break;
        case 'E':
          Pickup(scene, SpriteShape::Lightning, c, Rgb(0x5ad1ff), phase += 1.3f);
          break;
        case 'T':
          Pickup(scene, SpriteShape::TripleShot, c, Rgb(0xc38bff), phase += 1.3f);
          break;
        case 'M':
          Pickup(scene, SpriteShape::Bomb, c, Rgb(0xff9a3c), phase += 1.3f);
          break;
        case 'S':
          Sprite(scene, "Spikes", SpriteShape::Spikes, c, {1, 1}, Color::White(), sorting::kProps);
          break;
        case 'X':
          // A small tilt chosen by column, so the two crates side by side in columns 20 and 21
          // lean differently.
          Sprite(scene, "Crate", SpriteShape::Crate, c, {0.96f, 0.96f}, Color::White(),
                 sorting::kProps)
              .SetRotation(col % 2 ? 4.0f : -6.0f);
          break;
        case 'B': {
          auto& shadow = Sprite(scene, "BarrelShadow", SpriteShape::Shadow, c + Vec2{0.08f, -0.1f},
                                {1.1f, 1.1f}, {0, 0, 0, 0.6f}, sorting::kProps - 1);
          (void)shadow;
          auto& barrel = Sprite(scene, "Barrel", SpriteShape::Barrel, c, {0.82f, 0.82f},
                                Rgb(0xd6432f), sorting::kProps);
          if (!blastBarrel) {
            blastBarrel = barrel.Get<SpriteRenderer>();
            blastAt = c;
          }
          break;
        }
        default:
          break;
      }
    }
  }

  // Tanks in four skins. The blue one tours the yard, the green one circles the lava, the red one
  // scans from its corner and the yellow one patrols the east side.
  SceneObject& blue = Tank(scene, "Blue", CellCenter(4, 9), -90, Rgb(0x3f8cff));
  auto& blueDriver = blue.Add<PathDriver>();
  // Straight lines between these points must stay clear of walls, as nothing stops a driver. The
  // same holds for the other two routes.
  blueDriver.points = {CellCenter(4, 9),   CellCenter(13, 7), CellCenter(17, 11),
                       CellCenter(17, 15), CellCenter(9, 15), CellCenter(3, 12)};
  blueDriver.dust = &Dust(scene, blue);

  SceneObject& green = Tank(scene, "Green", CellCenter(20, 2), 90, Rgb(0x4cc467));
  auto& greenDriver = green.Add<PathDriver>();
  greenDriver.speed = 2.0f;
  greenDriver.points = {CellCenter(20, 2), CellCenter(19, 6), CellCenter(24, 7),
                        CellCenter(29, 5), CellCenter(28, 1), CellCenter(24, 1)};
  greenDriver.dust = &Dust(scene, green);

  // The only tank without a driver; its split turret brings the Sweep that makes it scan.
  Tank(scene, "Red", CellCenter(9, 10), 200, Rgb(0xe0473a), true);

  SceneObject& yellow = Tank(scene, "Yellow", CellCenter(27, 12), 0, Rgb(0xf2c230));
  auto& yellowDriver = yellow.Add<PathDriver>();
  yellowDriver.speed = 1.8f;
  yellowDriver.points = {CellCenter(27, 12), CellCenter(28, 16), CellCenter(22, 16),
                         CellCenter(22, 11)};
  yellowDriver.dust = &Dust(scene, yellow);

  // A bullet from the red tank bouncing between the ricochet walls.
  SceneObject& bullet = scene.CreateObject("Bullet");
  bullet.SetPosition(Vec3{CellCenter(9, 8), 0});
  auto& bulletSprite = bullet.Add<SpriteRenderer>(SpriteShape::Bullet, Vec2{0.26f, 0.4f},
                                                  Rgb(0xff6b57), sorting::kProjectiles);
  (void)bulletSprite;
  auto& tail = bullet.Add<eng::TrailRenderer>();
  tail.sortingOrder = sorting::kProjectiles - 1;
  tail.time = 0.28f;
  tail.startWidth = 0.16f;
  tail.endWidth = 0.02f;
  tail.minVertexDistance = 0.05f;
  tail.softEdges = true;
  tail.additive = true;
  tail.colorGradient = FadeOut(Rgb(0xff7a5c), 0.9f);
  auto& bounce = bullet.Add<Bouncer>();
  // Row 12 gives the lower edge and row 5 the upper, as rows count down. The box runs from (3.2,
  // 7.5) to (10.5, 14.5), and the bullet starts inside it at (9.5, 11.5).
  bounce.min = CellCenter(3, 12) - Vec2{0.3f, 0};
  bounce.max = CellCenter(10, 5);

  // Done after the map loop, when the barrel is known; a map without a B gets no explosion.
  if (blastBarrel) Explosion(scene, blastAt, blastBarrel);

  // The camera rides after the blue tank.
  SceneObject& cam = scene.CreateObject("Main Camera");
  cam.SetPosition(Vec3{blue.Position().xy(), -10});
  auto& camera = cam.Add<eng::Camera>();
  camera.orthographicSize = 7;
  camera.background = Rgb(0x23272b);
  auto& follow = cam.Add<FollowCamera>();
  follow.target = blue.GetRef();
  follow.min = {0, 0};
  follow.max = {static_cast<float>(columns), static_cast<float>(kRows)};
  // Set again now that the view size and limits are in place, since Clamp reads both. Blue starts
  // at x 4.5; with a view reaching 12 to each side the camera starts at x 12, and the first frames
  // don't glide in from outside the yard.
  cam.SetPosition(Vec3{follow.Clamp(blue.Position().xy(), camera), -10});

  // --- interface sample: the canvas over the yard (kept by the interface module) ----------------
  // A title with a bold run and Cyrillic letters, to see text rendering at a glance.
  auto* canvas = scene.System<eng::ui::Canvas>();
  // A canvas the scene already has is used as it is, so the text joins whatever is on it.
  if (!canvas) canvas = &scene.AddSystem<eng::ui::Canvas>(scene);
  auto& title = canvas->Root().Add<eng::ui::Text>("Title", "<b>Tanks</b> — Танки", 84);
  title.rect = eng::ui::RectTransform::At({0.5f, 1}, {1600, 120}, {0, -36});
  title.align = eng::ui::HAlign::Center;
  title.verticalAlign = eng::ui::VAlign::Middle;
  title.shadow = true;
  auto& hint =
      canvas->Root().Add<eng::ui::Text>("Hint", "Ключ открывает <b>ворота</b> своего цвета", 44);
  hint.rect = eng::ui::RectTransform::At({0.5f, 0}, {1600, 80}, {0, 40});
  hint.align = eng::ui::HAlign::Center;
  hint.shadow = true;
  // --- end of interface sample ---------------------------------------------------------------
}

}  // namespace game
