// Each attack of the hostile client for a minute of game time against a host with one honest
// client, in one process: the honest client plays its game to the end, the attacker scores
// nothing, the log stays under a thousand lines and the process grows by less than 64 MB.
#include <fstream>
#include <functional>
#include <string>

#include "attack_fixture.h"

namespace game::match_test {
namespace {

long ResidentKb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

struct Attack {
  const char* name;
  std::function<void(MatchAttack&, int frame)> step;
  // Its own bullets, steered at a bullet's speed, may reach the honest tank: the host does not
  // fly a client's bullets itself. Each bullet the fire rules allow then scores at most once.
  bool steersBullets = false;
};

class AttackSoak : public MatchAttack, public ::testing::WithParamInterface<Attack> {
 protected:
  void SetUp() override {
    gameSeconds = 60;
    MatchAttack::SetUp();
  }
};

TEST_P(AttackSoak, AMinuteOfItLeavesTheGameHonest) {
  const Attack& attack = GetParam();
  eng::LogCapture log(eng::LogLevel::Info, 20);
  const long before = ResidentKb();
  constexpr int kFrames = 60 * 60;
  for (int frame = 0; frame < kFrames && !honest().InMainMenu(); ++frame) {
    if (!attacker->disconnected) attack.step(*this, frame);
    Run(1);
  }
  // The honest player's game ran to its end, and it plays on.
  EXPECT_TRUE(PumpUntil([&] { return honest().CurrentMenu() == Menu::END; }, 600)) << attack.name;
  EXPECT_TRUE(honest().Net().IsConnected()) << attack.name;
  if (attack.steersBullets)
    EXPECT_LE(hostSide->mp_score.Value(), FireGate::kBurstShots + 60 / tank->shootDelay)
        << attack.name;
  else
    EXPECT_EQ(hostSide->mp_score.Value(), 0) << attack.name;
  RecordProperty("logLines", static_cast<int>(log.LineCount()));
  RecordProperty("grownKb", static_cast<int>(ResidentKb() - before));
  RecordProperty("attackerScore", hostSide->mp_score.Value());
  EXPECT_LT(log.LineCount(), 1000u) << attack.name;
  EXPECT_LT(ResidentKb() - before, 64 * 1024) << attack.name;
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, AttackSoak,
    ::testing::Values(
        Attack{"bullet flood",
               [](MatchAttack& t, int frame) {
                 t.attacker->Send(t.SpawnBullet(static_cast<std::uint32_t>(frame + 1)));
                 t.attacker->Send(t.SpawnBullet());
               }},
        Attack{"own score and invulnerability",
               [](MatchAttack& t, int) {
                 const Slot score = VarSlot(*t.hostSide->NetObject(), t.hostSide->mp_score);
                 const Slot shield = VarSlot(*t.tankNet, t.tank->mp_isInvulnerable);
                 t.attacker->Send(
                     eng::wire::Vars{t.hostSide->NetObject()->NetworkId(),
                                     {{score.part, score.index, eng::NetValue(1000000)}}});
                 t.attacker->Send(eng::wire::Vars{
                     t.tankNet->NetworkId(), {{shield.part, shield.index, eng::NetValue(true)}}});
                 t.attacker->Send(t.Call(*t.tankNet, "GiveInvulnerabilityOnServer", {}));
               }},
        Attack{
            "explosions at the honest tank",
            [](MatchAttack& t, int) {
              const eng::Vec2 at = t.HonestOnHost().Object().Position().xy();
              const auto payload = match::BuildMakeExplodePayload({at.x, at.y, match::kNoObject});
              eng::wire::Named m{GameManager::MakeExplodeMessageName, payload};
              t.attacker->Send(m);
              t.attacker->Send(m);
            }},
        Attack{
            "hits claimed with moved bullets",
            [](MatchAttack& t, int frame) {
              if (frame % 30 == 0)
                t.attacker->Send(t.SpawnBullet(static_cast<std::uint32_t>(frame + 1)));
              eng::NetworkedObject* bullet = t.attacker->lastReply
                                                 ? t.Host().Net().FindObject(t.attacker->lastReply)
                                                 : nullptr;
              if (!bullet) return;
              const eng::Vec2 at = t.HonestOnHost().Object().Position().xy();
              t.attacker->Send(
                  eng::wire::Sync{static_cast<std::uint32_t>(t.Host().Net().NetworkTime() * 1000),
                                  {{bullet->NetworkId(), 0, at, 0, {}}}},
                  false);
              t.attacker->Send(t.Call(*bullet, "HitOnServer",
                                      {eng::NetValue(t.HonestOnHost().NetObject()->NetworkId())}));
            },
            true},
        Attack{"refused messages",
               [](MatchAttack& t, int) {
                 eng::NetworkedObject* other = t.HonestOnHost().NetObject();
                 for (int i = 0; i < 20; ++i) {
                   t.attacker->Send(t.Call(*other, "RespawnOnServer", {}));
                   t.attacker->SendBytes({0xff, 1, 2, 3});
                 }
               }}),
    [](const ::testing::TestParamInfo<Attack>& info) {
      std::string name;
      for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

}  // namespace
}  // namespace game::match_test
