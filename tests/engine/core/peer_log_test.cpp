// Lines caused by other peers: a few of each kind per peer, then one count per window; text from
// outside cleaned before it is written; a capture that keeps only its first lines.
#include "engine/core/peer_log.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"

namespace eng {
namespace {

TEST(PeerLog, AFloodOfOneKindIsAFewLinesAndACountPerWindow) {
  double now = 0;
  PeerLog peers([&] { return now; });
  LogCapture log;
  for (int i = 0; i < 10000; ++i)
    peers.Write(LogLevel::Error, 3, "malformed", "bad " + std::to_string(i));
  // Another peer and another kind are limited on their own.
  peers.Write(LogLevel::Error, 4, "malformed", "other peer");
  peers.Write(LogLevel::Info, 3, "gone", "other kind");
  EXPECT_TRUE(log.Contains("bad 0"));
  EXPECT_TRUE(log.Contains("bad 2"));
  EXPECT_FALSE(log.Contains("bad 3"));
  EXPECT_TRUE(log.Contains("other peer"));
  EXPECT_TRUE(log.Contains("other kind"));
  const std::size_t during = log.Lines().size();
  EXPECT_LE(during, 3u + 1u + 1u + 1u + 1u);  // the bursts and their "counted" notes
  now = PeerLog::kWindowSeconds + 1;
  peers.Tick();  // the flood stopped: its count is still written
  EXPECT_TRUE(log.Contains("... 9997 more \"malformed\" lines from client 3"));
  // A new window writes lines again.
  peers.Write(LogLevel::Error, 3, "malformed", "bad again");
  EXPECT_TRUE(log.Contains("bad again"));
  // A peer that leaves has its count written.
  for (int i = 0; i < 5; ++i) peers.Write(LogLevel::Error, 4, "late", "late");
  peers.Forget(4);
  EXPECT_TRUE(log.Contains("... 2 more \"late\" lines from client 4"));
}

TEST(CleanText, ControlsBecomeSpacesAndTheCutKeepsWholeCharacters) {
  struct Case {
    std::string in;
    std::size_t max;
    std::string out;
  };
  const Case cases[] = {
      {"plain", 64, "plain"},
      {"two\nlines\r\ttab", 64, "two lines  tab"},
      {"esc\x1b[31m", 64, "esc [31m"},
      {"del\x7f", 64, "del "},
      {"c1\xc2\x85", 64, "c1 "},
      {"sep\xe2\x80\xa8", 64, "sep "},
      {"bad\xff", 64, "bad\xef\xbf\xbd"},
      {"Танк", 5, "Та"},  // four bytes of two letters; the third would pass the cut
      {std::string(100, 'a'), 64, std::string(64, 'a')},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanText(c.in, c.max), c.out) << c.in;
}

TEST(LogCapture, KeepsOnlyItsFirstLinesAndCountsTheRest) {
  LogCapture capture(LogLevel::Error, 2);
  for (int i = 0; i < 5; ++i) log::Error("e" + std::to_string(i));
  log::Info("not an error");
  EXPECT_EQ(capture.Lines().size(), 2u);
  EXPECT_EQ(capture.Lines()[1].text, "e1");
  EXPECT_EQ(capture.ErrorCount(), 5);
  EXPECT_EQ(capture.LineCount(), 5u);
}

}  // namespace
}  // namespace eng
