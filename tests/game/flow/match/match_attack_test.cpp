// A hostile client on the same network, replayed briefly against a host with an honest client:
// a raw ENet peer that joins as a player and then speaks the protocol as it likes (a bullet
// flood, writes of its own score and invulnerability, explosion requests at other tanks, hits
// claimed with a bullet it moved onto a target, refused messages by the thousand). The host
// keeps the game honest: the honest player keeps playing, the attacker scores nothing, and the
// log stays short.
#include "attack_fixture.h"

namespace game::match_test {
namespace {

TEST_F(MatchAttack, ABulletFloodFiresNoFasterThanTheTankMay) {
  eng::LogCapture log;
  std::size_t spawned = 0;
  eng::NetworkedObject* honestNet = HonestOnHost().NetObject();
  // A hundred requests a second for two seconds of game time.
  for (int frame = 0; frame < 120; ++frame) {
    for (int k = 0; k < 2; ++k)
      attacker->Send(SpawnBullet(static_cast<std::uint32_t>(frame * 2 + k + 1)));
    Run(1);
  }
  for (eng::NetworkedObject* o : host->Net().SpawnedObjects())
    if (o->OwnerClientId() == attacker->id && o->Object().Get<Bullet>()) ++spawned;
  // Two at once, then one per shot delay.
  EXPECT_LE(spawned, static_cast<std::size_t>(FireGate::kBurstShots + 2 / tank->shootDelay + 1));
  EXPECT_GE(spawned, 1u);
  EXPECT_LE(tank->BulletsAlive(), FireGate::kMaxBulletsAlive);
  EXPECT_NE(honestNet, nullptr);
  HonestStillPlays();
  EXPECT_LT(log.Lines().size(), 50u);
}

TEST_F(MatchAttack, ItsOwnScoreAndInvulnerabilityAreNotItsToWrite) {
  eng::LogCapture log;
  const Slot score = VarSlot(*hostSide->NetObject(), hostSide->mp_score);
  const Slot shield = VarSlot(*tankNet, tank->mp_isInvulnerable);
  // The game start allows one grant; a shot attempt ends it; no request brings it back.
  attacker->Send(Call(*tankNet, "GiveInvulnerabilityOnServer", {}));
  attacker->Send(SpawnBullet());
  for (int i = 0; i < 20; ++i) {
    attacker->Send(eng::wire::Vars{hostSide->NetObject()->NetworkId(),
                                   {{score.part, score.index, eng::NetValue(1000000)}}});
    attacker->Send(
        eng::wire::Vars{tankNet->NetworkId(), {{shield.part, shield.index, eng::NetValue(true)}}});
    attacker->Send(Call(*tankNet, "GiveInvulnerabilityOnServer", {}));
    Run(2);
  }
  Run(10);
  EXPECT_EQ(hostSide->mp_score.Value(), 0);
  EXPECT_FALSE(tank->mp_isInvulnerable.Value());
  EXPECT_EQ(honest().PlayerOf(attacker->id)->mp_score.Value(), 0);
  EXPECT_TRUE(log.Contains("refused a variable write by client"));
  HonestStillPlays();
}

TEST_F(MatchAttack, ExplosionsWhereItHasNoBombKillNobody) {
  eng::LogCapture log;
  for (int i = 0; i < 100; ++i) {
    const eng::Vec2 at = HonestOnHost().Object().Position().xy();
    eng::wire::Named m{GameManager::MakeExplodeMessageName, {}};
    const auto payload = match::BuildMakeExplodePayload({at.x, at.y, match::kNoObject});
    m.payload = payload;
    attacker->Send(m);
    Run(1);
  }
  Run(10);
  EXPECT_TRUE(HonestOnHost().isAlive);
  for (Explode* e : host->Scene().FindAll<Explode>()) EXPECT_FALSE(e->Object().ActiveSelf());
  EXPECT_EQ(hostSide->mp_score.Value(), 0);
  EXPECT_TRUE(log.Contains("no bomb or barrel of that client is there"));
  EXPECT_LT(log.Lines().size(), 20u);
  HonestStillPlays();
}

TEST_F(MatchAttack, AHitClaimedWithABulletMovedOntoTheTargetIsNotBelieved) {
  // Its tank stands far from the honest one (it may put its tank where it likes).
  const eng::Vec2 target = HonestOnHost().Object().Position().xy();
  const eng::Vec2 far = target + eng::Vec2{30, 0};
  auto sync = [&](std::uint64_t id, eng::Vec2 at) {
    attacker->Send(eng::wire::Sync{static_cast<std::uint32_t>(host->Net().NetworkTime() * 1000),
                                   {{id, 0, at, 0, {}}}},
                   false);
  };
  for (int i = 0; i < 30; ++i) {
    sync(tankNet->NetworkId(), far);
    Run(1);
  }
  ASSERT_LT(eng::Distance(tank->Object().Position().xy(), far), 1.0f);
  attacker->Send(SpawnBullet(77));
  ASSERT_TRUE(PumpUntil([&] {
    attacker->Service();
    return attacker->lastReply != 0;
  }));
  eng::NetworkedObject* bullet = host->Net().FindObject(attacker->lastReply);
  ASSERT_NE(bullet, nullptr);
  // The bullet "arrives" on the target at once, and the hit is claimed.
  for (int i = 0; i < 3; ++i) {
    sync(bullet->NetworkId(), target);
    Run(1);
  }
  attacker->Send(
      Call(*bullet, "HitOnServer", {eng::NetValue(HonestOnHost().NetObject()->NetworkId())}));
  Run(10);
  EXPECT_TRUE(HonestOnHost().isAlive);
  EXPECT_EQ(hostSide->mp_score.Value(), 0);
  EXPECT_GT(eng::Distance(bullet->Object().Position().xy(), target), Bullet::kHitPlausibleDistance);
  HonestStillPlays();
}

// The steering attack: a bullet fired away from the target, then reported at a bullet's speed
// curving onto it, and the hit claimed there. The host flies its copy itself along the line of
// the shot (a turn counts only off a ricochet wall), so the claim finds the tank far from it.
TEST_F(MatchAttack, ABulletSteeredOntoTheTargetFliesStraightOnTheHost) {
  const eng::Vec2 target = HonestOnHost().Object().Position().xy();
  const eng::Vec2 start = target + eng::Vec2{-8, 0};
  auto sync = [&](std::uint64_t id, eng::Vec2 at, eng::Vec2 velocity) {
    attacker->Send(eng::wire::Sync{static_cast<std::uint32_t>(host->Net().NetworkTime() * 1000),
                                   {{id, 0, at, 0, velocity}}},
                   false);
  };
  for (int i = 0; i < 30; ++i) {
    sync(tankNet->NetworkId(), start, {});
    Run(1);
  }
  ASSERT_LT(eng::Distance(tank->Object().Position().xy(), start), 1.0f);
  // Fired straight up, away from the target on its right.
  attacker->lastReply = 0;
  attacker->Send(Call(*tankNet, "SpawnBulletForServer",
                      {eng::NetValue(eng::Vec3{0, 1, 0}), eng::NetValue(attacker->id)}, 78));
  ASSERT_TRUE(PumpUntil([&] {
    attacker->Service();
    return attacker->lastReply != 0;
  }));
  eng::NetworkedObject* bullet = host->Net().FindObject(attacker->lastReply);
  ASSERT_NE(bullet, nullptr);
  const eng::Vec2 muzzle = bullet->Object().Position().xy();
  const float speed = bullet->Object().Get<Bullet>()->speed;
  // Up a little, then a steady curve onto the target at the bullet's own speed.
  eng::Vec2 at = muzzle;
  eng::Vec2 heading{0, 1};
  for (int frame = 0; frame < 240 && eng::Distance(at, target) > 0.2f; ++frame) {
    if (frame > 6) heading = (target - at).Normalized();
    at = at + heading * (speed / 60);
    sync(bullet->NetworkId(), at, heading * speed);
    Run(1);
  }
  ASSERT_LT(eng::Distance(at, target), 0.5f) << "the attacker's bullet reached the target";
  attacker->Send(
      Call(*bullet, "HitOnServer", {eng::NetValue(HonestOnHost().NetObject()->NetworkId())}));
  Run(10);
  EXPECT_TRUE(HonestOnHost().isAlive);
  EXPECT_EQ(hostSide->mp_score.Value(), 0);
  // The host's copy stayed on the line of the shot.
  const eng::Vec2 copy = bullet->Object().Position().xy();
  EXPECT_NEAR(copy.x, muzzle.x, 0.05f);
  EXPECT_GT(copy.y, muzzle.y);
  HonestStillPlays();
}

// Each hit effect is shown on every peer: only one per bullet of its own that ends there.
TEST_F(MatchAttack, HitEffectsWithoutABulletAreNotShown) {
  eng::LogCapture log;
  int shown = 0;
  honest().PlayerOf(attacker->id)->tank->OnPowerUpEnd.Subscribe([&](TankController::PowerUp) {
    ++shown;
  });
  for (int i = 0; i < 100; ++i) {
    attacker->Send(Call(*tankNet, "DestroyBulletOnServer",
                        {eng::NetValue(eng::Vec3{1, 1, 0}), eng::NetValue(eng::Vec2{0, 1}),
                         eng::NetValue(eng::Color::White())}));
    // Ending a power-up it does not hold is no news for anyone either.
    attacker->Send(Call(*tankNet, "SetPowerUpOffOnServer", {eng::NetValue(1)}));
    Run(1);
  }
  Run(10);
  EXPECT_TRUE(log.Contains("refused a hit effect with no bullet of client"));
  EXPECT_EQ(shown, 0);
  EXPECT_LT(log.Lines().size(), 20u);
  HonestStillPlays();
}

TEST_F(MatchAttack, ThousandsOfRefusedMessagesEndInOneDisconnectAndAShortLog) {
  eng::LogCapture log;
  eng::NetworkedObject* honestTank = HonestOnHost().NetObject();
  for (int i = 0; i < 2000 && !attacker->disconnected; ++i) {
    // Another's tank's call, a write on another's object, and bytes that are no message.
    attacker->Send(Call(*honestTank, "RespawnOnServer", {}));
    attacker->Send(eng::wire::Vars{honestTank->NetworkId(), {{0, 0, eng::NetValue(true)}}});
    if (i % 20 == 0) Run(1);
  }
  ASSERT_TRUE(PumpUntil([&] {
    attacker->Service();
    return !host->Net().IsClientConnected(attacker->id);
  }));
  EXPECT_TRUE(
      log.Contains("disconnected client " + std::to_string(attacker->id) + " after more than"));
  EXPECT_LT(log.Lines().size(), 40u);
  HonestStillPlays();
}

}  // namespace
}  // namespace game::match_test
