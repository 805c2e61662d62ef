// Slider, drop-down, text field and toggle driven by the mouse and keyboard through Input.
#include <gtest/gtest.h>

#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace eng::ui {
namespace {

// Runs widgets on a real Canvas with a real Input but no window. Input is registered in the
// services before the canvas is built on them. The canvas is declared last, so it is destroyed
// first, while the input and services it was given still exist.
class Widgets : public ::testing::Test {
 protected:
  void SetUp() override {
    services.Set<Input>(&input);
    canvas = std::make_unique<Canvas>(services, nullptr);
    canvas->SetScreenSize(1920, 1080);
  }
  // Input takes in the queued events first, then the canvas reacts to them. Tests therefore queue
  // events and call this before checking a widget.
  void Frame() {
    input.BeginFrame();
    canvas->OnFrameBegin();
  }
  // Press and release land in the same frame, so a widget has to notice a click that never spans
  // two frames.
  void Click(Vec2 p) {
    input.MouseButtonEvent(MouseButton::Left, true, p);
    input.MouseButtonEvent(MouseButton::Left, false, p);
    Frame();
  }
  // With the anchor and pivot both at zero, r.x and r.y give the lower-left corner in canvas
  // units, y upwards. A rect of {100, 800, 400, 80} thus covers y 800 to 880.
  template <class T>
  T& Place(T& e, Rect r) {
    e.rect = RectTransform::At({0, 0}, {r.width, r.height}, {r.x, r.y});
    e.rect.pivot = {0, 0};
    return e;
  }
  Services services;
  Input input;
  std::unique_ptr<Canvas> canvas;
};

TEST_F(Widgets, SliderFollowsThePointerAndReportsChanges) {
  auto& s = Place(canvas->Root().Add<Slider>("volume"), {100, 100, 440, 40});
  // The knob travels from x 120 to x 520 (inset by half the height).
  std::vector<float> seen;
  s.OnValueChanged.Subscribe([&](float v) { seen.push_back(v); });
  input.MouseButtonEvent(MouseButton::Left, true, {320, 120});
  Frame();
  // The press at x 320 is 200 units into the 400-unit travel, hence 0.5.
  EXPECT_NEAR(s.Value(), 0.5f, 1e-4);
  input.MouseMove({1000, 120});  // dragging past the end clamps
  Frame();
  EXPECT_FLOAT_EQ(s.Value(), 1);
  input.MouseButtonEvent(MouseButton::Left, false, {1000, 120});
  Frame();
  // One report for the press (0.5) and one for the clamped drag (1). The release changes nothing,
  // so it adds none.
  ASSERT_EQ(seen.size(), 2u);
  s.SetValue(1);  // unchanged: silent
  s.SetValueWithoutNotify(0.25f);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_FLOAT_EQ(s.Value(), 0.25f);
  s.SetValue(7);
  EXPECT_FLOAT_EQ(s.Value(), 1);
}

TEST_F(Widgets, SliderWholeNumbers) {
  auto& s = canvas->Root().Add<Slider>();
  s.minValue = 0;
  s.maxValue = 10;
  s.wholeNumbers = true;
  // Rounds to the nearest whole number, 4, rather than cutting down to 3.
  s.SetValue(3.6f);
  EXPECT_FLOAT_EQ(s.Value(), 4);
}

TEST_F(Widgets, DropdownOpensChoosesAndCloses) {
  auto& d = Place(canvas->Root().Add<Dropdown>("mode"), {100, 800, 400, 80});
  d.AddOptions({"Deathmatch", "Cooperative"});
  EXPECT_EQ(d.Caption().text, "Deathmatch");
  std::vector<int> changes;
  d.OnValueChanged.Subscribe([&](int v) { changes.push_back(v); });

  Click({200, 840});
  ASSERT_TRUE(d.IsOpen());
  // The list opens below: items of 80 units from y 800 down, after 4 units of padding.
  Click({200, 800 - 4 - 80 - 40});
  EXPECT_FALSE(d.IsOpen());
  EXPECT_EQ(d.Value(), 1);
  EXPECT_EQ(d.ValueText(), "Cooperative");
  EXPECT_EQ(d.Caption().text, "Cooperative");
  // Exactly one event: filling the options and opening the list do not report a change after the
  // subscription.
  EXPECT_EQ(changes, std::vector<int>{1});

  Click({200, 840});
  ASSERT_TRUE(d.IsOpen());
  Click({200, 800 - 4 - 80 - 40});  // the same option again: no change event
  EXPECT_EQ(changes, std::vector<int>{1});
}

TEST_F(Widgets, DropdownPressOutsideOnlyCloses) {
  auto& behind = Place(canvas->Root().Add<Button>("behind"), {1000, 100, 200, 200});
  int behindClicks = 0;
  behind.OnClick.Subscribe([&] { ++behindClicks; });
  auto& d = Place(canvas->Root().Add<Dropdown>("map"), {100, 800, 400, 80});
  d.AddOptions({"a", "b"});
  Click({200, 840});
  ASSERT_TRUE(d.IsOpen());
  Click({1100, 200});
  EXPECT_FALSE(d.IsOpen());
  EXPECT_EQ(behindClicks, 0);  // the press went to the list's catcher, not behind it
  EXPECT_EQ(d.Value(), 0);
}

// The open list lives in the canvas's popup layer, not under the drop-down, so hiding the
// drop-down does not hide it by parentage. It has to be closed and its elements removed by the
// next frame.
TEST_F(Widgets, DropdownListClosesWhenHidden) {
  auto& d = Place(canvas->Root().Add<Dropdown>("map"), {100, 800, 400, 80});
  d.AddOptions({"a", "b"});
  Click({200, 840});
  ASSERT_TRUE(d.IsOpen());
  d.SetActive(false);
  Frame();
  EXPECT_FALSE(d.IsOpen());
  EXPECT_EQ(canvas->PopupLayer().ChildCount(), 0u);
}

TEST_F(Widgets, LongDropdownListStaysOnScreen) {
  auto& d = Place(canvas->Root().Add<Dropdown>("maps"), {100, 500, 400, 80});
  // Forty rows of 80 units would need 3200 units on a screen 1080 high, so just a window of them
  // can be shown.
  for (int i = 0; i < 40; ++i) d.AddOption("map " + std::to_string(i));
  d.Open();
  ASSERT_TRUE(d.IsOpen());
  Element* list = canvas->PopupLayer().Find("Options");
  ASSERT_NE(list, nullptr);
  Rect r = list->ScreenRect();
  EXPECT_GE(r.y, 0);
  EXPECT_LE(r.y + r.height, 1080);
  EXPECT_LT(d.VisibleCount(), 40);
  EXPECT_EQ(d.FirstVisible(), 0);
  // The wheel scrolls the window; its first option is at the top of the list.
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // One notch down moves the window by one option, from 0 to 1.
  wheel.wheel.preciseY = -1;
  input.HandleEvent(wheel);
  Frame();
  EXPECT_EQ(d.FirstVisible(), 1);
  Element* top = list->Find("Option 1");
  ASSERT_TRUE(top && top->ActiveSelf());
  EXPECT_FALSE(list->Find("Option 0")->ActiveSelf());
  Vec2 p = top->ScreenRect().Center();
  // The centre of the first visible option is less than one row height below the list's top edge.
  EXPECT_GT(p.y, r.y + r.height - 80);
  // A drag over the options scrolls and chooses nothing.
  input.MouseButtonEvent(MouseButton::Left, true, p);
  Frame();
  // The pointer moves up 200 units, or 2.5 rows of 80. The window advances by two whole rows, from
  // option 1 to option 3.
  input.MouseMove({p.x, p.y + 200});
  Frame();
  // The release ends a drag, so it must neither choose the option under the pointer nor close the
  // list.
  input.MouseButtonEvent(MouseButton::Left, false, {p.x, p.y + 200});
  Frame();
  EXPECT_EQ(d.FirstVisible(), 3);
  EXPECT_TRUE(d.IsOpen());
  EXPECT_EQ(d.Value(), 0);
  // A plain click on a visible option chooses it.
  Vec2 q = list->Find("Option 5")->ScreenRect().Center();
  Click(q);
  EXPECT_EQ(d.Value(), 5);
  EXPECT_FALSE(d.IsOpen());
}

TEST_F(Widgets, DropdownValueIsClampedToTheOptions) {
  auto& d = canvas->Root().Add<Dropdown>();
  d.AddOptions({"1 min", "2 min", "3 min"});
  // With three options the valid range is 0 to 2, so 9 becomes 2 and -1 becomes 0.
  d.SetValue(9);
  EXPECT_EQ(d.Value(), 2);
  d.SetValue(-1);
  EXPECT_EQ(d.Value(), 0);
  // With no options left there is no text to return, and ValueText gives an empty string instead
  // of reading past the end.
  d.ClearOptions();
  EXPECT_EQ(d.ValueText(), "");
}

TEST_F(Widgets, InputFieldTypesOnlyWhileFocused) {
  auto& f = Place(canvas->Root().Add<InputField>("nick"), {100, 100, 400, 80});
  f.SetTextWithoutNotify("Player");
  std::vector<std::string> ended;
  f.OnEndEdit.Subscribe([&](const std::string& s) { ended.push_back(s); });
  EXPECT_FALSE(input.IsTextInputActive());

  Click({200, 140});
  EXPECT_TRUE(f.IsFocused());
  EXPECT_TRUE(input.IsTextInputActive());
  // All three events fall in one frame and must be applied in order. The two backspaces, the
  // second a key repeat, cut "Player" to "Play" before the typed letters are added.
  input.KeyDown(SDL_SCANCODE_BACKSPACE);
  input.KeyDown(SDL_SCANCODE_BACKSPACE, true);
  input.TypeText("ёр");
  Frame();
  EXPECT_EQ(f.GetText(), "Playёр");
  input.KeyDown(SDL_SCANCODE_RETURN);
  Frame();
  EXPECT_FALSE(f.IsFocused());
  EXPECT_FALSE(input.IsTextInputActive());
  EXPECT_EQ(ended, std::vector<std::string>{"Playёр"});
  EXPECT_FALSE(input.GetKeyDown(SDL_SCANCODE_RETURN));  // the field used it
}

TEST_F(Widgets, InputFieldMaxLengthCountsCharacters) {
  auto& f = Place(canvas->Root().Add<InputField>(), {100, 100, 400, 80});
  f.maxLength = 4;
  Click({200, 140});
  // The limit of 4 counts characters, so four Cyrillic letters fit although they take eight bytes.
  // The rest of the typed text is dropped.
  input.TypeText("Танкист\n");
  Frame();
  EXPECT_EQ(f.GetText(), "Танк");
}

TEST_F(Widgets, InputFieldEscapeRestoresAndPressElsewhereEnds) {
  auto& f = Place(canvas->Root().Add<InputField>(), {100, 100, 400, 80});
  f.SetTextWithoutNotify("abc");
  std::vector<std::string> ended;
  f.OnEndEdit.Subscribe([&](const std::string& s) { ended.push_back(s); });
  Click({200, 140});
  input.TypeText("def");
  Frame();
  // Escape puts back the text from when the edit began, and still raises OnEndEdit with that
  // restored text. That is the first "abc" in the list checked at the end.
  input.KeyDown(SDL_SCANCODE_ESCAPE);
  Frame();
  EXPECT_EQ(f.GetText(), "abc");
  EXPECT_FALSE(input.GetButtonDown("Pause"));  // Escape ended the edit, it pauses nothing
  Click({200, 140});
  input.TypeText("!");
  Frame();
  Click({1500, 900});  // a press on nothing takes the focus away
  EXPECT_FALSE(f.IsFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"abc", "abc!"}));
}

TEST_F(Widgets, HidingTheFocusedFieldEndsTheEdit) {
  auto& f = Place(canvas->Root().Add<InputField>(), {100, 100, 400, 80});
  int ends = 0;
  f.OnEndEdit.Subscribe([&](const std::string&) { ++ends; });
  Click({200, 140});
  // Hiding the field has to end its edit once and turn text input off, or keys would still be
  // taken as typing.
  f.SetActive(false);
  Frame();
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(input.IsTextInputActive());
}

TEST_F(Widgets, ToggleFlipsOnClick) {
  // The toggle starts on, so the first click reports false and the second true.
  auto& t = Place(canvas->Root().Add<Toggle>("vibration", true), {100, 100, 64, 64});
  std::vector<bool> seen;
  t.OnValueChanged.Subscribe([&](bool on) { seen.push_back(on); });
  Click({120, 120});
  Click({120, 120});
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace eng::ui
