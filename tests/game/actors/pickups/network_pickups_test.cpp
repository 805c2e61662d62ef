// Pickups in a co-operative match over 127.0.0.1: a host and clients in one process, each a
// real level scene. The host decides takes and counts the checkpoint; what it decides reaches
// every peer.
#include <cmath>

#include "engine/ui/image.h"
#include "game/actors/bot.h"
#include "game/actors/checkpoint.h"
#include "game/actors/gate.h"
#include "game/actors/key.h"
#include "game/actors/tank_controller.h"
#include "game/base/bot_choice.h"
#include "tests/game/flow/match/match_fixture.h"

namespace game::match_test {
namespace network_pickups {

// A 14 x 7 room; column 11 is a wall with a red gate at row 3. The checkpoint lies at
// (7.5, 3.5), a red key point at (4.5, 5.5) produces its key after 0.3 s.
const eng::Vec2 kCheckpoint{7.5f, 3.5f};
const eng::Vec2 kKey{4.5f, 5.5f};

std::string CoopLevel() {
  return R"({"size":{"x":14,"y":7},"offset":{"x":0,"y":0,"z":0},"tiles":[)"
         R"("WWWWWWWWWWWWWW","WEEEEEEEEEEWEW","WEEEEEEEEEEWEW","WEEEEEEEEEErEW",)"
         R"("WEEEEEEEEEEWEW","WEEEEEEEEEEWEW","WWWWWWWWWWWWWW"],"entities":[)"
         R"({"tag":"Checkpoint","position":{"x":7.5,"y":3.5,"z":0},)"
         R"("rotation":{"x":0,"y":0,"z":0,"w":1}},)"
         R"({"tag":"Respawn","position":{"x":4.5,"y":5.5,"z":0},)"
         R"("rotation":{"x":0,"y":0,"z":0,"w":1},)"
         R"("data":"KeyRed;True;0.3;1;True;True;True;True;0"}]})";
}

class CooperativePickups : public CooperativeMatchTest {
 protected:
  std::vector<Peer*> Peers() const {
    std::vector<Peer*> all{host.get()};
    for (auto& c : clients) all.push_back(c.get());
    return all;
  }
  bool All(Menu menu) const {
    for (Peer* p : Peers())
      if (p->CurrentMenu() != menu) return false;
    return true;
  }
  // Host and two clients in a started co-operative game on CoopLevel().
  void StartThree() {
    Peer& h = StartHost();
    Join();
    Join();
    h.Game().StartGame();
    ASSERT_TRUE(PumpUntil([&] { return All(Menu::LOADING); }));
    ASSERT_TRUE(h.Level().LoadFromString(CoopLevel()));
    h.Game().OnLevelGenerationComplete();
    ASSERT_TRUE(PumpUntil([&] { return All(Menu::MAIN); }));
    for (std::size_t i = 0; i < Peers().size(); ++i) Park(*Peers()[i], i);
    Pump(20);
  }
  // Moves a peer's own tank (it owns its movement; the others follow by position sync).
  static void MoveMine(Peer& p, eng::Vec2 at) {
    TankController* tank = p.Me()->Object().Get<TankController>();
    tank->Object().SetPosition(eng::Vec3(at, 0));
  }
  // Out of the way, along the left wall.
  static void Park(Peer& p, std::size_t i) {
    MoveMine(p, {1.5f, 1.5f + 2.0f * static_cast<float>(i)});
  }
  // Inside the checkpoint: on a circle round its centre, far enough apart not to push.
  static void Enter(Peer& p, std::size_t i) {
    const float a = 1.5708f + 2.0944f * static_cast<float>(i);
    MoveMine(p, kCheckpoint + eng::Vec2{std::cos(a), std::sin(a)} * 0.55f);
  }
  Checkpoint& HostCheckpoint() const { return *host->Scene().Find<Checkpoint>(); }
};

TEST_F(CooperativePickups, TheLevelEndsOnlyWhenAllThreePlayersStandInTheCheckpointAtOnce) {
  StartThree();
  ASSERT_EQ(host->Net().ConnectedClients().size(), 3u);
  Peer& h = *host;
  Peer& first = *clients[0];
  Peer& second = *clients[1];
  Enter(h, 0);
  Enter(first, 1);
  ASSERT_TRUE(PumpUntil([&] { return HostCheckpoint().coop_playerCounter == 2; }));
  Pump(30);
  EXPECT_EQ(HostCheckpoint().coop_playerCounter, 2);
  // One leaves and comes back: never three at once.
  Park(first, 1);
  ASSERT_TRUE(PumpUntil([&] { return HostCheckpoint().coop_playerCounter == 1; }));
  Enter(first, 1);
  ASSERT_TRUE(PumpUntil([&] { return HostCheckpoint().coop_playerCounter == 2; }));
  Pump(30);
  EXPECT_FALSE(h.Game().isGameEnd);
  EXPECT_TRUE(All(Menu::MAIN));
  eng::LogCapture log;
  auto ends = [&log] {
    int n = 0;
    for (const auto& line : log.Lines())
      if (line.text.find("the co-operative level was completed") != std::string::npos) ++n;
    return n;
  };
  Enter(second, 2);
  ASSERT_TRUE(PumpUntil([&] { return All(Menu::COMPLETE); }));
  EXPECT_TRUE(h.Game().isGameEnd);
  Pump(10);
  EXPECT_EQ(ends(), 3) << "once on each peer";
  // Leaving and coming back after the end does not end the level again.
  Park(second, 2);
  ASSERT_TRUE(PumpUntil([&] { return HostCheckpoint().coop_playerCounter == 2; }));
  Enter(second, 2);
  ASSERT_TRUE(PumpUntil([&] { return HostCheckpoint().coop_playerCounter == 3; }));
  Pump(30);
  EXPECT_EQ(ends(), 3);
  for (auto& c : clients) EXPECT_EQ(c->Scene().Find<Checkpoint>()->coop_playerCounter, 0);
}

// A bot is a player of the co-operative level too: the host standing in the checkpoint alone
// does not end it while the bot is elsewhere; the bot drives there by itself and then it ends.
TEST_F(CooperativePickups, TheLevelWaitsForTheHostsBotToReachTheCheckpoint) {
  BotChoice::count = 1;
  Peer& h = StartHost();
  BotChoice::count = 0;
  h.Game().StartGame();
  ASSERT_TRUE(PumpUntil([&] { return All(Menu::LOADING); }));
  ASSERT_TRUE(h.Level().LoadFromString(CoopLevel()));
  h.Game().OnLevelGenerationComplete();
  ASSERT_TRUE(PumpUntil([&] { return All(Menu::MAIN); }));
  Bot* bot = h.Scene().Find<Bot>();
  ASSERT_NE(bot, nullptr);
  Pump(20);
  Enter(h, 0);
  for (int i = 0; i < 60; ++i) {
    bot->Object().SetPosition({1.5f, 1.5f, 0});  // held away from the checkpoint
    Pump();
  }
  EXPECT_EQ(HostCheckpoint().coop_playerCounter, 1);
  EXPECT_FALSE(h.Game().isGameEnd);
  ASSERT_TRUE(PumpUntil([&] { return h.CurrentMenu() == Menu::COMPLETE; }))
      << "the bot, let go, drives to the checkpoint";
  EXPECT_EQ(HostCheckpoint().coop_playerCounter, 2);
}

TEST_F(CooperativePickups, AKeyTakenByAClientsTankOpensTheGatesOnEveryPeer) {
  StartThree();
  Peer& taker = *clients[0];
  // The host's point makes the key and registers it; each client gets a red copy.
  ASSERT_TRUE(PumpUntil([&] {
    for (Peer* p : Peers()) {
      Key* k = p->Scene().Find<Key>();
      if (!k || k->keyType != Gate::KeyType::Red ||
          (k->Object().Position().xy() - kKey).Length() > 0.01f)
        return false;
    }
    return true;
  }));
  for (Peer* p : Peers()) {
    ASSERT_EQ(p->Scene().FindAll<Gate>().size(), 1u);
    EXPECT_FALSE(p->Scene().Find<Gate>()->isOpened);
  }
  MoveMine(taker, kKey);
  ASSERT_TRUE(PumpUntil([&] {
    for (Peer* p : Peers())
      if (p->Scene().Find<Key>() || !p->Scene().Find<Gate>()->isOpened) return false;
    return true;
  }));
  // Every peer's interface shows the key.
  for (Peer* p : Peers()) {
    eng::ui::Image* red = p->Ui().redKey;
    ASSERT_NE(red, nullptr);
    EXPECT_GT(red->color.a, 0.5f);
  }
  // The point made it once.
  Pump(60);
  for (Peer* p : Peers()) EXPECT_EQ(p->Scene().Find<Key>(), nullptr);
}

}  // namespace network_pickups
}  // namespace game::match_test
