#include "game/actors/autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <queue>

#include "engine/core/scene.h"
#include "engine/math/angles.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "game/actors/autopilot_tuning.h"
#include "game/actors/boss_controller.h"
#include "game/actors/bullet.h"
#include "game/actors/enemy_controller.h"
#include "game/actors/explode.h"
#include "game/actors/explode_barrel.h"
#include "game/actors/gate.h"
#include "game/actors/power_up.h"
#include "game/actors/tank_controller.h"
#include "game/actors/tank_registry.h"
#include "game/base/game_data.h"
#include "game/level/level_manager.h"

namespace game {

namespace {

using namespace autopilot_tuning;

// In a deathmatch the other players' tanks are the ones to fight.
bool Deathmatch() {
  return GameData::isMultiplayer && GameData::gamemode == GameData::GameMode::DEATHMATCH;
}
using TileType = LevelManager::TileType;
// A way point counts as reached this close (world units).
constexpr float kReachDistance = 0.3f;
// The tank drives only when it faces the way point within this many degrees.
constexpr float kDriveCone = 35;
// A shot is aimed to pass this close to the enemy's centre (a tank is 0.45 in radius).
constexpr float kAimMiss = 0.3f;
// A dodge is worth it when it takes the tank at least this much further from a bullet's line.
constexpr float kDodgeGain = 0.2f;
constexpr float kHullRadius = 0.45f;
constexpr float kBulletRadius = 0.14f;  // the bullet's 0.12 and a little
// A barrel blown up this far from the tank's centre leaves it whole (blast 1.3, hull 0.45).
constexpr float kBlastSafe = 2.3f;
constexpr float kBarrelWidth = 0.85f;
// A bullet passing the tank's centre this far off misses it (hull 0.45, bullet 0.12, a margin).
constexpr float kSafeMiss = 0.75f;
constexpr float kBombMargin = 0.6f;    // more room kept from an explosive bullet
constexpr float kBulletsMeet = 0.2f;   // two bullets' centres this close touch (0.12 each)
constexpr float kStillThreat = 1.75f;  // times dodgeMiss that a dodged bullet must pass off
constexpr float kDodgeKeep = 0.1f;     // world units a new dodge must gain over the one under way
// An incoming bullet within this many degrees of the barrel is shot at.
constexpr float kShootDownCone = 8;
constexpr float kDegPerRad = 57.29578f;
// Seconds of aiming without a clear shot before the tank goes on its way, and how long it then
// leaves that enemy alone.
constexpr float kMostAimTime = 2.5f;
constexpr float kIgnoreTime = 3.0f;
// An enemy whose gun points within this many degrees of us is about to shoot: it is fought first,
// the more so the closer it is (seconds of cost taken off per world unit of nearness).
constexpr float kThreatCone = 30;
constexpr float kThreatFirst = 1.5f;
constexpr float kThreatWeight = 4;
// Seconds of cost the enemy aimed at already is spared, so that the tank does not swing between
// two of them.
constexpr float kKeepTarget = 0.3f;
// An enemy closer than this fires before a turn to it ends: the tank backs away while turning,
// unless it is aimed within kAimedEnough degrees already.
constexpr float kCloseRange = 3.5f;
constexpr float kAimedEnough = 20;
constexpr float kRetreatLook = 0.8f;  // world units of floor wanted behind or ahead to retreat
// An enemy within this range that comes towards us (at this speed or more) is waited for with
// the gun turned to it, for at most kMostLurkTime seconds.
constexpr float kAlertRange = 7;
constexpr float kComingSpeed = 1;
constexpr float kMostLurkTime = 3;
constexpr float kEnemyNear = 3.5f;  // cells this close to an enemy cost kEnemyNearCost more
constexpr float kEnemyFar = 5.5f;   // and this close kEnemyFarCost more
constexpr int kEnemyNearCost = 10;
constexpr int kEnemyFarCost = 3;
// A cell beside lava, spikes or a barrel costs this many plain cells: the hull is wider than the
// path's centre line, and no enemy is worth the risk of grazing one.
constexpr int kHazardCost = 25;
// A blast's reach from its centre to a hull's (1.3 and 0.45, a margin); how many seconds ahead
// walls are looked for on an explosive bullet's way, and how long past its burst a dodge is
// tried.
constexpr float kBlastReach = 2.2f;
constexpr float kBlastWary = 1.0f;  // further still, a hull may drive into the blast
constexpr float kBlastWatch = 1.2f;
constexpr float kBlastLook = 0.4f;
constexpr float kWaryRange = 5;       // a plain enemy in sight this close is faced, not passed
constexpr float kAwayHorizon = 0.5f;  // seconds ahead a way back from a close enemy is tried
constexpr float kAwayGain = 0.3f;     // world units it must gain
constexpr float kLongTurn = 40;       // degrees of turn that a close enemy's shot comes before
constexpr float kSidestep = 0.35f;    // seconds ahead a drive out of its line is tried
constexpr float kBombWorthy = 6;      // an enemy further off gets no bomb the boss needs
// A bullet off a ricochet wall turns to a tank within this many degrees of its new way (15, and
// a margin).
constexpr float kHomingCone = 18;
// While the gun reloads (for at least this many seconds more), an enemy this close whose gun
// is turned within kCoverCone degrees of us is hidden from: the tank drives to the nearest cell
// out of its sight, at most kCoverCells steps away.
constexpr float kCoverReload = 0.5f;
constexpr float kCoverRange = 5;
constexpr float kCoverCone = 25;
constexpr int kCoverCells = 3;
// The hull this far ahead (seconds of driving), less a little (a hull grazing a cell's edge is not
// in it), must stay off lava and spikes.
constexpr float kHazardLook = 0.1f;
constexpr float kHazardRoom = 0.02f;
// A tank standing to aim keeps its hull this far off lava and spikes; beside a wall it stands
// this many seconds past its last clear line to the enemy.
constexpr float kStandRoom = 0.1f;
constexpr float kWallAimHold = 0.4f;
// Degrees from the aim where the turn to an enemy starts to ease off.
constexpr float kAimEase = 25;
// A close enemy whose gun is loaded (or nearly) fires within a second of its forward ray touching
// the hull: unless our own shot at it can leave soon (turn and reload), the tank drives out of
// that ray, kSafeMiss off its line within kSidestep seconds, and no closer to it.
constexpr float kRayLoaded = 0.2f;
constexpr float kRayRange = 5;
constexpr float kRayCloser = 0.2f;  // world units the way out may close in on it
constexpr float kRayReady = 0.4f;   // seconds our own shot at it may need
// A shot is not fired when a bullet of it would come back off ricochet walls (at most this many)
// this close to the tank within this many seconds.
constexpr int kMostRicochets = 4;
constexpr float kReboundMiss = 1.0f;
constexpr float kReboundLook = 2.0f;

// Every layer but the bullets'.
std::uint32_t NoBullets(const eng::PhysicsWorld& world) {
  std::uint32_t mask = eng::LayerTable::kAll;
  if (const int bullets = world.NameToLayer("Bullet"); bullets >= 0) mask &= ~(1u << bullets);
  return mask;
}
// Story levels (one player) let the tank stand beside walls to aim; matches keep to open floor,
// where their fixed-seed runs were measured.
bool StoryRules() {
  return !GameData::isMultiplayer;
}
// Whether a hull centred at `p`, `room` past its edge, touches lava or spikes: looked for at
// `points` places round the edge, evenly spread.
bool Burns(const LevelManager& level, eng::Vec2 p, float room, int points = 8) {
  const float r = kHullRadius + room;
  for (int i = 0; i < points; ++i) {
    const eng::Vec2 edge =
        p + eng::HeadingDirection(360.0f / static_cast<float>(points) * static_cast<float>(i)) * r;
    const Vector3Int t = level.GetTileByPosition(eng::Vec3(edge, 0));
    if (t.x < 0 || t.y < 0 || t.x >= level.size.x || t.y >= level.size.y) continue;
    const TileType type = level.GetTile(t.x, t.y);
    if (type == TileType::LAVA || type == TileType::SPIKE) return true;
  }
  return false;
}
}  // namespace

bool Autopilot::StandsToAim(eng::Vec2 p) const {
  if (!StoryRules()) return Floor(p);
  return level_ && !Burns(*level_, p, kStandRoom, 4);
}

bool Autopilot::Walkable(int x, int y) const {
  if (x < 0 || y < 0 || x >= level_->size.x || y >= level_->size.y) return false;
  const TileType t = level_->GetTile(x, y);
  if (t == TileType::EMPTY) return true;
  const bool gate = t == TileType::REDWALL || t == TileType::GREENWALL || t == TileType::BLUEWALL ||
                    t == TileType::YELLOWWALL;
  return gate && blockedGates_[static_cast<std::size_t>(y * level_->size.x + x)] != 1;
}

void Autopilot::Plan() {
  path_.clear();
  hasGoal_ = false;
  if (!level_) level_ = GetScene().Find<LevelManager>();
  if (!level_ || level_->size.x <= 0 || level_->size.y <= 0) return;
  const int w = level_->size.x, h = level_->size.y;
  const auto cells = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);

