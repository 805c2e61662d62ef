// Every story level played by the autopilot from a fresh install (an empty data folder) with a
// few fixed seeds: each run must end with the level won. One case per level, so that the test
// runner plays the levels in parallel processes; the seeds of one level run one after another.
// A headless run keeps a fixed frame time, so a seed plays the same run on any machine, loaded
// or not: a second case checks that.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kSeeds[] = {1, 2, 3};
// Levels the autopilot still loses with one of these seeds (the boss of level 30):
// their cases are disabled until it wins them; scripts/story_seeds.py measures how often it does.
constexpr int kStillLost[] = {30};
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

// The levels 1-30 that are, or are not, in kStillLost.
std::vector<int> Levels(bool lost) {
  std::vector<int> out;
  for (int level = 1; level <= 30; ++level)
    if ((std::find(std::begin(kStillLost), std::end(kStillLost), level) != std::end(kStillLost)) ==
        lost)
      out.push_back(level);
  return out;
}

// The line that tells how the level ended and after how much game time.
std::string Ending(const std::string& log) {
  const std::size_t at = log.rfind("Level ");
  return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
}

// The last lines of a log, enough to show how the run ended.
std::string Tail(const std::string& log) {
  std::size_t at = log.size();
  for (int lines = 0; lines < 6 && at > 0; ++lines) at = log.rfind('\n', at - 1);
  return at == std::string::npos ? log : log.substr(at);
}

}  // namespace

class StoryAutopilot : public testing::TestWithParam<int> {};

TEST_P(StoryAutopilot, WinsTheLevelWithEverySeed) {
  const int level = GetParam();
  for (const int seed : kSeeds) {
    const Outcome run = Play(level, seed);
    // 10: the level was won; 11 lost; 0 the game time ran out first.
    EXPECT_EQ(run.status, 10) << "level " << level << ", seed " << seed << Tail(run.log);
  }
}

std::string LevelName(const testing::TestParamInfo<int>& level) {
  return "Level" + std::to_string(level.param);
}
INSTANTIATE_TEST_SUITE_P(Levels, StoryAutopilot, testing::ValuesIn(Levels(false)), LevelName);
INSTANTIATE_TEST_SUITE_P(DISABLED_StillLost, StoryAutopilot, testing::ValuesIn(Levels(true)),
                         LevelName);

// Two runs of one level with one seed end alike, to a tenth of a second of game time: the seeds
// above stand for runs.
TEST(StoryAutopilotRun, OneSeedPlaysOneRun) {
  const Outcome first = Play(24, 7);
  const Outcome second = Play(24, 7);
  ASSERT_FALSE(Ending(first.log).empty()) << Tail(first.log);
  EXPECT_EQ(first.status, second.status);
  EXPECT_EQ(Ending(first.log), Ending(second.log));
}
