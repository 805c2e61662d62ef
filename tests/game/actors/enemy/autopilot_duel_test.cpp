// The autopilot under fire, now that enemies shoot back: a bullet coming at the player's tank
// is dodged or shot down, while a tank that nobody drives is hit by the same bullet.
#include <gtest/gtest.h>

#include "enemy_fixture.h"
#include "game/actors/autopilot.h"

namespace game::enemy_test {
namespace duel {

struct DodgeCase {
  const char* name;
  float facing;    // the player's heading, degrees
  bool autopilot;  // someone drives it
  bool survives;
};

class UnderFire : public ::testing::TestWithParam<DodgeCase> {};

// The shooter is walled into the bottom left corner, out of the autopilot's sight, so that the
// only thing to react to is the bullet; it is launched four cells from the player straight at
// its centre.
TEST_P(UnderFire, ABulletAtTheTankIsDodgedOrShotDown) {
  const DodgeCase& c = GetParam();
  const eng::Vec2 at{10.5f, 4.5f};
  ActorScene s(Level({"WWWWWWWWWWWWWWWW", "WEWEEEEEEEEEEEEW", "WWWEEEEEEEEEEEEW",
                      "WEEEEEEEEEEEEEEW", "WEEEEEEEEEEEEEEW", "WEEEEEEEEEEEEEEW",
                      "WEEEEEEEEEEEEEEW", "WEEEEEEEEEEEEEEW", "WWWWWWWWWWWWWWWW"},
                     {Entity("Player", at.x, at.y, c.facing), Entity("Enemy", 1.5f, 1.5f)}));
  TankController& player = *s.Player();
  if (c.autopilot) player.Object().Add<Autopilot>();
  s.Frame(2);
  ASSERT_NE(s.Fire(*s.Enemy(), {at.x - 4, at.y}, {8, 0}), nullptr);
  s.Seconds(1.5f);
  EXPECT_EQ(player.isAlive, c.survives);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnderFire,
    ::testing::Values(DodgeCase{"SideOn", 0, true, true},
                      DodgeCase{"SideOnBackwards", 180, true, true},
                      DodgeCase{"HeadOn", kFaceLeft, true, true},
                      // The same bullet kills a tank that nobody drives: it was aimed true.
                      DodgeCase{"NobodyDriving", 0, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace duel
}  // namespace game::enemy_test
