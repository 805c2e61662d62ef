// Twenty game minutes of four-player deathmatch: a host and three clients as separate `tanks`
// processes on 127.0.0.1, all on the autopilot, games of 90 s back to back. Every process must
// exit normally and log no error; after the warm-up nothing may keep growing in any of them
// (objects per map, pooled copies, resident memory); and the host must have played several games.
// The sanitizer build runs three game minutes only: it looks for memory faults, not for growth.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/quality/match_harness.h"

TEST(DeathmatchSoak, FourPlayersForTwentyMinutesStayFlat) {
  namespace mh = match_harness;
  mh::Match match;
  match.clients = 3;
#if TANKS_SANITIZED
  match.seconds = 180;
  match.clientSeconds = 165;
  match.gameTime = 40;
  match.speed = 3;
  const int leastGames = 2;
  const bool checkGrowth = false;
#else
  match.seconds = 1200;
  match.clientSeconds = 1170;  // clients leave first, so none sees its host vanish mid-run
  match.gameTime = 90;
  match.speed = 8;
  const int leastGames = 6;
  const bool checkGrowth = true;
#endif
  match.timeoutSeconds = 780;
  const auto folder = mh::fs::temp_directory_path() / ("tanks-dm-soak-" + std::to_string(getpid()));
  std::string problem;
  auto peers = mh::RunMatch(TANKS_BIN, match, folder, problem);
  ASSERT_TRUE(problem.empty()) << problem;
  for (const mh::Peer& p : peers) {
    SCOPED_TRACE(p.name);
    const eng::Json* report = mh::ExpectCleanPeer(match, p);
    if (!report) continue;
    const eng::Json& r = *report;
    const int minutes = (p.name == "host" ? match.seconds : match.clientSeconds) / 60;
    EXPECT_EQ(r["samples"].size(), static_cast<std::size_t>(minutes));
    if (checkGrowth) {
      EXPECT_EQ(mh::FlatnessProblems(r, mh::Flatness{}), "");
    }
  }
  const eng::Json* host = peers[0].report ? &*peers[0].report : nullptr;
  ASSERT_NE(host, nullptr);
  EXPECT_GE(host->value("gamesEnded", 0), leastGames);
  if (!HasFailure()) mh::fs::remove_all(folder);
}
