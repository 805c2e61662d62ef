// The story campaign: every level loads cleanly and can be finished. One player start, one
// checkpoint, a key for every gate colour, everything standing on open floor, and a way from the
// start to every key and, with the keys, to the checkpoint. The last level is the boss's: the red
// key is his to drop, and the red gate keeps the checkpoint until he falls.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/math/vec.h"
#include "engine/physics/physics_world.h"
#include "game/actors/enemy_controller.h"
#include "game/actors/gate.h"
#include "game/scenes/level_check.h"
#include "reach.h"
#include "tests/game/level/level_fixture.h"

namespace game::levels_test {
namespace {

using testing::LevelScene;
using Tile = LevelManager::TileType;

constexpr int kStoryLevels = 30;
constexpr int kBossLevel = 30;

Vector3Int TileOf(const LevelManager& level, const eng::SceneObject& o) {
  return level.GetTileByPosition(o.Position());
}

Vector3Int PlayerStart(const LevelScene& s) {
  const auto players = s.scene->FindAllWithTag("Player");
  return players.empty() ? Vector3Int{-1, -1, 0} : TileOf(*s.level, *players.front());
}

std::set<Gate::KeyType> GateColours(const LevelScene& s) {
  std::set<Gate::KeyType> out;
  for (int y = 0; y < s.level->size.y; ++y)
    for (int x = 0; x < s.level->size.x; ++x)
      if (const auto c = GateColour(s.level->GetTile(x, y)); c != Gate::KeyType::None)
        out.insert(c);
  return out;
}

class StoryLevel : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    loadedId_ = s.level->OnLevelLoaded.Subscribe([this] { ++loaded; });
    ok = s.level->Load(GetParam());
    errors = log.ErrorCount();
    s.level->EnsureRefreshed();
  }
  void TearDown() override { s.level->OnLevelLoaded.Unsubscribe(loadedId_); }

  eng::LogCapture log;
  LevelScene s;
  bool ok = false;
  int errors = 0;
  int loaded = 0;

 private:
  eng::SubscriptionId loadedId_{};
};

TEST_P(StoryLevel, LoadsCleanlyWithOneStartAndOneCheckpoint) {
  EXPECT_TRUE(ok);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(s.scene->FindAllWithTag("Player").size(), 1u);
  EXPECT_EQ(s.scene->FindAllWithTag("Checkpoint").size(), 1u);
  EXPECT_GE(s.scene->FindAllWithTag("Enemy").size() + s.scene->FindAllWithTag("Boss").size(), 1u);
  EXPECT_FALSE(GateColours(s).empty()) << "every story level has a gate to open";
}

// Tanks, keys and the checkpoint stand on open floor; a power-up may also hide under a barrel,
// to be found when the barrel is shot.
// Everything standing on open floor, the grid closed by walls, a key for every gate reachable
// before that gate, the checkpoint reachable: what `tanks-tool validate` says of the level.
TEST_P(StoryLevel, PassesTheLevelChecker) {
  ASSERT_TRUE(ok);
  EXPECT_EQ(FormatFindings("level_" + std::to_string(GetParam()), CheckLevel(*s.scene, *s.level)),
            "");
}

// The keys are the level's task: a checkpoint that can be driven to without one would let the
// player skip them (and the autopilot win past a key it was still fetching).
TEST_P(StoryLevel, TheCheckpointLiesBehindAGate) {
  ASSERT_TRUE(ok);
  const Reach keyless(*s.level, PlayerStart(s), {});
  for (eng::SceneObject* c : s.scene->FindAllWithTag("Checkpoint"))
    EXPECT_FALSE(keyless.Reached(TileOf(*s.level, *c)));
}

// A level must not open with the player under fire: no enemy placed in it sees the start with
// the sight ray its driver uses to choose a target.
TEST_P(StoryLevel, NoEnemySeesTheStart) {
  ASSERT_TRUE(ok);
  auto* world = eng::PhysicsWorld::Of(*s.scene);
  ASSERT_NE(world, nullptr);
  s.Frame();  // the tanks' bodies take their places
  const auto players = s.scene->FindAllWithTag("Player");
  ASSERT_EQ(players.size(), 1u);
  const eng::Vec2 start = players.front()->Position().xy();
  const float sight = EnemyController().viewRadius;
  for (eng::SceneObject* e : s.scene->FindAllWithTag("Enemy")) {
    const eng::Vec2 from = e->Position().xy();
    const float distance = eng::Distance(from, start);
    if (distance > sight) continue;
    const eng::Vec2 d = (start - from) / distance;
    // From just outside the enemy's own body, as its driver casts.
    const auto hit = world->Raycast(from + d * 1.1f, d, sight);
    EXPECT_FALSE(hit && hit->object == players.front())
        << "the enemy at (" << from.x << ", " << from.y << ") sees the player's start";
  }
}

