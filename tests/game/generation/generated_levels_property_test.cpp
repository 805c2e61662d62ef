// Many generated levels, over seeds and difficulties: each one loads again from its own document
// and byte form and can be finished (finishable_level.h): an end, every gate the difficulty asks
// for with its key, every key reached in turn, and with red gates the end behind one.
#include "engine/json/json.h"
#include "finishable_level.h"
#include "game/generation/coop_difficulty.h"
#include "game/scenes/level_check.h"
#include "game/scenes/standalone_level.h"

namespace game::generation_test {
namespace {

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
  wide.minChildCount = 1;
  wide.maxChildCount = 4;
  wide.minEnemySpawnRadius = 0;
  wide.spawnPowerUps = true;
  configs.push_back({"wide tree, posts everywhere", wide});
  Difficulty sparse;  // children may fail to grow: the root alone has no end
  sparse.iterationCount = 3;
  sparse.minChildCount = 0;
  sparse.maxChildCount = 1;
  sparse.sampleCount = 2;
  configs.push_back({"sparse tree", sparse});
  return configs;
}

TEST(GeneratedLevels, LoadAndCanBeDrivenFromTheSpawnThroughEveryGateToTheEnd) {
  int levels = 0, lockedEnds = 0, keysTaken = 0;
  for (const Config& config : Configs()) {
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
      SCOPED_TRACE(testing::Message() << config.name << ", seed " << seed);
      GenerationScene s(seed);
      ASSERT_TRUE(GenerateLevel(s, config.options));
      const LevelManager& level = *s.level;
      ++levels;

      // It loads again, from text and from bytes, into the same tiles.
      StandaloneLevel again(&s.resources);
      ASSERT_TRUE(again.level->LoadFromString(eng::json::Write(level.ConvertToJson(), -1)));
      EXPECT_EQ(again.level->tiles, level.tiles);
      ASSERT_TRUE(again.level->Load(level.ConvertToByteArray()));
      EXPECT_EQ(again.level->size, level.size);

      const LevelCheck check = CheckFinishable(*s.scene, level, config.options);
      EXPECT_EQ(check.problems, "");
      // What `tanks-tool validate` says of it.
      EXPECT_EQ(FormatFindings("generated", CheckLevel(*s.scene, level)), "");
      keysTaken += check.keysTaken;
      lockedEnds += check.endBehindRed;
    }
  }
  EXPECT_EQ(levels, static_cast<int>(Configs().size()) * 24);
  EXPECT_GT(lockedEnds, 30) << "most levels with red gates lock their end";
  EXPECT_GT(keysTaken, 60);
}

TEST(GeneratedLevels, SeedsWhoseCandidatesHadNoEndAtTheLastDifficultyMakeAFinishableLevel) {
  // At the difficulty of co-operative level 10 every candidate of these seeds once lacked an end.
  const std::vector<CoopDifficulty> table = DefaultCoopDifficulties();
  const Difficulty every = *FindCoopDifficulty(table, 10);
  for (std::uint64_t seed : {374, 1210, 1274, 1312, 1484}) {
    SCOPED_TRACE(seed);
    GenerationScene s(seed);
    ASSERT_TRUE(GenerateLevel(s, every));
    EXPECT_EQ(CheckFinishable(*s.scene, *s.level, every).problems, "");
  }
}

}  // namespace
}  // namespace game::generation_test
