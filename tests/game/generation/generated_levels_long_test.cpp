// The long form of the generated-level check: 2,000 seeds at each difficulty of the shipped
// co-operative table, every level finishable (finishable_level.h). Labelled "soak": run it with
// `ctest -L generation-long` or scripts/check_generated_levels.sh.
#include <cstdlib>

#include "finishable_level.h"
#include "game/generation/coop_difficulty.h"

namespace game::generation_test {
namespace {

std::uint64_t Seeds() {
  const char* text = std::getenv("TANKS_GENERATION_SEEDS");
  const long long n = text ? std::atoll(text) : 0;
  return n > 0 ? static_cast<std::uint64_t>(n) : 2000;
}

TEST(GeneratedLevelsLong, EverySeedOfEveryCooperativeDifficultyCanBeFinished) {
  const std::uint64_t seeds = Seeds();
  for (const CoopDifficulty& row : DefaultCoopDifficulties()) {
    int failed = 0;
    for (std::uint64_t seed = 1; seed <= seeds; ++seed) {
      GenerationScene s(seed);
      const bool made = GenerateLevel(s, row.options);
      const std::string problems =
          made ? CheckFinishable(*s.scene, *s.level, row.options).problems : "nothing generated";
      if (!problems.empty() && failed++ < 10)
        ADD_FAILURE() << "levels " << row.minLevel << "-" << row.maxLevel << ", seed " << seed
                      << ": " << problems;
    }
    EXPECT_EQ(failed, 0) << "levels " << row.minLevel << "-" << row.maxLevel;
    std::printf("co-operative levels %d-%d: %llu seeds, %d not finishable\n", row.minLevel,
                row.maxLevel, static_cast<unsigned long long>(seeds), failed);
  }
}

}  // namespace
}  // namespace game::generation_test
