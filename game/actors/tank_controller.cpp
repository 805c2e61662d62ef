#include "game/actors/tank_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/math/angles.h"
#include "engine/net/network_session.h"
#include "engine/net/network_system.h"
#include "engine/net/networked_object.h"
#include "engine/net/position_sync.h"
#include "engine/physics/body.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/actors/bullet.h"
#include "game/actors/tank_registry.h"
#include "game/base/game_control.h"
#include "game/base/game_data.h"
#include "game/level/record_text.h"
#include "game/support/event_sounds.h"
#include "game/support/game_art.h"
#include "game/support/particle_controller.h"
#include "game/support/pool_manager.h"
#include "game/support/sound_controller.h"

namespace game {

namespace {

constexpr float kDegToRad = 0.017453292f;
// A power-up grant from the wire never repeats more often than this.
constexpr int kMaxMultiplier = 100;

bool ValidPowerUp(int p) {
  return p >= 0 && p < TankController::kPowerUpCount;
}

eng::Color Scaled(eng::Color c, float alphaFactor) {
  return {c.r, c.g, c.b, c.a * alphaFactor};
}

void MultiplyAlpha(eng::SceneObject* o, float factor) {
  if (!o) return;
  if (auto* s = o->Get<eng::SpriteRenderer>()) s->color = Scaled(s->color, factor);
}

}  // namespace

bool DecidesDeaths(const eng::Scene& scene) {
  if (!GameData::isMultiplayer) return true;
  const eng::NetworkSession* s = eng::NetworkSystem::SessionOf(scene);
  return !s || !s->IsActive() || s->IsHost();
}

// --- lifecycle -----------------------------------------------------------------------------------

void TankController::OnCreate() {
  FindParts();
}

void TankController::OnEnable() {
  TankRegistry::Of(GetScene()).Add(*this);
}

void TankController::OnDisable() {
  if (auto* registry = GetScene().System<TankRegistry>()) registry->Remove(*this);
}

void TankController::FindParts() {
  body = Get<eng::Body>();
  collider_ = Get<eng::CircleCollider>();
  spriteRenderer_ = sprite ? sprite->Get<eng::SpriteRenderer>() : nullptr;
}

bool TankController::Networked() const {
  return GameData::isMultiplayer && IsNetworked();
}

void TankController::OnFirstFrame() {
  FindParts();
  if (body) body->SetRotation(Object().Rotation());
  level = GetScene().Find<GameControl>();
  networkManager = eng::NetworkSystem::SessionOf(GetScene());
  lavaLeaveTimer = lavaDeadDelay;
  if (auto* sync = Get<eng::PositionSync>()) sync->SetEnabled(GameData::isMultiplayer);
  if (GameData::isMultiplayer && !invulnerabilityHooked_) {
    mp_isInvulnerable.OnChanged.Subscribe(
        [this](const bool&, const bool& now) { OnInvulnerabilityChanged(now); }, this);
    invulnerabilityHooked_ = true;
  }
  lastPos = Object().Position();
  LoadSkin();
  Respawn();
}

void TankController::OnFrame() {
  const float dt = GetScene().GetTime().deltaTime;
  const bool owner = !GameData::isMultiplayer || IsOwner();
  if (DecidesDeaths(GetScene())) {
    fireGate.Advance(dt, shootDelay);
    if (mp_invulnerabilityTimer > 0)
      mp_invulnerabilityTimer -= dt;
    else if (mp_isInvulnerable)
      mp_isInvulnerable = false;
  }
  SampleEffects(dt);
  // Lava deaths are decided on the host, so the time out of lava is counted there, for the
  // other players' tanks too.
  if (!isInLava && DecidesDeaths(GetScene())) lavaLeaveTimer += dt;
  if (!owner) return;

  shootTimer -= dt;
  if (HavePowerUp(PowerUp::SPEED) && speedPowerUpCounter > 0) {
    if (speedPowerUpTime != -1) speedPowerUpCounter -= dt;
    moveSpeed = powerUpSpeed;
    rotateSpeed = powerUpRotateSpeed;
  } else {
    // In a network game the request repeats every frame until the cleared flag comes back.
    if (HavePowerUp(PowerUp::SPEED)) EndPowerUp(PowerUp::SPEED);
    moveSpeed = baseSpeed;
    rotateSpeed = baseRotateSpeed;
  }
}

void TankController::SampleEffects(float dt) {
  effectsUpdateTimer += dt;
  if (effectsUpdateTimer <= kEffectsInterval) return;
  const eng::Vec3 pos = Object().Position();
  const float d = eng::Distance(pos, lastPos);
  if (particles) {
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

eng::Vec2 TankController::Facing() const {
  return eng::HeadingDirection(body ? body->Rotation() : Object().Rotation());
}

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
  return std::any_of(hostBullets_.begin(), hostBullets_.end(), [&](const auto& r) {
    return r.Get() && eng::Distance(r.Get()->Position().xy(), position) <= distance;
  });
}

Bullet* TankController::TakeBombNear(eng::Vec2 position, float distance) {
  BulletsAlive();
  for (const auto& r : hostBullets_) {
    auto* bullet = r.Get() ? r.Get()->Get<Bullet>() : nullptr;
    if (!bullet || bullet->hostSpent || !bullet->isExplode) continue;
    if (eng::Distance(bullet->Object().Position().xy(), position) > distance) continue;
    bullet->hostSpent = true;
    return bullet;
  }
  return nullptr;
}

void TankController::SpawnBulletForClientRun() {
  SoundController::PlayOneShot(soundTemplate, shootSound, Object().Position(), Object().Rotation());
  if (muzzle) muzzle->Emit(7);
}

void TankController::DestroyBulletOnServerRun(eng::Vec3 position, eng::Vec2 normal,
                                              eng::Color color) {
  if (Networked()) {
    BulletsAlive();
    bool found = false;
    for (const auto& r : hostBullets_) {
      auto* bullet = r.Get() ? r.Get()->Get<Bullet>() : nullptr;
      if (!bullet || bullet->hostEffectShown ||
          eng::Distance(bullet->Object().Position().xy(), position.xy()) >
              Bullet::kHitPlausibleDistance)
        continue;
      bullet->hostEffectShown = true;
      found = true;
      break;
    }
    if (!found) {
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

// --- power-ups -----------------------------------------------------------------------------------

void TankController::RefusePowerUp(int p) {
  const std::string line = "TankController: power-up " + std::to_string(p) + " does not exist";
  if (eng::NetworkSession* s = Session(); s && s->IsActive())
    s->RefusePeer(s->CurrentSender(), "power-up", line);
  else
    eng::log::Error(line);
}

bool TankController::HavePowerUp(PowerUp p) const {
  const auto i = static_cast<std::size_t>(p);
  return i < powerUps.size() && powerUps[i];
}

void TankController::AddPowerUp(PowerUp p, int multiplier) {
  // A client waits for the host's grant.
  if (GameData::isMultiplayer && !IsHost()) return;
  AddPowerUpOnClient(static_cast<int>(p), multiplier);
}

void TankController::AddPowerUpOnClientRun(int p, int multiplier) {
  if (!ValidPowerUp(p)) {
    RefusePowerUp(p);
    return;
  }
  multiplier = std::clamp(multiplier, 0, kMaxMultiplier);
  powerUps[static_cast<std::size_t>(p)] = true;
  const auto type = static_cast<PowerUp>(p);
  if (DecidesDeaths(GetScene())) {
    if (type == PowerUp::BOMBS) fireGate.GrantBombs(powerUpBombsCount * multiplier);
    if (type == PowerUp::BULLET) fireGate.GrantBullets(powerUpBulletMagazine * multiplier);
  }
  if (!GameData::isMultiplayer || IsOwner()) {
    for (int i = 0; i < multiplier; ++i) {
      switch (type) {
        case PowerUp::BOMBS:
          bombsLeft += powerUpBombsCount;
          break;
        case PowerUp::BULLET:
          bulletsLeft += powerUpBulletMagazine;
          break;
        // Refilled, not summed: -1 gives a counter of 1 that never runs down.
        case PowerUp::SPEED:
          speedPowerUpCounter = std::fabs(speedPowerUpTime);
          break;
        case PowerUp::HEALTH:
          break;
      }
    }
  }
  if (Object().CompareTag("Player")) {
    // Each kind has its own sound; the common one plays where those are not to be had.
    static constexpr std::string_view kSounds[] = {sounds::kPickupHealth, sounds::kPickupSpeed,
                                                   sounds::kPickupBullets, sounds::kPickupBombs};
    const auto kind = static_cast<std::size_t>(type);
    if (kind >= std::size(kSounds) ||
        !SoundController::PlayNamed(GetScene(), kSounds[kind], Object().Position()))
      SoundController::PlayOneShot(soundTemplate, powerUpSound, Object().Position(),
                                   Object().Rotation());
  }
  UpdatePowerUps();
  OnPowerUpTake.Raise(type);
}

void TankController::SetPowerUpOffRun(int p) {
  if (!ValidPowerUp(p)) {
    RefusePowerUp(p);
    return;
  }
  powerUps[static_cast<std::size_t>(p)] = false;
  UpdatePowerUps();
  OnPowerUpEnd.Raise(static_cast<PowerUp>(p));
}

void TankController::SetPowerUpOffOnServerRun(int p) {
  if (!ValidPowerUp(p)) {
    RefusePowerUp(p);
    return;
  }
  // The owner repeats its request until the cleared flag comes back: one broadcast is enough.
  if (!HavePowerUp(static_cast<PowerUp>(p))) return;
  SetPowerUpOff(p);
}

void TankController::EndPowerUp(PowerUp p) {
  if (Networked())
    SetPowerUpOffOnServer(static_cast<int>(p));
  else
    SetPowerUpOffRun(static_cast<int>(p));
}

void TankController::UpdatePowerUps() {
  eng::SceneObject* indicators[] = {healthPowerUp, speedPowerUp, bulletPowerUp, bombsPowerUp};
  for (int i = 0; i < kPowerUpCount; ++i)
    if (indicators[i]) indicators[i]->SetActive(powerUps[static_cast<std::size_t>(i)]);
}

// --- death and respawn ---------------------------------------------------------------------------

void TankController::Kill() {
  if (!isAlive) return;
  if (GameData::isMultiplayer && !IsHost()) return;
  KillOnServer();
}

void TankController::KillOnServer() {
  if (mp_isInvulnerable) return;
  const bool h = HavePowerUp(PowerUp::HEALTH);
  KillOnClient(h);
  if (HavePowerUp(PowerUp::HEALTH)) {
    SetPowerUpOff(static_cast<int>(PowerUp::HEALTH));
    return;
  }
  if (body) {
    body->SetVelocity({0, 0});
    body->SetAngularVelocity(0);
  }
  isAlive = false;
  if (collider_) collider_->SetEnabled(false);
}

void TankController::ShowDeathBurst(eng::Color color) {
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

void TankController::KillOnClientRun(bool haveMoreHealth) {
  SoundController::PlayOneShot(soundTemplate, deadSound, Object().Position(), Object().Rotation());
  if (haveMoreHealth) {
    ShowDeathBurst(skin.powerUpColor);
    return;
  }
  bulletsLeft = 0;
  bombsLeft = 0;
  speedPowerUpCounter = 0;
  fireGate.Clear();
  // The next respawn is invulnerable again.
  if (DecidesDeaths(GetScene())) AllowInvulnerability();
  // Cleared without OnPowerUpEnd: a death ends everything at once.
  powerUps.fill(false);
  isAlive = false;
  ShowDeathBurst(skin.baseColor);
  if (sprite) sprite->SetActive(false);
  for (eng::SceneObject* o : {healthPowerUp, speedPowerUp, bulletPowerUp, bombsPowerUp})
    if (o) o->SetActive(false);
  if (collider_) collider_->SetEnabled(false);
  OnDead.Raise();
}

void TankController::Respawn() {
  if (!Networked()) {
    RespawnOnServerRun();
    RespawnOnClientRun();
  } else if (IsOwner()) {
    RespawnOnServer();
  }
  OnRespawn.Raise();
}

void TankController::RespawnOnServerRun() {
  if (Networked()) RespawnOnClient();
}

void TankController::RespawnOnClientRun() {
  if (sprite) sprite->SetActive(true);
  if (collider_) collider_->SetEnabled(true);
  UpdatePowerUps();
  isAlive = true;
  // The local player's own tank raised OnRespawn already, before the host's broadcast came.
  const auto* net = NetObject();
  const bool localPlayer = Networked() && net && net->IsLocalPlayer();
  if (!localPlayer) OnRespawn.Raise();
}

// --- invulnerability -----------------------------------------------------------------------------

void TankController::GiveInvulnerability() {
  if (Networked() && !IsHost())
    GiveInvulnerabilityOnServer();
  else
    GiveInvulnerabilityRun();
}

void TankController::GiveInvulnerabilityRun() {
  // A client may ask at any time; only a respawn after a death or a game start earns it.
  if (Networked() && !invulnerabilityAllowed_) return;
  invulnerabilityAllowed_ = false;
  mp_invulnerabilityTimer = invulnerabilityDuration;
  mp_isInvulnerable = true;
}

void TankController::EndInvulnerability() {
  if (Networked() && !IsHost()) {
    if (mp_isInvulnerable) EndInvulnerabilityOnServer();
  } else {
    EndInvulnerabilityRun();
  }
}

void TankController::EndInvulnerabilityRun() {
  mp_invulnerabilityTimer = 0;
  if (mp_isInvulnerable) mp_isInvulnerable = false;
}

bool TankController::WouldDie() const {
  return isAlive && !mp_isInvulnerable && !HavePowerUp(PowerUp::HEALTH);
}

void TankController::OnInvulnerabilityChanged(bool invulnerable) {
  if (auto* world = eng::PhysicsWorld::Of(GetScene()))
    world->SetLayer(Object(), invulnerable ? std::string_view(invulnerabilityLayer) : "Default");
  const float factor = invulnerable ? 0.5f : 2.0f;
  MultiplyAlpha(sprite, factor);
  for (eng::SceneObject* o : {healthPowerUp, speedPowerUp, bulletPowerUp, bombsPowerUp})
    MultiplyAlpha(o, factor);
}

// --- skin ----------------------------------------------------------------------------------------

void TankController::LoadSkin() {
  if (sprite) {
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
  if (tail1 && tail2) {
    const eng::Gradient g({{skin.tailColor, 0}}, {{1, 0}, {0, 1}});
    tail1->Object().SetActive(skin.haveTail);
    tail2->Object().SetActive(skin.haveTail);
    tail1->SetColorGradient(g);
    tail2->SetColorGradient(g);
  }
}

// --- entity record -------------------------------------------------------------------------------

std::string TankController::GetData() const {
  std::string out;
  for (bool flag : powerUps) {
    out += record::BoolText(flag);
    out += ',';
  }
  return out;
}

bool TankController::FromData(std::string_view data, std::string* error) {
  const auto parts = record::Split(data, ',');
  powerUps.fill(false);
  for (int i = 0; i < kPowerUpCount; ++i) {
    if (static_cast<std::size_t>(i) >= parts.size()) {
      if (error) *error = "tank record has fewer than four power-up flags";
      return false;
    }
    bool flag = false;
    if (!record::ParseBool(parts[static_cast<std::size_t>(i)], flag)) {
      if (error) *error = "tank record flag " + std::to_string(i) + " is not True or False";
      return false;
    }
    if (flag) AddPowerUp(static_cast<PowerUp>(i), 1);
  }
  return true;
}

// --- angle utilities -----------------------------------------------------------------------------

float TankController::RightAngle(float angle) {
  const auto t = static_cast<long long>(angle);  // truncated toward zero
  if (angle >= 360) return angle - static_cast<float>(360 * (t / 360));
  if (angle < 0) return angle + static_cast<float>(360 * ((-t) / 360 + 1));
  return angle;
}

float TankController::ShortAngleWay(float angle1, float angle2) {
  const float direct = angle2 - angle1;
  const float wrapped = angle1 < angle2 ? -(360 - angle2 + angle1) : 360 - angle1 + angle2;
  return std::fabs(direct) < std::fabs(wrapped) ? direct : wrapped;
}

float TankController::MoveAngleTo(float angle1, float angle2, float speed, float deltaTime) {
  const float a = RightAngle(angle1);
  const float b = RightAngle(angle2);
  const float w = ShortAngleWay(a, b);
  const float step = deltaTime * speed;
  return w > 0 ? a + step : a - step;
}

}  // namespace game
