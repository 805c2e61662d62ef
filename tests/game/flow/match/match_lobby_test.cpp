// The lobby: the announcement's data as players come and go, the refusal of a player too many
// and of a joiner while a game runs, the way back to the main menu when the match ends under a
// peer or cannot start, and how players in one skin are told apart.
#include <set>
#include <tuple>

#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/actors/tank_controller.h"
#include "game/multiplayer/lobby_datagram.h"
#include "match_fixture.h"
#include "tests/game/multiplayer/lobby/lobby_fixture.h"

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

// --- what a host announces and what a client plays ----------------------------------------

// The host's nickname is the lobby's name. A ';' in it used to shift the announcement's fields,
// so joiners of a co-operative game read the map "b" and the mode "cooperative;1/4".
TEST_F(MatchLobby, ANicknameWithTheSeparatorAnnouncesTheLobbysFieldsUnshifted) {
  GameData::gamemode = GameData::GameMode::COOPERATIVE;
  GameData::mp_currentLevel = "cooperative";
  GameData::nickname = "a;b\n";
  Peer& h = StartHost();
  const int lobbyPort = lobby_fixture::FreePort();
  lobby_fixture::Receiver heard(lobby_fixture::kLoopback, lobbyPort);
  ASSERT_TRUE(heard.ok) << heard.error;
  h.Lobby().port = lobbyPort;
  ASSERT_TRUE(PumpUntil([&] { return heard.Count() > 0; }, 600));
  const auto lobby = ParseLobbyDatagram(heard.Heard()[0].bytes);
  ASSERT_TRUE(lobby.has_value()) << heard.Heard()[0].bytes;
  EXPECT_EQ(lobby->name, "ab");
  EXPECT_EQ(lobby->data, "cooperative;1/4");
  EXPECT_EQ(lobby->port, port);
}

