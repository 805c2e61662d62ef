// Command-line options of `tanks`: the scripted-match flags, their ranges and the options that
// only work together; and the pace of headless runs.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "app/headless_loop.h"
#include "app/options.h"
#include "engine/core/services.h"

namespace {
// Keeps the verdict, the error text and the filled options of one parse together, so that a test
// can check any of them after the argument strings are gone.
struct Parsed {
  bool ok = false;
  std::string error;
  AppOptions options;
};

// Takes the arguments by value because it adds to the list and hands out writable pointers into
// its strings, as a real argv has.
Parsed ParseArgs(std::vector<std::string> args) {
  // The program's name takes the first place, as in a real command line. It goes in before any
  // pointer is taken: inserting can move the strings, and pointers into them would then dangle.
  args.insert(args.begin(), "tanks");
  std::vector<char*> argv;
  // The loop must go by reference. A pointer into a copy would be dead by the next turn, while
  // these stay good until the function returns.
  for (auto& a : args) argv.push_back(a.data());
  Parsed p;
  p.ok = ParseOptions(static_cast<int>(argv.size()), argv.data(), p.options, p.error);
  return p;
}
}  // namespace

// Gives the scripted-match flags in a single command line, so it also shows that they do not
// disturb one another. Numbers arrive as text and must come out typed: "25000" as 25000, "90" as
// 90.0.
TEST(Options, AScriptedHostFillsTheLaunchOptions) {
  const Parsed p =
      ParseArgs({"--headless",  "--host", "--mode",          "deathmatch", "--map",       "arena",
                 "--port",      "25000",  "--lobby-address", "127.0.0.1",  "--players",   "4",
                 "--game-time", "90",     "--speed",         "10",         "--nickname",  "Ann",
                 "--report",    "r.json", "--bots",          "2",          "--bot-skill", "hard"});
  // Stops here if the parse was refused, since the checks below would only report fields that were
  // never filled.
  ASSERT_TRUE(p.ok) << p.error;
  const game::LaunchOptions& l = p.options.launch;
  EXPECT_TRUE(l.host);
  EXPECT_EQ(l.mode, "deathmatch");
  EXPECT_EQ(l.map, "arena");
  EXPECT_EQ(l.hostPort, 25000);
  EXPECT_EQ(l.lobbyAddress, "127.0.0.1");
  EXPECT_EQ(l.players, 4);
  EXPECT_FLOAT_EQ(l.gameTime, 90.0f);
  EXPECT_EQ(l.nickname, "Ann");
  // The speed and the report file sit in AppOptions itself, while the settings of the match are in
  // its launch part.
  EXPECT_DOUBLE_EQ(p.options.speed, 10.0);
  EXPECT_EQ(p.options.report, "r.json");
  EXPECT_EQ(l.bots, 2);
  EXPECT_EQ(l.botSkill, "hard");
}

