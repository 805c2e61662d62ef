#include "game/actors/tank_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/math/angles.h"
#include "engine/net/network_session.h"
#include "engine/net/networked_object.h"
#include "engine/net/position_sync.h"
#include "engine/physics/body.h"
#include "engine/render/particle_system.h"
#include "game/actors/bullet.h"
#include "game/base/game_control.h"
#include "game/support/particle_controller.h"
#include "game/support/pool_manager.h"
#include "game/support/sound_controller.h"

namespace game {

namespace {

constexpr float kDegToRad = 0.017453292f;

}  // namespace

// --- shooting ------------------------------------------------------------------------------------

void TankController::Shoot() {
  if (shootTimer > 0) return;
  if (level && (level->isPaused || level->isGameEnd)) return;
  if (!isAlive) return;
  shootTimer = shootDelay;

  if (HavePowerUp(PowerUp::BULLET)) {
    const float r = body ? body->Rotation() : Object().Rotation();
    const float a = powerUpBulletAngle;
    const auto n = static_cast<float>(powerUpBulletCount);
    // The fan starts at the left edge: with 45 degrees and 3 bullets the offsets are -22.5,
    // -7.5 and +7.5 degrees from the facing.
    for (int i = 0; i < powerUpBulletCount; ++i) {
      const float theta = (r - a * 0.5f + (a / n) * static_cast<float>(i) + 90) * kDegToRad;
      StartTask(SpawnBullet({std::cos(theta), std::sin(theta), 0}));
    }
    --bulletsLeft;
    if (bulletsLeft == 0) EndPowerUp(PowerUp::BULLET);
  } else {
    StartTask(SpawnBullet(eng::Vec3(Facing(), 0)));
  }

  if (bombsLeft > 0) {
    --bombsLeft;
    if (bombsLeft == 0) EndPowerUp(PowerUp::BOMBS);
  }
}

eng::Task TankController::SpawnBullet(eng::Vec3 direction) {
  Bullet* bullet = nullptr;
  if (!Networked()) {
    bulletSpawned_ = nullptr;
    SpawnBulletForServerRun(direction, 0);
    SpawnBulletForClientRun();
    bullet = bulletSpawned_;  // the one the spawn took from the pool, if it took one
  } else {
    auto result = SpawnBulletForServer(direction, networkManager->LocalClientId());
    if (!result.Done()) {
      // A named awaitable: a temporary holding a capturing lambda is destroyed twice by the
      // coroutine code of some compilers.
      const eng::WaitUntil reply{[result] { return result.Done(); }};
      co_await reply;
    }
    if (!result.Success()) eng::log::Error("Stupid rats");
    // Id 0 is never a spawned object, so a failed reply finds no bullet.
    if (result.Value() != 0 && networkManager)
      if (eng::NetworkedObject* o = networkManager->FindObject(result.Value()))
        bullet = o->Get<Bullet>();
  }
  if (!bullet) co_return;
  LaunchBullet(*bullet, direction);
}

void TankController::LaunchBullet(Bullet& bullet, eng::Vec3 direction) {
  eng::SceneObject& o = bullet.Object();
  o.SetPosition(Object().Position() + direction * kBulletSpawnDistance);
  // A local spawn has set it already; a client's copy of a host's bullet learns it here.
  if (bullet.creator.Get() != &Object()) bullet.creator = Object().GetRef();
  bullet.SetColor(skin.baseColor);
  // In a network game the host decided it when it spawned the bullet.
  if (!Networked()) bullet.isExplode = bombsLeft > 0;
  eng::Vec2 v = direction.xy() * (bullet.speed * bulletSpeedFactor);
  if (body) v += body->Velocity() * kBulletInheritedVelocity;
  bullet.Launch(v);
}

std::uint64_t TankController::SpawnBulletForServerRun(eng::Vec3 direction, std::uint64_t clientId) {
  if (!bulletTemplate) return 0;
  FireGate::Verdict verdict = FireGate::Verdict::Bullet;
  if (Networked()) {
    // Any shot attempt ends the invulnerability.
    EndInvulnerabilityRun();
    if (!isAlive) return 0;
    verdict = fireGate.Request(HavePowerUp(PowerUp::BULLET), powerUpBulletCount, BulletsAlive());
    if (verdict == FireGate::Verdict::Refused) return 0;
  }
  eng::SceneObject* o = PoolManager::GetObject(bulletTemplate->name, {-10000, -10000, 0}, 0);
  if (!o) return 0;
  auto* bullet = o->Get<Bullet>();
  if (!bullet) return 0;
  bulletSpawned_ = bullet;
  bullet->creator = Object().GetRef();
  std::uint64_t id = 0;
  if (Networked()) {
    bullet->isExplode = verdict == FireGate::Verdict::Bomb;
    PlaceHostCopy(*bullet, direction);
    if (auto* net = o->Get<eng::NetworkedObject>()) {
      if (net->Spawn(clientId)) id = net->NetworkId();
    }
    if (clientId != 0 && id != 0) FlyHostCopy(*bullet, direction);
    hostBullets_.push_back(o->GetRef());
    SpawnBulletForClient();
  }
  return id;
}

void TankController::PlaceHostCopy(Bullet& bullet, eng::Vec3 direction) {
  eng::Vec2 d = direction.xy();
  const float length = d.Length();
  d = std::isfinite(length) && length > 1e-3f ? d / length : Facing();
  bullet.Object().SetPosition(Object().Position() + eng::Vec3(d, 0) * kBulletSpawnDistance);
  const float fastest = bullet.speed * std::max(1.0f, bulletSpeedFactor) +
                        kBulletInheritedVelocity * std::max(powerUpSpeed, baseSpeed);
  if (auto* sync = bullet.Get<eng::PositionSync>()) sync->maxSpeed = 1.25f * fastest + 1;
}

void TankController::FlyHostCopy(Bullet& bullet, eng::Vec3 direction) {
  auto* sync = bullet.Get<eng::PositionSync>();
  const eng::NetworkSession* s = Session();
  if (!sync || !s) return;
  // From the muzzle as the owner's launch will go (the host's idea of the tank's motion; the
  // owner's first word corrects the direction).
  eng::Vec2 d = direction.xy();
  const float length = d.Length();
  d = std::isfinite(length) && length > 1e-3f ? d / length : Facing();
  eng::Vec2 v = d * (bullet.speed * bulletSpeedFactor);
  if (body) v += body->Velocity() * kBulletInheritedVelocity;
  sync->StartFlight(bullet.Object().Position().xy(), v, s->NetworkTime());
}

int TankController::BulletsAlive() {
  std::erase_if(hostBullets_, [](const eng::Ref<eng::SceneObject>& r) {
    const eng::SceneObject* o = r.Get();
    const auto* net = o ? o->Get<eng::NetworkedObject>() : nullptr;
    return !o || !o->ActiveSelf() || !net || !net->IsSpawned();
  });
  return static_cast<int>(hostBullets_.size());
}

bool TankController::HasBulletNear(eng::Vec2 position, float distance) {
  BulletsAlive();
  if (std::any_of(hostBullets_.begin(), hostBullets_.end(), [&](const auto& r) {
        return r.Get() && eng::Distance(r.Get()->Position().xy(), position) <= distance;
      }))
    return true;
  const eng::NetworkSession* s = Session();
  const double now = s ? s->NetworkTime() : 0;
  return std::any_of(recentEnds_.begin(), recentEnds_.end(), [&](const Ended& e) {
    return now - e.time <= kRecentEndSeconds && eng::Distance(e.at, position) <= distance;
  });
}

void TankController::NoteBulletEnded(eng::Vec2 position) {
  const eng::NetworkSession* s = Session();
  recentEnds_[nextEnd_] = {position, s ? s->NetworkTime() : 0};
  nextEnd_ = (nextEnd_ + 1) % recentEnds_.size();
}

Bullet* TankController::TakeBombNear(eng::Vec2 position, float distance) {
  BulletsAlive();
  // The nearest: the first in the list may be another bomb still on its way.
  Bullet* nearest = nullptr;
  float best = distance;
  for (const auto& r : hostBullets_) {
    auto* bullet = r.Get() ? r.Get()->Get<Bullet>() : nullptr;
    if (!bullet || bullet->hostSpent || !bullet->isExplode) continue;
    const float d = eng::Distance(bullet->Object().Position().xy(), position);
    if (d > best) continue;
    best = d;
    nearest = bullet;
  }
  if (nearest) nearest->hostSpent = true;
  return nearest;
}

void TankController::SpawnBulletForClientRun() {
  SoundController::PlayOneShot(soundTemplate, shootSound, Object().Position(), Object().Rotation());
  if (muzzle) muzzle->Emit(7);
}

void TankController::DestroyBulletOnServerRun(eng::Vec3 position, eng::Vec2 normal,
                                              eng::Color color) {
  if (Networked()) {
    BulletsAlive();
    // The nearest: the first in the list may be another bullet still on its way, whose own
    // effect would then be refused.
    Bullet* nearest = nullptr;
    float best = Bullet::kHitPlausibleDistance;
    for (const auto& r : hostBullets_) {
      auto* bullet = r.Get() ? r.Get()->Get<Bullet>() : nullptr;
      if (!bullet || bullet->hostEffectShown) continue;
      const float d = eng::Distance(bullet->Object().Position().xy(), position.xy());
      if (d > best) continue;
      best = d;
      nearest = bullet;
    }
    if (nearest) nearest->hostEffectShown = true;
    if (!nearest) {
      if (eng::NetworkSession* s = Session())
        s->RefusePeer(s->CurrentSender(), "hit effect",
                      "TankController: refused a hit effect with no bullet of client " +
                          std::to_string(s->CurrentSender()) + " there",
                      eng::LogLevel::Info);
      return;
    }
  }
  DestroyBulletOnClient(position, normal, color);
}

void TankController::DestroyBulletOnClientRun(eng::Vec3 position, eng::Vec2 normal,
                                              eng::Color color) {
  if (bulletHitTemplate) {
    if (eng::SceneObject* hit = PoolManager::GetObject(bulletHitTemplate->name, {0, 0, 0}, 0)) {
      if (auto* pc = hit->Get<ParticleController>(); pc && pc->particle)
        pc->particle->startColor = color;
      else if (auto* ps = hit->GetInChildren<eng::ParticleSystem>())
        ps->startColor = color;
      // Its forward (up) axis points into the surface; the burst's shape sends the sparks back.
      hit->SetRotation(eng::HeadingOf(-normal));
      hit->SetPosition(eng::Vec3(position.x, position.y, 1));
    }
  }
  SoundController::PlayOneShot(soundTemplate, hitSound, position, 0);
}

}  // namespace game
