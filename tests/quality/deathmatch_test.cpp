// A deathmatch end to end: a host and one client as two `tanks` processes on 127.0.0.1 play
// games of one minute back to back on the autopilot. Both must see at least two games start and
// end, log no error and exit normally.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/quality/match_harness.h"

TEST(Deathmatch, HostAndClientPlayTwoGamesAndEndCleanly) {
  namespace mh = match_harness;
  mh::Match match;
  match.clients = 1;
  match.seconds = 180;
  match.clientSeconds = 165;  // leaves first, so the host never sees its client vanish mid-run
  match.gameTime = 60;
  match.speed = 6;
#if TANKS_SANITIZED
  match.speed = 3;
#endif
  const auto folder =
      mh::fs::temp_directory_path() / ("tanks-deathmatch-" + std::to_string(getpid()));
  std::string problem;
  auto peers = mh::RunMatch(TANKS_BIN, match, folder, problem);
  ASSERT_TRUE(problem.empty()) << problem;
  for (const mh::Peer& p : peers) {
    SCOPED_TRACE(p.name);
    const eng::Json* report = mh::ExpectCleanPeer(match, p);
    if (!report) continue;
    const eng::Json& r = *report;
    EXPECT_GE(r.value("gamesStarted", 0), 2) << p.process->LogTail();
    EXPECT_GE(r.value("gamesEnded", 0), 2) << p.process->LogTail();
  }
  if (!HasFailure()) mh::fs::remove_all(folder);
}
