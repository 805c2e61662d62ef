#pragma once
// A particle system: emits small round pictures that fly, change colour and size, and die.
//
// Lifecycle: the particle buffer (`maxParticles`) is made at the first emission (a level makes
// many systems that never emit, so creation stays cheap) and never grows; emitting more than fits
// drops the extra particles. On enable the system plays from the start when `playOnEnable` is set
// (pooled bursts restart every time they are taken); on disable it stops and forgets its particles.
// It simulates after every frame in scaled time, headless too, so IsAlive means the same with or
// without a window. An idle system (stopped, no particles, no emission by distance, whose
// emitter's last place is then never read) leaves the after-frame pass until Play, an emission
// or an enable: a crowd's many spent bursts cost nothing. `rateOverDistance` is read when it
// falls idle: set it before playing, not on an idle system.
//
// An emission cycle lasts `duration` seconds: bursts fire at their times within the cycle and
// `rateOverTime` particles per second come in between. A looping system starts a new cycle at
// the end; a one-shot stops emitting and is alive until its last particle dies. Particles start
// within `shapeRadius` of the object and fly off within `shapeArc` degrees around the object's up
// direction turned by `shapeDirection`. In world space they stay where they were emitted when the
// object moves; otherwise they move with it.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/vec.h"
#include "engine/render/gradient.h"
#include "engine/render/renderable.h"
#include "engine/render/sprite_shape.h"

namespace eng {

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int count = 10;
};

// A range to draw from uniformly: min and max (equal for a constant).
struct FloatRange {
  float min = 0, max = 0;
  constexpr FloatRange() = default;
  constexpr FloatRange(float v) : min(v), max(v) {}
  constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

class ParticleSystem : public Renderable {
 public:
  // --- main ---------------------------------------------------------------------------------
  float duration = 1;
  bool loop = true;
  bool playOnEnable = true;
  bool worldSpace = true;
  // Where particles start, from the object's centre; turns and scales with the object.
  Vec2 offset{0, 0};
  int maxParticles = 200;
  FloatRange startLifetime{1};
  FloatRange startSpeed{1};
  FloatRange startSize{0.2f};  // diameter, world units
  Color startColor = Color::White();
  // When set, each particle's start colour is drawn between startColor and this.
  bool randomStartColor = false;
  Color startColorAlt = Color::White();
  Vec2 acceleration{0, 0};  // world units per second squared
  float drag = 0;           // share of the speed lost per second
  // --- emission -------------------------------------------------------------------------------
  float rateOverTime = 10;     // particles per second
  float rateOverDistance = 0;  // particles per world unit the object moves
  std::vector<ParticleBurst> bursts;
  // --- shape ----------------------------------------------------------------------------------
  float shapeRadius = 0;
  float shapeArc = 360;
  float shapeDirection = 0;
  // --- over lifetime --------------------------------------------------------------------------
  // The gradient multiplies the start colour: time 0 at birth, 1 at death.
  bool colorOverLifetimeEnabled = false;
  Gradient colorOverLifetime;
  // The start size is multiplied by a factor going linearly from start to end over the life.
  float sizeOverLifetimeStart = 1, sizeOverLifetimeEnd = 1;
  // --- look -----------------------------------------------------------------------------------
  SpriteShape shape = SpriteShape::SoftCircle;
  bool additive = false;  // light adds up (fire, sparks)

  // Starts emitting from the beginning of a cycle; does nothing while already playing.
  void Play();
  // Stops emitting; the particles in flight live on unless `clear`.
  void Stop(bool clear = false);
  void Clear();
  // Emits `count` particles now (also while stopped).
  void Emit(int count);
  // Emits `count` particles around a world point instead of the emitter (one system for many
  // sources; a local-space system keeps them where the point is from the object now).
  void EmitAt(Vec2 worldPoint, int count);
  bool IsPlaying() const { return playing_; }
  // Emitting, or particles still in flight.
  bool IsAlive() const { return playing_ || count_ > 0; }
  int ParticleCount() const { return count_; }
  // Called whenever a call leaves the system no longer alive (stopped with nothing in flight),
  // so that who waits for that needs not ask every frame.
  std::function<void()> onDeath;
  // Where particles start now, in the world (the object's position plus `offset`).
  Vec2 EmitterPosition() const;

  // What a particle of start colour `start` / start size looks like at `t` (0..1) of its life.
  Color ColorAt(Color start, float t) const;
  float SizeAt(float size, float t) const;
  void SetColorOverLifetime(const Gradient& g) {
    colorOverLifetime = g;
    colorOverLifetimeEnabled = true;
  }

  // One simulation step of `dt` scaled seconds (run after every frame).
  void Simulate(float dt);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnAfterFrame() override;
  void Draw(WorldDrawContext& ctx) override;

 private:
  struct Particle {
    Vec2 position;  // world, or relative to the object when not in world space
    Vec2 velocity;
    float age, life, size;
    Color color;
  };
  float Random01();
  float Pick(FloatRange r) { return r.min + (r.max - r.min) * Random01(); }
  void Reserve();
  void EmitFrom(Vec2 origin, int count);
  void Step(float dt);
  void NoteDeath(bool wasAlive) {
    if (wasAlive && !IsAlive() && onDeath) onDeath();
  }

  std::vector<Particle> particles_;  // live ones are [0, count_)
  int count_ = 0;
  bool playing_ = false;
  float cycleTime_ = 0;
  float emitDebt_ = 0;
  std::size_t nextBurst_ = 0;
  Vec2 lastEmitter_;
  bool haveLastEmitter_ = false;
  std::uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace eng