  // Closed gates block; opened ones (or gates whose prop has gone) let the tank through.
  blockedGates_.assign(cells, 0);
  for (Gate* g : GetScene().FindAll<Gate>()) {
    if (g->isOpened) continue;
    const Vector3Int t = level_->GetTileByPosition(g->Object().Position());
    if (t.x >= 0 && t.y >= 0 && t.x < w && t.y < h)
      blockedGates_[static_cast<std::size_t>(t.y * w + t.x)] = 1;
  }
  // Cells near a living enemy cost more: the way to a key goes round an enemy rather than past
  // its gun, where a tank turning slower than a bullet flies loses the duel.
  nearEnemy_.assign(cells, 0);
  for (TankController* t : TankRegistry::Of(GetScene()).Tanks()) {
    if (t == tank_ || !t->isAlive || !t->Object().CompareTag("Enemy")) continue;
    const auto known = Known(*t);
    if (!known) continue;
    const eng::Vec2 at = *known;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const eng::Vec3 c = level_->GetPositionByTile({x, y, 0});
        const float d = eng::Distance({c.x + 0.5f, c.y + 0.5f}, at);
        const int extra = d < kEnemyNear ? kEnemyNearCost : d < kEnemyFar ? kEnemyFarCost : 0;
        auto& cell = nearEnemy_[static_cast<std::size_t>(y * w + x)];
        cell = static_cast<char>(std::max<int>(cell, extra));
      }
  }
  MarkBossCells();

  // Goals: keys still lying in the level first, else the checkpoint.
  std::vector<char> goal(cells, 0);
  auto mark = [&](const char* tag) {
    bool any = false;
    for (eng::SceneObject* o : GetScene().FindAllWithTag(tag)) {
      // A key that is still there after the tank drove over it is not taken by driving.
      if (std::any_of(visited_.begin(), visited_.end(),
                      [o](const eng::Ref<eng::SceneObject>& v) { return v.Get() == o; }))
        continue;
      const Vector3Int t = level_->GetTileByPosition(o->Position());
      if (t.x < 0 || t.y < 0 || t.x >= w || t.y >= h) continue;
      goal[static_cast<std::size_t>(t.y * w + t.x)] = 1;
      any = true;
    }
    return any;
  };
  // Goals in turn, each tried until one can be reached: keys, the checkpoint, what the boss
  // fight needs, and in a deathmatch the other players.
  auto players = [&] {
    bool any = false;
    if (!Deathmatch()) return any;
    for (TankController* t : TankRegistry::Of(GetScene()).Tanks()) {
      if (t == tank_ || !t->isAlive || !t->Object().CompareTag("Player")) continue;
      const auto known = Known(*t);
      if (!known) continue;
      const Vector3Int c = level_->GetTileByPosition(eng::Vec3(*known, 0));
      if (c.x >= 0 && c.y >= 0 && c.x < w && c.y < h)
        goal[static_cast<std::size_t>(c.y * w + c.x)] = 1;
      any = true;
    }
    return any;
  };
  auto boss = [&] { return MarkBossGoals(goal); };
  auto roam = [&] {
    const auto at = awareness ? awareness->Roam() : std::nullopt;
    if (!at) return false;
    const Vector3Int c = level_->GetTileByPosition(eng::Vec3(*at, 0));
    if (c.x < 0 || c.y < 0 || c.x >= w || c.y >= h) return false;
    goal[static_cast<std::size_t>(c.y * w + c.x)] = 1;
    return true;
  };
  const Vector3Int start = level_->GetTileByPosition(tank_->Object().Position());
  if (start.x < 0 || start.y < 0 || start.x >= w || start.y >= h) return;
  const int s = start.y * w + start.x;
  std::vector<int> from(cells, -1);
  auto search = [&] {
    // Cheapest way by cells, where a cell beside a hazard (lava, spikes, a barrel) costs more:
    // the tank is wider than the path's centre line.
    auto hazard = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= w || y >= h) return false;
      const TileType t = level_->GetTile(x, y);
      return t == TileType::LAVA || t == TileType::SPIKE || t == TileType::BARREL;
    };
    auto cost = [&](int x, int y) {
      if (blockedGates_[static_cast<std::size_t>(y * w + x)] == 2) return kBossCellCost;
      const int enemy = nearEnemy_[static_cast<std::size_t>(y * w + x)];
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (hazard(x + dx, y + dy)) return kHazardCost + enemy;
      return 1 + enemy;
    };
    std::fill(from.begin(), from.end(), -1);
    std::vector<int> dist(cells, std::numeric_limits<int>::max());
    using Entry = std::pair<int, int>;  // distance, cell
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    from[static_cast<std::size_t>(s)] = s;
    dist[static_cast<std::size_t>(s)] = 0;
    open.push({0, s});
    int found = -1;
    while (!open.empty()) {
      const auto [d, c] = open.top();
      open.pop();
      if (d > dist[static_cast<std::size_t>(c)]) continue;
      if (goal[static_cast<std::size_t>(c)]) {
        found = c;
        break;
      }
      const int cx = c % w, cy = c / w;
      const int nx[] = {cx + 1, cx - 1, cx, cx};
      const int ny[] = {cy, cy, cy + 1, cy - 1};
      for (int k = 0; k < 4; ++k) {
        if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
        const int n = ny[k] * w + nx[k];
        // The goal's own cell may hold anything a tank can touch (a key, the checkpoint pad).
        if (!Walkable(nx[k], ny[k]) && !goal[static_cast<std::size_t>(n)]) continue;
        const int nd = d + cost(nx[k], ny[k]);
        if (nd >= dist[static_cast<std::size_t>(n)]) continue;
        dist[static_cast<std::size_t>(n)] = nd;
        from[static_cast<std::size_t>(n)] = c;
        open.push({nd, n});
      }
    }
    return found;
  };
  int found = -1;
  for (const auto& stage : std::initializer_list<std::function<bool()>>{
           [&] { return mark("Key"); }, [&] { return mark("Checkpoint"); }, boss, players, roam}) {
    std::fill(goal.begin(), goal.end(), 0);
    if (stage() && (found = search()) >= 0) break;
  }
  if (found < 0) return;
  hasGoal_ = true;
  const eng::Vec3 corner = level_->GetPositionByTile({0, 0, 0});
  const eng::Vec3 next = level_->GetPositionByTile({1, 1, 0});
  const eng::Vec2 cell = (next - corner).xy();
  for (int c = found; c != s; c = from[static_cast<std::size_t>(c)]) {
    const eng::Vec3 p = level_->GetPositionByTile({c % w, c / w, 0});
    path_.push_back({p.x + cell.x * 0.5f, p.y + cell.y * 0.5f});
  }
  std::reverse(path_.begin(), path_.end());
}

