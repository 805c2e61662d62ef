// The scripted-match harness itself: it refuses arguments that could reach a real network, its
// growth check tells a leak from a change of map, and it runs a real `tanks` child to its report.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/quality/match_harness.h"

namespace mh = match_harness;

namespace harness_test {

// A report of `minutes` samples; `at(minute)` gives (objects, pooled, rssKb, grid, map).
struct Row {
  long objects, pooled, rss;
  const char* grid;
  // Rows that leave this empty are told apart by grid size alone, since the check keys each
  // baseline on grid and map together.
  const char* map = "";
};
template <class F>
eng::Json ReportOf(int minutes, F at) {
  eng::Json samples = eng::Json::array();
  // Minutes count from 1, so the default two-minute warm-up drops the first two rows and minutes 3
  // to 5 set the baseline when one map is played throughout.
  for (int m = 1; m <= minutes; ++m) {
    const Row r = at(m);
    samples.push_back({{"minute", m},
                       {"objects", r.objects},
                       {"pooled", r.pooled},
                       {"rssKb", r.rss},
                       {"grid", r.grid},
                       {"map", r.map}});
  }
  return {{"samples", samples}};
}
}  // namespace harness_test

TEST(MatchHarness, OnlyLoopbackArgumentsMayStart) {
  struct Case {
    std::vector<std::string> args;
    bool safe;
  };
  // Any 127.x.x.x address passes. A trailing --lobby-address has an empty value, which does not
  // parse as an address and so is refused.
  const std::vector<Case> cases = {
      {{"--host", "--lobby-address", "127.0.0.1", "--port", "25000"}, true},
      {{"--join", "127.0.0.1:25000"}, true},
      {{"--join", "127.5.6.7:25000"}, true},
      {{"--host", "--port", "25000"}, false},  // the lobby would be announced everywhere
      {{"--host", "--lobby-address", "192.168.1.20"}, false},
      {{"--host", "--lobby-address", "0.0.0.0"}, false},
      {{"--host", "--lobby-address"}, false},
      {{"--join", "10.0.0.2:25000"}, false},
      {{"--join", "255.255.255.255:25000"}, false},
  };
  for (const auto& c : cases) {
    std::string args;
    for (const auto& a : c.args) args += a + " ";
    EXPECT_EQ(match_harness::LoopbackProblem(c.args).empty(), c.safe) << args;
  }
}

TEST(MatchHarness, GrowthCheckTellsALeakFromAChangeOfMap) {
  namespace ht = harness_test;
  mh::Flatness f;
  // The default is off in sanitized builds, where the memory case below would then count as flat.
  f.memory = true;
  struct Case {
    const char* what;
    eng::Json report;
    bool flat;
  };
  const std::vector<Case> cases = {
      {"steady",
       ht::ReportOf(20,
                    [](int) {
                      return ht::Row{400, 120, 30000, "40x30"};
                    }),
       true},
      {"warm-up growth only",
       ht::ReportOf(20,
                    [](int m) {
                      // The drop from 900 objects and the jump from 10 to 120 pooled copies both
                      // fall in the ignored minutes 1 and 2.
                      return ht::Row{m < 3 ? 900 : 400, m < 3 ? 10 : 120, 30000, "40x30"};
                    }),
       true},
      {"maps of two sizes in turn",
       ht::ReportOf(
           20,
           [](int m) {
             return m % 2 ? ht::Row{400, 120, 30000, "40x30"} : ht::Row{900, 120, 30000, "80x60"};
           }),
       true},
      {"two maps of one size, one fuller, first seen late",
       ht::ReportOf(20,
                    [](int m) {
                      // On grid size alone the limit would be 300 + 30, and 430 would fail; keyed
                      // by map too, lava gets its own baseline from minutes 15 to 17.
                      return m < 15 ? ht::Row{300, 120, 30000, "24x16", "halls"}
                                    : ht::Row{430, 120, 30000, "24x16", "lava"};
                    }),
       true},
      {"a bigger map first seen late",
       ht::ReportOf(
           20,
           [](int m) {
             return m < 15 ? ht::Row{400, 120, 30000, "40x30"} : ht::Row{900, 120, 30000, "80x60"};
           }),
       true},
      {"objects pile up on one map",
       ht::ReportOf(20,
                    [](int m) {
                      // Minutes 3 to 5 give a baseline of 450 and a slack of 45, so minute 10 is
                      // the first to fail, with 500 against 495.
                      return ht::Row{400 + 10L * m, 120, 30000, "40x30"};
                    }),
       false},
      {"pools keep growing",
       ht::ReportOf(20,
                    [](int m) {
                      // The baseline is 125 and the slack 20: minute 9 just fits at 145, minute 10
                      // fails at 150.
                      return ht::Row{400, 100 + 5L * m, 30000, "40x30"};
                    }),
       false},
      {"memory keeps growing",
       ht::ReportOf(20,
                    [](int m) {
                      // Only the last sample counts: 70000 kB against a baseline of 40000 plus
                      // 16384.
                      return ht::Row{400, 120, 30000 + 2000L * m, "40x30"};
                    }),
       false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mh::FlatnessProblems(c.report, f).empty(), c.flat)
        << c.what << "\n"
        << mh::FlatnessProblems(c.report, f);
}

// Nobody drives: level 1's enemies wait out of sight, so the level stays on for the whole run (a
// level that ends ends the run).
TEST(MatchHarness, AStoryRunReportsFlatAndClean) {
  const auto folder = mh::fs::temp_directory_path() / ("tanks-harness-" + std::to_string(getpid()));
  mh::fs::remove_all(folder);
  mh::fs::create_directories(folder);
  const std::string report = (folder / "report.json").string();
  mh::Process run(TANKS_BIN,
                  {"--headless", "--level", "1", "--seconds", "480", "--seed", "3", "--data-dir",
                   folder.string(), "--report", report},
                  (folder / "log.txt").string());
  // Must stop the test before WaitUntil, which needs a real child: without one Poll never yields a
  // status, and the deadline would send SIGKILL to pid -1.
  ASSERT_TRUE(run.Started());
  // The limit is wall time, so 480 game seconds have to pass in at most 300 real ones.
  ASSERT_TRUE(run.WaitUntil(mh::Clock::now() + std::chrono::seconds(300))) << run.LogTail();
  const auto status = run.Poll();
  EXPECT_EQ(status, 0) << run.LogTail();
  const auto json = mh::ReadReport(report);
  ASSERT_TRUE(json);
  // One sample for each of the 480 / 60 game minutes.
  EXPECT_EQ((*json)["samples"].size(), 8u);
  EXPECT_EQ(json->value("errorCount", -1), 0) << mh::ErrorLines(*json);
  EXPECT_EQ(mh::FlatnessProblems(*json, mh::Flatness{}), "");
  // A failed ASSERT returns before this, which leaves the log and report on disk.
  mh::fs::remove_all(folder);
}
