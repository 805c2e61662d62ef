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
    EXPECT_TRUE(p.endedInTime) << "killed after " << match.timeoutSeconds << " s\n"
                               << p.process->LogTail();
    EXPECT_EQ(p.status, 0) << p.process->LogTail();
    ASSERT_TRUE(p.report) << "no readable report " << p.reportPath;
    const eng::Json& r = *p.report;
    EXPECT_EQ(r.value("errorCount", -1), 0) << mh::ErrorLines(r);
    EXPECT_EQ(r.value("scene", ""), "LevelLoader") << "left the match\n" << p.process->LogTail();
    EXPECT_GE(r.value("gamesStarted", 0), 2) << p.process->LogTail();
    EXPECT_GE(r.value("gamesEnded", 0), 2) << p.process->LogTail();
  }
  if (!HasFailure()) mh::fs::remove_all(folder);
}
