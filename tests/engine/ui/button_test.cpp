// Buttons: a click is a press and a release over the same button, by mouse or finger.
#include <gtest/gtest.h>

#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"

namespace eng::ui {
namespace {

// Drives one button through raw input events. Events wait until the test calls Frame, so each test
// decides which of them fall into the same frame.
class ButtonFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The input is registered first because the canvas is handed these services when it is built.
    services.Set<Input>(&input);
    canvas = std::make_unique<Canvas>(services, nullptr);
    canvas->SetScreenSize(1920, 1080);
    button = &canvas->Root().Add<Button>("ok");
    button->rect = RectTransform::At({0, 0}, {200, 100}, {100, 100});
    button->rect.pivot = {0, 0};  // covers x 100..300, y 100..200
    button->OnClick.Subscribe([this] { ++clicks; });
    button->OnPressChanged.Subscribe([this](bool down) { presses.push_back(down); });
  }
  // The order matters: the input takes in the events sent since the last frame, then the canvas
  // reacts to them.
  void Frame() {
    input.BeginFrame();
    canvas->OnFrameBegin();
  }
  Services services;
  Input input;
  // Declared after services and input, so it is destroyed before them.
  std::unique_ptr<Canvas> canvas;
  Button* button = nullptr;
  int clicks = 0;
  std::vector<bool> presses;
};

TEST_F(ButtonFixture, MousePressAndReleaseInsideClicks) {
  input.MouseButtonEvent(MouseButton::Left, true, {150, 150});
  Frame();
  EXPECT_TRUE(button->IsPressed());
  EXPECT_EQ(clicks, 0);
  input.MouseButtonEvent(MouseButton::Left, false, {160, 150});
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(presses, (std::vector<bool>{true, false}));
}

TEST_F(ButtonFixture, ReleaseOutsideIsNoClick) {
  input.MouseButtonEvent(MouseButton::Left, true, {150, 150});
  Frame();
  input.MouseMove({500, 500});
  Frame();
  input.MouseButtonEvent(MouseButton::Left, false, {500, 500});
  Frame();
  EXPECT_EQ(clicks, 0);
  // A press that leaves the button still ends with exactly one release notice, even though no
  // click follows.
  EXPECT_EQ(presses, (std::vector<bool>{true, false}));
}

TEST_F(ButtonFixture, PressOutsideAndReleaseInsideIsNoClick) {
  input.MouseButtonEvent(MouseButton::Left, true, {500, 500});
  Frame();
  input.MouseButtonEvent(MouseButton::Left, false, {150, 150});
  Frame();
  EXPECT_EQ(clicks, 0);
  // A press that began elsewhere never belongs to the button, so not even its press state changes.
  EXPECT_TRUE(presses.empty());
}

// Both events arrive before the canvas looks. Comparing just the button state at frame ends would
// miss this click, as the mouse is up both times.
TEST_F(ButtonFixture, QuickClickWithinOneFrame) {
  input.MouseButtonEvent(MouseButton::Left, true, {150, 150});
  input.MouseButtonEvent(MouseButton::Left, false, {150, 150});
  Frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonFixture, FingerTapClicksInMobileMode) {
  input.SetMobile(true);
  input.TouchDown(1, {150, 150});
  Frame();
  EXPECT_TRUE(button->IsPressed());
  input.TouchUp(1, {150, 150});
  Frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonFixture, MouseActsOnceInMobileMode) {
  input.SetMobile(true);  // the mouse is a finger then, never a second pointer
  input.MouseButtonEvent(MouseButton::Left, true, {150, 150});
  Frame();
  input.MouseButtonEvent(MouseButton::Left, false, {150, 150});
  Frame();
  // One more frame gives a delayed second click the chance to show up.
  Frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonFixture, TwoFingersClickOnceEachAndStayPressedUntilTheLastLifts) {
  input.SetMobile(true);
  input.TouchDown(1, {150, 150});
  input.TouchDown(2, {250, 150});
  Frame();
  input.TouchUp(1, {150, 150});
  Frame();
  EXPECT_TRUE(button->IsPressed());
  input.TouchUp(2, {250, 150});
  Frame();
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(clicks, 2);
  // Clicks are counted per finger, the press state per button: it goes down with the first finger
  // and up with the last, so two clicks give a single pair of notices.
  EXPECT_EQ(presses, (std::vector<bool>{true, false}));
}

TEST_F(ButtonFixture, CanceledTouchIsNoClick) {
  input.SetMobile(true);
  input.TouchDown(1, {150, 150});
  Frame();
  // The finger is still over the button, so a plain lift here would have clicked.
  input.TouchCancel(1);
  Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->IsPressed());
}

TEST_F(ButtonFixture, NotInteractableIgnoresPointers) {
  button->SetInteractable(false);
  input.MouseButtonEvent(MouseButton::Left, true, {150, 150});
  input.MouseButtonEvent(MouseButton::Left, false, {150, 150});
  Frame();
  EXPECT_EQ(clicks, 0);
  // Clicking from code obeys the same switch as the pointers do.
  button->Click();
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonFixture, HiddenWhilePressedLetsGoWithoutClick) {
  input.MouseButtonEvent(MouseButton::Left, true, {150, 150});
  Frame();
  button->SetActive(false);
  Frame();
  EXPECT_FALSE(button->IsPressed());
  // The button is active again before the mouse is released over it, so a click here could only
  // come from the press made before it was hidden. Hiding must have dropped that press.
  button->SetActive(true);
  input.MouseButtonEvent(MouseButton::Left, false, {150, 150});
  Frame();
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonFixture, ClickHandlerMayDestroyItsButton) {
  // Destroys the button while its own OnClick is still being delivered. It is out of the tree by
  // the end of that frame, so the test must not use `button` after Frame.
  button->OnClick.Subscribe([this] { button->Destroy(); });
  input.MouseButtonEvent(MouseButton::Left, true, {150, 150});
  input.MouseButtonEvent(MouseButton::Left, false, {150, 150});
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(canvas->Root().ChildCount(), 0u);
}

// Hover needs no press and follows the pointer: it is set when the mouse moves over the button and
// cleared when it leaves.
TEST_F(ButtonFixture, HoverIsTheMouseTargetOffMobile) {
  input.MouseMove({150, 150});
  Frame();
  EXPECT_TRUE(button->IsHovered());
  input.MouseMove({900, 900});
  Frame();
  EXPECT_FALSE(button->IsHovered());
}

}  // namespace
}  // namespace eng::ui
