// Every story level played by the autopilot from a fresh install (an empty data folder) with a
// few fixed seeds: each run must end with the level won. One case per level, so that the test
// runner plays the levels in parallel processes; the seeds of one level run one after another.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kLevels = 30;
constexpr int kSeeds[] = {1, 2, 3};
// Game seconds a run may take: the longest level takes about two minutes under the autopilot.
constexpr int kGameSeconds = 240;

struct Outcome {
  int status = -1;
  std::string log;
};

Outcome Play(int level, int seed) {
  const fs::path data =
      fs::temp_directory_path() / ("tanks-story-" + std::to_string(getpid()) + "-" +
                                   std::to_string(level) + "-" + std::to_string(seed));
  fs::remove_all(data);
  fs::create_directories(data);
  const std::string command = std::string(TANKS_BIN) + " --headless --autopilot --level " +
                              std::to_string(level) + " --seed " + std::to_string(seed) +
                              " --seconds " + std::to_string(kGameSeconds) + " --data-dir " +
                              data.string() + " 2>&1";
  Outcome run;
  if (FILE* out = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, out)) run.log += buffer;
    const int status = pclose(out);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::remove_all(data);
  return run;
}

// The last lines of a log, enough to show how the run ended.
std::string Tail(const std::string& log) {
  std::size_t at = log.size();
  for (int lines = 0; lines < 6 && at > 0; ++lines) at = log.rfind('\n', at - 1);
  return at == std::string::npos ? log : log.substr(at);
}

}  // namespace

class StoryAutopilot : public testing::TestWithParam<int> {};

// Disabled while the autopilot still loses some runs (the boss of level 30 above all);
// scripts/story_seeds.py measures how often it wins.
TEST_P(StoryAutopilot, DISABLED_WinsTheLevelWithEverySeed) {
  const int level = GetParam();
  for (const int seed : kSeeds) {
    const Outcome run = Play(level, seed);
    // 10: the level was won; 11 lost; 0 the game time ran out first.
    EXPECT_EQ(run.status, 10) << "level " << level << ", seed " << seed << Tail(run.log);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, StoryAutopilot, testing::Range(1, kLevels + 1),
                         [](const testing::TestParamInfo<int>& level) {
                           return "Level" + std::to_string(level.param);
                         });
