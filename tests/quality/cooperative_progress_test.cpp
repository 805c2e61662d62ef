// Co-operative wins keep the story record, end to end: a host and one client as two `tanks`
// processes on 127.0.0.1, each starting from a store that holds story high scores and the last
// story level, play co-operative levels on the autopilot until two have been won. Neither
// store may show a changed story record afterwards; the coins they earned are kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/quality/match_harness.h"

namespace {

const char* kSeededStore =
    R"({"LastLevel":{"i":3},"HighScore_1":{"i":1200},"HighScore_2":{"i":900},)"
    R"("HighScore_3":{"i":400},"CoinCount":{"i":40}})";

std::optional<eng::Json> ReadStore(const match_harness::fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  auto json = eng::json::Parse(text.str());
  if (!json || !json->is_object()) return std::nullopt;
  return json;
}

int StoredInt(const eng::Json& store, const char* key) {
  auto it = store.find(key);
  if (it == store.end() || !it->is_object() || !it->contains("i")) return -1;
  return (*it)["i"].get<int>();
}

}  // namespace

TEST(CooperativeProgress, TwoWinsOnHostAndClientLeaveTheStoryRecordAsItWas) {
  namespace mh = match_harness;
  mh::Match match;
  match.mode = "cooperative";
  match.settings = kSeededStore;
  match.clients = 1;
  // The autopilots win this seed's first two levels within a game minute; its third is a long
  // one, so two wins are asked for (already the second win used to rewrite the record). Five game
  // minutes leave a wide margin, at a speed that a loaded machine keeps up with: a client that
  // falls behind the host must still end before it (else it sees the host leave), so it ends a game
  // minute earlier. The slower sanitizer build plays four minutes at twice wall time, the client
  // ending 40 game seconds before the host.
  match.seed = 3;
  match.speed = 4;
  match.seconds = 300;
  match.clientSeconds = 240;
  const int wins = 2;
#if TANKS_SANITIZED
  match.speed = 2;
  match.seconds = 240;
  match.clientSeconds = 200;
#endif
  const auto folder =
      mh::fs::temp_directory_path() / ("tanks-coop-progress-" + std::to_string(getpid()));
  std::string problem;
  auto peers = mh::RunMatch(TANKS_BIN, match, folder, problem);
  ASSERT_TRUE(problem.empty()) << problem;
  for (const mh::Peer& p : peers) {
    SCOPED_TRACE(p.name);
    const eng::Json* report = mh::ExpectCleanPeer(match, p);
    if (report) {
      EXPECT_GE(report->value("gamesEnded", 0), wins) << p.process->LogTail();
    }
    const auto store = ReadStore(folder / p.name / "settings.json");
    ASSERT_TRUE(store) << "no readable store";
    EXPECT_EQ(StoredInt(*store, "LastLevel"), 3);
    EXPECT_EQ(StoredInt(*store, "HighScore_1"), 1200);
    EXPECT_EQ(StoredInt(*store, "HighScore_2"), 900);
    EXPECT_EQ(StoredInt(*store, "HighScore_3"), 400);
    for (const char* key : {"HighScore_0", "HighScore_4", "HighScore_5"})
      EXPECT_FALSE(store->contains(key)) << key;
    EXPECT_GE(StoredInt(*store, "CoinCount"), 40) << "coins are kept";
  }
  if (!HasFailure()) mh::fs::remove_all(folder);
}
