// Enemies in a co-operative match over 127.0.0.1: the host's spawn point makes the enemy as a
// networked object, the host's copy hunts and shoots, and every client's copy only follows.
#include "engine/core/log.h"
#include "game/actors/enemy_controller.h"
#include "game/actors/tank_controller.h"
#include "game/navigation/nav_agent_2d.h"
#include "tests/game/flow/match/match_fixture.h"

namespace game::match_test {
namespace enemy_network {

// A 16 x 11 room; an enemy point at its right end produces one enemy after 0.3 s. The players
// park far enough from the walls that the point the enemy scatters around its target (within
// its radius of 3) is always open floor: a point inside a wall has no path, and the enemy would
// wait for the target to move.
std::string CoopLevel() {
  std::string rows = R"("WWWWWWWWWWWWWWWW",)";
  for (int i = 0; i < 9; ++i) rows += R"("WEEEEEEEEEEEEEEW",)";
  rows += R"("WWWWWWWWWWWWWWWW")";
  return R"({"size":{"x":16,"y":11},"offset":{"x":0,"y":0,"z":0},"tiles":[)" + rows +
         R"(],"entities":[{"tag":"Respawn","position":{"x":13.5,"y":5.5,"z":0},)"
         R"("rotation":{"x":0,"y":0,"z":0,"w":1},)"
         R"("data":"Enemy;True;0.3;1;False;False;False;False;0"}]})";
}

class CooperativeEnemy : public CooperativeMatchTest {
 protected:
  static EnemyController* EnemyOf(const Peer& p) { return p.Scene().Find<EnemyController>(); }
  // Each peer's own tank, in the open left half, in sight of the enemy's point.
  static void Park(Peer& p, float y) {
    TankController* tank = p.Me()->Object().Get<TankController>();
    tank->Object().SetPosition({5.5f, y, 0});
  }
};

TEST_F(CooperativeEnemy, TheHostsCopyHuntsAndTheClientsCopyFollowsIt) {
  Peer& h = StartHost();
  Peer& c = Join();
  h.Game().StartGame();
  ASSERT_TRUE(PumpUntil([&] { return h.CurrentMenu() == Menu::LOADING; }));
  ASSERT_TRUE(h.Level().LoadFromString(CoopLevel()));
  h.Game().OnLevelGenerationComplete();
  ASSERT_TRUE(
      PumpUntil([&] { return h.CurrentMenu() == Menu::MAIN && c.CurrentMenu() == Menu::MAIN; }));
  Park(h, 4.5f);
  Park(c, 6.5f);

  // The host's point makes it; the client gets its copy over the network.
  ASSERT_TRUE(PumpUntil([&] { return EnemyOf(h) && EnemyOf(c); }));
  EnemyController& hunter = *EnemyOf(h);
  EnemyController& copy = *EnemyOf(c);
  ASSERT_NE(hunter.Object().Get<eng::NetworkedObject>(), nullptr);
  EXPECT_TRUE(hunter.Object().Get<eng::NetworkedObject>()->IsSpawned());

  const eng::Vec2 start = hunter.Object().Position().xy();
  ASSERT_TRUE(PumpUntil([&] { return hunter.currentTarget.Get() != nullptr; }));
  EXPECT_TRUE(hunter.currentTarget->Object().CompareTag("Player"));
  ASSERT_TRUE(
      PumpUntil([&] { return eng::Distance(hunter.Object().Position().xy(), start) > 1.5f; }, 600))
      << "the host's enemy drives";
  Pump(30);
  EXPECT_LT(eng::Distance(copy.Object().Position().xy(), hunter.Object().Position().xy()), 0.6f)
      << "the client's copy follows the host's";

  // The client thinks nothing for it: no target, no path of its own.
  EXPECT_EQ(copy.currentTarget.Get(), nullptr);
  EXPECT_TRUE(copy.Object().Get<NavAgent2d>()->points.empty());
  EXPECT_FALSE(copy.isShooting);
}

}  // namespace enemy_network
}  // namespace game::match_test
