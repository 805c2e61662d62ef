// Many generated levels, over seeds and difficulties: each one loads again from its own document
// and byte form, and a tank can drive from the spawn to every key, through every gate once it
// holds that gate's key, and on to the end; gates whose key cannot be reached first never
// appear, and with red gates the end is behind one.
#include <deque>
#include <map>
#include <set>

#include "engine/json/json.h"
#include "game/generation/coop_difficulty.h"
#include "game/scenes/standalone_level.h"
#include "generation_fixture.h"

namespace game::generation_test {
namespace {

using T = LevelManager::TileType;
using Type = SpawnPoint::SpawnType;
using Key = Gate::KeyType;

struct Config {
  const char* name;
  Difficulty options;
};

std::vector<Config> Configs() {
  std::vector<Config> configs;
  const char* shipped[] = {"first levels", "red gate", "red and green gates", "every gate"};
  const std::vector<CoopDifficulty> table = DefaultCoopDifficulties();
  for (std::size_t i = 0; i < table.size() && i < 4; ++i)
    configs.push_back({shipped[i], table[i].options});
  Difficulty redYellow = table.back().options;  // red and yellow without green
  redYellow.spawnGreenGate = false;
  configs.push_back({"red and yellow gates", redYellow});
  Difficulty yellowGreen = table.back().options;
  yellowGreen.spawnRedGate = false;
  configs.push_back({"green and yellow gates, no red", yellowGreen});
  Difficulty wide;
  wide.iterationCount = 6;
  wide.minChildCount = 1;  // the root always has a child, so there is always an end
  wide.maxChildCount = 4;
  wide.minEnemySpawnRadius = 0;
  wide.spawnPowerUps = true;
  configs.push_back({"wide tree, posts everywhere", wide});
  return configs;
}

const std::map<T, Key> kGateColour = {
    {T::REDWALL, Key::Red}, {T::GREENWALL, Key::Green}, {T::YELLOWWALL, Key::Yellow}};

// The tiles reachable from `start` through empty tiles and the gates of the colours held.
std::set<std::pair<int, int>> Reach(const LevelManager& level, Vector2Int start,
                                    const std::set<Key>& held) {
  std::set<std::pair<int, int>> seen{{start.x, start.y}};
  std::deque<Vector2Int> open{start};
  while (!open.empty()) {
    const Vector2Int c = open.front();
    open.pop_front();
    for (Vector2Int n : {Vector2Int{c.x + 1, c.y}, Vector2Int{c.x - 1, c.y},
                         Vector2Int{c.x, c.y + 1}, Vector2Int{c.x, c.y - 1}}) {
      if (n.x < 0 || n.y < 0 || n.x >= level.size.x || n.y >= level.size.y) continue;
      const T t = level.GetTile(n.x, n.y);
      const auto gate = kGateColour.find(t);
      const bool passable =
          t == T::EMPTY || (gate != kGateColour.end() && held.count(gate->second));
      if (passable && seen.insert({n.x, n.y}).second) open.push_back(n);
    }
  }
  return seen;
}

Vector2Int TileIndexOf(const LevelManager& level, const SpawnPoint& p) {
  const Vector3Int t = level.GetTileByPosition(p.Object().Position());
  return {t.x, t.y};
}

TEST(GeneratedLevels, LoadAndCanBeDrivenFromTheSpawnThroughEveryGateToTheEnd) {
  const std::map<Type, Key> keyOf = {
      {Type::KeyRed, Key::Red}, {Type::KeyGreen, Key::Green}, {Type::KeyYellow, Key::Yellow}};
  int levels = 0, lockedEnds = 0, keysTaken = 0;
  for (const Config& config : Configs()) {
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
      SCOPED_TRACE(testing::Message() << config.name << ", seed " << seed);
      GenerationScene s(seed);
      s.generator->options = config.options;
      int raised = 0;
      s.generator->OnLevelGenerated.Subscribe([&] { ++raised; });
      s.generator->StartTask(s.generator->Generate());
      s.Frame(config.options.sampleCount + 1);
      ASSERT_EQ(raised, 1);
      const LevelManager& level = *s.level;
      ++levels;

      // It loads again, from text and from bytes, into the same tiles.
      StandaloneLevel again(&s.resources);
      ASSERT_TRUE(again.level->LoadFromString(eng::json::Write(level.ConvertToJson(), -1)));
      EXPECT_EQ(again.level->tiles, level.tiles);
      ASSERT_TRUE(again.level->Load(level.ConvertToByteArray()));
      EXPECT_EQ(again.level->size, level.size);

      const auto starts = PointsOf(*s.scene, Type::Player);
      ASSERT_EQ(starts.size(), 4u);
      const Vector2Int spawn = TileIndexOf(level, *starts[0]);
      const auto ends = PointsOf(*s.scene, Type::Checkpoint);
      ASSERT_LE(ends.size(), 1u);
      const Difficulty& o = config.options;
      if (o.iterationCount > 1 && o.minChildCount >= 1 && !o.spawnRedGate) {
        EXPECT_EQ(ends.size(), 1u) << "without red gates every tree deeper than its root ends";
      }

      // Gates present by colour.
      std::set<Key> gates;
      for (std::int32_t x = 0; x < level.size.x; ++x)
        for (std::int32_t y = 0; y < level.size.y; ++y) {
          const auto g = kGateColour.find(level.GetTile(x, y));
          if (g != kGateColour.end()) gates.insert(g->second);
        }

      // Take every key in reach until no new one is reached.
      std::set<Key> held;
      std::set<std::pair<int, int>> reached;
      for (;;) {
        reached = Reach(level, spawn, held);
        std::size_t before = held.size();
        for (const auto& [type, colour] : keyOf)
          for (const SpawnPoint* k : PointsOf(*s.scene, type)) {
            const Vector2Int t = TileIndexOf(level, *k);
            if (reached.count({t.x, t.y})) held.insert(colour);
          }
        if (held.size() == before) break;
      }
      keysTaken += static_cast<int>(held.size());
      for (Key g : gates)
        EXPECT_TRUE(held.count(g)) << "gate " << static_cast<int>(g) << " without a reachable key";
      for (const auto& [type, colour] : keyOf)
        for (const SpawnPoint* k : PointsOf(*s.scene, type)) {
          const Vector2Int t = TileIndexOf(level, *k);
          EXPECT_TRUE(reached.count({t.x, t.y})) << "key " << static_cast<int>(colour);
        }
      // With every key taken, the middle of every section is reached: one connected level.
      // (Blocks of the grid that no section occupies have no corner wall.)
      int sections = 0;
      for (std::int32_t bx = 0; bx * 8 < level.size.x; ++bx)
        for (std::int32_t by = 0; by * 8 < level.size.y; ++by) {
          if (level.GetTile(bx * 8, by * 8) != T::SOLID) continue;
          ++sections;
          ASSERT_TRUE(reached.count({bx * 8 + 3, by * 8 + 3}))
              << "section at tile " << bx * 8 << "," << by * 8 << " cut off";
        }
      EXPECT_GE(sections, 1);
      for (const SpawnPoint* p : s.scene->FindAll<SpawnPoint>()) {
        const Vector2Int t = TileIndexOf(level, *p);
        EXPECT_EQ(level.GetTile(t.x, t.y), T::EMPTY) << "a spawn point inside a wall";
      }
      // A stamped red gate keeps the end behind it.
      if (!ends.empty() && gates.count(Key::Red)) {
        std::set<Key> withoutRed = held;
        withoutRed.erase(Key::Red);
        const Vector2Int end = TileIndexOf(level, *ends[0]);
        EXPECT_FALSE(Reach(level, spawn, withoutRed).count({end.x, end.y}));
        ++lockedEnds;
      }
    }
  }
  EXPECT_EQ(levels, static_cast<int>(Configs().size()) * 24);
  EXPECT_GT(lockedEnds, 30) << "most levels with red gates lock their end";
  EXPECT_GT(keysTaken, 60);
}

}  // namespace
}  // namespace game::generation_test
