#include "game/controls/touch_controls.h"

#include "tests/game/controls/controls_fixture.h"

namespace game::testing {
namespace {

// Every scheme: a press on each of its controls, with and without vibration on touch.
TEST_F(ControlsFixture, VibratesFiftyMillisecondsPerPressOnlyWhenAsked) {
  for (int type : {0, 1, 2}) {
    for (bool vibrate : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "scheme " << type << " vibrate " << vibrate);
      vibrations.clear();
      Build(type, /*rightHand=*/false, vibrate);
      std::vector<Vec2> presses;
      if (type == 0) presses = {controls.stick->stickPanel->Position()};
      if (type == 1) presses = {CentreOf(controls.dpad->up), CentreOf(controls.dpad->rightDown)};
      if (type == 2)
        presses = {CentreOf(controls.buttons->moveUp), CentreOf(controls.buttons->moveLeft)};
      presses.push_back(CentreOf(
          canvas->Find(type == 0   ? kStickPanelName
                       : type == 1 ? kDpadPanelName
                                   : kButtonsPanelName)
              ->Find("FireButton")));
      for (Vec2 p : presses) {
        Frame({Began(0, p)});
        Frame({Moved(0, p + Vec2{2, 2})});
        Frame({Ended(0, p + Vec2{2, 2})});
      }
      // A press on nothing never buzzes.
      Frame({Began(0, kEmptySpot)});
      Frame({Ended(0, kEmptySpot)});
      if (vibrate)
        EXPECT_EQ(vibrations, std::vector<int>(presses.size(), 50));
      else
        EXPECT_TRUE(vibrations.empty());
      scene.reset();
    }
  }
}

// Panels made here: one per scheme, only the one the setting picks is shown, and only its
// scheme reacts.
TEST_F(ControlsFixture, OnlyTheSchemeThePlayerPickedShowsAndReacts) {
  for (int type : {0, 1, 2, 5}) {
    SCOPED_TRACE(type);
    Build(type, false);
    const int shown = type > 2 ? 2 : type;
    const std::string_view names[] = {kStickPanelName, kDpadPanelName, kButtonsPanelName};
    for (int i = 0; i < 3; ++i) {
      eng::ui::Element* panel = canvas->Find(names[i]);
      ASSERT_NE(panel, nullptr);
      EXPECT_EQ(panel->ActiveSelf(), i == shown);
    }
    EXPECT_EQ(ui->controlStick, canvas->Find(kStickPanelName));
    EXPECT_EQ(ui->controlDPad, canvas->Find(kDpadPanelName));
    EXPECT_EQ(ui->controlButtons, canvas->Find(kButtonsPanelName));
    EXPECT_EQ(controls.stick->IsSetUp(), shown == 0);
    EXPECT_EQ(controls.dpad->IsSetUp(), shown == 1);
    EXPECT_EQ(controls.buttons->IsSetUp(), shown == 2);
    // The hidden stick ignores a drag where it would be.
    const Vec2 stick = controls.stick->stickPanel->Position();
    Frame({Began(0, stick + Vec2{0, 50})});
    EXPECT_EQ(controls.stick->touchId, shown == 0 ? 0 : -1);
    Frame({Ended(0, stick)});
    scene.reset();
  }
}

TEST_F(ControlsFixture, OutsideMobileModeTheControlsHideAndIgnoreTouches) {
  Build(2, false, true, /*mobile=*/false);
  ButtonsControl& b = *controls.buttons;
  EXPECT_FALSE(b.moveUp->ActiveInHierarchy());
  EXPECT_FALSE(b.IsSetUp());
  Frame({Began(0, {295, 295})});
  EXPECT_EQ(ui->verticalAxis, 0);
  EXPECT_TRUE(vibrations.empty());
  // A real touch screen turns mobile mode on during play: the controls appear and work.
  input.SetMobile(true);
  Frame({});
  EXPECT_TRUE(b.moveUp->ActiveInHierarchy());
  Frame({Began(1, CentreOf(b.moveUp))});
  EXPECT_EQ(ui->verticalAxis, 1);
}

TEST_F(ControlsFixture, HiddenPanelMeansNoInputEvenWhenMobile) {
  Build(1, false);
  Frame({Began(0, CentreOf(controls.dpad->up))});
  EXPECT_EQ(ui->verticalAxis, 1);
  Frame({Resting(0, CentreOf(controls.dpad->up))});
  // A menu hides the panel: the d-pad stops reading, the menu change dropped the input.
  controls.dpad->Panel()->SetActive(false);
  ui->SetMenu(UIController::MenuTypes::PAUSE);
  Frame({Moved(0, CentreOf(controls.dpad->right))});
  EXPECT_EQ(ui->horizontalAxis, 0);
  EXPECT_EQ(ui->verticalAxis, 0);
}

// The interface's own panels are filled and keep the visibility it gave them.
TEST(TouchControlsLayout, UsesPanelsTheInterfaceMadeByName) {
  eng::Time time;
  eng::Services services;
  eng::Scene scene("LevelLoader", time, services);
  auto& canvas = eng::ui::Canvas::ForScene(scene);
  auto& holder = canvas.Root().Add<eng::ui::Panel>("TouchControls");
  auto& stickPanel = holder.Add<eng::ui::Panel>(std::string(kStickPanelName));
  auto& padPanel = holder.Add<eng::ui::Panel>(std::string(kDpadPanelName));
  stickPanel.SetActive(false);
  scene.BeginBuild();
  TouchControls controls = BuildTouchControls(scene);
  scene.EndBuild();
  EXPECT_EQ(controls.stick->Panel(), &stickPanel);
  EXPECT_EQ(controls.dpad->Panel(), &padPanel);
  EXPECT_FALSE(stickPanel.ActiveSelf());
  EXPECT_TRUE(padPanel.ActiveSelf());
  EXPECT_NE(stickPanel.Find("StickPanel"), nullptr);
  EXPECT_NE(padPanel.Find("Up"), nullptr);
  // The missing one is made at the canvas's root; no UIController to hand it to.
  eng::ui::Element* buttons = canvas.Find(kButtonsPanelName);
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(buttons->Parent(), &canvas.Root());
  // Frames without input services do nothing and do not crash.
  scene.Frame(1.0f / 60, false);
  GameData::Reset();
}

}  // namespace
}  // namespace game::testing