// The address and port stay one string in `join`, and --mode is accepted beside --join just as it
// is beside --host. Joining must leave `host` false.
TEST(Options, AScriptedClientFillsTheLaunchOptions) {
  const Parsed p = ParseArgs({"--headless", "--join", "127.0.0.1:25000", "--mode", "cooperative"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.launch.join, "127.0.0.1:25000");
  EXPECT_EQ(p.options.launch.mode, "cooperative");
  EXPECT_FALSE(p.options.launch.host);
}

// Holds the outermost accepted values; the next test has their neighbours just outside. Port 65535
// passes here and 65536 fails there, likewise 4 players and 5, 3 bots and 4, speed 50 and 51. Move
// both tests together when a range changes.
TEST(Options, RangeEdgesAreAccepted) {
  const std::vector<std::vector<std::string>> cases = {
      {"--host", "--port", "1"},
      {"--host", "--port", "65535"},
      {"--host", "--players", "1"},
      {"--host", "--players", "4"},
      {"--host", "--game-time", "0.5"},
      {"--host", "--bots", "0"},
      {"--host", "--bots", "3"},
      {"--host", "--bot-skill", "easy"},
      {"--host", "--lobby-address", "0.0.0.0"},
      {"--headless", "--speed", "1"},
      {"--headless", "--speed", "50"},
      {"--join", "10.0.0.255:1"},
      {"--join", "127.0.0.1:65535"},
      {"--language", "en"},
      {"--language", "ru"},
  };
  for (const auto& args : cases) {
    const Parsed p = ParseArgs(args);
    // The message reads the first two words of a row, so each row needs at least two.
    EXPECT_TRUE(p.ok) << args[0] << " " << args[1] << ": " << p.error;
  }
  // The loop above only proves acceptance; this checks that the value also reaches the launch
  // options.
  EXPECT_EQ(ParseArgs({"--language", "ru"}).options.launch.language, "ru");
}

// A refusal is not enough: the error must also name the option at fault, so that a user with a
// long command line knows which value to mend.
TEST(Options, BadValuesAreRefusedWithTheirOptionNamed) {
  struct Case {
    std::vector<std::string> args;
    const char* errorNames;  // a fragment the error must contain
  };
  // Rows for options that need --host or --headless carry it. Without it the row could pass for
  // the wrong reason: the text "--port needs --host" also contains "--port". The values cover more
  // than ranges: "25000x" starts as a number but does not end as one, "nan" and "inf" are words
  // that C number parsing accepts, and a lobby address must be dotted IPv4, so a host name, a
  // trailing space and "::1" are all refused.
  const std::vector<Case> cases = {
      {{"--host", "--port", "0"}, "--port"},
      {{"--host", "--port", "65536"}, "--port"},
      {{"--host", "--port", "25000x"}, "--port"},
      {{"--host", "--port", ""}, "--port"},
      {{"--host", "--port"}, "missing value after --port"},
      {{"--host", "--players", "0"}, "--players"},
      {{"--host", "--players", "5"}, "--players"},
      {{"--host", "--game-time", "0"}, "--game-time"},
      {{"--host", "--bots", "4"}, "--bots"},
      {{"--host", "--bots", "-1"}, "--bots"},
      {{"--host", "--bot-skill", "expert"}, "--bot-skill"},
      {{"--host", "--game-time", "-5"}, "--game-time"},
      {{"--host", "--game-time", "nan"}, "--game-time"},
      {{"--host", "--game-time", "inf"}, "--game-time"},
      {{"--headless", "--speed", "0.5"}, "--speed"},
      {{"--headless", "--speed", "51"}, "--speed"},
      {{"--headless", "--speed", "fast"}, "--speed"},
      {{"--host", "--lobby-address", "256.0.0.1"}, "--lobby-address"},
      {{"--host", "--lobby-address", "localhost"}, "--lobby-address"},
      {{"--host", "--lobby-address", "127.0.0.1 "}, "--lobby-address"},
      {{"--host", "--lobby-address", "::1"}, "--lobby-address"},
      {{"--join", "127.0.0.1"}, "--join"},
      {{"--join", "127.0.0.1:"}, "--join"},
      {{"--join", "127.0.0.1:0"}, "--join"},
      {{"--join", "127.0.0.1:70000"}, "--join"},
      {{"--join", "127.0.0.1:25000x"}, "--join"},
      {{"--join", ":25000"}, "--join"},
      {{"--join", "somehost:25000"}, "--join"},
      {{"--mode", "duel"}, "--mode"},
      {{"--nickname", ""}, "--nickname"},
      {{"--map", ""}, "--map"},
      {{"--headless", "--report", ""}, "--report"},
      {{"--language", "de"}, "--language"},
      {{"--language", "RU"}, "--language"},
      {{"--language"}, "--language"},
  };
  for (const Case& c : cases) {
    const Parsed p = ParseArgs(c.args);
    std::string args;
    for (const auto& a : c.args) args += a + " ";
    EXPECT_FALSE(p.ok) << args;
    // find gives npos when the fragment is absent, so anything else means that the option was
    // named.
    EXPECT_NE(p.error.find(c.errorNames), std::string::npos) << args << "-> " << p.error;
  }
}

// Compares the whole error text, not a fragment as above, so rewording one of these messages means
// changing its row here.
TEST(Options, OptionsThatNeedAnotherAreRefusedAlone) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // The values themselves are valid, so only the missing or conflicting partner can cause the
  // refusal. The row with --join and --port shows that joining does not stand in for hosting.
  const std::vector<Case> cases = {
      {{"--port", "25000"}, "--port needs --host"},
      {{"--players", "2"}, "--players needs --host"},
      {{"--game-time", "60"}, "--game-time needs --host"},
      {{"--bots", "2"}, "--bots needs --host"},
      {{"--bot-skill", "easy"}, "--bot-skill needs --host"},
      {{"--lobby-address", "127.0.0.1"}, "--lobby-address needs --host"},
      {{"--join", "127.0.0.1:25000", "--port", "25000"}, "--port needs --host"},
      {{"--host", "--join", "127.0.0.1:25000"}, "--host and --join exclude each other"},
      {{"--speed", "5"}, "--speed needs --headless"},
      {{"--report", "r.json"}, "--report needs --headless"},
  };
  for (const Case& c : cases) {
    const Parsed p = ParseArgs(c.args);
    EXPECT_FALSE(p.ok) << c.args[0];
    EXPECT_EQ(p.error, c.error) << c.args[0];
  }
}

