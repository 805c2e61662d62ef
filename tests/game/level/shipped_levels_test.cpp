// The shipped levels: every story level and deathmatch map loads, and a story level can be won
// (a player start, a checkpoint, and a key for every gate colour it holds).
#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.h"
#include "game/actors/gate.h"
#include "game/actors/key.h"
#include "level_fixture.h"

namespace game {
namespace {

using testing::LevelScene;

TEST(ShippedLevels, StoryLevelsLoadAndHoldWhatWinningNeeds) {
  LevelScene s;
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    eng::LogCapture log;
    ASSERT_TRUE(s.level->Load(n));
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_EQ(s.scene->FindAllWithTag("Player").size(), 1u);
    EXPECT_GE(s.scene->FindAllWithTag("Enemy").size(), 2u);
    EXPECT_EQ(s.scene->FindAllWithTag("Checkpoint").size(), 1u);
    std::set<Gate::KeyType> gates, keys;
    s.level->EnsureRefreshed();
    for (Gate* g : s.scene->FindAll<Gate>()) gates.insert(g->wallType);
    for (Key* k : s.scene->FindAll<Key>()) keys.insert(k->keyType);
    EXPECT_FALSE(gates.empty());
    EXPECT_TRUE(std::includes(keys.begin(), keys.end(), gates.begin(), gates.end()));
    // Nothing stands inside a wall.
    for (eng::SceneObject* e : s.level->FindEntities()) {
      const Vector3Int t = s.level->GetTileByPosition(e->Position());
      EXPECT_NE(s.level->GetTile(t.x, t.y), LevelManager::TileType::SOLID) << e->Name();
    }
  }
}

TEST(ShippedLevels, EveryListedMapLoads) {
  LevelScene s;
  const auto text = s.resources.LoadText("Levels/LevelList");
  ASSERT_TRUE(text);
  const auto list = eng::json::Parse(*text);
  ASSERT_TRUE(list && list->contains("levels"));
  ASSERT_FALSE((*list)["levels"].empty());
  for (const auto& name : (*list)["levels"]) {
    eng::LogCapture log;
    EXPECT_TRUE(s.level->Load(name.get<std::string>())) << name;
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_GE(s.scene->FindAllWithTag("Respawn").size(), 4u);
  }
}

}  // namespace
}  // namespace game
