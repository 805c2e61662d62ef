// Keyboard and pad navigation of a canvas: order, presses, values, going back, dialogs, the
// keys it takes and the ones it leaves to the game, and the ring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"

namespace eng::ui {
namespace {

// Drives a canvas's focus navigator with made-up keyboard, pad and mouse input and watches which
// element has the focus and what gets clicked. Input is fed first and takes effect in Frame, which
// moves the clock, begins the input frame and then lets the canvas react. The navigator acts only
// within a scope, set by SetScope or taken over by a dialog on the modal layer. Clicks and
// navigation events pile up in two lists for the whole of a test, so the expected values there are
// running totals.
class Navigation : public ::testing::Test {
 protected:
  void SetUp() override {
    // The input is registered before the canvas is built on these services.
    services.Set<Input>(&input);
    canvas = std::make_unique<Canvas>(services, &time);
    canvas->SetScreenSize(1920, 1080);
    panel = &canvas->Root().Add<Element>("Panel");
    panel->rect = RectTransform::Stretch();
    nav = &canvas->Navigator();
    nav->OnNavigate.Subscribe([this](NavigationEvent e) { events.push_back(e); });
  }
  void Frame() {
    // Each frame is 0.1 seconds of unscaled time, so waits in these tests are counted in frames.
    time.unscaledTime += 0.1;
    // Input is brought up to date before the canvas looks at it; the other way round the canvas
    // would see the frame before.
    input.BeginFrame();
    canvas->OnFrameBegin();
  }
  void Key(SDL_Scancode key) {
    input.KeyDown(key);
    Frame();
    // The release gets no frame of its own; it is in place by the time the next Frame runs.
    input.KeyUp(key);
  }
  void Pad(SDL_GameControllerButton b) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.which = 7;
    e.cbutton.button = static_cast<Uint8>(b);
    input.HandleEvent(e);
    Frame();
    e.type = SDL_CONTROLLERBUTTONUP;
    input.HandleEvent(e);
  }
  void Stick(float x, float y) {
    for (auto [axis, v] :
         {std::pair{SDL_CONTROLLER_AXIS_LEFTX, x}, {SDL_CONTROLLER_AXIS_LEFTY, y}}) {
      SDL_Event e{};
      e.type = SDL_CONTROLLERAXISMOTION;
      e.caxis.which = 7;
      e.caxis.axis = static_cast<Uint8>(axis);
      // SDL axis values are 16-bit with down positive on Y, so 0.9 becomes 29490 and means down.
      e.caxis.value = static_cast<Sint16>(v * 32767);
      input.HandleEvent(e);
    }
    // Both axes are sent before the single frame, so the stick is seen in its final place and not
    // halfway.
    Frame();
  }
  // A button at a place in the panel that logs its name when clicked.
  Button& AddButton(Element& parent, const std::string& name, Vec2 at) {
    auto& b = parent.Add<Button>(name);
    b.rect = RectTransform::At({0, 0}, {200, 80}, at);
    // The name is captured by value because the handler outlives this call.
    b.OnClick.Subscribe([this, name] { clicks.push_back(name); });
    return b;
  }
  std::string FocusName() const { return nav->Focused() ? nav->Focused()->Name() : ""; }

