// Each attack of the hostile client for a minute of game time against a host with one honest
// client, in one process: the honest client plays its game to the end, the attacker scores
// nothing, the log stays under a thousand lines and the process grows by less than 64 MB.
// (A separate host process is measured by tools/attack/run_attacks.sh.)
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
  // The attacker's score as the host last held it: a disconnect may remove its player.
  int score = 0;
  for (int frame = 0; frame < kFrames && !honest().InMainMenu(); ++frame) {
    if (!attacker->disconnected) attack.step(*this, frame);
    Run(1);
    if (hostSideAlive) score = hostSide->mp_score.Value();
  }
  // The honest player's game ran to its end, and it plays on.
  EXPECT_TRUE(PumpUntil([&] { return honest().CurrentMenu() == Menu::END; }, 600)) << attack.name;
  EXPECT_TRUE(honest().Net().IsConnected()) << attack.name;
  EXPECT_EQ(score, 0) << attack.name;
  RecordProperty("logLines", static_cast<int>(log.LineCount()));
  RecordProperty("grownKb", static_cast<int>(ResidentKb() - before));
  RecordProperty("attackerScore", score);
  EXPECT_LT(log.LineCount(), 1000u) << attack.name;
  EXPECT_LT(ResidentKb() - before, 64 * 1024) << attack.name;
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, AttackSoak,
    ::testing::Values(
        Attack{"bullet flood",
               [](MatchAttack& a, int frame) {
                 a.attacker->Send(a.SpawnBullet(static_cast<std::uint32_t>(frame + 1)));
                 a.attacker->Send(a.SpawnBullet());
               }},
        Attack{"own score and invulnerability",
               [](MatchAttack& a, int) {
                 const Slot score = VarSlot(*a.hostSide->NetObject(), a.hostSide->mp_score);
                 const Slot shield = VarSlot(*a.tankNet, a.tank->mp_isInvulnerable);
                 a.attacker->Send(
                     eng::wire::Vars{a.hostSide->NetObject()->NetworkId(),
                                     {{score.part, score.index, eng::NetValue(1000000)}}});
                 a.attacker->Send(eng::wire::Vars{
                     a.tankNet->NetworkId(), {{shield.part, shield.index, eng::NetValue(true)}}});
                 a.attacker->Send(a.Call(*a.tankNet, "GiveInvulnerabilityOnServer", {}));
               }},
        Attack{
            "explosions at the honest tank",
            [](MatchAttack& a, int) {
              const eng::Vec2 at = a.HonestOnHost().Object().Position().xy();
              const auto payload = match::BuildMakeExplodePayload({at.x, at.y, match::kNoObject});
              eng::wire::Named m{GameManager::MakeExplodeMessageName, payload};
              a.attacker->Send(m);
              a.attacker->Send(m);
            }},
        Attack{
            "hits claimed with steered bullets",
            [](MatchAttack& a, int frame) {
              // Each shot leaves square to the line to the honest tank, so that flown straight
              // it misses: only the steering could bring it there.
              if (frame % 30 == 0) {
                const eng::Vec2 to =
                    a.HonestOnHost().Object().Position().xy() - a.tank->Object().Position().xy();
                a.attacker->Send(a.SpawnBullet(static_cast<std::uint32_t>(frame + 1),
                                               eng::Vec3{-to.y, to.x, 0}));
              }
              eng::NetworkedObject* bullet = a.attacker->lastReply
                                                 ? a.Host().Net().FindObject(a.attacker->lastReply)
                                                 : nullptr;
              if (!bullet) return;
              // From where the host has it, one frame at a bullet's speed towards the target.
              const eng::Vec2 at = a.HonestOnHost().Object().Position().xy();
              const eng::Vec2 from = bullet->Object().Position().xy();
              const eng::Vec2 heading = (at - from).Normalized();
              const float speed = bullet->Object().Get<Bullet>()->speed;
              a.attacker->Send(
                  eng::wire::Sync{static_cast<std::uint32_t>(a.Host().Net().NetworkTime() * 1000),
                                  {{bullet->NetworkId(), 0, from + heading * (speed / 60), 0,
                                    heading * speed}}},
                  false);
              a.attacker->Send(a.Call(*bullet, "HitOnServer",
                                      {eng::NetValue(a.HonestOnHost().NetObject()->NetworkId())}));
            }},
        Attack{"refused messages",
               [](MatchAttack& a, int) {
                 eng::NetworkedObject* other = a.HonestOnHost().NetObject();
                 for (int i = 0; i < 20; ++i) {
                   a.attacker->Send(a.Call(*other, "RespawnOnServer", {}));
                   a.attacker->SendBytes({0xff, 1, 2, 3});
                 }
               }}),
    [](const ::testing::TestParamInfo<Attack>& paramInfo) {
      std::string name;
      for (const char* c = paramInfo.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

}  // namespace
}  // namespace game::match_test
