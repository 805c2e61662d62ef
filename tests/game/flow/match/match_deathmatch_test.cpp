// A deathmatch from the lobby to the result and back: the start on every peer, the clock, the
// end when time is up, the winner or the draw, the next map, and the scripted presses of a soak
// run. The host's messages to its own client are dropped, so each of its steps happens once.
#include "match_fixture.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/text.h"

namespace game::match_test {
namespace {

using Deathmatch = MatchTest;

// Gives an empty string when the peer has no timer label, so a comparison fails with a readable
// message instead of dereferencing null.
std::string Timer(const Peer& p) {
  return p.Ui().dm_timerText ? p.Ui().dm_timerText->GetText() : "";
}
std::string Result(const Peer& p) {
  return p.Ui().dm_completeText ? p.Ui().dm_completeText->GetText() : "";
}

// Every count is checked a few frames after the awaited state is reached, so that a message
// handled twice would have time to show up as a second start, end or lobby.
TEST_F(Deathmatch, TheHostsStartEndAndLobbyHappenOnceOnEveryPeer) {
  Peer& h = StartHost();
  Peer& c = Join();
  // The client may see a lobby start while it joins, so its count is compared with this value. The
  // host is counted only after its first frame, and its count is expected to be exactly 1 after
  // the return to the lobby.
  const int lobbiesBefore = c.lobbyStarts;
  h.Game().StartGame();
  EXPECT_EQ(h.Lobby().mode(), LobbyManager::Mode::None) << "no announcement during a game";
  ASSERT_TRUE(PumpUntil([&] { return c.Game().mp_isGameStarted(); }));
  Pump(5);
  for (Peer* p : {&h, &c}) {
    EXPECT_EQ(p->gameStarts, 1);
    EXPECT_EQ(p->CurrentMenu(), Menu::MAIN);
    // The size and the six respawn points are those of the shipped arena level, which the fixture
    // selects; editing that level means changing these numbers too.
    EXPECT_EQ(p->Level().size, (Vector2Int{20, 14})) << "the arena is loaded";
    EXPECT_EQ(p->Scene().FindAllWithTag("Respawn").size(), 6u);
  }

  eng::LogCapture log;
  h.Game().EndGame();
  ASSERT_TRUE(PumpUntil([&] { return c.CurrentMenu() == Menu::END; }));
  Pump(5);
  EXPECT_EQ(h.CurrentMenu(), Menu::END);
  EXPECT_FALSE(h.Game().mp_isGameStarted());
  EXPECT_FALSE(c.Game().mp_isGameStarted());
  const auto lines = log.Lines();
  // Both peers run in this process and write to the one captured log, so one line from each makes
  // two.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const eng::LogLine& l) {
                            return l.text.find("the deathmatch ended") != std::string::npos;
                          }),
            2)
      << "one result per peer";

  h.Game().MP_StartLobby();
  ASSERT_TRUE(PumpUntil([&] { return c.CurrentMenu() == Menu::LOBBY_CLIENT; }));
  Pump(5);
  EXPECT_EQ(h.CurrentMenu(), Menu::LOBBY_HOST);
  EXPECT_EQ(h.lobbyStarts, 1);
  EXPECT_EQ(c.lobbyStarts, lobbiesBefore + 1);
  EXPECT_EQ(h.gameStarts, 1);
  EXPECT_EQ(c.gameStarts, 1);
  EXPECT_EQ(h.Lobby().mode(), LobbyManager::Mode::Host);
  // The next map may be any from the list, so only membership is checked, and the lobby text is
  // built from whichever was picked.
  const auto& maps = GameData::dm_levelNames;
  EXPECT_NE(std::find(maps.begin(), maps.end(), GameData::mp_currentLevel), maps.end());
  EXPECT_EQ(h.Lobby().lobbyData, GameData::mp_currentLevel + ";2/4");
  EXPECT_EQ(h.Level().size, (Vector2Int{0, 0})) << "the lobby clears the level";
}

