#include "game/actors/bullet.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/math/angles.h"
#include "engine/math/reflect.h"
#include "engine/net/network_session.h"
#include "engine/net/networked_object.h"
#include "engine/net/position_sync.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/sprite_renderer.h"
#include "game/actors/boss_controller.h"
#include "game/actors/player_controller.h"
#include "game/actors/tank_controller.h"
#include "game/actors/tank_registry.h"
#include "game/base/game_control.h"
#include "game/base/game_data.h"
#include "game/support/pool_object.h"
#include "game/support/sound_controller.h"

namespace game {

void Bullet::OnCreate() {
  body = Get<eng::Body>();
  sprite = Object().GetInChildren<eng::SpriteRenderer>(true);
  _color.OnChanged.Subscribe(
      [this](const eng::Color&, const eng::Color& now) {
        if (sprite) sprite->color = now;
      },
      this);
  if (auto* sync = Get<eng::PositionSync>()) {
    sync->SetEnabled(GameData::isMultiplayer);
    sync->velocitySource = [this] { return body ? body->Velocity() : eng::Vec2{}; };
    sync->velocitySink = [this](eng::Vec2 v) {
      if (body) body->SetVelocity(v);
    };
    sync->mayTurn = [this](eng::Vec2 at, eng::Vec2 before, eng::Vec2 after) {
      return MayTurnAt(at, before, after);
    };
    // A reflection and an aim after each ricochet.
    sync->maxTurns = 2 * maxRicochets;
  }
}

GameControl* Bullet::Level() {
  if (!level) level = GetScene().Find<GameControl>();
  return level;
}

void Bullet::SetColor(eng::Color c) {
  if (sprite) sprite->color = c;
  _color = c;
}

void Bullet::Launch(eng::Vec2 velocity) {
  if (body) body->SetVelocity(velocity);
  speedVector = velocity;
  if (sprite && velocity.SqrLength() > 1e-6f) sprite->rotationOffset = eng::HeadingOf(velocity);
}

void Bullet::OnEnable() {
  ricochetCounter = 0;
  lastRicochetStep_ = ~0ull;
  hostSpent = false;
  hostEffectShown = false;
  if (bombTail) bombTail->SetActive(false);
}

void Bullet::OnDisable() {
  // The host's deactivation removes the bullet from every client.
  auto* net = GameData::isMultiplayer ? NetObject() : nullptr;
  if (net && net->IsSpawned()) {
    const eng::NetworkSession* s = net->Session();
    if (s && s->IsHost()) net->Unspawn();
  }
}

void Bullet::OnFrame() {
  if (!body) return;
  const eng::Vec2 v = body->Velocity();
  // The round points along its flight; only the picture turns, never the body. The flight
  // changes only at contacts and aims, so the heading is worked out only then.
  if (sprite && v != speedVector && v.SqrLength() > 1e-6f)
    sprite->rotationOffset = eng::HeadingOf(v);
  if (isExplode && bombTail) {
    bombTail->SetActive(true);
    bombTail->SetRotation(eng::HeadingOf(-v));
  }
  speedVector = v;
}

void Bullet::OnContactBegin(const eng::Contact& contact) {
  if (!IsActiveAndEnabled()) return;
  const bool networked = GameData::isMultiplayer && IsNetworked();
  // The owning peer alone decides a bullet's contacts.
  if (GameData::isMultiplayer && (!networked || !IsOwner())) return;

  const eng::Vec2 n = contact.normal;
  eng::SceneObject* o = contact.other;
  const auto* world = eng::PhysicsWorld::Of(GetScene());
  const std::uint64_t step = world ? world->StepCount() : 0;
  const bool ricochetWallHit = o && ricochetWall && o->Name() == ricochetWall->name;

  // A wall of several cells touched twice in one step along the same face is one bounce: the
  // second reflection would turn the bullet back into the wall.
  if (ricochetWallHit && step == lastRicochetStep_ && eng::Dot(n, lastRicochetNormal_) > 0.99f)
    return;

  if (ricochetWallHit && ricochetCounter < maxRicochets) {
    const eng::Vec2 v = eng::Reflect(speedVector, n);
    const eng::Vec3 p = Object().Position();
    Object().SetPosition(
        eng::Vec3(p.x + kRicochetPushOff * n.x, p.y + kRicochetPushOff * n.y, p.z));
    if (body) body->SetVelocity(v);
    speedVector = v;
    lastRicochetStep_ = step;
    lastRicochetNormal_ = n;
    StartTask(AimToEnemy(ricochetAimAngle));
    SoundController::PlayOneShot(soundTemplate, hitSound, Object().Position(), Object().Rotation());
    ++ricochetCounter;
    ++ricochetCount;
    return;
  }

  const eng::Vec3 position = Object().Position();
  if (isExplode) {
    if (networked && !IsHost())
      ExplodeOnServer(position.xy());
    else if (GameControl* gm = Level())
      gm->MakeExplosion(position.xy(), creator.Get());
  } else if (eng::SceneObject* cr = creator.Get(); cr && !(Level() && level->isGameEnd)) {
    bool effect = true;
    // Its own tank is harmed only after a ricochet.
    if (o && (o != cr || ricochetCounter > 0)) {
      if (GameData::gamemode == GameData::GameMode::COOPERATIVE && cr->CompareTag("Player") &&
          o->CompareTag("Player")) {
        effect = false;
      } else if (o->CompareTag("Player") || o->CompareTag("Enemy")) {
        if (auto* tank = o->Get<TankController>()) {
          if (networked) {
            if (const auto* net = tank->NetObject()) HitOnServer(net->NetworkId());
          } else {
            tank->Kill();
          }
        }
        effect = false;
      } else if (o->CompareTag("Boss")) {
        if (auto* boss = o->Get<BossController>()) {
          eng::SceneObject* part = contact.otherCollider ? &contact.otherCollider->Object() : o;
          boss->TryToDamage(1, part);
        }
      }
    }
    if (effect) {
      if (auto* tank = cr->Get<TankController>()) {
        if (networked)
          tank->DestroyBulletOnServer(position, n, color());
        else
          tank->DestroyBulletOnClient(position, n, color());
      }
    }
  }
  DestroyByOwner();
}

void Bullet::DestroyByOwner() {
  ++endedCount;
  if (auto* p = Get<PoolObject>())
    p->ReturnToPool();
  else
    Object().SetActive(false);
  // On the host the deactivation has already unspawned it.
  if (GameData::isMultiplayer && IsOwner() && IsNetworked()) DestroyOnServer();
}

void Bullet::DestroyOnServerRun() {
  if (eng::SceneObject* cr = creator.Get())
    if (auto* tank = cr->Get<TankController>()) tank->NoteBulletEnded(Object().Position().xy());
  if (auto* net = NetObject(); net && net->IsSpawned()) net->Unspawn();
  if (auto* p = Get<PoolObject>()) p->ReturnToPool();
}

void Bullet::HitOnServerRun(std::uint64_t networkId) {
  eng::NetworkSession* session = Session();
  if (!session) return;
  eng::NetworkedObject* target = session->FindObject(networkId);
  TankController* tank = target ? target->Get<TankController>() : nullptr;
  if (!tank) return;  // the tank has gone; the bullet already ended on its owner
  // One bullet, one hit: a repeated claim is not believed.
  if (hostSpent || !Object().ActiveSelf()) return;
  // A claimed hit away from where the host has flown the bullet is not believed.
  if (!HitPlausible(tank->Object().Position().xy())) {
    // Lag between a client's bullet and the host's copy can cause this on an honest client.
    session->RefusePeer(session->CurrentSender(), "far hit",
                        "Bullet: a hit on a tank far from the bullet was refused",
                        eng::LogLevel::Info);
    return;
  }
  hostSpent = true;
  eng::SceneObject* cr = creator.Get();
  // Only a hit that kills scores: not one on an invulnerable or shielded tank, nor a dead one.
  if (tank->WouldDie() && cr && cr->CompareTag("Player")) {
    if (auto* player = cr->Get<PlayerController>()) {
      const int points = GameData::gamemode == GameData::GameMode::DEATHMATCH ? 1 : 100;
      player->mp_score = player->mp_score.Value() + points;
    }
  }
  tank->Kill();
}

void Bullet::ExplodeOnServerRun(eng::Vec2 at) {
  eng::NetworkSession* session = Session();
  if (!session) return;
  if (!isExplode || hostSpent || !Object().ActiveSelf() || !HitPlausible(at)) {
    session->RefusePeer(session->CurrentSender(), "bomb",
                        "Bullet: refused an explosion of client " +
                            std::to_string(session->CurrentSender()) +
                            " (not a bomb, spent, or away from its flight)");
    return;
  }
  hostSpent = true;
  // It spares its own tank, as every bomb does.
  if (GameControl* gm = Level()) gm->MakeExplosion(at, creator.Get());
}

bool Bullet::MayTurnAt(eng::Vec2 at, eng::Vec2 before, eng::Vec2 after) {
  auto* world = eng::PhysicsWorld::Of(GetScene());
  if (!world || !ricochetWall) return false;
  world->OverlapCircle(at, kTurnReach, turnScratch_);
  const bool wall = std::any_of(turnScratch_.begin(), turnScratch_.end(), [&](eng::Collider* c) {
    return c && c->Object().Name() == ricochetWall->name;
  });
  if (!wall) return false;
  // Ricochet walls are cells of the grid: their faces reflect one axis.
  const float limit = ricochetAimAngle + kTurnSlackDegrees;
  for (const eng::Vec2 r :
       {before, eng::Vec2{-before.x, before.y}, eng::Vec2{before.x, -before.y}, -before})
    if (eng::AngleBetween(r, after) <= limit) return true;
  return false;
}

bool Bullet::HitPlausible(eng::Vec2 target) {
  const auto* sync = Get<eng::PositionSync>();
  const eng::NetworkSession* session = Session();
  if (!sync || !session || !sync->HostFlight().known)
    return eng::Distance(target, Object().Position().xy()) <= kHitPlausibleDistance;
  const eng::PositionSync::Flight& f = sync->HostFlight();
  const float flightSpeed = f.velocity.Length();
  if (!(flightSpeed > 0)) return eng::Distance(target, f.from) <= kHitReach;
  const eng::Vec2 dir = f.velocity / flightSpeed;
  const auto expected = static_cast<float>(flightSpeed * (session->NetworkTime() - f.startTime));
  const float first = std::max(0.0f, std::min(f.along, expected) - flightSpeed * kHitWindowBack);
  const float last = std::max(f.along, expected) + flightSpeed * kHitWindowAhead;
  const float along = std::clamp(eng::Dot(target - f.from, dir), first, last);
  return eng::Distance(target, f.from + dir * along) <= kHitReach;
}

eng::Vec2 Bullet::ChooseAim(const std::vector<AimCandidate>& tanks, eng::Vec2 flight,
                            float aimAngle, const std::function<bool(std::size_t)>& visible,
                            bool askEveryCandidate) {
  if (askEveryCandidate) {
    // As written: every tank's ray, the smallest turn among the visible ones, then the limit.
    eng::Vec2 best;
    float bestAngle = 0;
    for (std::size_t i = 0; i < tanks.size(); ++i) {
      if (!visible(i)) continue;
      const float a = eng::AngleBetween(flight, tanks[i].offset);
      if (best.SqrLength() < 1e-10f || a < bestAngle) {
        best = tanks[i].offset;
        bestAngle = a;
      }
    }
    return best.SqrLength() >= 1e-10f && bestAngle < aimAngle ? best : eng::Vec2{};
  }
  // The same choice with fewer rays: a tank at or beyond the limit can only be the best when no
  // visible tank turns less, and then there is no turn; among the others, in order of turn (ties
  // in list order), the first visible one is the one asking every candidate keeps.
  std::vector<std::pair<float, std::size_t>> order;
  order.reserve(tanks.size());
  for (std::size_t i = 0; i < tanks.size(); ++i) {
    const float a = eng::AngleBetween(flight, tanks[i].offset);
    if (a < aimAngle) order.emplace_back(a, i);
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& [a, i] : order) {
    // A zero offset counts as no direction at all, as when every candidate is asked.
    if (tanks[i].offset.SqrLength() < 1e-10f) continue;
    if (visible(i)) return tanks[i].offset;
  }
  return {};
}

eng::Task Bullet::AimToEnemy(float aimAngle) {
  co_await eng::NextFrame{};
  auto* world = eng::PhysicsWorld::Of(GetScene());
  if (!world || !body) co_return;
  const eng::Vec2 position = Object().Position().xy();
  const eng::Vec2 start = position + speedVector.Normalized() * kAimRayStart;
  std::vector<AimCandidate>& tanks = aimScratch_;
  tanks.clear();
  const eng::AngleBelow withinAim(aimAngle);
  for (TankController* tank : TankRegistry::Of(GetScene()).Tanks()) {
    if (!tank->isAlive || &tank->Object() == creator.Get()) continue;
    const eng::Vec2 offset = tank->Object().Position().xy() - position;
    // ChooseAim never turns to a tank at or beyond the limit: it need not be listed.
    if (!withinAim(speedVector, offset)) continue;
    // The boss drives a tank body, but a ricochet turns only towards tanks.
    if (tank->Get<BossController>()) continue;
    tanks.push_back({offset, &tank->Object()});
  }
  const eng::Vec2 best = ChooseAim(
      tanks, speedVector, aimAngle,
      [&](std::size_t i) {
        return world->RayHitsFirst(start, tanks[i].offset.Normalized(), *tanks[i].object);
      },
      false);
  // The aim uses the bullet's own speed, without the shooter's factor or velocity share.
  if (best.SqrLength() >= 1e-10f) body->SetVelocity(best.Normalized() * speed);
}

}  // namespace game
