#include "game/controls/buttons_control.h"

#include "tests/game/controls/controls_fixture.h"

namespace game::testing {
namespace {

class ButtonsTest : public ControlsFixture {
 protected:
  void SetUp() override { Build(/*controlType=*/2, /*rightHand=*/false); }
  ButtonsControl& Buttons() { return *controls.buttons; }
};

TEST_F(ButtonsTest, ALaterTurnFingerTakesTheTurnOver) {
  const Vec2 right = CentreOf(Buttons().moveRight);
  const Vec2 left = CentreOf(Buttons().moveLeft);
  Frame({Began(0, right)});
  EXPECT_EQ(ui->horizontalAxis, 1);
  EXPECT_EQ(Buttons().horizontalTouchId, 0);
  Frame({Resting(0, right), Began(1, left)});
  EXPECT_EQ(ui->horizontalAxis, -1);
  EXPECT_EQ(Buttons().horizontalTouchId, 1);
  Frame({Ended(0, right), Resting(1, left)});
  EXPECT_EQ(ui->horizontalAxis, -1);
  EXPECT_EQ(Buttons().horizontalTouchId, 1);
  Frame({Ended(1, left)});
  EXPECT_EQ(ui->horizontalAxis, 0);
  EXPECT_EQ(Buttons().horizontalTouchId, -1);
}

TEST_F(ButtonsTest, TurnAndDriveAreSeparateHoldsReleasedOnlyByTheirOwnFinger) {
  const Vec2 up = CentreOf(Buttons().moveUp);
  const Vec2 down = CentreOf(Buttons().moveDown);
  const Vec2 left = CentreOf(Buttons().moveLeft);
  Frame({Began(4, up), Began(7, left)});
  EXPECT_EQ(ui->verticalAxis, 1);
  EXPECT_EQ(ui->horizontalAxis, -1);
  // Sliding onto another button or off every button changes nothing.
  Frame({Moved(4, down), Moved(7, kEmptySpot)});
  EXPECT_EQ(ui->verticalAxis, 1);
  EXPECT_EQ(ui->horizontalAxis, -1);
  // The drive finger lifts over the turn button: only the drive ends.
  Frame({Ended(4, left), Resting(7, kEmptySpot)});
  EXPECT_EQ(ui->verticalAxis, 0);
  EXPECT_EQ(Buttons().verticalTouchId, -1);
  EXPECT_EQ(ui->horizontalAxis, -1);
  Frame({Began(4, down), Canceled(7, kEmptySpot)});
  EXPECT_EQ(ui->verticalAxis, -1);
  EXPECT_EQ(ui->horizontalAxis, 0);
  EXPECT_EQ(Buttons().horizontalTouchId, -1);
}

TEST_F(ButtonsTest, FireHeldAcrossATurnAndClearedByAReleaseOnIt) {
  const Vec2 fire = CentreOf(Buttons().fireButton);
  Frame({Began(0, fire), Began(1, CentreOf(Buttons().moveRight))});
  EXPECT_TRUE(ui->fireButton);
  EXPECT_EQ(ui->horizontalAxis, 1);
  Frame({Ended(0, kEmptySpot), Resting(1, CentreOf(Buttons().moveRight))});
  EXPECT_TRUE(ui->fireButton);
  Frame({Began(0, fire), Resting(1, CentreOf(Buttons().moveRight))});
  Frame({Ended(0, fire), Resting(1, CentreOf(Buttons().moveRight))});
  EXPECT_FALSE(ui->fireButton);
  EXPECT_EQ(ui->horizontalAxis, 1);
}

TEST_F(ButtonsTest, HoldsEndWhenTheControlsHide) {
  Frame({Began(0, CentreOf(Buttons().moveUp)), Began(1, CentreOf(Buttons().moveLeft))});
  Buttons().Panel()->SetActive(false);
  Frame({Ended(0, kEmptySpot), Ended(1, kEmptySpot)});
  EXPECT_EQ(ui->verticalAxis, 0);
  EXPECT_EQ(ui->horizontalAxis, 0);
  Buttons().Panel()->SetActive(true);
  Frame({Began(1, CentreOf(Buttons().moveRight))});
  Frame({Ended(0, kEmptySpot), Resting(1, CentreOf(Buttons().moveRight))});
  EXPECT_EQ(ui->horizontalAxis, 1);
  EXPECT_EQ(Buttons().horizontalTouchId, 1);
}

TEST_F(ButtonsTest, LeftHandedLayoutHidesTheRightHandTurnPair) {
  EXPECT_TRUE(Buttons().moveLeft->ActiveSelf());
  EXPECT_FALSE(Buttons().moveLeftForRightHand->ActiveSelf());
  EXPECT_FALSE(Buttons().moveRightForRightHand->ActiveSelf());
  Frame({Began(0, CentreOf(Buttons().moveRightForRightHand))});
  EXPECT_EQ(ui->horizontalAxis, 0);
  EXPECT_EQ(Buttons().horizontalTouchId, -1);
}

TEST_F(ControlsFixture, RightHandedButtonsUseTheirOwnTurnPair) {
  Build(2, /*rightHand=*/true);
  ButtonsControl& b = *controls.buttons;
  // The left-hand pair is hidden and does not react.
  ASSERT_NE(b.moveLeft, nullptr);
  eng::ui::Element* oldRight = canvas->Find("MoveRight");
  ASSERT_NE(oldRight, nullptr);
  EXPECT_FALSE(oldRight->ActiveSelf());
  Frame({Began(0, CentreOf(oldRight))});
  EXPECT_EQ(ui->horizontalAxis, 0);
  Frame({Ended(0, CentreOf(oldRight))});
  // The right-hand pair replaces it, in order, and the drive and fire buttons moved across.
  EXPECT_EQ(b.moveLeft, b.moveLeftForRightHand);
  EXPECT_EQ(b.moveRight, b.moveRightForRightHand);
  EXPECT_GT(CentreOf(b.moveUp).x, 960);
  EXPECT_GT(CentreOf(b.moveDown).x, 960);
  EXPECT_LT(CentreOf(b.fireButton).x, 960);
  EXPECT_LT(CentreOf(b.moveLeft).x, CentreOf(b.moveUp).x);
  EXPECT_GT(CentreOf(b.moveRight).x, CentreOf(b.moveUp).x);
  Frame({Began(1, CentreOf(b.moveRight)), Began(2, CentreOf(b.moveUp))});
  EXPECT_EQ(ui->horizontalAxis, 1);
  EXPECT_EQ(ui->verticalAxis, 1);
  Frame({Resting(1, CentreOf(b.moveRight)), Ended(2, kEmptySpot)});
  Frame({Ended(1, kEmptySpot), Began(3, CentreOf(b.moveLeft))});
  EXPECT_EQ(ui->horizontalAxis, -1);
  EXPECT_EQ(ui->verticalAxis, 0);
}

}  // namespace
}  // namespace game::testing
