/*
 * Keeps live particles packed at the front of one buffer, with count_ marking where they end.
 * After each frame Simulate ages and moves them, then emits what bursts, time and distance call
 * for; Draw turns the live ones into one batch of quads. Emission, whether by hand or from a step,
 * goes through EmitFrom, which wakes the system and sizes the buffer first. Calls that can end the
 * system's life note whether it was alive beforehand, so that onDeath runs only on the change.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/scene.h"
#include "engine/math/angles.h"
#include "engine/render/art_cache.h"
#include "engine/render/world_draw_context.h"

namespace eng {

void ParticleSystem::Reserve() {
  maxParticles = std::max(maxParticles, 0);
  if (static_cast<int>(particles_.size()) != maxParticles) {
    const bool wasAlive = IsAlive();
    // Lowering maxParticles while particles fly drops those past the new end, which can itself end
    // the system's life.
    particles_.resize(static_cast<std::size_t>(maxParticles));
    count_ = std::min(count_, maxParticles);
    NoteDeath(wasAlive);
  }
}

void ParticleSystem::OnCreate() {
  maxParticles = std::max(maxParticles, 0);  // the buffer itself waits for the first emission
  // Each system draws its own sequence: visuals never disturb the game's seeded random source.
  rng_ ^= static_cast<std::uint32_t>(std::hash<std::string>{}(Object().Name()));
  // The address sets apart systems whose objects share a name.
  rng_ ^= static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this) >> 4);
  // Xorshift never leaves zero: every later number would be 0 too.
  if (rng_ == 0) rng_ = 1;
}

void ParticleSystem::OnEnable() {
  WakeAfterFrame();
  // Distance covered while disabled must not emit on the first step back.
  haveLastEmitter_ = false;
  if (playOnEnable) {
    // Play returns at once while playing, so this forces a restart from the beginning of the
    // cycle.
    playing_ = false;
    Play();
  }
}

void ParticleSystem::OnDisable() {
  Stop(true);
}

void ParticleSystem::OnAfterFrame() {
  Simulate(GetScene().GetTime().deltaTime);
}

float ParticleSystem::Random01() {
  // xorshift32: quick, and good enough for sparks.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The low 24 bits fit a float exactly; both 0 and 1 can come out.
  return static_cast<float>(rng_ & 0xffffff) / static_cast<float>(0xffffff);
}

void ParticleSystem::Play() {
  if (playing_) return;
  WakeAfterFrame();
  playing_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
  nextBurst_ = 0;
  // Step walks the bursts with a single index and stops at the first not yet due, so they must be
  // in time order.
  std::stable_sort(bursts.begin(), bursts.end(),
                   [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

void ParticleSystem::Stop(bool clear) {
  const bool wasAlive = IsAlive();
  playing_ = false;
  if (clear) count_ = 0;
  NoteDeath(wasAlive);
}

void ParticleSystem::Clear() {
  const bool wasAlive = IsAlive();
  count_ = 0;
  NoteDeath(wasAlive);
}

Vec2 ParticleSystem::EmitterPosition() const {
  return PointOnObject(offset);
}

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  // Local particles are kept relative to the emitter, whose position Draw adds back.
  EmitFrom(worldSpace ? EmitterPosition() : Vec2{}, count);
}

void ParticleSystem::EmitAt(Vec2 worldPoint, int count) {
  if (count <= 0) return;
  EmitFrom(worldSpace ? worldPoint : worldPoint - EmitterPosition(), count);
}

void ParticleSystem::EmitFrom(Vec2 origin, int count) {
  WakeAfterFrame();
  Reserve();
  const float objectTurn = Object().Rotation();
  for (int i = 0; i < count && count_ < maxParticles; ++i) {
    Particle& p = particles_[static_cast<std::size_t>(count_++)];
    // An arc of 90 around direction 0 gives headings from -45 to 45. Local particles get the
    // object's turn in Draw instead.
    float heading = shapeDirection + (Random01() - 0.5f) * shapeArc;
    if (worldSpace) heading += objectTurn;
    Vec2 dir = HeadingDirection(heading);
    Vec2 at = origin;
    if (shapeRadius > 0) {
      // The square root spreads points evenly over the disc: a quarter of the draws fall within
      // half the radius, which is a quarter of the area.
      float r = shapeRadius * std::sqrt(Random01());
      at += HeadingDirection(Random01() * 360.0f) * r;
    }
    p.position = at;
    p.velocity = dir * Pick(startSpeed);
    p.age = 0;
    // Draw divides by the life, so it must stay above 0.
    p.life = std::max(Pick(startLifetime), 1e-3f);
    p.size = Pick(startSize);
    p.color = randomStartColor ? Lerp(startColor, startColorAlt, Random01()) : startColor;
  }
}

Color ParticleSystem::ColorAt(Color start, float t) const {
  if (!colorOverLifetimeEnabled) return start;
  Color g = colorOverLifetime.Evaluate(t);
  return {start.r * g.r, start.g * g.g, start.b * g.b, start.a * g.a};
}

float ParticleSystem::SizeAt(float size, float t) const {
  t = std::clamp(t, 0.0f, 1.0f);
  return size * (sizeOverLifetimeStart + (sizeOverLifetimeEnd - sizeOverLifetimeStart) * t);
}

// Step returns from several places; wrapping it here checks for death after each of them.
void ParticleSystem::Simulate(float dt) {
  const bool wasAlive = IsAlive();
  Step(dt);
  NoteDeath(wasAlive);
}

void ParticleSystem::Step(float dt) {
  if (particles_.empty())
    maxParticles = std::max(maxParticles, 0);  // nothing in flight: Emit makes the buffer
  else
    Reserve();
  if (dt < 0) dt = 0;
  // Age and move what is in flight; the dead swap out with the last live one.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  for (int i = 0; i < count_;) {
    Particle& p = particles_[static_cast<std::size_t>(i)];
    p.age += dt;
    if (p.age >= p.life) {
      // i stays put, because the particle moved in from the end has not been aged in this step
      // yet.
      p = particles_[static_cast<std::size_t>(--count_)];
      continue;
    }
    p.velocity += acceleration * dt;
    // The factor stops at 0, so strong drag or a long step halts a particle instead of reversing
    // it. Drag 2 over 0.1 seconds keeps 0.8 of the speed.
    p.velocity *= keep;
    p.position += p.velocity * dt;
    ++i;
  }

  Vec2 here = EmitterPosition();
  float moved = haveLastEmitter_ ? Distance(here, lastEmitter_) : 0.0f;
  lastEmitter_ = here;
  haveLastEmitter_ = true;
  if (!playing_) {
    // Idle: nothing to age, nothing to emit, and the emitter's place only counts for emission
    // by distance. Until Play, Emit or an enable, the after-frame pass can leave it out.
    if (count_ == 0 && rateOverDistance == 0) SleepAfterFrame();
    return;
  }

  // Bursts due in this step, across a cycle's end when looping.
  float t = cycleTime_ + dt;
  // A cycle above 0 lets the loop below finish, since each round takes one cycle off t.
  const float cycle = std::max(duration, 1e-3f);
  for (;;) {
    // With a cycle of 1, a step from 0.9 to 1.15 fires bursts up to 1, wraps to 0.15 and fires
    // those due by then. Bursts timed past the cycle's end never fire.
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= std::min(t, cycle)) {
      Emit(bursts[nextBurst_].count);
      ++nextBurst_;
    }
    if (t < cycle) break;
    if (!loop) {
      // The last part of the cycle still emits by rate, then the system stops.
      emitDebt_ += rateOverTime * std::max(0.0f, cycle - cycleTime_);
      Emit(static_cast<int>(emitDebt_));
      emitDebt_ = 0;
      playing_ = false;
      cycleTime_ = cycle;
      return;
    }
    t -= cycle;
    nextBurst_ = 0;
  }
  cycleTime_ = t;
  emitDebt_ += rateOverTime * dt + rateOverDistance * moved;
  int n = static_cast<int>(emitDebt_);
  // The fraction carries over: at 10 a second and steps of 0.016, the debt reaches 1.12 on the
  // seventh step, emits one and keeps 0.12.
  emitDebt_ -= static_cast<float>(n);
  Emit(n);
}

void ParticleSystem::Draw(WorldDrawContext& ctx) {
  if (count_ == 0 || !ctx.art) return;
  const ArtCache::Entry& art = ctx.art->Get(shape);
  if (art.frames.empty() || !art.frames[0]) return;
  SDL_Texture* tex = art.frames[0];
  const Vec2 base = worldSpace ? Vec2{} : EmitterPosition();
  const float turn = worldSpace ? 0.0f : Object().Rotation();
  GeometryBatch& batch = ctx.batch;
  batch.Clear();
  for (int i = 0; i < count_; ++i) {
    const Particle& p = particles_[static_cast<std::size_t>(i)];
    float t = p.age / p.life;
    Vec2 at = worldSpace ? p.position : base + Rotate(p.position, turn);
    float half = 0.5f * SizeAt(p.size, t);
    if (half <= 0 || !ctx.Visible(at, half)) continue;
    Color c = ColorAt(p.color, t);
    if (c.a <= 0) continue;
    SDL_Color k = ToSdl(c);
    SDL_FPoint q = ctx.ToPixel(at);
    float h = half * ctx.ppu;
    batch.Quad({q.x - h, q.y - h}, {q.x + h, q.y - h}, {q.x + h, q.y + h}, {q.x - h, q.y + h}, k);
  }
  if (batch.Empty()) return;
  // Each quad carries its particle's colour, so the shared picture itself must be untinted.
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_SetTextureBlendMode(tex, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  batch.Flush(ctx.renderer, tex);
  // Other users of the shared picture would otherwise inherit the additive mode.
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  ++ctx.drawCalls;
}

}  // namespace eng
