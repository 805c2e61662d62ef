/*
 * Turns the tank's state into what players see: the skin's colours, particles and trails that
 * follow its movement, a coloured burst at a death, and a fainter tank while it is invulnerable.
 * LoadSkin writes the sprite colours and the invulnerability change scales their alpha in place,
 * so both work on the same stored colour. Parts that are not set are skipped.
 */
#include "game/actors/tank_controller.h"

#include <string_view>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/support/game_art.h"
#include "game/support/particle_controller.h"
#include "game/support/pool_manager.h"

namespace game {

namespace {

eng::Color Scaled(eng::Color c, float alphaFactor) {
  return {c.r, c.g, c.b, c.a * alphaFactor};
}

void MultiplyAlpha(eng::SceneObject* o, float factor) {
  if (!o) return;
  if (auto* s = o->Get<eng::SpriteRenderer>()) s->color = Scaled(s->color, factor);
}

}  // namespace

// --- movement effects ----------------------------------------------------------------------------

void TankController::SampleEffects(float dt) {
  effectsUpdateTimer += dt;
  // Returning before lastPos is updated lets the distance add up over several frames, so the
  // limits below apply to a whole sample, not to one frame.
  if (effectsUpdateTimer <= kEffectsInterval) return;
  const eng::Vec3 pos = Object().Position();
  const float d = eng::Distance(pos, lastPos);
  if (particles) {
    // With samples about 0.05 seconds apart, 0.1 units means roughly 2 units a second; a slower
    // tank counts as standing. Play and Stop are called only on a change of state.
    if (d <= 0.1f) {
      if (particles->IsPlaying()) particles->Stop();
    } else if (!particles->IsPlaying()) {
      particles->Play();
    }
  }
  // A respawn jump must not leave a streak across the level.
  if (tail1 && tail2 && d >= trailClearDistance) {
    tail1->Clear();
    tail2->Clear();
  }
  effectsUpdateTimer = 0;
  lastPos = pos;
}

// --- death burst -------------------------------------------------------------------------------

void TankController::ShowDeathBurst(eng::Color color) {
  // Callers pass the power-up colour for an absorbed death and the base colour for a real one. The
  // burst comes from the pool by its template's name and may carry the last user's colour, so the
  // colour is set at each use.
  if (!deadParticles) return;
  eng::SceneObject* burst = PoolManager::GetObject(deadParticles->name, {0, 0, 0}, 0);
  if (!burst) return;
  if (auto* pc = burst->Get<ParticleController>(); pc && pc->particle)
    pc->particle->startColor = color;
  else if (auto* ps = burst->GetInChildren<eng::ParticleSystem>())
    ps->startColor = color;
  const eng::Vec3 p = Object().Position();
  burst->SetPosition(eng::Vec3(p.x, p.y, 1));
}

// --- invulnerability look ----------------------------------------------------------------------

void TankController::OnInvulnerabilityChanged(bool invulnerable) {
  if (auto* world = eng::PhysicsWorld::Of(GetScene()))
    world->SetLayer(Object(), invulnerable ? std::string_view(invulnerabilityLayer) : "Default");
  // The factors undo each other: an alpha of 0.8 goes to 0.4 and back to 0.8. This holds only if
  // the changes alternate and nothing rewrites the colours in between, as LoadSkin does.
  const float factor = invulnerable ? 0.5f : 2.0f;
  MultiplyAlpha(sprite, factor);
  for (eng::SceneObject* o : {healthPowerUp, speedPowerUp, bulletPowerUp, bombsPowerUp})
    MultiplyAlpha(o, factor);
}

// --- skin ----------------------------------------------------------------------------------------

void TankController::LoadSkin() {
  if (sprite) {
    // FindParts may have run before the sprite was set, so the renderer is looked up again here.
    if (!spriteRenderer_) spriteRenderer_ = sprite->Get<eng::SpriteRenderer>();
    if (spriteRenderer_) {
      spriteRenderer_->color = skin.baseColor;
      // The skin's paint pattern; a sprite that is not a tank picture keeps its own.
      if (IsTankPicture(spriteRenderer_->shape)) spriteRenderer_->shape = TankPicture(skin.pattern);
    }
  }
  for (eng::SceneObject* o : {healthPowerUp, speedPowerUp, bulletPowerUp, bombsPowerUp})
    if (o)
      if (auto* s = o->Get<eng::SpriteRenderer>()) s->color = skin.powerUpColor;
  if (particles) {
    particles->Object().SetActive(skin.haveParticles);
    particles->SetColorOverLifetime(skin.particlesColor);
  }
  // Both tails share one gradient and are handled as a pair; with only one of them set, neither is
  // touched, as in SampleEffects.
  if (tail1 && tail2) {
    const eng::Gradient g({{skin.tailColor, 0}}, {{1, 0}, {0, 1}});
    tail1->Object().SetActive(skin.haveTail);
    tail2->Object().SetActive(skin.haveTail);
    tail1->SetColorGradient(g);
    tail2->SetColorGradient(g);
  }
}

}  // namespace game
