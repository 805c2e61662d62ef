#pragma once
// Where a tank can drive in a loaded level: a flood over the tile grid from the player's start,
// four neighbours, through empty floor only, where a gate opens once a key of its colour has been
// reached. Keys come from key entities, key spawn points and the boss, who drops the red key.
#include <set>
#include <vector>

#include "engine/core/scene.h"
#include "game/actors/gate.h"
#include "game/actors/key.h"
#include "game/actors/spawn_point.h"
#include "game/level/level_manager.h"

namespace game::levels_test {

struct KeySource {
  Vector3Int tile;
  Gate::KeyType colour;
};

// The colour a gate tile opens for, or None for any other tile.
inline Gate::KeyType GateColour(LevelManager::TileType t) {
  using T = LevelManager::TileType;
  switch (t) {
    case T::REDWALL:
      return Gate::KeyType::Red;
    case T::GREENWALL:
      return Gate::KeyType::Green;
    case T::BLUEWALL:
      return Gate::KeyType::Blue;
    case T::YELLOWWALL:
      return Gate::KeyType::Yellow;
    default:
      return Gate::KeyType::None;
  }
}

inline std::vector<KeySource> KeySources(const eng::Scene& scene, const LevelManager& level,
                                         bool bossDropsRed = true) {
  std::vector<KeySource> out;
  for (Key* k : scene.FindAll<Key>())
    out.push_back({level.GetTileByPosition(k->Object().Position()), k->keyType});
  using S = SpawnPoint::SpawnType;
  for (SpawnPoint* p : scene.FindAll<SpawnPoint>()) {
    const auto t = static_cast<std::int32_t>(p->spawnType);
    if (t >= static_cast<std::int32_t>(S::KeyRed) && t <= static_cast<std::int32_t>(S::KeyYellow))
      out.push_back({level.GetTileByPosition(p->Object().Position()),
                     static_cast<Gate::KeyType>(t - static_cast<std::int32_t>(S::KeyRed))});
  }
  if (bossDropsRed)
    for (eng::SceneObject* b : scene.FindAllWithTag("Boss"))
      out.push_back({level.GetTileByPosition(b->Position()), Gate::KeyType::Red});
  return out;
}

class Reach {
 public:
  // Floods from `start`; `held` are colours the tank holds before it sets off.
  Reach(const LevelManager& level, Vector3Int start, const std::vector<KeySource>& keys,
        std::set<Gate::KeyType> held = {})
      : level_(level), opened_(std::move(held)) {
    const int w = level.size.x, h = level.size.y;
    for (;;) {
      seen_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
      if (!Inside(start)) return;
      std::vector<Vector3Int> todo{start};
      seen_[Index(start)] = 1;
      while (!todo.empty()) {
        const Vector3Int c = todo.back();
        todo.pop_back();
        for (const Vector3Int n : {Vector3Int{c.x + 1, c.y, 0}, Vector3Int{c.x - 1, c.y, 0},
                                   Vector3Int{c.x, c.y + 1, 0}, Vector3Int{c.x, c.y - 1, 0}}) {
          if (!Inside(n) || seen_[Index(n)] || !Crossable(n)) continue;
          seen_[Index(n)] = 1;
          todo.push_back(n);
        }
      }
      const std::size_t before = opened_.size();
      for (const KeySource& k : keys)
        if (Reached(k.tile)) opened_.insert(k.colour);
      if (opened_.size() == before) return;
    }
  }

  bool Reached(Vector3Int t) const { return Inside(t) && seen_[Index(t)]; }
  const std::set<Gate::KeyType>& Opened() const { return opened_; }

 private:
  bool Inside(Vector3Int t) const {
    return t.x >= 0 && t.y >= 0 && t.x < level_.size.x && t.y < level_.size.y;
  }
  std::size_t Index(Vector3Int t) const {
    return static_cast<std::size_t>(t.y) * static_cast<std::size_t>(level_.size.x) +
           static_cast<std::size_t>(t.x);
  }
  bool Crossable(Vector3Int t) const {
    const LevelManager::TileType type = level_.GetTile(t.x, t.y);
    if (type == LevelManager::TileType::EMPTY) return true;
    const Gate::KeyType colour = GateColour(type);
    return colour != Gate::KeyType::None && opened_.count(colour) > 0;
  }

  const LevelManager& level_;
  std::set<Gate::KeyType> opened_;
  std::vector<char> seen_;
};

}  // namespace game::levels_test
