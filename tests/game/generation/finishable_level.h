#pragma once
// Whether a generated level can be finished: from the first player start a tank takes every key
// it can reach, opens the gates of the keys it holds, and so reaches every key and the end.
// Every gate the difficulty asks for is in the level with its key, the level has exactly one
// end, every section is reached and no spawn point stands in a wall. A red gate keeps the end
// behind it.
#include <deque>
#include <map>
#include <set>
#include <string>

#include "game/actors/gate.h"
#include "game/actors/spawn_point.h"
#include "game/generation/difficulty.h"
#include "game/level/level_manager.h"
#include "generation_fixture.h"

namespace game::generation_test {

struct LevelCheck {
  std::string problems;  // empty when the level can be finished
  int keysTaken = 0;
  bool endBehindRed = false;
};

inline const std::map<LevelManager::TileType, Gate::KeyType>& GateColours() {
  using TileT = LevelManager::TileType;
  static const std::map<TileT, Gate::KeyType> colours = {
      {TileT::REDWALL, Gate::KeyType::Red},
      {TileT::GREENWALL, Gate::KeyType::Green},
      {TileT::YELLOWWALL, Gate::KeyType::Yellow}};
  return colours;
}

// The tiles reachable from `start` through empty tiles and the gates of the colours held.
inline std::set<std::pair<int, int>> Reach(const LevelManager& level, Vector2Int start,
                                           const std::set<Gate::KeyType>& held) {
  std::set<std::pair<int, int>> seen{{start.x, start.y}};
  std::deque<Vector2Int> open{start};
  while (!open.empty()) {
    const Vector2Int c = open.front();
    open.pop_front();
    for (Vector2Int n : {Vector2Int{c.x + 1, c.y}, Vector2Int{c.x - 1, c.y},
                         Vector2Int{c.x, c.y + 1}, Vector2Int{c.x, c.y - 1}}) {
      if (n.x < 0 || n.y < 0 || n.x >= level.size.x || n.y >= level.size.y) continue;
      const LevelManager::TileType t = level.GetTile(n.x, n.y);
      const auto gate = GateColours().find(t);
      const bool passable = t == LevelManager::TileType::EMPTY ||
                            (gate != GateColours().end() && held.count(gate->second));
      if (passable && seen.insert({n.x, n.y}).second) open.push_back(n);
    }
  }
  return seen;
}

inline Vector2Int TileIndexOf(const LevelManager& level, const SpawnPoint& p) {
  const Vector3Int t = level.GetTileByPosition(p.Object().Position());
  return {t.x, t.y};
}

inline LevelCheck CheckFinishable(const eng::Scene& scene, const LevelManager& level,
                                  const Difficulty& o) {
  using SpawnT = SpawnPoint::SpawnType;
  using KeyT = Gate::KeyType;
  LevelCheck check;
  auto problem = [&](const std::string& what) { check.problems += what + "; "; };
  const std::map<SpawnT, KeyT> keyOf = {{SpawnT::KeyRed, KeyT::Red},
                                        {SpawnT::KeyGreen, KeyT::Green},
                                        {SpawnT::KeyYellow, KeyT::Yellow}};

  const auto starts = PointsOf(scene, SpawnT::Player);
  if (starts.size() != 4) problem(std::to_string(starts.size()) + " player starts");
  if (starts.empty()) return check;
  const Vector2Int spawn = TileIndexOf(level, *starts[0]);
  const auto ends = PointsOf(scene, SpawnT::Checkpoint);
  if (ends.size() != 1) problem(std::to_string(ends.size()) + " ends");

  std::set<KeyT> gates;
  for (std::int32_t x = 0; x < level.size.x; ++x)
    for (std::int32_t y = 0; y < level.size.y; ++y) {
      const auto g = GateColours().find(level.GetTile(x, y));
      if (g != GateColours().end()) gates.insert(g->second);
    }
  const std::pair<bool, KeyT> asked[] = {{o.spawnRedGate, KeyT::Red},
                                         {o.spawnGreenGate, KeyT::Green},
                                         {o.spawnYellowGate, KeyT::Yellow}};
  for (const auto& [on, colour] : asked)
    if (on && !gates.count(colour)) problem("no gate of colour " + std::to_string(int(colour)));

  // Take every key in reach until no new one is reached.
  std::set<KeyT> held;
  std::set<std::pair<int, int>> reached;
  for (;;) {
    reached = Reach(level, spawn, held);
    const std::size_t before = held.size();
    for (const auto& [type, colour] : keyOf)
      for (const SpawnPoint* k : PointsOf(scene, type)) {
        const Vector2Int t = TileIndexOf(level, *k);
        if (reached.count({t.x, t.y})) held.insert(colour);
      }
    if (held.size() == before) break;
  }
  check.keysTaken = static_cast<int>(held.size());
  for (KeyT g : gates)
    if (!held.count(g)) problem("gate " + std::to_string(int(g)) + " without a reachable key");
  for (const auto& [type, colour] : keyOf)
    for (const SpawnPoint* k : PointsOf(scene, type)) {
      const Vector2Int t = TileIndexOf(level, *k);
      if (!reached.count({t.x, t.y})) problem("key " + std::to_string(int(colour)) + " cut off");
    }
  for (const SpawnPoint* e : ends) {
    const Vector2Int t = TileIndexOf(level, *e);
    if (!reached.count({t.x, t.y})) problem("the end is cut off");
  }
  // With every key taken, the middle of every section is reached: one connected level.
  // (Blocks of the grid that no section occupies have no corner wall.)
  int sections = 0;
  for (std::int32_t bx = 0; bx * 8 < level.size.x; ++bx)
    for (std::int32_t by = 0; by * 8 < level.size.y; ++by) {
      if (level.GetTile(bx * 8, by * 8) != LevelManager::TileType::SOLID) continue;
      ++sections;
      if (!reached.count({bx * 8 + 3, by * 8 + 3}))
        problem("section at tile " + std::to_string(bx * 8) + "," + std::to_string(by * 8) +
                " cut off");
    }
  if (sections < 1) problem("no section");
  for (const SpawnPoint* p : scene.FindAll<SpawnPoint>()) {
    const Vector2Int t = TileIndexOf(level, *p);
    if (level.GetTile(t.x, t.y) != LevelManager::TileType::EMPTY)
      problem("a spawn point inside a wall");
  }
  // A stamped red gate keeps the end behind it.
  if (ends.size() == 1 && gates.count(KeyT::Red)) {
    std::set<KeyT> withoutRed = held;
    withoutRed.erase(KeyT::Red);
    const Vector2Int end = TileIndexOf(level, *ends[0]);
    if (Reach(level, spawn, withoutRed).count({end.x, end.y}))
      problem("the end is not behind the red gate");
    check.endBehindRed = true;
  }
  return check;
}

// Generates the level of `seed` under `options` in `s` and runs it to its announcement; false
// when the generator announced nothing.
inline bool GenerateLevel(GenerationScene& s, const Difficulty& options) {
  s.generator->options = options;
  int raised = 0;
  s.generator->OnLevelGenerated.Subscribe([&] { ++raised; });
  const eng::TaskHandle task = s.generator->StartTask(s.generator->Generate());
  for (int frame = 0; !task.Done() && frame < options.sampleCount + 1000; ++frame) s.Frame();
  return raised == 1;
}

}  // namespace game::generation_test