  Services services;
  Input input;
  Time time;
  // Declared after the services, input and time it works with, so it is destroyed before them.
  std::unique_ptr<Canvas> canvas;
  Element* panel = nullptr;
  FocusNavigator* nav = nullptr;
  std::vector<std::string> clicks;
  std::vector<NavigationEvent> events;
};

TEST_F(Navigation, KeysAndPadWalkInReadingOrderAndPress) {
  // Added out of order: the walk goes top to bottom, then left to right.
  AddButton(*panel, "bottom", {100, 100});
  AddButton(*panel, "topRight", {600, 800});
  AddButton(*panel, "topLeft", {100, 800});
  AddButton(*panel, "off", {100, 500}).SetInteractable(false);
  Key(SDL_SCANCODE_DOWN);
  EXPECT_EQ(FocusName(), "") << "no scope, no navigation: the keys are the game's";
  nav->SetScope(panel);
  Key(SDL_SCANCODE_RETURN);
  EXPECT_TRUE(clicks.empty()) << "nothing focused yet: nothing pressed";
  // The order is topLeft, topRight, bottom. Down, Right and Tab all go one step on, Up and Left
  // one step back, whatever the direction on screen.
  const std::vector<std::pair<SDL_Scancode, std::string>> keys = {
      {SDL_SCANCODE_DOWN, "topLeft"}, {SDL_SCANCODE_TAB, "topRight"},
      {SDL_SCANCODE_RIGHT, "bottom"}, {SDL_SCANCODE_DOWN, "topLeft"},  // round; "off" skipped
      {SDL_SCANCODE_UP, "bottom"},    {SDL_SCANCODE_LEFT, "topRight"}};
  for (const auto& [key, expected] : keys) {
    Key(key);
    EXPECT_EQ(FocusName(), expected);
  }
  Key(SDL_SCANCODE_SPACE);
  EXPECT_EQ(clicks, std::vector<std::string>{"topRight"});
  Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(FocusName(), "bottom");
  Stick(0, 0.9f);  // held: one step only
  Stick(0, 0.95f);
  EXPECT_EQ(FocusName(), "topLeft");
  // The stick has to come back to the centre before the next push counts as a new step.
  Stick(0, 0);
  Stick(0, -0.9f);
  EXPECT_EQ(FocusName(), "bottom");
  Stick(0, 0);
  Pad(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(clicks, (std::vector<std::string>{"topRight", "bottom"}));
  // Every move and press was reported for the menu sounds; a mouse click is a press too.
  const auto moves = std::count(events.begin(), events.end(), NavigationEvent::Moved);
  // Six keys, one pad step and two stick steps make 9; the Down before the scope was set reported
  // nothing.
  EXPECT_EQ(moves, 9);
  const auto presses = std::count(events.begin(), events.end(), NavigationEvent::Pressed);
  EXPECT_EQ(presses, 2);
  const Vec2 at = canvas->Find("topLeft")->ScreenRect().Center();
  // ScreenRect and the pointer share the same pixel coordinates, so the centre can be passed on as
  // it is. Press and release inside one frame still make a click.
  input.MouseButtonEvent(MouseButton::Left, true, at);
  input.MouseButtonEvent(MouseButton::Left, false, at);
  Frame();
  EXPECT_EQ(clicks.back(), "topLeft");
  EXPECT_EQ(std::count(events.begin(), events.end(), NavigationEvent::Pressed), 3);
  EXPECT_FALSE(nav->RingShown()) << "a pointer press hides the ring until keys come back";
}

TEST_F(Navigation, LeftAndRightChangeSlidersAndDropDownsAndTextFieldsTakeTheKeys) {
  auto& slider = panel->Add<Slider>("volume");
  slider.rect = RectTransform::At({0, 0}, {400, 40}, {100, 900});
  slider.SetValue(0.5f);
  auto& drop = panel->Add<Dropdown>("mode");
  drop.rect = RectTransform::At({0, 0}, {400, 80}, {100, 700});
  drop.AddOptions({"A", "B", "C"});
  auto& field = panel->Add<InputField>("name");
  field.rect = RectTransform::At({0, 0}, {400, 80}, {100, 500});
  nav->SetScope(panel);
  Key(SDL_SCANCODE_DOWN);
  ASSERT_EQ(FocusName(), "volume");
  Key(SDL_SCANCODE_RIGHT);
  // Left and Right change a focused slider by 0.1 instead of moving the focus: 0.5 to 0.6, then
  // two steps down to 0.4.
  EXPECT_NEAR(slider.Value(), 0.6f, 1e-5);
  Pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  Pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_NEAR(slider.Value(), 0.4f, 1e-5);
  Key(SDL_SCANCODE_DOWN);
  Key(SDL_SCANCODE_RIGHT);
  Key(SDL_SCANCODE_RIGHT);
  Key(SDL_SCANCODE_RIGHT);  // clamped at the last option
  EXPECT_EQ(drop.Value(), 2);
  // Unlike Right, a press wraps: from 2, the last of three options, to 0.
  Key(SDL_SCANCODE_RETURN);  // a press steps on, round
  EXPECT_EQ(drop.Value(), 0);
  Key(SDL_SCANCODE_DOWN);
  Key(SDL_SCANCODE_RETURN);
  // The canvas has its own focus, which means typing; the navigator's focus is only the place the
  // keys have walked to.
  ASSERT_EQ(canvas->Focused(), &field) << "a press starts typing";
  input.TypeText("ab");
  Key(SDL_SCANCODE_DOWN);  // the field has the keys now
  EXPECT_EQ(FocusName(), "name");
  EXPECT_EQ(field.GetText(), "ab");
  Key(SDL_SCANCODE_RETURN);  // ends the edit; the navigator goes on from the field
  EXPECT_EQ(canvas->Focused(), nullptr);
  Key(SDL_SCANCODE_DOWN);
  // The field is the last of the three, so the step on from it wraps to the slider at the top.
  EXPECT_EQ(FocusName(), "volume");
}

TEST_F(Navigation, BackResultsAndTheKeysLeftToTheGame) {
  AddButton(*panel, "retry", {100, 800});
  AddButton(*panel, "menu", {100, 600});
  int backs = 0;
  FocusNavigator::ScopeOptions options;
  options.back = [&] { ++backs; };
  options.focusFirst = true;
  nav->SetScope(panel, options);
  EXPECT_EQ(FocusName(), "retry") << "a results screen has its first button focused at once";
  EXPECT_TRUE(nav->RingShown());
  Key(SDL_SCANCODE_SPACE);  // still firing as the screen came up
  // Return or Space is ignored for a short time after a scope is set, so a key still being
  // hammered in the game does not press the focused button.
  EXPECT_TRUE(clicks.empty());
  // Five more frames of 0.1 seconds outlast that pause, and the next press counts.
  for (int i = 0; i < 5; ++i) Frame();
  // Key() is spelled out here so that Fire is read while the key is still down.
  input.KeyDown(SDL_SCANCODE_SPACE);
  Frame();
  EXPECT_FALSE(input.GetButtonDown("Fire")) << "the menu took the key from the game";
  input.KeyUp(SDL_SCANCODE_SPACE);
  EXPECT_EQ(clicks, std::vector<std::string>{"retry"});
  Key(SDL_SCANCODE_ESCAPE);
  Pad(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(backs, 2);
  // Start is the game's pause: never taken.
  SDL_Event start{};
  start.type = SDL_CONTROLLERBUTTONDOWN;
  start.cbutton.button = SDL_CONTROLLER_BUTTON_START;
  input.HandleEvent(start);
  Frame();
  EXPECT_TRUE(input.GetButtonDown("Pause"));

  // A screen shared with the game keeps only Tab and Return (and the pad's Y).
  options.sharedWithGame = true;
  // The scope is cleared in between so that the same panel comes up as a new screen with the new
  // options.
  nav->SetScope(nullptr);
  nav->SetScope(panel, options);
  for (int i = 0; i < 6; ++i) Frame();
  input.KeyDown(SDL_SCANCODE_SPACE);
  input.KeyDown(SDL_SCANCODE_DOWN);
  Frame();
  EXPECT_TRUE(input.GetButtonDown("Fire"));
  EXPECT_TRUE(input.GetKeyDown(SDL_SCANCODE_DOWN));
  // Down reached the game and left the focus alone; only the Tab below moves it on to the second
  // button.
  EXPECT_EQ(FocusName(), "retry");
  input.KeyUp(SDL_SCANCODE_SPACE);
  input.KeyUp(SDL_SCANCODE_DOWN);
  Key(SDL_SCANCODE_TAB);
  Key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(clicks.back(), "menu");
}

TEST_F(Navigation, TheFrontDialogTakesTheKeysAndGivesThemBack) {
  AddButton(*panel, "under", {100, 800});
  nav->SetScope(panel);
  Key(SDL_SCANCODE_DOWN);
  ASSERT_EQ(FocusName(), "under");
  auto& dialog = canvas->ModalLayer().Add<Element>("Dialog");
  dialog.rect = RectTransform::Stretch();
  AddButton(dialog, "ok", {300, 300});
  // Nobody calls SetScope for the dialog; the navigator finds it on the modal layer during a
  // frame.
  Frame();
  EXPECT_EQ(nav->ActiveScope(), &dialog);
  EXPECT_EQ(FocusName(), "") << "the focus behind a dialog does not carry into it";
  Key(SDL_SCANCODE_UP);
  EXPECT_EQ(FocusName(), "ok");
  Key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(clicks, std::vector<std::string>{"ok"});
  dialog.Destroy();
  // The scope set earlier was kept behind the dialog, so the panel is active again without another
  // SetScope.
  Frame();
  EXPECT_EQ(nav->ActiveScope(), panel);
  Key(SDL_SCANCODE_DOWN);
  EXPECT_EQ(FocusName(), "under");
}

}  // namespace
}  // namespace eng::ui
