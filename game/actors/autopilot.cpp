#include "game/actors/autopilot.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>

#include "engine/core/scene.h"
#include "engine/math/angles.h"
#include "engine/physics/physics_world.h"
#include "game/actors/gate.h"
#include "game/actors/tank_controller.h"
#include "game/actors/tank_registry.h"
#include "game/core/game_data.h"
#include "game/level/level_manager.h"

namespace game {

namespace {

// In a deathmatch the other players' tanks are the ones to fight.
bool Deathmatch() {
  return GameData::isMultiplayer && GameData::gamemode == GameData::GameMode::DEATHMATCH;
}
using TileType = LevelManager::TileType;
// A way point counts as reached this close (world units).
constexpr float kReachDistance = 0.3f;
// The tank drives only when it faces the way point within this many degrees.
constexpr float kDriveCone = 35;
}  // namespace

bool Autopilot::Walkable(int x, int y) const {
  if (x < 0 || y < 0 || x >= level_->size.x || y >= level_->size.y) return false;
  const TileType t = level_->GetTile(x, y);
  if (t == TileType::EMPTY) return true;
  const bool gate = t == TileType::REDWALL || t == TileType::GREENWALL || t == TileType::BLUEWALL ||
                    t == TileType::YELLOWWALL;
  return gate && !blockedGates_[static_cast<std::size_t>(y * level_->size.x + x)];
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
  if (!mark("Key") && !mark("Checkpoint") && Deathmatch()) {
    // No keys and no way out: go and find the other players.
    for (TankController* t : TankRegistry::Of(GetScene()).Tanks()) {
      if (t == tank_ || !t->isAlive || !t->Object().CompareTag("Player")) continue;
      const Vector3Int c = level_->GetTileByPosition(t->Object().Position());
      if (c.x >= 0 && c.y >= 0 && c.x < w && c.y < h)
        goal[static_cast<std::size_t>(c.y * w + c.x)] = 1;
    }
  }

  const Vector3Int start = level_->GetTileByPosition(tank_->Object().Position());
  if (start.x < 0 || start.y < 0 || start.x >= w || start.y >= h) return;
  // Cheapest way by cells, where a cell beside a hazard (lava, spikes, a barrel) costs more:
  // the tank is wider than the path's centre line.
  auto hazard = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    const TileType t = level_->GetTile(x, y);
    return t == TileType::LAVA || t == TileType::SPIKE || t == TileType::BARREL;
  };
  auto cost = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (hazard(x + dx, y + dy)) return 6;
    return 1;
  };
  std::vector<int> from(cells, -1);
  std::vector<int> dist(cells, std::numeric_limits<int>::max());
  using Entry = std::pair<int, int>;  // distance, cell
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  const int s = start.y * w + start.x;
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
  // Nearest first, so that one ray usually settles it.
  std::vector<std::pair<float, TankController*>> near;
  for (TankController* t : TankRegistry::Of(GetScene()).Tanks()) {
    if (t == tank_ || !t->isAlive) continue;
    if (!t->Object().CompareTag("Enemy") && !t->Object().CompareTag("Boss") &&
        !(Deathmatch() && t->Object().CompareTag("Player")))
      continue;
    const float distance = (t->Object().Position().xy() - me).Length();
    if (distance < fireRange && distance > 1e-3f) near.emplace_back(distance, t);
  }
  std::sort(near.begin(), near.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [distance, t] : near) {
    const eng::Vec2 d = (t->Object().Position().xy() - me) / distance;
    // A bullet is fat: the line must be clear a bullet's width to either side as well. The
    // rays start inside our own collider, which they do not see: a ray started past it could
    // begin inside a wall beside the tank and see through it.
    const eng::Vec2 side{-d.y * 0.14f, d.x * 0.14f};
    bool clear = true;
    for (const eng::Vec2 offset : {eng::Vec2{}, side, -side}) {
      const auto hit = world->Raycast(me + d * 0.2f + offset, d, distance);
      if (!hit || hit->object != &t->Object()) clear = false;
      if (!clear) break;
    }
    if (clear) return &t->Object();
  }
  return nullptr;
}

DriveCommand Autopilot::Steer(eng::Vec2 towards, bool drive) const {
  DriveCommand c;
  const eng::Vec2 d = towards - tank_->Object().Position().xy();
  if (d.SqrLength() < 1e-6f) return c;
  const float delta = eng::AngleDelta(tank_->Object().Rotation(), eng::HeadingOf(d));
  // A positive turn input turns clockwise, that is towards negative angles.
  c.horizontal = std::clamp(-delta / 25.0f, -1.0f, 1.0f);
  if (drive && std::fabs(delta) < kDriveCone) c.vertical = std::fabs(delta) < 10 ? 1.0f : 0.5f;
  return c;
}

DriveCommand Autopilot::Decide(float dt) {
  if (!tank_) tank_ = Get<TankController>();
  if (!tank_ || !tank_->isAlive) return {};
  const eng::Vec2 me = tank_->Object().Position().xy();

  if (eng::SceneObject* enemy = VisibleEnemy()) {
    DriveCommand c = Steer(enemy->Position().xy(), false);
    const float delta =
        eng::AngleDelta(tank_->Object().Rotation(), eng::HeadingOf(enemy->Position().xy() - me));
    c.fire = std::fabs(delta) < aimTolerance;
    return c;
  }

  replanTimer_ -= dt;
  if (replanTimer_ <= 0 || path_.empty()) {
    Plan();
    replanTimer_ = replanInterval;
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
    return c;
  }
  DriveCommand c = Steer(path_.front(), true);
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
  return c;
}

}  // namespace game
