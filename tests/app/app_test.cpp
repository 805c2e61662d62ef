// The `tanks` executable end to end: exit statuses of headless runs, and a windowed screenshot.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/json/json.h"

namespace fs = std::filesystem;

namespace {
// Exit status of a shell command, or -1 when it did not exit normally.
int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Scratch(const std::string& what) {
  fs::path p = fs::temp_directory_path() / ("tanks-app-" + std::to_string(getpid()) + "-" + what);
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

std::string Tanks(const std::string& args, const std::string& dataDir) {
  return std::string(TANKS_BIN) + " --data-dir " + dataDir + " " + args + " >/dev/null 2>&1";
}
}  // namespace

TEST(App, HeadlessRunsEndWithTheRightStatus) {
  const std::string data = Scratch("headless");
  struct Case {
    const char* args;
    int status;
  } cases[] = {
      {"--headless --frames 600 --seed 1", 0},
      {"--headless --level 1 --seconds 5 --seed 1", 0},
      {"--headless --level 99 --frames 10", 0},  // a missing level: logged, still no crash
      {"--no-such-option", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(Shell(Tanks(c.args, data)), c.status) << c.args;
  fs::remove_all(data);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A scripted level run stops when the level ends, long before --seconds, and says how long the
// level took; a run of a level that neither side can end keeps going until --seconds.
TEST(App, AScriptedLevelRunEndsWithTheLevel) {
  const std::string data = Scratch("ends");
  // Level 1 with its enemies parked in front of the player's start: a tank left standing loses.
  auto level = eng::json::Parse(ReadFile(TANKS_SOURCE_DIR "/assets/Levels/level_1.json"));
  ASSERT_TRUE(level);
  for (auto& e : (*level)["entities"])
    if (e.value("tag", "") == "Enemy") e["position"] = {{"x", 5.5}, {"y", 1.5}, {"z", 0}};
  const std::string lose = data + "/lose.json";
  std::ofstream(lose) << eng::json::Write(*level);
  struct Case {
    std::string args;
    int status;
    const char* line;  // the last line it logs
  } cases[] = {
      {"--headless --level 1 --autopilot --seed 1 --seconds 100000", 10, "Level won after "},
      {"--headless --level-file " + lose + " --seed 1 --seconds 100000", 11, "Level lost after "},
  };
  for (const auto& c : cases) {
    const std::string log = data + "/log.txt";
    const int status =
        Shell(std::string(TANKS_BIN) + " --data-dir " + data + " " + c.args + " >" + log + " 2>&1");
    EXPECT_EQ(status, c.status) << c.args;
    const std::string text = ReadFile(log);
    const std::size_t at = text.find(c.line);
    ASSERT_NE(at, std::string::npos) << text;
    const double seconds = std::atof(text.c_str() + at + std::string(c.line).size());
    EXPECT_GT(seconds, 0) << text;
    EXPECT_LT(seconds, 240) << "the level ended long before --seconds ran out\n" << text;
  }
  fs::remove_all(data);
}

TEST(App, LevelScreenshotUnderAVirtualDisplayIsNotBlank) {
  if (Shell("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed";
  const std::string data = Scratch("shot");
  const std::string shot = data + "/shot.png";
  // Display drivers that SDL loads and unloads leave allocations the leak checker cannot name;
  // the headless runs above keep the leak check on our own code.
  const std::string command =
      "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "
      "\"-screen 0 1280x720x24\" " +
      Tanks("--level 1 --software --screenshot " + shot + " --after 1", data);
  ASSERT_EQ(Shell(command), 0);
  ASSERT_TRUE(fs::exists(shot));
  SDL_Surface* loaded = IMG_Load(shot.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(image, nullptr);
  EXPECT_GE(image->w, 640);
  std::set<Uint32> colours;
  for (int y = 0; y < image->h; y += 4) {
    auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) +
                                                static_cast<std::ptrdiff_t>(y) * image->pitch);
    for (int x = 0; x < image->w; x += 4) colours.insert(row[x]);
  }
  SDL_FreeSurface(image);
  EXPECT_GT(colours.size(), 200u) << "the picture is (nearly) blank";
  fs::remove_all(data);
}

TEST(App, ReportOfAStoryRunHoldsOneSampleAGameMinute) {
  const std::string data = Scratch("report");
  const std::string report = data + "/report.json";
  const int status =
      Shell(Tanks("--headless --level 1 --seconds 150 --seed 1 --report " + report, data));
  // Nobody drives, and level 1's enemies wait out of sight: the level is still on at the end.
  EXPECT_EQ(status, 0);
  std::ifstream in(report);
  ASSERT_TRUE(in) << "no report written";
  std::stringstream text;
  text << in.rdbuf();
  const auto json = eng::json::Parse(text.str());
  ASSERT_TRUE(json && json->is_object()) << text.str();
  EXPECT_EQ(json->value("scene", ""), "LevelLoader");
  EXPECT_EQ(json->value("errorCount", -1), 0);
  ASSERT_TRUE(json->contains("errors") && (*json)["errors"].is_array());
  EXPECT_TRUE((*json)["errors"].empty());
  const eng::Json& samples = (*json)["samples"];
  ASSERT_TRUE(samples.is_array());
  ASSERT_EQ(samples.size(), 2u) << "150 s of game time hold two whole minutes";
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const eng::Json& s = samples[i];
    EXPECT_EQ(s.value("minute", 0), static_cast<int>(i) + 1);
    EXPECT_GT(s.value("objects", 0), 0);
    EXPECT_GT(s.value("pooled", 0), 0) << "the level's pools are built at scene start";
    EXPECT_GT(s.value("rssKb", 0L), 1000L);
    EXPECT_EQ(s.value("errors", -1), 0);
    EXPECT_EQ(s.value("scene", ""), "LevelLoader");
    EXPECT_EQ(s.value("map", ""), "level_1");
  }
  fs::remove_all(data);
}

TEST(App, AReportThatCannotBeWrittenFailsTheRun) {
  const std::string data = Scratch("noreport");
  const std::string log = data + "/log.txt";
  const std::string command = std::string(TANKS_BIN) + " --data-dir " + data +
                              " --headless --frames 10 --report " + data +
                              "/no/such/folder/r.json >" + log + " 2>&1";
  EXPECT_EQ(Shell(command), 1);
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Can't write the report"), std::string::npos) << text.str();
  fs::remove_all(data);
}