// A client takes the mode from the host's start line, whatever it thought before (it joined by
// address with no mode, or heard an old lobby). GameData is one for all peers here, so the
// client's wrong idea is set after the host has sent its start.
TEST_F(MatchLobby, AClientTakesACooperativeModeFromTheHostsStart) {
  GameData::gamemode = GameData::GameMode::COOPERATIVE;
  GameData::mp_currentLevel = "cooperative";
  GameData::currentLevel = 0;
  Peer& h = StartHost();
  Peer& c = Join();
  h.Game().StartGame();  // the host has no generator here: it waits for the test's level
  eng::LogCapture log;
  GameData::gamemode = GameData::GameMode::DEATHMATCH;
  ASSERT_TRUE(PumpUntil([&] { return c.CurrentMenu() == Menu::LOADING; }));
  EXPECT_EQ(GameData::gamemode, GameData::GameMode::COOPERATIVE);
  EXPECT_TRUE(log.Contains("the host plays co-operative"));
  ASSERT_TRUE(h.Level().LoadFromString(
      R"({"size":{"x":5,"y":3},"offset":{"x":0,"y":0,"z":0},"tiles":["WWWWW","WEEEW","WWWWW"],)"
      R"("entities":[]})"));
  h.Game().OnLevelGenerationComplete();
  ASSERT_TRUE(PumpUntil([&] { return c.CurrentMenu() == Menu::MAIN; }));
  EXPECT_TRUE(c.Game().mp_isGameStarted());
  EXPECT_FALSE(c.Ui().dm_timerText->ActiveSelf()) << "no deathmatch clock in a co-operative game";
  EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(MatchLobby, AClientTakesADeathmatchModeFromTheHostsStart) {
  Peer& h = StartHost();
  Peer& c = Join();
  eng::LogCapture log;
  h.Game().StartGame();
  GameData::gamemode = GameData::GameMode::COOPERATIVE;
  ASSERT_TRUE(PumpUntil([&] { return c.Game().mp_isGameStarted(); }));
  EXPECT_EQ(GameData::gamemode, GameData::GameMode::DEATHMATCH);
  EXPECT_EQ(c.CurrentMenu(), Menu::MAIN);
  EXPECT_TRUE(c.Ui().dm_timerText->ActiveSelf());
  EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
}  // namespace game::match_test

namespace game::match_test {
namespace {

// Four players in one skin: each has its own place in the row, number and hull tint, on every
// peer alike, and no two names in the lobby cover each other. One who leaves frees a place that
// the next to join takes, so no two tanks ever share one.
TEST_F(MatchLobby, PlayersInOneSkinGetPlacesNumbersAndTintsOfTheirOwnAndNamesKeepApart) {
  Peer& h = StartHost();
  for (int i = 0; i < 3; ++i) Join();
  std::vector<const Peer*> peers{&h};
  for (auto& c : clients) peers.push_back(c.get());
  const auto slotsSettled = [&] {
    for (const Peer* p : peers)
      for (const Peer* owner : peers) {
        const PlayerController* copy = p->PlayerOf(owner->Id());
        if (!copy || copy->mp_lobbySlot.Value() < 0) return false;
      }
    return true;
  };
  ASSERT_TRUE(PumpUntil(slotsSettled));
  Pump(30);  // the tanks' places reach every peer

  std::set<int> slots;
  std::set<float> xs;
  for (const Peer* owner : peers) {
    const PlayerController* mine = owner->Me();
    slots.insert(mine->mp_lobbySlot.Value());
    xs.insert(mine->tank->Object().Position().x);
    for (const Peer* p : peers)
      EXPECT_EQ(p->PlayerOf(owner->Id())->mp_lobbySlot.Value(), mine->mp_lobbySlot.Value());
  }
  EXPECT_EQ(slots, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(xs.size(), 4u) << "four places in the row";

  // On the host's screen: four names, four numbers, four hull colours, nothing on top of another.
  std::vector<eng::ui::Rect> boxes;
  std::set<std::string> numbers;
  std::set<std::tuple<float, float, float>> badgeColours, hulls;
  for (const Peer* owner : peers) {
    const PlayerController* copy = h.PlayerOf(owner->Id());
    const eng::ui::Text* label = copy->mp_nicknameText.Get();
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->ActiveInHierarchy());
    const auto* badge = label->Find<eng::ui::Image>("Badge");
    ASSERT_NE(badge, nullptr);
    numbers.insert(badge->Find<eng::ui::Text>("Number")->GetText());
    badgeColours.insert({badge->color.r, badge->color.g, badge->color.b});
    const eng::Color hull = copy->tank->sprite->Get<eng::SpriteRenderer>()->color;
    hulls.insert({hull.r, hull.g, hull.b});
    boxes.push_back(label->InkRect());
    boxes.push_back(badge->ScreenRect());
  }
  EXPECT_EQ(numbers, (std::set<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(badgeColours.size(), 4u);
  EXPECT_EQ(hulls.size(), 4u) << "one skin, four hulls";
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const eng::ui::Rect &a = boxes[i], &b = boxes[j];
      const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                         b.y + b.height <= a.y;
      EXPECT_TRUE(apart || i / 2 == j / 2) << "name or badge " << i << " on " << j;
    }

  // The second player leaves; the next to join takes the freed place.
  Peer& second = *clients[0];
  const int freed = second.Me()->mp_lobbySlot.Value();
  second.Game().Disconnect();
  ASSERT_TRUE(PumpUntil([&] { return h.Net().ConnectedClients().size() == 3; }));
  Pump(10);
  Peer& late = Join();
  ASSERT_TRUE(PumpUntil([&] { return late.Me() && late.Me()->mp_lobbySlot.Value() >= 0; }));
  Pump(30);
  EXPECT_EQ(late.Me()->mp_lobbySlot.Value(), freed);
  std::set<float> after;
  for (const Peer* p : {&h, clients[1].get(), clients[2].get(), &late})
    after.insert(p->Me()->tank->Object().Position().x);
  EXPECT_EQ(after.size(), 4u) << "no two tanks in one place";
}

}  // namespace
}  // namespace game::match_test