eng::SceneObject* Autopilot::VisibleEnemy() const {
  auto* world = eng::PhysicsWorld::Of(GetScene());
  if (!world) return nullptr;
  const eng::Vec2 me = tank_->Object().Position().xy();
  const BossController* living = LivingBoss();
  const bool saveBombs = tank_->bombsLeft > 0 && living && living->IsArmored();
  // Nearest first, so that one ray usually settles it.
  std::vector<std::pair<float, TankController*>> near;
  for (TankController* t : TankRegistry::Of(GetScene()).Tanks()) {
    if (t == tank_ || !t->isAlive || !Notices(t->Object())) continue;
    if (!t->Object().CompareTag("Enemy") && !t->Object().CompareTag("Boss") &&
        !(Deathmatch() && t->Object().CompareTag("Player")))
      continue;
    const float distance = (t->Object().Position().xy() - me).Length();
    // One left alone is still fought when it comes close.
    if (ignored_ == &t->Object() && distance > kCloseRange) continue;
    // Bombs are kept for the boss's armour: a far tank is not worth one.
    if (saveBombs && !t->Object().CompareTag("Boss") && distance > kBombWorthy) continue;
    if (distance < fireRange && distance > 1e-3f) near.emplace_back(distance, t);
  }
  std::sort(near.begin(), near.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // Of the enemies in sight, the one to fight first is the one that costs least to hit (the
  // turn to it and the bullet's flight), while one that faces us, close, comes before all.
  eng::SceneObject* best = nullptr;
  float bestCost = std::numeric_limits<float>::max();
  for (const auto& [distance, t] : near) {
    const eng::Vec2 at = t->Object().Position().xy();
    // Starting inside our own collider: a ray started past it could begin inside a wall beside
    // the tank and see through it.
    // Far off, a line a bullet's width; close by, one ray, as the enemies' own sight.
    if (!ClearLine(me, at - me, distance, &t->Object(), distance > kCloseRange)) continue;
    if (const auto* boss = t->Object().Get<BossController>(); boss && !WorthShooting(*boss))
      continue;
    const float turn =
        std::fabs(eng::AngleDelta(tank_->Object().Rotation(), eng::HeadingOf(at - me)));
    float cost = turn / std::max(tank_->rotateSpeed, 1.0f) + distance / 8;
    const float facing =
        std::fabs(eng::AngleDelta(t->Object().Rotation(), eng::HeadingOf(me - at)));
    if (facing < kThreatCone) cost -= kThreatFirst + kThreatWeight / std::max(distance, 1.0f);
    // A shield takes a shot of its own.
    if (t->HavePowerUp(TankController::PowerUp::HEALTH)) cost += tank_->shootDelay;
    // Keep to the one aimed at, unless another is clearly more urgent: switching costs turns.
    if (aimed_ == &t->Object()) cost -= kKeepTarget;
    if (cost < bestCost) {
      bestCost = cost;
      best = &t->Object();
    }
  }
  return best;
}

bool Autopilot::TakeCover(DriveCommand& command) const {
  if (tank_->shootTimer < kCoverReload || LivingBoss() || !level_) return false;
  auto* world = eng::PhysicsWorld::Of(GetScene());
  if (!world) return false;
  const eng::SceneObject* self = &tank_->Object();
  const eng::Vec2 me = self->Position().xy();
  const std::uint32_t mask = NoBullets(*world);
  // Whether a shot from `from` reaches `to`: tanks do not count, they move.
  auto reaches = [&](eng::Vec2 from, eng::Vec2 to) {
    const float length = eng::Distance(from, to);
    if (length < 1e-3f) return true;
    const eng::Vec2 d = (to - from) / length;
    eng::Vec2 o = from + d * EnemyController::kRayStart;
    for (int i = 0; i < 4; ++i) {
      const float left = length - eng::Distance(o, from);
      if (left <= 0) return true;
      const auto hit = world->Raycast(o, d, left, mask);
      if (!hit) return true;
      if (!hit->object || !hit->object->Get<TankController>()) return false;
      o = hit->point + d * (2 * kHullRadius);
    }
    return true;
  };
  // The enemies close by that see us and turn their guns our way while ours reloads.
  std::vector<eng::Vec2> threats;
  for (TankController* t : TankRegistry::Of(GetScene()).Tanks()) {
    if (t == tank_ || !t->isAlive || !t->Object().CompareTag("Enemy") || !Notices(t->Object()))
      continue;
    const eng::Vec2 at = t->Object().Position().xy();
    const float distance = eng::Distance(me, at);
    if (distance > kCoverRange) continue;
    if (std::fabs(eng::AngleDelta(t->Object().Rotation(), eng::HeadingOf(me - at))) > kCoverCone)
      continue;
    if (reaches(at, me)) threats.push_back(at);
  }
  if (threats.empty()) return false;
  // The nearest cell a few steps away where none of them sees any part of the hull.
  const int w = level_->size.x, h = level_->size.y;
  const Vector3Int start = level_->GetTileByPosition(self->Position());
  if (start.x < 0 || start.y < 0 || start.x >= w || start.y >= h) return false;
  auto centre = [&](int c) {
    const eng::Vec3 p = level_->GetPositionByTile({c % w, c / w, 0});
    return eng::Vec2{p.x + 0.5f, p.y + 0.5f};
  };
  std::vector<int> from(static_cast<std::size_t>(w * h), -1),
      depth(static_cast<std::size_t>(w * h), 0);
  std::vector<int> open{start.y * w + start.x};
  from[static_cast<std::size_t>(open[0])] = open[0];
  int found = -1;
  for (std::size_t k = 0; k < open.size() && found < 0; ++k) {
    const int c = open[k];
    if (depth[static_cast<std::size_t>(c)] > 0) {
      const eng::Vec2 p = centre(c);
      bool hidden = Floor(p, kSlideRoom);
      for (const eng::Vec2 t : threats) {
        if (!hidden) break;
        const eng::Vec2 d = (p - t).Normalized();
        const eng::Vec2 side{-d.y * kHullRadius, d.x * kHullRadius};
        hidden = !reaches(t, p) && !reaches(t, p + side) && !reaches(t, p - side);
      }
      if (hidden) {
        found = c;
        break;
      }
    }
    if (depth[static_cast<std::size_t>(c)] >= kCoverCells) continue;
    const int cx = c % w, cy = c / w;
    const int nx[] = {cx + 1, cx - 1, cx, cx};
    const int ny[] = {cy, cy, cy + 1, cy - 1};
    for (int i = 0; i < 4; ++i) {
      if (nx[i] < 0 || ny[i] < 0 || nx[i] >= w || ny[i] >= h || !Walkable(nx[i], ny[i])) continue;
      const int n = ny[i] * w + nx[i];
      if (from[static_cast<std::size_t>(n)] >= 0) continue;
      from[static_cast<std::size_t>(n)] = c;
      depth[static_cast<std::size_t>(n)] = depth[static_cast<std::size_t>(c)] + 1;
      open.push_back(n);
    }
  }
  if (found < 0) return false;
  int step = found;
  while (from[static_cast<std::size_t>(step)] != start.y * w + start.x)
    step = from[static_cast<std::size_t>(step)];
  const eng::Vec2 to = centre(step);
  // Forwards or backwards, whichever needs the smaller turn.
  const float delta = eng::AngleDelta(self->Rotation(), eng::HeadingOf(to - me));
  if (std::fabs(delta) <= 90) {
    command = Steer(to, true);
  } else {
    command = Steer(me - (to - me), false);
    if (std::fabs(std::fabs(delta) - 180) < kDriveCone) command.vertical = -1;
  }
  return true;
}

bool Autopilot::IntoHazard(float vertical) const {
  const LevelManager* level = level_ ? level_ : GetScene().Find<LevelManager>();
  if (!level) return false;
  auto burns = [&](eng::Vec2 p) { return Burns(*level, p, kHazardRoom); };
  const eng::Vec2 me = tank_->Object().Position().xy();
  const eng::Vec2 next = me + tank_->Facing() * (tank_->moveSpeed * vertical * kHazardLook);
  // Already touching one: driving on is the way out.
  return burns(next) && !burns(me);
}

bool Autopilot::Floor(eng::Vec2 p, float room) const {
  const LevelManager* level = level_ ? level_ : GetScene().Find<LevelManager>();
  if (!level) return true;
  // The hull's edge, not only its centre, must stay on floor.
  const float r = kHullRadius + room;
  for (const eng::Vec2 edge :
       {eng::Vec2{r, 0}, eng::Vec2{-r, 0}, eng::Vec2{0, r}, eng::Vec2{0, -r}}) {
    const Vector3Int t = level->GetTileByPosition(eng::Vec3(p + edge, 0));
    if (t.x < 0 || t.y < 0 || t.x >= level->size.x || t.y >= level->size.y) return false;
    if (level->GetTile(t.x, t.y) != TileType::EMPTY) return false;
  }
  return true;
}

Autopilot::Flight Autopilot::FlightOf(eng::Vec2 from, eng::Vec2 velocity, int bounces, bool homing,
                                      float horizon) const {
  Flight f;
  auto* world = eng::PhysicsWorld::Of(GetScene());
  const float speed = velocity.Length();
  if (speed < 1e-3f) return f;
  const eng::SceneObject* self = &tank_->Object();
  const eng::Vec2 me = self->Position().xy();
  const std::uint32_t mask = world ? NoBullets(*world) : 0;
  float start = 0;
  for (int leg = 0; leg < 8 && start < horizon; ++leg) {
    const eng::Vec2 d = velocity / speed;
    Leg l{from, velocity, start, horizon};
    std::optional<eng::RayHit> hit;
    // Our own hull is no wall: the question is where the bullet passes, the tank moves.
    for (eng::Vec2 o = from; world;) {
      hit = world->Raycast(o, d, speed * (horizon - start) - eng::Distance(o, from), mask);
      if (!hit || hit->object != self) break;
      o = hit->point + d * (2 * kHullRadius);
      if (const float past = eng::Distance(o, from); past >= speed * (horizon - start)) {
        hit.reset();
        break;
      }
    }
    if (hit) {
      hit->distance = eng::Distance(hit->point, from);
      // The bullet's edge meets the wall before its centre does.
      const float facing = std::fabs(eng::Dot(d, hit->normal));
      const float reach = std::max(0.0f, hit->distance - kBulletRadius / std::max(facing, 0.2f));
      l.end = start + reach / speed;
    }
    f.legs.push_back(l);
    if (!hit) break;
    const bool tank = hit->object && hit->object->Get<TankController>();
    const Vector3Int cell =
        level_ ? level_->GetTileByPosition(eng::Vec3(hit->point - hit->normal * 0.05f, 0))
               : Vector3Int{-1, -1, 0};
    const bool ricochet = !tank && level_ && cell.x >= 0 && cell.y >= 0 &&
                          cell.x < level_->size.x && cell.y < level_->size.y &&
                          level_->GetTile(cell.x, cell.y) == TileType::RICOCHETWALL;
    if (!ricochet || bounces <= 0) {
      f.wall = !tank;
      break;
    }
    --bounces;
    from = l.At(l.end) + hit->normal * Bullet::kRicochetPushOff;
    velocity = velocity - hit->normal * (2 * eng::Dot(velocity, hit->normal));
    // After a bounce a bullet turns to a tank close to its way: to us, unless it is ours.
    if (homing && eng::AngleBetween(velocity, me - from) < kHomingCone)
      velocity = (me - from).Normalized() * speed;
    start = l.end;
  }
  return f;
}

bool Autopilot::Dodge(DriveCommand& command) {
  const eng::Vec2 me = tank_->Object().Position().xy();
  const Bullet* threat = nullptr;
  float soonest = dodgeHorizon;
  const std::vector<Bullet*> bullets = GetScene().FindAll<Bullet>();
  // Whether another bullet meets `b` within `t` seconds: bullets stop each other, so a shot of
  // ours coming the other way along the same line takes care of it.
  auto intercepted = [&](const Bullet* b, float t) {
    for (const Bullet* o : bullets) {
      if (o == b) continue;
      const eng::Vec2 r = o->Object().Position().xy() - b->Object().Position().xy();
      const eng::Vec2 w = o->speedVector - b->speedVector;
      const float w2 = w.SqrLength();
      if (w2 < 1e-6f) continue;
      const float meet = -eng::Dot(r, w) / w2;
      if (meet > 0 && meet < t && (r + w * meet).Length() < kBulletsMeet) return true;
    }
    return false;
  };
  auto* world = eng::PhysicsWorld::Of(GetScene());
  const eng::SceneObject* self = &tank_->Object();
  // Each bullet's flight, off ricochet walls too: one coming back off a wall kills as surely.
  // Where and when an explosive bullet meets a wall: its blast stays there a while, and a hull
  // beside that wall dies as surely as one in the bullet's way.
  struct Impact {
    float time = -1;
    eng::Vec2 point;
  };
  const float watch = std::max(dodgeHorizon, kBlastWatch);
  auto flight = [&](const Bullet* b, Impact* impact) {
    Flight f = FlightOf(b->Object().Position().xy(), b->speedVector,
                        b->maxRicochets - b->ricochetCounter, b->creator.Get() != self, watch);
    // A tank in the way is the bullet's target, not a wall: dodged as a bullet.
    if (impact && b->isExplode.Value() && f.wall && !f.legs.empty()) {
      impact->time = f.legs.back().end;
      impact->point = f.legs.back().At(impact->time);
    }
    return f;
  };
  // Own bullets count too: one back from a ricochet wall kills as well.
  Flight threatFlight;
  Impact blast;
  for (const Bullet* b : bullets) {
    const eng::Vec2 v = b->speedVector;
    const float speed2 = v.SqrLength();
    if (speed2 < 1 || !Notices(b->Object())) continue;
    Impact i;
    Flight f = flight(b, &i);
    if (i.time >= 0 && i.time < soonest && eng::Distance(i.point, me) < kBlastReach + kBlastWary &&
        !intercepted(b, i.time)) {
      threat = b;
      soonest = i.time;
      threatFlight = std::move(f);
      blast = i;
      continue;
    }
    // The bullet dodged last frame stays a threat until well clear, or the way back onto the
    // path leads into it again.
    float miss = b == lastThreat_ ? dodgeMiss * kStillThreat : dodgeMiss;
    // A bomb's blast reaches back to a tank standing close.
    if (b->isExplode.Value()) miss += kBombMargin;
    // The first stretch of the flight that passes close enough, and when.
    float t = -1;
    for (const Leg& leg : f.legs) {
      const float end = std::min(leg.end, soonest);
      if (end <= leg.start) break;
      const float at = std::clamp(leg.start + eng::Dot(me - leg.from, leg.velocity) /
                                                  std::max(leg.velocity.SqrLength(), 1e-6f),
                                  leg.start, end);
      if (eng::Distance(me, leg.At(at)) < miss) {
        t = at;
        break;
      }
    }
    if (t <= 0 || t >= soonest) continue;
    if (intercepted(b, t)) continue;
    threat = b;
    soonest = t;
    threatFlight = std::move(f);
    blast = i;
  }
  underFire_ = threat != nullptr;
  lastThreat_ = threat;
  if (!threat) {
    lastDodge_ = {};
    return false;
  }
  if (!world) return false;

  // Try every drive and turn input for the time the bullet needs to pass, moving the hull as
  // the player driver would, and keep the input that stays furthest from the bullet. The hull
  // stops where it would meet anything but floor.
  const eng::Vec2 from = threat->Object().Position().xy();
  const eng::Vec2 v = threat->speedVector;
  const float speed = tank_->moveSpeed;
  const float turnRate = tank_->rotateSpeed;
  float horizon = soonest * 2 + 0.2f;
  if (blast.time >= 0) horizon = std::max(horizon, blast.time + kBlastLook);
  // Explosions going off are no place to dodge into, and nor is the side of a barrel that a
  // bullet may set off.
  std::vector<eng::Vec2> blasts;
  for (const Explode* e : GetScene().FindAll<Explode>())
    blasts.push_back(e->Object().Position().xy());
  for (const ExplodeBarrel* b : GetScene().FindAll<ExplodeBarrel>())
    blasts.push_back(b->Object().Position().xy());
  auto open = [this, blasts](eng::Vec2 p) {
    for (const eng::Vec2 b : blasts)
      if (eng::Distance(p, b) < kBlastSafe) return false;
    // The bare hull: a tank pressed into a corner may still drive out of it.
    return Floor(p, kSlideRoom);
  };
  // Kept by value: the drive chosen later in the frame is measured against the same bullet.
  auto closest = [open, me, from, v, speed, turnRate, horizon, blast, legs = threatFlight.legs,
                  wall = threatFlight.wall,
                  start = tank_->Object().Rotation()](float vertical, float horizontal) {
    eng::Vec2 p = me;
    float heading = start;
    float nearest = eng::Distance(p, from);
    std::size_t leg = 0;
    for (float t = kDodgeStep; t <= horizon; t += kDodgeStep) {
      heading -= horizontal * turnRate * kDodgeStep;
      const eng::Vec2 next = p + eng::HeadingDirection(heading) * (speed * vertical * kDodgeStep);
      if (open(next)) p = next;
      // Past its wall the bullet is a blast, measured so that its edge counts as a bullet's
      // safe miss does.
      if (blast.time >= 0 && t >= blast.time) {
        nearest = std::min(nearest,
                           eng::Distance(p, blast.point) - (kBlastReach - kSafeMiss - kBombMargin));
        continue;
      }
      while (leg < legs.size() && t >= legs[leg].end) ++leg;
      // Past the end of its known flight it goes on straight, as far as anyone can tell.
      if (leg < legs.size())
        nearest = std::min(nearest, eng::Distance(p, legs[leg].At(t)));
      else if (legs.empty())
        nearest = std::min(nearest, eng::Distance(p, from + v * t));
      else if (!wall)
        nearest = std::min(nearest, eng::Distance(p, legs.back().At(t)));
    }
    return nearest;
  };
  const float standing = closest(0, 0);
  float best = standing + kDodgeGain;
  DriveCommand choice;
  bool found = false;
  // The dodge begun last frame keeps going unless another is clearly better: switching back and
  // forth leaves the tank where it was.
  const float kept = lastDodge_.vertical != 0
                         ? closest(lastDodge_.vertical, lastDodge_.horizontal) + kDodgeKeep
                         : 0;
  if (kept > best) {
    best = kept;
    choice = lastDodge_;
    found = true;
  }
  for (const float vertical : {1.0f, -1.0f})
    for (const float horizontal : {0.0f, 1.0f, -1.0f}) {
      const float m = closest(vertical, horizontal);
      if (m > best) {
        best = m;
        choice.vertical = vertical;
        choice.horizontal = horizontal;
        found = true;
      }
    }
  lastDodge_ = found ? choice : DriveCommand{};
  // A dodge that clears the hull wins; one that only lessens the graze is the last resort.
  if (found && best >= kSafeMiss + (threat->isExplode.Value() ? kBombMargin : 0)) {
    command = choice;
    return true;
  }
  command = {};
  // Driving does not help (the hull lies along its line): a bullet coming at the barrel can be
  // shot down, bullets stop each other.
  const float delta = eng::AngleDelta(tank_->Object().Rotation(), eng::HeadingOf(from - me));
  // Where a shot fired now passes the bullet: close enough and the two stop each other.
  const eng::Vec2 r = me + tank_->Facing() * TankController::kBulletSpawnDistance - from;
  const eng::Vec2 w = tank_->Facing() * (8 * tank_->bulletSpeedFactor) - v;
  const float meet = std::max(0.0f, -eng::Dot(r, w) / std::max(w.SqrLength(), 1e-6f));
  const bool meets = (r + w * meet).Length() < kBulletsMeet;
  if ((meets || std::fabs(delta) < kShootDownCone) && tank_->shootTimer <= 0 &&
      ClearShot(eng::Distance(me, from), nullptr)) {
    if (meets) {
      command.fire = true;
      return true;
    }
    // Nearly in line: the last of the turn that makes the shots meet.
    command.horizontal = std::clamp(-delta / 5.0f, -1.0f, 1.0f);
    return true;
  }
  if (!found) {
    threatMiss_ = closest;
    return false;
  }
  command = choice;
  return true;
}

bool Autopilot::LeaveRay(const DriveCommand& aim, DriveCommand& command) const {
  if (!StoryRules() || LivingBoss()) return false;
  auto* world = eng::PhysicsWorld::Of(GetScene());
  if (!world) return false;
  const eng::SceneObject* self = &tank_->Object();
  const eng::Vec2 me = self->Position().xy();
  for (TankController* t : TankRegistry::Of(GetScene()).Tanks()) {
    if (t == tank_ || !t->isAlive || !t->Object().CompareTag("Enemy") || !Notices(t->Object()))
      continue;
    if (t->shootTimer > kRayLoaded) continue;
    const eng::Vec2 at = t->Object().Position().xy();
    if (eng::Distance(me, at) > kRayRange) continue;
    // Our own shot at it, soon enough, settles it better.
    const float turn = std::fabs(eng::AngleDelta(self->Rotation(), eng::HeadingOf(at - me))) /
                       std::max(tank_->rotateSpeed, 1.0f);
    if (std::max(turn, tank_->shootTimer) < kRayReady) continue;
    const eng::Vec2 barrel = eng::HeadingDirection(t->Object().Rotation());
    const auto hit = world->Raycast(at + barrel * EnemyController::kRayStart, barrel, kRayRange,
                                    NoBullets(*world));
    if (!hit || hit->object != self) continue;
    auto offLine = [&](eng::Vec2 p) {
      const eng::Vec2 r = p - at;
      return std::fabs(r.x * barrel.y - r.y * barrel.x);
    };
    // The turn the aim wants first, so that the way out costs the aim least.
    float best = std::max(offLine(me) + kDodgeGain, kSafeMiss);
    bool found = false;
    // A second look takes closer ways too and, with no way out to a safe miss, any that gains on
    // its line: pinned by a wall beside it, standing in the line is the worst.
    // Each way is driven out once; both looks weigh the same ends.
    struct Way {
      float horizontal, vertical;
      eng::Vec2 end;
    };
    std::array<Way, 8> ways{};
    std::size_t n = 0;
    for (const float horizontal : {aim.horizontal, 0.0f, 1.0f, -1.0f})
      for (const float vertical : {1.0f, -1.0f}) {
        eng::Vec2 p = me;
        float heading = self->Rotation();
        for (float s = kDodgeStep; s <= kSidestep; s += kDodgeStep) {
          heading -= horizontal * tank_->rotateSpeed * kDodgeStep;
          const eng::Vec2 next =
              p + eng::HeadingDirection(heading) * (tank_->moveSpeed * vertical * kDodgeStep);
          if (Floor(next, kSlideRoom)) p = next;
        }
        ways[n++] = {horizontal, vertical, p};
      }
    for (const bool pinned : {false, true})
      for (const Way& w : ways) {
        // Out of the line, not closer in: close by, its gun comes round sooner.
        if (pinned && !found && best > offLine(me) + kDodgeGain) best = offLine(me) + kDodgeGain;
        if (const float off = offLine(w.end);
            off > best &&
            (pinned || eng::Distance(w.end, at) > eng::Distance(me, at) - kRayCloser)) {
          best = off;
          command.vertical = w.vertical;
          command.horizontal = w.horizontal;
          found = true;
        }
      }
    if (found) {
      command.fire = aim.fire;
      return true;
    }
  }
  return false;
}

DriveCommand Autopilot::KeepClear(DriveCommand c) const {
  if (!threatMiss_ || !StoryRules() || LivingBoss()) return c;
  // No dodge gained enough over standing, so the way, the aim or the cover drive on: but not
  // back into the bullet's line. Of that drive, its turn alone, standing and every dodge, the one
  // that passes the bullet furthest off.
  float best = threatMiss_(c.vertical, c.horizontal);
  if (best >= kSafeMiss) return c;
  DriveCommand choice = c;
  auto consider = [&](float vertical, float horizontal) {
    if (const float m = threatMiss_(vertical, horizontal); m > best) {
      best = m;
      choice.vertical = vertical;
      choice.horizontal = horizontal;
    }
  };
  consider(0, c.horizontal);
  consider(0, 0);
  for (const float vertical : {1.0f, -1.0f})
    for (const float horizontal : {0.0f, 1.0f, -1.0f}) consider(vertical, horizontal);
  return choice;
}

bool Autopilot::Engage(const eng::SceneObject& enemy, DriveCommand& c) const {
  const eng::Vec2 me = tank_->Object().Position().xy();
  const eng::Vec2 muzzle = me + tank_->Facing() * TankController::kBulletSpawnDistance;
  // The armoured boss is hurt only at its weak spot, unless a bomb goes off.
  const eng::SceneObject* target = &enemy;
  if (const auto* boss = enemy.Get<BossController>();
      boss && boss->IsArmored() && tank_->bombsLeft <= 0 && boss->hitBox)
    target = boss->hitBox;
  eng::Vec2 aim = target->Position().xy();
  // Lead a moving enemy: where it will be when a bullet from the muzzle gets there.
  if (const auto* body = enemy.Get<eng::Body>()) {
    const float bulletSpeed = 8 * tank_->bulletSpeedFactor;
    for (int i = 0; i < 2; ++i) {
      const float t = eng::Distance(muzzle, aim) / bulletSpeed;
      aim = target->Position().xy() + body->Velocity() * t;
    }
  }
  if (aimOffset != 0)
    aim = me + eng::HeadingDirection(eng::HeadingOf(aim - me) + aimOffset) * eng::Distance(me, aim);
  c = Steer(aim, false, kAimEase);
  const float distance = eng::Distance(me, aim);

  const float delta = eng::AngleDelta(tank_->Object().Rotation(), eng::HeadingOf(aim - me));
  const float tolerance =
      std::min(aimTolerance, std::atan2(kAimMiss, std::max(distance, 0.1f)) * kDegPerRad);
  // Nothing but the enemy on the way: a wall there would stop the bullet or send it back.
  // Checked along the line to the enemy while turning, along the barrel once aimed.
  // Close by, one ray as its own sight: an enemy that sees us round a corner is turned to, not
  // turned away from.
  if (std::fabs(delta) >= tolerance) {
    // A close enemy whose barrel points at us fires before a long turn ends: the tank drives
    // out of that line while it turns.
    const eng::Vec2 at = enemy.Position().xy();
    const eng::Vec2 barrel = eng::HeadingDirection(enemy.Rotation());
    auto offLine = [&](eng::Vec2 p) {
      const eng::Vec2 r = p - at;
      return std::fabs(r.x * barrel.y - r.y * barrel.x);
    };
    if (enemy.CompareTag("Enemy") && distance < kCloseRange && std::fabs(delta) > kLongTurn &&
        eng::Dot(me - at, barrel) > 0 && offLine(me) < kSafeMiss) {
      float best = offLine(me) + kDodgeGain;
      for (const float vertical : {1.0f, -1.0f}) {
        eng::Vec2 p = me;
        float heading = tank_->Object().Rotation();
        for (float t = kDodgeStep; t <= kSidestep; t += kDodgeStep) {
          heading -= c.horizontal * tank_->rotateSpeed * kDodgeStep;
          const eng::Vec2 next =
              p + eng::HeadingDirection(heading) * (tank_->moveSpeed * vertical * kDodgeStep);
          if (Floor(next)) p = next;
        }
        if (const float off = offLine(p); off > best) {
          best = off;
          c.vertical = vertical;
        }
      }
    }
    return ClearLine(me, aim - me, distance, target, distance > kCloseRange) || c.vertical != 0;
  }
  c.fire = ClearShot(distance, target) && NoRebound();
  // A bomb's blast reaches back to a tank standing close.
  if (c.fire && tank_->bombsLeft > 0 && distance < kBlastSafe) c.fire = false;
  // Aimed at a close enemy past a corner that stops our bullet but maybe not its own: back
  // off out of its line rather than wait there.
  if (!c.fire && distance < kCloseRange) {
    if (Floor(me - tank_->Facing() * kRetreatLook)) {
      c.vertical = -1;
    } else {
      // No room straight back: whichever drive and turn gains most distance, the hull stopped
      // by anything but floor.
      float best = distance + kAwayGain;
      for (const float vertical : {-1.0f, 1.0f})
        for (const float horizontal : {0.0f, 1.0f, -1.0f}) {
          eng::Vec2 p = me;
          float heading = tank_->Object().Rotation();
          for (float t = kDodgeStep; t <= kAwayHorizon; t += kDodgeStep) {
            heading -= horizontal * tank_->rotateSpeed * kDodgeStep;
            const eng::Vec2 next =
                p + eng::HeadingDirection(heading) * (tank_->moveSpeed * vertical * kDodgeStep);
            if (Floor(next, kSlideRoom)) p = next;
          }
          if (const float d = eng::Distance(p, aim); d > best) {
            best = d;
            c.vertical = vertical;
            c.horizontal = horizontal;
          }
        }
    }
    return true;
  }
  return c.fire;
}

bool Autopilot::NoRebound() const {
  const eng::Vec2 me = tank_->Object().Position().xy();
  const float r = tank_->Object().Rotation();
  eng::Vec2 inherited;
  if (const auto* body = tank_->Object().Get<eng::Body>())
    inherited = body->Velocity() * TankController::kBulletInheritedVelocity;
  auto safe = [&](float heading) {
    const eng::Vec2 d = eng::HeadingDirection(heading);
    const Flight f = FlightOf(me + d * TankController::kBulletSpawnDistance,
                              d * (8 * tank_->bulletSpeedFactor) + inherited, kMostRicochets, false,
                              kReboundLook);
    for (std::size_t i = 1; i < f.legs.size(); ++i) {
      const Leg& l = f.legs[i];
      const float at = std::clamp(
          l.start + eng::Dot(me - l.from, l.velocity) / std::max(l.velocity.SqrLength(), 1e-6f),
          l.start, l.end);
      if (eng::Distance(me, l.At(at)) < kReboundMiss) return false;
    }
    return true;
  };
  if (!tank_->HavePowerUp(TankController::PowerUp::BULLET)) return safe(r);
  // The fan of the bullet power-up, as the tank fires it.
  const float a = tank_->powerUpBulletAngle;
  const int n = std::max(tank_->powerUpBulletCount, 1);
  for (int i = 0; i < n; ++i)
    if (i > 0 && !safe(r - a * 0.5f + a / static_cast<float>(n) * static_cast<float>(i)))
      return false;
  return true;
}

bool Autopilot::ClearShot(float length, const eng::SceneObject* target) const {
  return ClearLine(tank_->Object().Position().xy(), tank_->Facing(), length, target);
}

bool Autopilot::ClearLine(eng::Vec2 from, eng::Vec2 direction, float length,
                          const eng::SceneObject* target, bool fat) const {
  auto* world = eng::PhysicsWorld::Of(GetScene());
  if (!world || direction.SqrLength() < 1e-12f) return true;
  const eng::Vec2 d = direction.Normalized();
  // A bullet is fat: the way must be clear a bullet's width to either side as well. The rays
  // start inside our own collider, which they do not see; bullets in flight do not count.
  const eng::Vec2 side{-d.y * kBulletRadius, d.x * kBulletRadius};
  const std::uint32_t mask = NoBullets(*world);
  for (const eng::Vec2 offset : {eng::Vec2{}, side, -side}) {
    if (!fat && offset.SqrLength() > 0) break;
    eng::Vec2 start = from + d * 0.2f + offset;
    float left = length;
    for (int passes = 0;; ++passes) {
      const auto hit = world->Raycast(start, d, left, mask);
      // The target's parts (the boss's weak spot) count as the target.
      if (!hit || hit->object == target ||
          (target && hit->object && hit->object->Parent() == target))
        break;
      // A barrel far enough away is no cover: a shot blows it up, and the way behind it opens.
      // Not while a bullet is coming, though: the barrel may stop that one.
      const bool barrel = !underFire_ && hit->object && hit->object->Get<ExplodeBarrel>() &&
                          eng::Distance(hit->object->Position().xy(), from) > kBlastSafe;
      if (!barrel || passes == 2) return false;
      const float past = hit->distance + kBarrelWidth;
      start += d * past;
      left -= past;
      if (left <= 0) break;
    }
  }
  return true;
}

void Autopilot::Retreat(eng::Vec2 enemy, DriveCommand& c) const {
  const eng::Vec2 me = tank_->Object().Position().xy();
  if (eng::Distance(me, enemy) > kCloseRange) return;
  // Away from it, backwards when facing it and forwards when facing away, while the turn goes on.
  const float delta = eng::AngleDelta(tank_->Object().Rotation(), eng::HeadingOf(enemy - me));
  if (std::fabs(delta) < kAimedEnough) return;
  const float vertical = std::fabs(delta) < 90 ? -1.0f : 1.0f;
  if (Floor(me + tank_->Facing() * (vertical * kRetreatLook))) c.vertical = vertical;
}

eng::SceneObject* Autopilot::Lurking() const {
  // What a player sees on the screen: an enemy coming our way behind a corner is met gun first.
  const eng::Vec2 me = tank_->Object().Position().xy();
  eng::SceneObject* nearest = nullptr;
  float best = kAlertRange;
  for (TankController* t : TankRegistry::Of(GetScene()).Tanks()) {
    if (t == tank_ || !t->isAlive || ignored_ == &t->Object()) continue;
    if (!t->Object().CompareTag("Enemy") || !Notices(t->Object())) continue;
    const eng::Vec2 at = t->Object().Position().xy();
    const float distance = eng::Distance(me, at);
    const auto* body = t->Object().Get<eng::Body>();
    if (distance >= best || !body) continue;
    if (eng::Dot(body->Velocity(), (me - at) / std::max(distance, 1e-3f)) < kComingSpeed) continue;
    nearest = &t->Object();
    best = distance;
  }
  return nearest;
}

std::optional<eng::Vec2> Autopilot::Known(const TankController& tank) const {
  if (awareness) return awareness->LastSeen(tank.Object());
  return tank.Object().Position().xy();
}

DriveCommand Autopilot::Steer(eng::Vec2 towards, bool drive, float ease) const {
  DriveCommand c;
  const eng::Vec2 d = towards - tank_->Object().Position().xy();
  if (d.SqrLength() < 1e-6f) return c;
  const float delta = eng::AngleDelta(tank_->Object().Rotation(), eng::HeadingOf(d));
  // A positive turn input turns clockwise, that is towards negative angles.
  c.horizontal = std::clamp(-delta / ease, -1.0f, 1.0f);
  if (drive && std::fabs(delta) < kDriveCone) c.vertical = std::fabs(delta) < 10 ? 1.0f : 0.5f;
  return c;
}

DriveCommand Autopilot::Decide(float dt) {
  if (!tank_) tank_ = Get<TankController>();
  threatMiss_ = nullptr;
  const DriveCommand c = Choose(dt);
  return KeepClear(c);
}

DriveCommand Autopilot::Choose(float dt) {
  if (!tank_ || !tank_->isAlive) return {};
  const eng::Vec2 me = tank_->Object().Position().xy();
  WatchBossGun(dt);

  // A bullet about to hit comes first; a clear shot at an enemy is still taken on the way.
  DriveCommand dodge;
  const bool dodging = Dodge(dodge);
  // An enemy that never gives a clear shot is left alone for a while, or the two would stare at
  // each other for ever.
  DriveCommand aim;
  bool engaged = false;
  if (ignoreTimer_ > 0) ignoreTimer_ -= dt;
  if (ignoreTimer_ <= 0) ignored_ = nullptr;
  if (eng::SceneObject* enemy = VisibleEnemy()) {
    engaged = Engage(*enemy, aim);
    // An enemy close by with no clear shot at it yet: the tank turns its gun to it and keeps its
    // distance rather than drive on past its barrel.
    const eng::Vec2 at = enemy->Position().xy();
    if (!engaged && !enemy->Get<BossController>() && eng::Distance(me, at) < kWaryRange &&
        StandsToAim(me)) {
      Retreat(at, aim);
      engaged = true;
    }
    if (!(aimed_ == enemy)) aimTimer_ = 0;
    aimed_ = enemy->GetRef();
    // Counted while it stays in sight, turned to or not, until a shot leaves.
    aimTimer_ = aim.fire ? 0 : aimTimer_ + dt;
    // Standing still beside lava or spikes to aim is how tanks die: aim on the way instead.
    // Beside a wall the tank stands to aim while the way to the enemy is clear (a corridor), and
    // a moment longer, so that an enemy passing a gap does not swing it between aiming and
    // driving; past a corner that hides the enemy it goes on its way rather than wait there.
    wallAimTimer_ -= dt;
    if (engaged && !aim.fire && !StoryRules()) {
      if (!Floor(me)) engaged = false;
    } else if (engaged && !aim.fire && level_) {
      if (Burns(*level_, me, kStandRoom, 4)) {
        engaged = false;
      } else if (!Floor(me)) {
        if (ClearLine(me, at - me, eng::Distance(me, at), enemy))
          wallAimTimer_ = kWallAimHold;
        else if (wallAimTimer_ <= 0)
          engaged = false;
      }
    }
    if (aimTimer_ >= kMostAimTime) {
      aimTimer_ = 0;
      ignored_ = enemy->GetRef();
      ignoreTimer_ = kIgnoreTime;
      engaged = false;
    }
  }
  DriveCommand evade;
  if (FightBoss(dt, dodging, aim, engaged, evade)) return evade;
  if (dodging) {
    dodge.fire = dodge.fire || aim.fire;
    return dodge;
  }
  DriveCommand cover;
  if (TakeCover(cover)) {
    return cover;
  }
  // Out of a close enemy's line before its shot comes, when ours cannot come first.
  DriveCommand away;
  if (LeaveRay(aim, away)) return away;
  if (engaged) return aim;
  const bool fireOnTheWay = aim.fire;
  if (!aimed_.Get() || !fireOnTheWay) {
    eng::SceneObject* coming = aimTimer_ > 0 ? nullptr : Lurking();
    if (coming && !(lurked_ == coming)) lurkTimer_ = 0;
    lurked_ = coming ? coming->GetRef() : eng::Ref<eng::SceneObject>();
    if (coming && (lurkTimer_ += dt) < kMostLurkTime) {
      DriveCommand c = Steer(coming->Position().xy(), false);
      Retreat(coming->Position().xy(), c);
      return c;
    }
  }

  replanTimer_ -= dt;
  if (replanTimer_ <= 0 || path_.empty()) {
    Plan();
    // The boss moves the goals with it.
    replanTimer_ = PlanInterval();
  }
  while (!path_.empty() && eng::Distance(path_.front(), me) < kReachDistance)
    path_.erase(path_.begin());
  if (path_.empty()) {
    // At a goal: a key lying here stays behind, and the next plan looks further.
    for (eng::SceneObject* key : GetScene().FindAllWithTag("Key"))
      if (eng::Distance(key->Position().xy(), me) < 0.8f) visited_.push_back(key->GetRef());
    replanTimer_ = 0;
    return {};
  }

  // Backing off after getting stuck against something.
  if (backOffTimer_ > 0) {
    backOffTimer_ -= dt;
    DriveCommand c;
    c.vertical = -0.6f;
    c.horizontal = 0.5f;
    if (IntoHazard(c.vertical)) c.vertical = 0;
    return c;
  }
  DriveCommand c = Steer(path_.front(), true);
  // A turn on the move cuts the corner: not into lava or spikes beside the way. Once facing the
  // way point (full speed), the tank drives on.
  if (c.vertical > 0 && c.vertical < 1 && IntoHazard(c.vertical)) c.vertical = 0;
  if (c.vertical > 0 && eng::Distance(me, lastPosition_) < 0.02f) {
    stuckTimer_ += dt;
    if (stuckTimer_ > stuckTime) {
      stuckTimer_ = 0;
      backOffTimer_ = 0.5f;
      replanTimer_ = 0;
    }
  } else {
    stuckTimer_ = 0;
  }
  lastPosition_ = me;
  c.fire = fireOnTheWay;
  return c;
}

}  // namespace game