INSTANTIATE_TEST_SUITE_P(Campaign, StoryLevel, ::testing::Range(1, kStoryLevels + 1),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return "Level" + std::to_string(p.param);
                         });

TEST(BossLevel, TheBossCarriesTheRedKeyAndTheRedGateKeepsTheCheckpoint) {
  LevelScene s;
  ASSERT_TRUE(s.level->Load(kBossLevel));
  s.level->EnsureRefreshed();
  ASSERT_EQ(s.scene->FindAllWithTag("Boss").size(), 1u);
  for (Key* k : s.scene->FindAll<Key>())
    EXPECT_NE(k->keyType, Gate::KeyType::Red) << "the red key is the boss's to drop";
  EXPECT_TRUE(GateColours(s).count(Gate::KeyType::Red));

  const Vector3Int start = PlayerStart(s);
  const Vector3Int boss = TileOf(*s.level, *s.scene->FindAllWithTag("Boss").front());
  const Vector3Int goal = TileOf(*s.level, *s.scene->FindAllWithTag("Checkpoint").front());
  // Without the boss's key the arena is open and the checkpoint shut; with it, the way is free.
  const Reach before(*s.level, start, KeySources(*s.scene, *s.level, false));
  EXPECT_TRUE(before.Reached(boss));
  EXPECT_FALSE(before.Reached(goal));
  const Reach after(*s.level, start, KeySources(*s.scene, *s.level, true));
  EXPECT_TRUE(after.Reached(goal));
}

// The flood itself, on small rooms, so that a check that passes everything shows up here.
TEST(ReachFlood, OpensGatesOnlyWithTheirKeys) {
  struct Case {
    const char* name;
    std::vector<const char*> rows;  // bottom row first; the start is at (1, 1)
    std::vector<KeySource> keys;
    Vector3Int goal;
    bool reached;
  };
  const Vector3Int key{3, 1, 0};
  const std::vector<Case> cases = {
      {"open floor", {"WWWWWWW", "W.....W", "WWWWWWW"}, {}, {5, 1, 0}, true},
      {"a wall between", {"WWWWWWW", "W..W..W", "WWWWWWW"}, {}, {5, 1, 0}, false},
      {"lava between", {"WWWWWWW", "W..L..W", "WWWWWWW"}, {}, {5, 1, 0}, false},
      {"spikes between", {"WWWWWWW", "W..s..W", "WWWWWWW"}, {}, {5, 1, 0}, false},
      {"a barrel between", {"WWWWWWW", "W..B..W", "WWWWWWW"}, {}, {5, 1, 0}, false},
      {"a ricochet wall between", {"WWWWWWW", "W..R..W", "WWWWWWW"}, {}, {5, 1, 0}, false},
      {"a red gate, no key", {"WWWWWWW", "W...r.W", "WWWWWWW"}, {}, {5, 1, 0}, false},
      {"a red gate, red key before it",
       {"WWWWWWW", "W...r.W", "WWWWWWW"},
       {{key, Gate::KeyType::Red}},
       {5, 1, 0},
       true},
      {"a red gate, green key before it",
       {"WWWWWWW", "W...r.W", "WWWWWWW"},
       {{key, Gate::KeyType::Green}},
       {5, 1, 0},
       false},
      {"the red key behind its own gate",
       {"WWWWWWW", "W.r...W", "WWWWWWW"},
       {{key, Gate::KeyType::Red}},
       {5, 1, 0},
       false},
      {"keys in a chain: green opens the way to red",
       {"WWWWWWWWW", "W.g.2r..W", "WWWWWWWWW"},
       {{{4, 1, 0}, Gate::KeyType::Red}, {{1, 1, 0}, Gate::KeyType::Green}},
       {7, 1, 0},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelScene s;
    std::string text = "{\"size\":{\"x\":" + std::to_string(std::string(c.rows[0]).size()) +
                       ",\"y\":" + std::to_string(c.rows.size()) +
                       "},\"offset\":{\"x\":0,\"y\":0,\"z\":0},\"tiles\":[";
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      text += (i ? ",\"" : "\"") + std::string(c.rows[i]) + "\"";
    text += "],\"entities\":[]}";
    ASSERT_TRUE(s.level->LoadFromString(text));
    const Reach reach(*s.level, {1, 1, 0}, c.keys);
    EXPECT_EQ(reach.Reached(c.goal), c.reached);
  }
}

}  // namespace
}  // namespace game::levels_test
