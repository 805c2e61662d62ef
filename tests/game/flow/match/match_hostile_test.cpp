// Outside input to the match flow: the named messages come only from whom they may (clients
// take the flow from the host, the host takes explosion requests from clients), every payload
// is checked, and a bad one is dropped with a log line while the match goes on.
#include "match_fixture.h"

#include "engine/core/log.h"
#include "engine/net/byte_stream.h"
#include "game/actors/explode.h"
#include "game/actors/tank_controller.h"
#include "game/multiplayer/match_messages.h"

namespace game::match_test {
namespace {

using MatchHostile = MatchTest;

std::vector<std::uint8_t> Text(std::string_view s) {
  return {s.begin(), s.end()};
}

TEST_F(MatchHostile, AClientCannotDriveTheMatch) {
  Peer& h = StartHost();
  Peer& c = Join();
  eng::LogCapture log;
  for (const char* name : {GameManager::GameStartMessageName, GameManager::GameEndMessageName,
                           GameManager::LobbyStartMessageName})
    ASSERT_TRUE(c.Net().SendNamedMessage(0, name, Text("arena;1\n")));
  ASSERT_TRUE(PumpUntil([&] { return log.ErrorCount() >= 3; }));
  Pump(5);
  EXPECT_TRUE(log.Contains("dropped \"OnGameStart\" from client 1"));
  EXPECT_TRUE(log.Contains("dropped \"OnGameEnd\" from client 1"));
  EXPECT_TRUE(log.Contains("dropped \"OnLobbyStart\" from client 1"));
  EXPECT_FALSE(h.Game().mp_isGameStarted());
  EXPECT_EQ(h.CurrentMenu(), Menu::LOBBY_HOST);
  EXPECT_EQ(h.gameStarts, 0);
  EXPECT_EQ(h.lobbyStarts, 0);
}

TEST_F(MatchHostile, AStartLineWithABadMapLeavesTheClientInTheLobby) {
  StartHost();
  Peer& c = Join();
  Peer& h = *host;
  // ("\n" alone is no bad line: it starts a co-operative game.)
  const char* bad[] = {"../level_1;60\n", "Levels/arena;60\n", "level_1;60\n",
                       "arena\n",         "arena;60;7\n",      ";\n"};
  for (const char* line : bad) {
    eng::LogCapture log;
    ASSERT_TRUE(h.Net().SendNamedMessage(c.Id(), GameManager::GameStartMessageName, Text(line)));
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("refused a game start"); })) << line;
    EXPECT_EQ(c.CurrentMenu(), Menu::LOBBY_CLIENT) << line;
    EXPECT_FALSE(c.Game().mp_isGameStarted()) << line;
    EXPECT_EQ(c.gameStarts, 0) << line;
  }
  // Messages that should be empty and are not are dropped as well.
  eng::LogCapture log;
  ASSERT_TRUE(h.Net().SendNamedMessage(c.Id(), GameManager::GameEndMessageName, Text("x")));
  ASSERT_TRUE(PumpUntil([&] { return log.Contains("payload bytes (none expected)"); }));
  EXPECT_EQ(c.CurrentMenu(), Menu::LOBBY_CLIENT);
}

TEST_F(MatchHostile, AnUnreadableLengthStartsAGameOfNoTime) {
  Peer& h = StartHost();
  Peer& c = Join();
  GameData::dm_gameTime = 77;
  ASSERT_TRUE(
      h.Net().SendNamedMessage(c.Id(), GameManager::GameStartMessageName, Text("pillars;nan\n")));
  ASSERT_TRUE(PumpUntil([&] { return c.Game().mp_isGameStarted(); }));
  EXPECT_EQ(GameData::dm_gameTime, 0);
  EXPECT_EQ(c.Level().size, (Vector2Int{22, 12}));
}

TEST_F(MatchHostile, ExplosionRequestsOfTheWrongSizeOrFromTheHostSideAreDropped) {
  Peer& h = StartHost();
  Peer& c = Join();
  const auto good = match::BuildMakeExplodePayload({3, 4, match::kNoObject});
  auto shorter = good;
  shorter.pop_back();
  eng::LogCapture log;
  ASSERT_TRUE(c.Net().SendNamedMessage(0, GameManager::MakeExplodeMessageName, shorter));
  ASSERT_TRUE(PumpUntil([&] { return log.Contains("11 bytes (12 expected)"); }));
  EXPECT_EQ(PoolManager::GetLastObject("Explode"), nullptr);
  // A client that is sent one ignores it.
  ASSERT_TRUE(h.Net().SendNamedMessage(c.Id(), GameManager::MakeExplodeMessageName, good));
  ASSERT_TRUE(PumpUntil([&] { return log.Contains("dropped \"MakeExplode\" from client 0"); }));
  EXPECT_EQ(PoolManager::GetLastObject("Explode"), nullptr);
}

// The host believes a client's explosion only where a bomb of that client is, once per bomb, and
// the explosion spares the bomb's own tank whatever the request names.
TEST_F(MatchHostile, AClientsExplosionNeedsItsOwnBombAndSparesItsTank) {
  Peer& h = StartHost();
  Peer& c = Join();
  TankController* mine = c.Me()->tank;
  TankController* onHost = h.PlayerOf(c.Id())->tank;
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(onHost, nullptr);
  eng::LogCapture log;
  // No bomb: refused, whatever it claims to spare.
  c.Game().MakeExplosion({5, 6}, &mine->Object());
  EXPECT_EQ(c.Scene().FindAll<Explode>().size(), 0u) << "a client only asks";
  ASSERT_TRUE(PumpUntil([&] { return log.Contains("refused \"MakeExplode\" from client 1"); }));
  EXPECT_EQ(PoolManager::GetLastObject("Explode"), nullptr);

  onHost->AddPowerUp(TankController::PowerUp::BOMBS, 1);
  ASSERT_TRUE(PumpUntil([&] { return mine->HavePowerUp(TankController::PowerUp::BOMBS); }));
  mine->Shoot();
  ASSERT_TRUE(PumpUntil([&] { return onHost->BulletsAlive() == 1; }));
  const eng::Vec2 at = onHost->Object().Position().xy();
  // It names the host's tank to spare; the host spares the bomb's own tank instead.
  c.Game().MakeExplosion(at, &h.PlayerOf(0)->Object());
  c.Game().MakeExplosion(at, nullptr);  // the same bomb twice
  ASSERT_TRUE(PumpUntil([&] {
    eng::SceneObject* e = PoolManager::GetLastObject("Explode");
    return e && e->ActiveSelf();
  }));
  eng::SceneObject* explosion = PoolManager::GetLastObject("Explode");
  EXPECT_EQ(explosion->Position(), eng::Vec3(at, -0.75f));
  EXPECT_EQ(explosion->Get<Explode>()->ignoreObject.Get(), &onHost->Object());
  ASSERT_TRUE(PumpUntil([&] { return log.Lines().size() > 0 && log.Contains("no bomb"); }));
  std::size_t active = 0;
  for (Explode* e : h.Scene().FindAll<Explode>()) active += e->Object().ActiveSelf() ? 1 : 0;
  EXPECT_EQ(active, 1u) << "one bomb, one explosion";
  // Every client shows it: the host spawned it on the network.
  ASSERT_TRUE(explosion->Get<eng::NetworkedObject>()->IsSpawned());
  ASSERT_TRUE(PumpUntil([&] { return !c.Scene().FindAll<Explode>().empty(); }));
}

}  // namespace
}  // namespace game::match_test
