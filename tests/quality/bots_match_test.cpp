// Bots in scripted matches of separate `tanks` processes on 127.0.0.1: a host alone with three
// bots plays whole deathmatches; a host, one client and two bots (the client takes the third
// bot's place) play twenty game minutes without anything growing; and a host with one bot wins
// co-operative levels in a row (the bot has to reach the checkpoint too).
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/quality/match_harness.h"

namespace {
namespace mh = match_harness;

mh::fs::path Folder(const char* name) {
  return mh::fs::temp_directory_path() / (std::string(name) + std::to_string(getpid()));
}
}  // namespace

TEST(BotsMatch, AHostAloneWithThreeBotsPlaysWholeDeathmatches) {
  mh::Match match;
  match.clients = 0;
  match.bots = 3;
  match.seed = 5;
  match.seconds = 200;
  match.gameTime = 50;
  match.speed = TANKS_SANITIZED ? 3 : 8;
  const auto folder = Folder("tanks-bots-dm-");
  std::string problem;
  auto peers = mh::RunMatch(TANKS_BIN, match, folder, problem);
  ASSERT_TRUE(problem.empty()) << problem;
  const eng::Json* report = mh::ExpectCleanPeer(match, peers[0]);
  ASSERT_NE(report, nullptr);
  EXPECT_GE(report->value("gamesStarted", 0), 3) << peers[0].process->LogTail();
  EXPECT_GE(report->value("gamesEnded", 0), 3) << peers[0].process->LogTail();
  EXPECT_TRUE(peers[0].process->LogHas("Bot 3 takes a place"));
  // A bot won at least one of the games: they fight, not only drive about.
  EXPECT_TRUE(peers[0].process->LogHas("ended: Bot")) << peers[0].process->LogTail();
  if (!HasFailure()) mh::fs::remove_all(folder);
}

TEST(BotsSoak, HostClientAndTwoBotsForTwentyMinutesStayFlat) {
  mh::Match match;
  match.clients = 1;
  match.bots = 3;  // the client takes one bot's place
#if TANKS_SANITIZED
  match.seconds = 180;
  match.clientSeconds = 165;
  match.gameTime = 40;
  match.speed = 3;
  const int leastGames = 2;
  const bool checkGrowth = false;
#else
  match.seconds = 1200;
  match.clientSeconds = 1170;  // the client leaves first, so it never sees its host vanish
  match.gameTime = 90;
  match.speed = 10;
  const int leastGames = 6;
  const bool checkGrowth = true;
#endif
  match.timeoutSeconds = 780;
  const auto folder = Folder("tanks-bots-soak-");
  std::string problem;
  auto peers = mh::RunMatch(TANKS_BIN, match, folder, problem);
  ASSERT_TRUE(problem.empty()) << problem;
  for (const mh::Peer& p : peers) {
    SCOPED_TRACE(p.name);
    const eng::Json* report = mh::ExpectCleanPeer(match, p);
    if (!report) continue;
    const int minutes = (p.name == "host" ? match.seconds : match.clientSeconds) / 60;
    EXPECT_EQ((*report)["samples"].size(), static_cast<std::size_t>(minutes));
    if (checkGrowth) {
      EXPECT_EQ(mh::FlatnessProblems(*report, mh::Flatness{}), "");
    }
  }
  EXPECT_TRUE(peers[0].process->LogHas("Bot 3 gives its place to a player"));
  const eng::Json* host = peers[0].report ? &*peers[0].report : nullptr;
  ASSERT_NE(host, nullptr);
  EXPECT_GE(host->value("gamesEnded", 0), leastGames);
  if (!HasFailure()) mh::fs::remove_all(folder);
}

TEST(BotsMatch, AHostAndOneBotWinThreeCooperativeLevelsInARow) {
  mh::Match match;
  match.mode = "cooperative";
  match.clients = 0;
  match.bots = 1;
  // This seed's first levels take the two a few game minutes each; fifteen leave wide room.
  match.seed = 2;
  match.seconds = 900;
  match.speed = 10;
  int wins = 3;
#if TANKS_SANITIZED
  match.speed = 3;
  match.seconds = 420;
  wins = 1;
#endif
  const auto folder = Folder("tanks-bots-coop-");
  std::string problem;
  auto peers = mh::RunMatch(TANKS_BIN, match, folder, problem);
  ASSERT_TRUE(problem.empty()) << problem;
  const eng::Json* report = mh::ExpectCleanPeer(match, peers[0]);
  ASSERT_NE(report, nullptr);
  EXPECT_GE(report->value("gamesEnded", 0), wins) << peers[0].process->LogTail();
  if (!HasFailure()) mh::fs::remove_all(folder);
}