TEST_F(Deathmatch, TheClockCountsDownAndTheHostEndsTheGameWhenTimeIsUp) {
  // Set before the game starts: 125 s is 2 minutes and 5 seconds, hence "2:05".
  GameData::dm_gameTime = 125;
  Peer& h = StartHost();
  Peer& c = Join();
  h.Game().StartGame();
  ASSERT_TRUE(PumpUntil([&] { return c.Game().mp_isGameStarted(); }));
  Pump(1);
  EXPECT_EQ(Timer(h), "2:05");
  EXPECT_EQ(Timer(c), "2:05");
  // Both peers read this clock, so one jump moves them together: 125 - 66 = 59. Pumping the same
  // time would take 3960 frames at 60 a second.
  clock += 66;  // 59 s left
  Pump(2);
  EXPECT_EQ(Timer(h), "0:59");
  EXPECT_EQ(Timer(c), "0:59");
  EXPECT_TRUE(h.Game().mp_isGameStarted());
  // With 59 s left, 60 more passes the end. The host must stop by itself within one frame, while
  // the client has to wait for the message.
  clock += 60;
  Pump(1);
  EXPECT_FALSE(h.Game().mp_isGameStarted());
  EXPECT_EQ(h.CurrentMenu(), Menu::END);
  ASSERT_TRUE(PumpUntil([&] { return c.CurrentMenu() == Menu::END; }));
  EXPECT_EQ(Timer(c), "0:59") << "a client shows nothing new once its time is up";
}

TEST_F(Deathmatch, TenMinutesShowAsTenZeroZero) {
  GameData::dm_gameTime = 600;
  Peer& h = StartHost();
  h.Game().StartGame();
  Pump(1);
  EXPECT_EQ(Timer(h), "10:00");
}

// Scores are given in the order host, first client, second client, and the results come back in
// that order; Play needs exactly three scores, as it indexes them by peer.
class DeathmatchResult : public MatchTest {
 protected:
  // Three players score, the host ends the game; the result line on each peer.
  std::vector<std::string> Play(std::vector<int> scores) {
    Peer& h = StartHost();
    Join();
    Join();
    h.Game().StartGame();
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(PumpUntil([&] {
      return std::all_of(clients.begin(), clients.end(),
                         [](auto& c) { return c->Game().mp_isGameStarted(); });
    }));
    std::vector<Peer*> peers{&h};
    for (auto& c : clients) peers.push_back(c.get());
    // The host keeps every score.
    for (std::size_t i = 0; i < peers.size(); ++i) h.PlayerOf(peers[i]->Id())->mp_score = scores[i];
    // Scores travel over the network, so the game must not end while one is still on its way to a
    // client.
    EXPECT_TRUE(PumpUntil([&] { return ScoresAgree(); }));
    h.Game().EndGame();
    EXPECT_TRUE(PumpUntil([&] {
      return std::all_of(clients.begin(), clients.end(),
                         [](auto& c) { return c->CurrentMenu() == Menu::END; });
    }));
    std::vector<std::string> results;
    for (Peer* p : peers) results.push_back(Result(*p));
    return results;
  }
};

TEST_F(DeathmatchResult, EqualTopScoresAreADraw) {
  for (const std::string& r : Play({3, 0, 3})) EXPECT_EQ(r, "Draw!");
}

TEST_F(DeathmatchResult, TheOnlyPlayerWithTheTopScoreWins) {
  // The third score belongs to the second client, so the winner is neither the host nor the first
  // to join.
  const auto results = Play({0, 0, 2});
  const std::string winner = clients[1]->Me()->mp_nicknameVar.Value();
  // With an empty nickname the comparison below would no longer show that the winner is named.
  ASSERT_FALSE(winner.empty());
  for (const std::string& r : results) EXPECT_EQ(r, winner + " is the winner!");
}

TEST_F(Deathmatch, AScriptedHostStartsWhenThePlayersAreInAndContinuesAfterTheEnd) {
  GameData::dm_gameTime = 3;
  // The number includes the host: alone it does not start, with one client it does.
  Peer& h = StartHost(/*autoStartPlayers=*/2);
  Pump(200);
  EXPECT_FALSE(h.Game().mp_isGameStarted()) << "alone in the lobby";
  Peer& c = Join();
  Pump(60);
  EXPECT_FALSE(h.Game().mp_isGameStarted()) << "a short wait first";
  ASSERT_TRUE(PumpUntil([&] { return c.Game().mp_isGameStarted(); }, 400));
  // The limit is 600 frames, or 10 s on the manual clock, ample for a 3 s game. The test presses
  // nothing itself: start, end and return to the lobby must all come from the host's script and
  // clock.
  ASSERT_TRUE(PumpUntil([&] { return c.CurrentMenu() == Menu::END; }, 600));
  ASSERT_TRUE(PumpUntil([&] { return c.CurrentMenu() == Menu::LOBBY_CLIENT; }, 600));
  // ... and round again.
  ASSERT_TRUE(PumpUntil([&] { return c.Game().mp_isGameStarted(); }, 400));
  EXPECT_EQ(h.gameStarts, 2);
  EXPECT_EQ(c.gameStarts, 2);
}

}  // namespace
}  // namespace game::match_test