// A plain substring search: it shows that each flag is mentioned somewhere in the text, not that
// its description is right.
TEST(Options, UsageTextNamesEveryScriptedMatchFlag) {
  const std::string usage = UsageText();
  for (const char* flag : {"--port", "--lobby-address", "--players", "--game-time", "--speed",
                           "--report", "--host", "--join", "--bots", "--bot-skill"})
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

// A speed of 0 means no pacing at all and 1 means real time. Hosting or joining changes the
// default from 0 to 1, and an explicit --speed wins in either case: 8 for a host, 3 for a story
// run.
TEST(HeadlessPace, MultiplayerRunsKeepRealTimeUnlessToldOtherwise) {
  struct Case {
    std::vector<std::string> args;
    double speed;
  };
  const std::vector<Case> cases = {
      {{"--headless", "--level", "1"}, 0.0},  // a story run: as fast as it goes
      {{"--headless", "--host"}, 1.0},
      {{"--headless", "--join", "127.0.0.1:25000"}, 1.0},
      {{"--headless", "--host", "--speed", "8"}, 8.0},
      {{"--headless", "--level", "1", "--speed", "3"}, 3.0},
  };
  for (const Case& c : cases) {
    const Parsed p = ParseArgs(c.args);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_DOUBLE_EQ(HeadlessSpeed(p.options), c.speed) << c.args[1] << " " << c.args[2];
  }
}

TEST(HeadlessPace, APacedRunNeverStartsAFrameAheadOfItsClock) {
  eng::Services services;
  eng::SceneRunner runner(services);
  // The scene's builder adds nothing, so the frames have almost no work of their own and their
  // timing comes from the pacing.
  runner.RegisterScene("Empty", [](eng::Scene&) {});
  ASSERT_TRUE(runner.LoadScene("Empty"));
  const ScaledClock clock(50);
  HeadlessOptions h;
  h.frames = 90;
  // Only the clock's address is handed over, so the clock has to outlive the run.
  h.pace = &clock;
  long frames = 0;
  // Starts far below any real lead, so that the first frame's value replaces it.
  double worstLead = -1e9;  // how far a frame's start ran ahead of the clock
  // The clock is read after each frame: by then it must have passed the frame's start.
  h.afterFrame = [&](eng::SceneRunner&) {
    // The count goes up after it is read, so the first call sees frame 0 with start 0, and the
    // ninetieth sees frame 89 with start 89 * frameTime.
    const double frameStart = static_cast<double>(frames++) * h.frameTime;
    worstLead = std::max(worstLead, frameStart - clock.Now());
  };
  RunHeadless(runner, h);
  // Also proves that the callback ran. Had it not, worstLead would still be -1e9 and the next
  // check would pass without having measured anything.
  EXPECT_EQ(frames, 90);
  EXPECT_LE(worstLead, 0.0);
  // The last of 90 frames starts at 89 frame times, not 90, so that is the least the clock can
  // show at the end.
  EXPECT_GE(clock.Now(), 89 * h.frameTime);
}
