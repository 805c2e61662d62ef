// Retry in a deathmatch, over a host and a client on 127.0.0.1: only the pressing player's tank
// comes back, and the level is not loaded again.
#include "game/actors/tank_controller.h"
#include "tests/game/flow/match/match_fixture.h"

namespace game::match_test {
namespace {

using MultiplayerRetry = MatchTest;

TEST_F(MultiplayerRetry, RespawnsOnlyTheLocalTankAndKeepsTheLevel) {
  Peer& h = StartHost();
  Peer& c = Join();
  h.Game().StartGame();
  ASSERT_TRUE(PumpUntil([&] { return c.Game().mp_isGameStarted(); }));
  Pump(5);
  // Respawns seen on each peer's own copy of each tank.
  int clientTankOnClient = 0, hostTankOnClient = 0, hostTankOnHost = 0, loads = 0;
  c.Me()->tank->OnRespawn.Subscribe([&] { ++clientTankOnClient; });
  c.PlayerOf(h.Id())->tank->OnRespawn.Subscribe([&] { ++hostTankOnClient; });
  h.Me()->tank->OnRespawn.Subscribe([&] { ++hostTankOnHost; });
  c.Level().OnLevelLoaded.Subscribe([&] { ++loads; });
  h.Level().OnLevelLoaded.Subscribe([&] { ++loads; });

  c.Ui().SetMenu(Menu::RETRY);
  c.Ui().OnRetryPress();
  ASSERT_TRUE(PumpUntil([&] { return clientTankOnClient > 0; }, 600));
  Pump(30);
  EXPECT_EQ(c.CurrentMenu(), Menu::MAIN);
  EXPECT_EQ(hostTankOnClient, 0);
  EXPECT_EQ(hostTankOnHost, 0);
  EXPECT_EQ(loads, 0) << "the match plays on in the same level";
  EXPECT_TRUE(c.Game().mp_isGameStarted());
}

}  // namespace
}  // namespace game::match_test
