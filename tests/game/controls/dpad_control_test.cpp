#include "game/controls/dpad_control.h"

#include "tests/game/controls/controls_fixture.h"

namespace game::testing {
namespace {

class DpadTest : public ControlsFixture {
 protected:
  void SetUp() override { Build(/*controlType=*/1, /*rightHand=*/false); }
  DPadControl& Pad() { return *controls.dpad; }
};

TEST_F(DpadTest, EachZoneWritesItsAxes) {
  struct Case {
    eng::ui::Image* DPadControl::*zone;
    float horizontal, vertical;
  };
  const Case cases[] = {
      {&DPadControl::leftUp, -1, 1}, {&DPadControl::up, 0, 1},
      {&DPadControl::rightUp, 1, 1}, {&DPadControl::left, -1, 0},
      {&DPadControl::right, 1, 0},   {&DPadControl::leftDown, -1, -1},
      {&DPadControl::down, 0, -1},   {&DPadControl::rightDown, 1, -1},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const Vec2 at = CentreOf(Pad().*cases[i].zone);
    Frame({Began(0, at)});
    EXPECT_EQ(ui->horizontalAxis, cases[i].horizontal);
    EXPECT_EQ(ui->verticalAxis, cases[i].vertical);
    Frame({Resting(0, at)});
    EXPECT_EQ(ui->horizontalAxis, cases[i].horizontal);
    Frame({Ended(0, at)});
    EXPECT_EQ(ui->horizontalAxis, 0);
    EXPECT_EQ(ui->verticalAxis, 0);
  }
}

TEST_F(DpadTest, SlidingAcrossZonesFollowsTheFingerAndOffThePadStops) {
  Frame({Began(0, CentreOf(Pad().left))});
  Frame({Moved(0, CentreOf(Pad().leftUp))});
  EXPECT_EQ(ui->horizontalAxis, -1);
  EXPECT_EQ(ui->verticalAxis, 1);
  // The pad's empty middle is no zone.
  Frame({Moved(0, CentreOf(Pad().dpad))});
  EXPECT_EQ(ui->horizontalAxis, 0);
  EXPECT_EQ(ui->verticalAxis, 0);
  Frame({Moved(0, CentreOf(Pad().rightDown))});
  EXPECT_EQ(ui->horizontalAxis, 1);
  EXPECT_EQ(ui->verticalAxis, -1);
}

TEST_F(DpadTest, TappingFireWhileHoldingUpStopsTheDriveUntilThePadFingerMoves) {
  const Vec2 up = CentreOf(Pad().up);
  const Vec2 fire = CentreOf(Pad().fireButton);
  Frame({Began(0, up)});
  EXPECT_EQ(ui->verticalAxis, 1);
  Frame({Resting(0, up), Began(1, fire)});
  EXPECT_TRUE(ui->fireButton);
  EXPECT_EQ(ui->verticalAxis, 0);
  EXPECT_EQ(ui->horizontalAxis, 0);
  Frame({Resting(0, up), Resting(1, fire)});
  EXPECT_EQ(ui->verticalAxis, 0);
  Frame({Resting(0, up), Ended(1, fire)});
  EXPECT_FALSE(ui->fireButton);
  EXPECT_EQ(ui->verticalAxis, 0);
  Frame({Moved(0, up + Vec2{3, 0})});
  EXPECT_EQ(ui->verticalAxis, 1);
}

TEST_F(DpadTest, TheLastTouchOfAFrameDecides) {
  Frame({Began(0, CentreOf(Pad().left)), Began(1, CentreOf(Pad().down))});
  EXPECT_EQ(ui->horizontalAxis, 0);
  EXPECT_EQ(ui->verticalAxis, -1);
  Frame({Moved(1, CentreOf(Pad().down)), Moved(0, CentreOf(Pad().left))});
  EXPECT_EQ(ui->horizontalAxis, -1);
  EXPECT_EQ(ui->verticalAxis, 0);
}

TEST_F(DpadTest, FireSlidOffStaysSetAndAMoveOverItClearsIt) {
  const Vec2 fire = CentreOf(Pad().fireButton);
  Frame({Began(0, fire)});
  Frame({Moved(0, kEmptySpot)});
  Frame({Ended(0, kEmptySpot)});
  EXPECT_TRUE(ui->fireButton);
  Frame({Began(1, kEmptySpot)});
  Frame({Moved(1, fire)});
  EXPECT_FALSE(ui->fireButton);
}

TEST_F(DpadTest, ACanceledPadFingerStopsTheTank) {
  Frame({Began(0, CentreOf(Pad().rightUp))});
  Frame({Canceled(0, CentreOf(Pad().rightUp))});
  EXPECT_EQ(ui->horizontalAxis, 0);
  EXPECT_EQ(ui->verticalAxis, 0);
}

TEST_F(ControlsFixture, RightHandedPadMovesAcrossAndKeepsItsZonesInOrder) {
  Build(1, /*rightHand=*/true);
  DPadControl& pad = *controls.dpad;
  EXPECT_GT(CentreOf(pad.dpad).x, 960);
  EXPECT_LT(CentreOf(pad.fireButton).x, 960);
  EXPECT_LT(CentreOf(pad.left).x, CentreOf(pad.right).x);
  EXPECT_LT(CentreOf(pad.leftUp).x, CentreOf(pad.rightUp).x);
  Frame({Began(0, CentreOf(pad.left))});
  EXPECT_EQ(ui->horizontalAxis, -1);
  Frame({Moved(0, CentreOf(pad.rightDown))});
  EXPECT_EQ(ui->horizontalAxis, 1);
  EXPECT_EQ(ui->verticalAxis, -1);
}

}  // namespace
}  // namespace game::testing
