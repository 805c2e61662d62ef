#include "game/actors/bot.h"

#include <algorithm>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "game/actors/bullet.h"
#include "game/actors/power_up.h"
#include "game/actors/spawn_point.h"
#include "game/actors/tank_controller.h"
#include "game/actors/tank_registry.h"
#include "game/base/game_control.h"

namespace game {

namespace {
// Sight rays start a little way out of the tank's centre, inside its own collider (which they
// do not see), so that they never begin inside a wall beside it.
constexpr float kRayStart = 0.2f;
// A tank out of sight this long is noticed anew (its reaction time again) when it comes back.
constexpr float kSightGap = 0.5f;
// The bullet's own radius and a little: a ray that ends this short of it still sees it.
constexpr float kBulletReach = 0.15f;

std::uint32_t SightMask(const eng::PhysicsWorld& world) {
  std::uint32_t mask = eng::LayerTable::kAll;
  if (const int bullets = world.NameToLayer("Bullet"); bullets >= 0) mask &= ~(1u << bullets);
  return mask;
}
}  // namespace

Bot::Limits Bot::LimitsOf(BotSkill skill) {
  switch (skill) {
    case BotSkill::Easy:
      return {0.6f, 9.0f, 0.25f};
    case BotSkill::Hard:
      return {0.15f, 1.5f, 0.95f};
    case BotSkill::Normal:
    default:
      return {0.35f, 4.0f, 0.6f};
  }
}

void Bot::OnFirstFrame() {
  autopilot_ = Get<Autopilot>();
  tank_ = Get<TankController>();
  if (auto* game = GetScene().Find<GameControl>()) game_ = game->RefTo(game);
}

float Bot::Draw(float low, float high) {
  if (auto* random = GetScene().Service<eng::Random>()) return random->Range(low, high);
  static eng::Random fallback{0xb07};
  return fallback.Range(low, high);
}

bool Bot::InSight(eng::Vec2 from, const eng::SceneObject& target, float distance) const {
  auto* world = eng::PhysicsWorld::Of(GetScene());
  if (!world || distance < 1e-3f) return distance < 1e-3f;
  const eng::Vec2 d = (target.Position().xy() - from) / distance;
  const auto hit = world->Raycast(from + d * kRayStart, d, distance, SightMask(*world));
  if (!hit) return true;  // nothing stands between (a bullet is not on the ray's layers)
  if (hit->object == &target || (hit->object && hit->object->Parent() == &target)) return true;
  return hit->distance + kRayStart >= distance - kBulletReach;
}

void Bot::Look() {
  if (!tank_) return;
  const eng::Vec2 me = tank_->Object().Position().xy();
  std::vector<const eng::SceneObject*> present;
  for (TankController* t : TankRegistry::Of(GetScene()).Tanks()) {
    if (t == tank_ || !t->isAlive) continue;
    const eng::SceneObject& o = t->Object();
    present.push_back(&o);
    const float distance = eng::Distance(me, o.Position().xy());
    if (distance > kSightRange || !InSight(me, o, distance)) continue;
    auto [it, fresh] = tanks_.try_emplace(&o);
    Sighting& s = it->second;
    if (fresh || now_ - s.last > kSightGap) s.since = now_;
    s.last = now_;
    s.at = o.Position().xy();
  }
  // Forgotten: out of memory, or gone from the scene (a dead tank stays known until it is).
  std::erase_if(tanks_, [&](const auto& entry) {
    return now_ - entry.second.last > kMemory ||
           std::find(present.begin(), present.end(), entry.first) == present.end();
  });

  const float dodge = LimitsOf(skill).dodge;
  std::unordered_map<const eng::SceneObject*, Sighting> seen;
  for (const Bullet* b : GetScene().FindAll<Bullet>()) {
    const eng::SceneObject& o = b->Object();
    const float distance = eng::Distance(me, o.Position().xy());
    if (distance > kSightRange || !InSight(me, o, distance)) continue;
    auto it = bullets_.find(&o);
    Sighting s = it != bullets_.end() ? it->second : Sighting{now_, now_, {}, Draw(0, 1) < dodge};
    s.last = now_;
    s.at = o.Position().xy();
    seen.emplace(&o, s);
  }
  // A bullet out of sight is no longer known; a pooled one back in flight is a new bullet.
  bullets_ = std::move(seen);
}

bool Bot::Noticed(const eng::SceneObject& object) const {
  const float reaction = LimitsOf(skill).reaction;
  if (auto it = bullets_.find(&object); it != bullets_.end())
    return it->second.dodged && now_ - it->second.since >= reaction;
  auto it = tanks_.find(&object);
  return it != tanks_.end() && it->second.last >= now_ && now_ - it->second.since >= reaction;
}

std::optional<eng::Vec2> Bot::LastSeen(const eng::SceneObject& tank) const {
  auto it = tanks_.find(&tank);
  if (it == tanks_.end()) return std::nullopt;
  return it->second.at;
}

std::optional<eng::Vec2> Bot::Roam() {
  if (!tank_) return std::nullopt;
  const eng::Vec2 me = tank_->Object().Position().xy();
  if (roam_ && (eng::Distance(*roam_, me) < kRoamReach || now_ - roamTime_ > kRoamTimeout))
    roam_.reset();
  if (roam_) return roam_;
  // Where a person would look: the power-ups lying about and the places tanks start from.
  std::vector<eng::Vec2> places;
  for (const PowerUp* p : GetScene().FindAll<PowerUp>())
    places.push_back(p->Object().Position().xy());
  for (const SpawnPoint* s : GetScene().FindAll<SpawnPoint>())
    if (s->spawnType == SpawnPoint::SpawnType::Player)
      places.push_back(s->Object().Position().xy());
  std::erase_if(places, [&](eng::Vec2 p) { return eng::Distance(p, me) < kRoamReach * 2; });
  if (places.empty()) return std::nullopt;
  const int last = static_cast<int>(places.size()) - 1;
  const int pick =
      std::clamp(static_cast<int>(Draw(0, static_cast<float>(places.size()))), 0, last);
  roam_ = places[static_cast<std::size_t>(pick)];
  roamTime_ = now_;
  return roam_;
}

DriveCommand Bot::Decide(float dt) {
  now_ += dt;
  if (!autopilot_) autopilot_ = Get<Autopilot>();
  if (!autopilot_ || !tank_) return {};
  autopilot_->awareness = this;
  Look();
  DriveCommand command = autopilot_->Decide(dt);
  // Each shot is aimed afresh, off by its own error.
  if (command.fire) {
    const float error = LimitsOf(skill).aimError;
    autopilot_->aimOffset = Draw(-error, error);
  }
  return command;
}

void Bot::OnFrame() {
  const GameControl* game = game_.Get();
  if (!tank_ || tank_->isAlive || !game || !game->mp_isGameStarted() || game->isGameEnd) {
    deadTime_ = 0;
    return;
  }
  deadTime_ += GetScene().GetTime().deltaTime;
  if (deadTime_ < kRespawnDelay) return;
  deadTime_ = 0;
  tank_->Respawn();
}

}  // namespace game
