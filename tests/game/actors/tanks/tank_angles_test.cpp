// The tank's static angle utilities.
#include <gtest/gtest.h>

#include "game/actors/tank_controller.h"

namespace game {
namespace tank_angles_test {

// Whole turns are added or taken off: 725.5 - 720 = 5.5 and -400.5 + 720 = 319.5. Both ends can
// come out, since -360 gives 360 while 360 gives 0.
TEST(TankAngles, RightAngleBringsAnglesIntoOneTurnByWholeTurns) {
  struct Case {
    float in, out;
  } cases[] = {{725.5f, 5.5f}, {-30, 330}, {-400.5f, 319.5f}, {-360, 360},
               {0, 0},         {360, 0},   {359.5f, 359.5f},  {10, 10}};
  for (auto c : cases) EXPECT_NEAR(TankController::RightAngle(c.in), c.out, 1e-3f) << c.in;
}

// From 350 to 10 the plain difference is -340, and a turn added makes it 20. An exact half turn
// changes sign: +180 gives -180, and -180 gives 180.
TEST(TankAngles, ShortAngleWayTakesTheShorterTurnAndWrapsAtAHalfTurn) {
  struct Case {
    float a, b, out;
  } cases[] = {{0, 180, -180}, {10, 20, 10},  {20, 10, -10},  {350, 10, 20},
               {10, 350, -20}, {180, 0, 180}, {90, 270, -180}};
  for (auto c : cases)
    EXPECT_NEAR(TankController::ShortAngleWay(c.a, c.b), c.out, 1e-3f) << c.a << "->" << c.b;
}

// A step is speed times time, 100 * 0.1 = 10 degrees.
TEST(TankAngles, MoveAngleToStepsTheShorterWayWithoutWrappingOrClamping) {
  EXPECT_NEAR(TankController::MoveAngleTo(350, 10, 100, 0.1f), 360, 1e-3f);
  EXPECT_NEAR(TankController::MoveAngleTo(10, 350, 100, 0.1f), 0, 1e-3f);
  EXPECT_NEAR(TankController::MoveAngleTo(0, 1, 100, 0.1f), 10, 1e-3f) << "passes the target";
}

}  // namespace tank_angles_test
}  // namespace game
