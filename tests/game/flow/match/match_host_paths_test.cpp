// What the host decides for every player of a match, seen with a host and a client in one
// process playing honestly: lava's grace (counted where the death is decided), the points of a
// kill by a bullet (deathmatch 1, co-operative 100, none when an extra life takes the hit), the
// 100 points of an explosion's creator, and the refusal of a hit that the host sees far away.
#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/body.h"
#include "game/actors/bullet.h"
#include "game/actors/enemy_controller.h"
#include "game/actors/explode.h"
#include "game/actors/explode_barrel.h"
#include "game/actors/tank_controller.h"
#include "game/navigation/nav_agent_2d.h"
#include "match_fixture.h"

namespace game::match_test {
namespace {

using PowerUp = TankController::PowerUp;

class HostPaths : public MatchTest {
 protected:
  // A deathmatch on the arena with the host and one client playing, neither invulnerable.
  void StartDeathmatch() {
    StartHost();
    Join();
    host->Game().StartGame();
    ASSERT_TRUE(PumpUntil([&] { return clients[0]->Game().mp_isGameStarted(); }));
    Pump(10);
    MakeVulnerable();
  }
  void MakeVulnerable() {
    for (Peer* p : {host.get(), clients[0].get()}) p->Me()->tank->EndInvulnerability();
    ASSERT_TRUE(PumpUntil([&] {
      return !Tank(*host, 0).mp_isInvulnerable.Value() &&
             !Tank(*host, clients[0]->Id()).mp_isInvulnerable.Value() &&
             !Tank(*clients[0], 0).mp_isInvulnerable.Value();
    }));
  }
  // `peer`'s copy of the tank of `client`.
  static TankController& Tank(const Peer& peer, std::uint64_t client) {
    return *peer.PlayerOf(client)->tank;
  }
  // The owner puts its tank at `at`, facing `degrees`, standing still.
  static void Put(const Peer& owner, eng::Vec2 at, float degrees) {
    TankController& t = *owner.Me()->tank;
    t.Object().SetPosition(eng::Vec3(at, 0));
    t.Object().SetRotation(degrees);
    if (t.body) {
      t.body->SetVelocity({0, 0});
      t.body->SetRotation(degrees);
    }
  }
  int Score(std::uint64_t client) const { return host->PlayerOf(client)->mp_score.Value(); }
  static std::string Text(const eng::LogCapture& log) {
    std::string text;
    for (const eng::LogLine& l : log.Lines()) text += l.text + "\n";
    return text;
  }
};

// The arena's lava pool covers cells 8..11 x 6..7; every player's tank gets the same grace.
TEST_F(HostPaths, EveryPlayersTankHasOneSecondOfGraceInLava) {
  StartDeathmatch();
  Peer& h = *host;
  Peer& c = *clients[0];
  const float grace = Tank(h, 0).lavaDeadDelay;
  for (Peer* owner : {&c, &h}) {
    SCOPED_TRACE(owner == &h ? "the host's tank" : "the client's tank");
    TankController& decided = Tank(h, owner->Id());
    ASSERT_TRUE(decided.isAlive);
    Pump(90);  // well out of lava first
    Put(*owner, {10.0f, 7.0f}, 0);
    ASSERT_TRUE(PumpUntil([&] { return decided.isInLava; }, 300));
    int frames = 0;
    while (decided.isAlive && frames < 300) {
      Put(*owner, {10.0f, 7.0f}, 0);
      Pump();
      ++frames;
    }
    EXPECT_FALSE(decided.isAlive);
    EXPECT_NEAR(static_cast<float>(frames) / 60.0f, grace, 0.1f);
    // Back in play, out of the lava, for the next case.
    Put(*owner, {3.5f, 1.5f}, 0);
    owner->Me()->tank->Respawn();
    ASSERT_TRUE(PumpUntil([&] { return decided.isAlive; }));
    Pump(10);
    Put(*owner, {3.5f, 1.5f}, 0);
    MakeVulnerable();
  }
}

// The client shoots the host's tank from three units away along the arena's bottom row.
TEST_F(HostPaths, ABulletKillScoresOneInADeathmatchAndNothingWhenAnExtraLifeTakesIt) {
  StartDeathmatch();
  Peer& h = *host;
  Peer& c = *clients[0];
  for (const bool extraLife : {true, false}) {
    SCOPED_TRACE(extraLife ? "with an extra life" : "a kill");
    TankController& target = Tank(h, 0);
    if (extraLife) {
      target.AddPowerUp(PowerUp::HEALTH, 1);
      ASSERT_TRUE(PumpUntil([&] { return Tank(c, 0).HavePowerUp(PowerUp::HEALTH); }));
    }
    Put(h, {6.5f, 1.5f}, 0);
    Put(c, {3.5f, 1.5f}, -90);
    ASSERT_TRUE(PumpUntil([&] { return PosesAgree(); }));
    Pump(90);  // past the shooter's reload, as the host counts it
    const int before = Score(c.Id());
    c.Me()->tank->Shoot();
    ASSERT_TRUE(PumpUntil(
        [&] { return extraLife ? !target.HavePowerUp(PowerUp::HEALTH) : !target.isAlive; }, 300));
    Pump(20);
    if (extraLife) {
      EXPECT_TRUE(target.isAlive);
      EXPECT_FALSE(target.HavePowerUp(PowerUp::HEALTH)) << "the extra life took the hit";
      EXPECT_EQ(Score(c.Id()), before);
    } else {
      EXPECT_FALSE(target.isAlive);
      EXPECT_EQ(Score(c.Id()), before + 1);
      ASSERT_TRUE(PumpUntil([&] { return c.Me()->mp_score.Value() == before + 1; }));
    }
  }
}

TEST_F(HostPaths, AnExplosionKillGivesItsCreatorAHundredPoints) {
  StartDeathmatch();
  Peer& h = *host;
  Peer& c = *clients[0];
  Tank(h, c.Id()).AddPowerUp(PowerUp::BOMBS, 1);
  ASSERT_TRUE(PumpUntil([&] { return c.Me()->tank->HavePowerUp(PowerUp::BOMBS); }));
  Put(h, {6.5f, 1.5f}, 0);
  Put(c, {2.5f, 1.5f}, -90);
  ASSERT_TRUE(PumpUntil([&] { return PosesAgree(); }));
  Pump(20);
  const int before = Score(c.Id());
  c.Me()->tank->Shoot();
  ASSERT_TRUE(PumpUntil([&] { return !Tank(h, 0).isAlive; }, 300));
  Pump(10);
  EXPECT_TRUE(Tank(h, c.Id()).isAlive) << "the explosion spares its creator";
  EXPECT_EQ(Score(c.Id()), before + 100);
}

// The host flies its copy of a client's bullet itself and believes a turn only off a ricochet
// wall: an honest shot off a wall into the host's tank still kills and scores.
TEST_F(HostPaths, AClientsShotOffARicochetWallScores) {
  StartDeathmatch();
  Peer& h = *host;
  Peer& c = *clients[0];
  // Ricochet walls in cells (12, 1) and (12, 2) of the arena's open bottom rows, on both peers.
  for (Peer* p : {&h, &c})
    for (int y = 1; y <= 2; ++y)
      p->Scene().Instantiate(*p->Level().ricochetWallTemplate, {12.5f, y + 0.5f, 0}, 0);
  // Five degrees above the right: the face x = 12 sends it back, past its way out, onto the
  // host's tank.
  Put(c, {2.5f, 1.3f}, -85);
  Put(h, {6.9f, 2.56f}, 0);
  ASSERT_TRUE(PumpUntil([&] { return PosesAgree(); }));
  Pump(20);
  eng::LogCapture log;
  const int before = Score(c.Id());
  const std::uint64_t ricochets = Bullet::ricochetCount;
  c.Me()->tank->Shoot();
  ASSERT_TRUE(PumpUntil([&] { return !Tank(h, 0).isAlive; }, 300)) << Text(log);
  EXPECT_GT(Bullet::ricochetCount, ricochets);
  Pump(10);
  EXPECT_EQ(Score(c.Id()), before + 1);
  EXPECT_FALSE(log.Contains("refused")) << Text(log);
}

// Bombs of one shot fly close together; each names itself when it goes off, so each explodes
// once on the host, and none is taken for another still on its way.
TEST_F(HostPaths, EveryBombOfAFanExplodes) {
  StartDeathmatch();
  Peer& h = *host;
  Peer& c = *clients[0];
  Tank(h, c.Id()).AddPowerUp(PowerUp::BOMBS, 1);
  Tank(h, c.Id()).AddPowerUp(PowerUp::BULLET, 1);
  ASSERT_TRUE(PumpUntil([&] {
    return c.Me()->tank->HavePowerUp(PowerUp::BOMBS) && c.Me()->tank->HavePowerUp(PowerUp::BULLET);
  }));
  // Facing right in the arena's open bottom rows: the fan's last bomb meets the wall block
  // above at once, with the first one close by; that one meets the floor with the middle one
  // close by, which flies on to the far end.
  Put(h, {2.5f, 9.5f}, 0);
  Put(c, {1.5f, 2.6f}, -90);
  ASSERT_TRUE(PumpUntil([&] { return PosesAgree(); }));
  Pump(20);
  eng::LogCapture log;
  const int fan = c.Me()->tank->powerUpBulletCount;
  ASSERT_GE(fan, 2);
  int explosions = 0;
  std::vector<const Explode*> seen;
  c.Me()->tank->Shoot();
  for (int i = 0; i < 300 && explosions < fan; ++i) {
    Pump();
    for (const Explode* e : h.Scene().FindAll<Explode>())
      if (e->Object().ActiveSelf() && std::find(seen.begin(), seen.end(), e) == seen.end()) {
        seen.push_back(e);
        ++explosions;
      }
  }
  EXPECT_EQ(explosions, fan) << Text(log);
  EXPECT_FALSE(log.Contains("refused")) << Text(log);
}

// A barrel is set off once, and nobody's request is refused: only the owner of the bullet asks
// for the explosion (the other client's copy of the bullet only takes its barrel away), and a
// request for a barrel the host's copy of the bullet has set off already is no refusal.
TEST_F(HostPaths, ABarrelShotByAClientExplodesOnceWithNoRefusal) {
  StartHost();
  Join();
  Join();
  host->Game().StartGame();
  ASSERT_TRUE(PumpUntil([&] {
    return clients[0]->Game().mp_isGameStarted() && clients[1]->Game().mp_isGameStarted();
  }));
  Pump(10);
  Peer& h = *host;
  Peer& shooter = *clients[0];
  // The arena's barrel in cell (7, 5), straight ahead of the shooter; the others out of the way.
  Put(shooter, {4.5f, 5.5f}, -90);
  Put(h, {2.5f, 11.5f}, 0);
  Put(*clients[1], {16.5f, 11.5f}, 0);
  ASSERT_TRUE(PumpUntil([&] { return PosesAgree(); }));
  Pump(20);
  auto barrels = [](const Peer& p) { return p.Scene().FindAll<ExplodeBarrel>().size(); };
  const std::size_t before = barrels(h);
  ASSERT_EQ(barrels(shooter), before);
  ASSERT_EQ(barrels(*clients[1]), before);
  eng::LogCapture log;
  shooter.Me()->tank->Shoot();
  ASSERT_TRUE(PumpUntil([&] { return barrels(h) < before; }, 300));
  Pump(30);
  for (const Peer* p : {&h, &shooter, clients[1].get()})
    EXPECT_EQ(barrels(*p), before - 1) << (p == &h ? "host" : p == &shooter ? "shooter" : "other");
  std::size_t active = 0;
  for (Explode* e : h.Scene().FindAll<Explode>()) active += e->Object().ActiveSelf() ? 1 : 0;
  EXPECT_EQ(active, 1u);
  EXPECT_FALSE(log.Contains("refused")) << Text(log);
}

// The host moved its tank away just before the client's bullet reached it on the client's
// screen: the client's claim arrives, but the host sees the bullet far from the tank.
TEST_F(HostPaths, AHitThatTheHostSeesFarFromTheBulletIsRefused) {
  StartDeathmatch();
  Peer& h = *host;
  Peer& c = *clients[0];
  Put(h, {8.5f, 1.5f}, 0);
  Put(c, {2.5f, 1.5f}, -90);
  ASSERT_TRUE(PumpUntil([&] { return PosesAgree(); }));
  Pump(20);
  const int before = Score(c.Id());
  c.Me()->tank->Shoot();
  ASSERT_TRUE(PumpUntil([&] { return !c.Scene().FindAll<Bullet>().empty(); }));
  Put(h, {16.5f, 11.5f}, 0);  // the client does not hear of it before the bullet lands
  TankController& seen = Tank(c, 0);
  eng::LogCapture log;
  for (int i = 0; i < 120 && !c.Scene().FindAll<Bullet>().empty(); ++i) {
    clock += 1 / 60.0;
    c.Frame();
  }
  ASSERT_LT(eng::Distance(seen.Object().Position().xy(), eng::Vec2{8.5f, 1.5f}), 0.5f)
      << "the client still saw the host's tank where it was";
  ASSERT_TRUE(PumpUntil(
      [&] { return log.Contains("a hit on a tank far from the bullet was refused"); }, 300));
  Pump(10);
  EXPECT_TRUE(Tank(h, 0).isAlive);
  EXPECT_EQ(Score(c.Id()), before);
}

// A co-operative kill: the client shoots an enemy that the host's spawn point made.
class CooperativeHostPaths : public CooperativeMatchTest {};

TEST_F(CooperativeHostPaths, ABulletKillOfAnEnemyScoresAHundred) {
  Peer& h = StartHost();
  Peer& c = Join();
  h.Game().StartGame();
  ASSERT_TRUE(PumpUntil([&] { return c.CurrentMenu() == Menu::LOADING; }));
  const std::string rows =
      R"("WWWWWWWWWWWW","WEEEEEEEEEEW","WEEEEEEEEEEW","WEEEEEEEEEEW","WWWWWWWWWWWW")";
  const std::string level =
      R"({"size":{"x":12,"y":5},"offset":{"x":0,"y":0,"z":0},"tiles":[)" + rows +
      R"(],"entities":[)"
      R"({"tag":"Respawn","position":{"x":1.5,"y":3.5,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1},"data":"Player;False;0;1;True;False;True;True;0"},)"
      R"({"tag":"Respawn","position":{"x":1.5,"y":1.5,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1},"data":"Player;False;0;1;True;False;True;True;1"},)"
      R"({"tag":"Respawn","position":{"x":6.5,"y":1.5,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1},"data":"Enemy;True;0;1;False;False;False;False;0"}]})";
  ASSERT_TRUE(h.Level().LoadFromString(level));
  h.Game().OnLevelGenerationComplete();
  ASSERT_TRUE(PumpUntil([&] { return c.Game().mp_isGameStarted(); }));
  ASSERT_TRUE(PumpUntil([&] {
    return !h.Scene().FindAll<EnemyController>().empty() &&
           !c.Scene().FindAllWithTag("Enemy").empty();
  }));
  EnemyController& enemy = *h.Scene().FindAll<EnemyController>().front();
  // A target, not a fighter: its driver and its agent stop, and it stands still where put.
  enemy.SetEnabled(false);
  if (enemy.agent) enemy.agent->SetEnabled(false);
  TankController& target = *enemy.Get<TankController>();
  auto hold = [&] {
    target.Object().SetPosition({6.5f, 1.5f, 0});
    if (target.body) target.body->SetVelocity({0, 0});
  };
  hold();
  c.Me()->tank->EndInvulnerability();
  Pump(20);
  TankController& mine = *c.Me()->tank;
  mine.Object().SetPosition({3.5f, 1.5f, 0});
  mine.Object().SetRotation(-90);
  if (mine.body) mine.body->SetRotation(-90);
  // Shoot once the host sees the client's tank, and the client the target, where they were put.
  auto targetSeen = [&] {
    for (const eng::SceneObject* e : c.Scene().FindAllWithTag("Enemy"))
      if (eng::Distance(e->Position().xy(), eng::Vec2{6.5f, 1.5f}) < 0.05f) return true;
    return false;
  };
  ASSERT_TRUE(PumpUntil([&] {
    hold();
    return PosesAgree() && targetSeen();
  }));
  Pump(20);
  const int before = h.PlayerOf(c.Id())->mp_score.Value();
  mine.Shoot();
  ASSERT_TRUE(PumpUntil([&] { return !target.isAlive; }, 300));
  Pump(10);
  EXPECT_EQ(h.PlayerOf(c.Id())->mp_score.Value(), before + 100);
}

}  // namespace
}  // namespace game::match_test
