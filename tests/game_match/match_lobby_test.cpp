// The lobby: the announcement's data as players come and go, the refusal of a player too many
// and of a joiner while a game runs, and the way back to the main menu when the match ends
// under a peer or cannot start.
#include "match_fixture.h"

#include "engine/core/log.h"

namespace game::match_test {
namespace {

using MatchLobby = MatchTest;

TEST_F(MatchLobby, TheHostOpensItsLobbyAndEachJoinerEntersIt) {
  Peer& h = StartHost();
  EXPECT_TRUE(h.Net().IsHost());
  EXPECT_EQ(h.Net().ListenPort(), port);
  EXPECT_EQ(h.CurrentMenu(), Menu::LOBBY_HOST);
  EXPECT_EQ(h.lobbyStarts, 0);  // raised inside the set-up, before the probe listened
  EXPECT_EQ(h.Lobby().lobbyData, "arena;1/4");
  EXPECT_EQ(h.Lobby().lobbyName, "Tester");
  EXPECT_EQ(h.Lobby().lobbyPort, port);
  EXPECT_EQ(h.Lobby().mode(), LobbyManager::Mode::Host);

  Peer& c = Join();
  EXPECT_EQ(c.CurrentMenu(), Menu::LOBBY_CLIENT);
  EXPECT_EQ(c.lobbyStarts, 1);
  EXPECT_EQ(h.Lobby().lobbyData, "arena;2/4");
  EXPECT_EQ(h.lobbyStarts, 0);
  // Both player tanks are on both peers, standing in the lobby row.
  ASSERT_TRUE(PumpUntil([&] { return h.PlayerOf(1) && c.PlayerOf(0); }));
}

TEST_F(MatchLobby, AFifthPlayerIsDisconnectedAtOnceAndCountedUntilItsDisconnectionIsSeen) {
  Peer& h = StartHost();
  for (int i = 0; i < 3; ++i) Join();
  EXPECT_EQ(h.Lobby().lobbyData, "arena;4/4");
  std::vector<std::string> seen;
  Peer& fifth = Join(/*wait=*/false);
  ASSERT_TRUE(PumpUntil([&] {
    if (seen.empty() || seen.back() != h.Lobby().lobbyData) seen.push_back(h.Lobby().lobbyData);
    return fifth.InMainMenu() && h.Net().ConnectedClients().size() == 4;
  }));
  Pump(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"arena;4/4", "arena;5/4", "arena;4/4"}));
  EXPECT_EQ(h.Lobby().lobbyData, "arena;4/4");
  EXPECT_EQ(h.Net().ConnectedClients().size(), 4u);
  // The four who got in stay.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FALSE(clients[i]->InMainMenu());
    EXPECT_TRUE(clients[i]->Net().IsConnected());
  }
}

TEST_F(MatchLobby, APlayerWhoJoinsWhileAGameRunsIsDisconnected) {
  Peer& h = StartHost();
  Peer& c = Join();
  h.Game().StartGame();
  ASSERT_TRUE(PumpUntil([&] { return c.Game().mp_isGameStarted(); }));
  Peer& late = Join(/*wait=*/false);
  ASSERT_TRUE(PumpUntil([&] { return late.InMainMenu(); }));
  Pump(3);
  EXPECT_EQ(h.Net().ConnectedClients().size(), 2u);
  EXPECT_EQ(h.Lobby().lobbyData, "arena;2/4");
  EXPECT_TRUE(c.Game().mp_isGameStarted());
  EXPECT_FALSE(c.InMainMenu());
}

TEST_F(MatchLobby, AClientWhoseHostLeavesGoesBackToTheMainMenu) {
  Peer& h = StartHost();
  Peer& c = Join();
  h.Game().Disconnect();
  EXPECT_EQ(h.Lobby().mode(), LobbyManager::Mode::None);
  ASSERT_TRUE(PumpUntil([&] { return c.InMainMenu(); }));
  // The host's own session is gone too: it leaves on its next frame.
  EXPECT_TRUE(h.InMainMenu());
}

TEST_F(MatchLobby, AHostThatCannotListenGoesBackToTheMainMenu) {
  UdpPort taken;
  LevelSceneOptions o = Options();
  o.matchPort = taken.Port();
  eng::LogCapture log;
  host = std::make_unique<Peer>(services(), true, o);
  Pump(1);
  EXPECT_TRUE(host->InMainMenu());
  EXPECT_TRUE(log.Contains("could not start"));
}

}  // namespace
}  // namespace game::match_test
