#include "game/controls/stick_control.h"

#include "tests/game/controls/controls_fixture.h"

namespace game::testing {
namespace {

class StickTest : public ControlsFixture {
 protected:
  void SetUp() override { Build(/*controlType=*/0, /*rightHand=*/false); }
  StickControl& Stick() { return *controls.stick; }
  Vec2 Centre() { return Stick().stickPanel->Position(); }
  Vec2 Knob() { return Stick().stickButton->Position(); }
};

TEST_F(StickTest, RadiusIsHalfThePanelWidthOnScreen) {
  EXPECT_TRUE(Stick().IsSetUp());
  EXPECT_FLOAT_EQ(Stick().radius, Stick().stickPanel->ScreenRect().width / 2);
  EXPECT_GT(Stick().radius, 100);
  EXPECT_EQ(Knob(), Centre());
}

// A finger dragged from the centre to each side: deflection and heading.
TEST_F(StickTest, DeflectionAndHeadingFollowTheFinger) {
  struct Case {
    Vec2 direction;  // in radii
    float axis, angle;
  };
  const Case cases[] = {
      {{2, 0}, 1, -90},   {{0, 1}, 1, 0},         {{-1, 0}, 1, 90},
      {{0, -3}, 1, -180}, {{0.5f, 0}, 0.5f, -90}, {{0, 0.25f}, 0.25f, 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    const float r = Stick().radius;
    Frame({Began(0, Centre())});
    Frame({Moved(0, Centre() + c.direction * r)});
    EXPECT_NEAR(ui->verticalAxis, c.axis, 1e-4f);
    EXPECT_NEAR(ui->angle, c.angle, 1e-3f);
    Vec2 d = c.direction * r;
    if (d.Length() > r) d *= r / d.Length();
    EXPECT_NEAR(Knob().x, Centre().x + d.x, 1e-2f);
    EXPECT_NEAR(Knob().y, Centre().y + d.y, 1e-2f);
    EXPECT_EQ(ui->horizontalAxis, 0);
    Frame({Ended(0, Centre() + c.direction * r)});
  }
}

TEST_F(StickTest, ReleaseStopsAndKeepsTheHeading) {
  const float r = Stick().radius;
  Frame({Began(3, Centre() + Vec2{-r / 2, 0})});
  EXPECT_EQ(Stick().touchId, 3);
  EXPECT_NEAR(ui->angle, 90, 1e-3f);
  Frame({Moved(3, Centre() + Vec2{-2 * r, 0})});
  Frame({Resting(3, Centre() + Vec2{-2 * r, 0})});
  EXPECT_FLOAT_EQ(ui->verticalAxis, 1);  // a resting finger holds the deflection
  Frame({Ended(3, kEmptySpot)});
  EXPECT_EQ(Stick().touchId, -1);
  EXPECT_EQ(ui->verticalAxis, 0);
  EXPECT_NEAR(ui->angle, 90, 1e-3f);
  EXPECT_EQ(Knob(), Centre());
}

TEST_F(StickTest, AFingerThatSlidesOntoThePanelNeverTakesIt) {
  Frame({Began(0, kEmptySpot)});
  Frame({Moved(0, Centre() + Vec2{10, 0})});
  Frame({Moved(0, Centre() + Vec2{0, 40})});
  EXPECT_EQ(Stick().touchId, -1);
  EXPECT_EQ(ui->verticalAxis, 0);
  EXPECT_EQ(ui->angle, 0);
  EXPECT_EQ(Knob(), Centre());
}

TEST_F(StickTest, ASecondFingerTakesTheStickOverAndTheFirstLiftsForNothing) {
  const float r = Stick().radius;
  Frame({Began(0, Centre() + Vec2{0, r})});
  Frame({Resting(0, Centre() + Vec2{0, r}), Began(1, Centre() + Vec2{r / 2, 0})});
  EXPECT_EQ(Stick().touchId, 1);
  EXPECT_NEAR(ui->angle, -90, 1e-3f);
  EXPECT_NEAR(ui->verticalAxis, 0.5f, 1e-4f);
  // The first finger moves and lifts: it no longer drives, nothing is reset.
  Frame({Moved(0, Centre() + Vec2{-r, 0}), Resting(1, Centre() + Vec2{r / 2, 0})});
  Frame({Ended(0, Centre() + Vec2{-r, 0}), Resting(1, Centre() + Vec2{r / 2, 0})});
  EXPECT_EQ(Stick().touchId, 1);
  EXPECT_NEAR(ui->angle, -90, 1e-3f);
  EXPECT_NEAR(ui->verticalAxis, 0.5f, 1e-4f);
  EXPECT_NEAR((Knob() - Centre()).x, r / 2, 1e-2f);
}

TEST_F(StickTest, FireIsSetOnAPressAndClearedOnlyByAReleaseOnIt) {
  const Vec2 fire = CentreOf(Stick().fireButton);
  const float r = Stick().radius;
  // Driving and pressing fire in the same frame.
  Frame({Began(0, Centre()), Began(1, fire)});
  Frame({Moved(0, Centre() + Vec2{0, r}), Resting(1, fire)});
  EXPECT_TRUE(ui->fireButton);
  EXPECT_FLOAT_EQ(ui->verticalAxis, 1);
  // Slides off and lifts elsewhere: still held.
  Frame({Moved(1, kEmptySpot)});
  Frame({Ended(1, kEmptySpot)});
  EXPECT_TRUE(ui->fireButton);
  EXPECT_FLOAT_EQ(ui->verticalAxis, 1);
  // Another tap on it ends with a release over it.
  Frame({Began(2, fire)});
  Frame({Ended(2, fire)});
  EXPECT_FALSE(ui->fireButton);
  EXPECT_FLOAT_EQ(ui->verticalAxis, 1);
}

TEST_F(StickTest, ACanceledStickFingerStopsTheTank) {
  Frame({Began(0, Centre() + Vec2{0, 30})});
  ASSERT_GT(ui->verticalAxis, 0);
  Frame({Canceled(0, Centre() + Vec2{0, 30})});
  EXPECT_EQ(Stick().touchId, -1);
  EXPECT_EQ(ui->verticalAxis, 0);
  EXPECT_EQ(Knob(), Centre());
}

TEST_F(StickTest, AFingerOnTheCentreDrivesNothingAndKeepsTheHeading) {
  Frame({Began(0, Centre() + Vec2{-20, 0})});
  Frame({Moved(0, Centre())});
  EXPECT_EQ(ui->verticalAxis, 0);
  EXPECT_NEAR(ui->angle, 90, 1e-3f);
}

// The finger that held the stick lifts while a menu hides it; its id comes back on a new finger.
TEST_F(StickTest, ANewFingerWithTheHeldIdAfterAMenuDoesNotDrive) {
  const float r = Stick().radius;
  Frame({Began(0, Centre() + Vec2{0, r})});
  ASSERT_EQ(Stick().touchId, 0);
  Stick().Panel()->SetActive(false);
  Frame({Ended(0, Centre() + Vec2{0, r})});
  EXPECT_EQ(Stick().touchId, -1);
  EXPECT_EQ(ui->verticalAxis, 0);
  EXPECT_EQ(Knob(), Centre());
  Stick().Panel()->SetActive(true);
  Frame({Began(0, CentreOf(Stick().fireButton))});
  EXPECT_TRUE(ui->fireButton);
  EXPECT_EQ(ui->verticalAxis, 0);
  EXPECT_NEAR(ui->angle, 0, 1e-3f);
}

TEST_F(ControlsFixture, RightHandedStickAndFireAreMirrored) {
  Build(0, /*rightHand=*/true);
  StickControl& stick = *controls.stick;
  const Vec2 centre = stick.stickPanel->Position();
  EXPECT_GT(centre.x, 960);
  EXPECT_LT(CentreOf(stick.fireButton).x, 960);
  EXPECT_EQ(stick.stickButton->Position(), centre);
  // Where the stick stood for the left hand (off the mirrored fire button) nothing reacts.
  const Vec2 oldSpot{1920 - centre.x + 150, centre.y + 150};
  Frame({Began(0, oldSpot)});
  EXPECT_EQ(stick.touchId, -1);
  EXPECT_FALSE(ui->fireButton);
  Frame({Ended(0, oldSpot)});
  Frame({Began(1, centre + Vec2{0, -stick.radius})});
  EXPECT_EQ(stick.touchId, 1);
  EXPECT_NEAR(ui->angle, -180, 1e-3f);
  EXPECT_FLOAT_EQ(ui->verticalAxis, 1);
  Frame({Resting(1, centre), Began(2, CentreOf(stick.fireButton))});
  EXPECT_TRUE(ui->fireButton);
}

}  // namespace
}  // namespace game::testing
