// NativeDialog on the desktop: the modal card over a headless scene, answered by the mouse and
// the keyboard. Each press runs the callback of its own button, once.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "game/flow/native_dialog.h"

namespace game {
namespace {

// Drives modal dialogs in a scene without a window, by feeding key and mouse events to eng::Input
// and stepping frames by hand. The dialog reaches its canvas through the Platform service, and the
// tests find its buttons by name in that canvas's modal layer. Callbacks append to calls, which is
// compared with the expected answers, while Open() tells how many dialogs are still up. Input
// given before Frame() is what the scene reacts to in that frame.
class DialogSceneTest : public ::testing::Test {
 public:
  // The screen size is set by hand so that the buttons have a definite area to lie in; the mouse
  // presses aim at the centres of their rectangles. The provider reads canvas when it is called,
  // not when it is set.
  DialogSceneTest() {
    services.Set(&input);
    services.Set(&platform);
    canvas = &eng::ui::Canvas::ForScene(scene);
    canvas->SetScreenSize(1920, 1080);
    platform.SetCanvasProvider([this] { return canvas; });
  }
  // Events are fed in before this call, so BeginFrame() has to come first, making them this
  // frame's input before the scene reads it.
  void Frame() {
    input.BeginFrame();
    scene.Frame(0.02f, false);
  }
  // The key is released only after the frame has seen it down, so a second call with the same key
  // counts as a new press, not a held one.
  void Key(SDL_Scancode key) {
    input.KeyDown(key);
    Frame();
    input.KeyUp(key);
  }
  // Runs no frame itself: press and release both wait for the caller's next Frame().
  void PressAt(eng::Vec2 at) {
    input.MouseButtonEvent(eng::MouseButton::Left, true, at);
    input.MouseButtonEvent(eng::MouseButton::Left, false, at);
  }
  // The rating prompt's shape: three buttons, each noting its name.
  bool ShowThree() {
    return NativeDialog::Show(
        scene, "Rate us", "Do you like it?", "Rate", [this] { calls.push_back("positive"); },
        "Never", [this] { calls.push_back("negative"); }, "Later",
        [this] { calls.push_back("neutral"); });
  }
  eng::ui::Button* Button(const char* name) {
    return canvas->ModalLayer().Find<eng::ui::Button>(name);
  }
  int Open() { return eng::OpenModalDialogCount(*canvas); }

  // The order matters: platform takes the address of input, and scene refers to time and services,
  // so these are built earlier and destroyed later. canvas is only a pointer to the scene's own
  // canvas.
  eng::Services services;
  eng::Input input;
  eng::Platform platform{&input};
  eng::Time time;
  eng::Scene scene{"MainMenu", time, services};
  eng::ui::Canvas* canvas = nullptr;
  std::vector<std::string> calls;
};

TEST_F(DialogSceneTest, EachButtonRunsItsOwnCallbackOnceHoweverOftenItIsPressed) {
  struct Case {
    const char* button;
    // Presses the button twice in one frame, in some way a player could.
    void (*pressTwice)(DialogSceneTest&, eng::ui::Button&);
  };
  const Case cases[] = {
      {"Positive",
       [](DialogSceneTest&, eng::ui::Button& b) {
         b.Click();
         b.Click();
       }},
      {"Negative",
       [](DialogSceneTest& t, eng::ui::Button& b) {
         // No frame runs between the two presses, so the second is sent before the dialog has had
         // a chance to react to the first.
         t.PressAt(b.ScreenRect().Center());
         t.PressAt(b.ScreenRect().Center());
       }},
      {"Neutral",
       [](DialogSceneTest& t, eng::ui::Button& b) {
         b.Click();
         t.PressAt(b.ScreenRect().Center());
       }},
  };
  for (const Case& c : cases) {
    calls.clear();
    ASSERT_TRUE(ShowThree());
    eng::ui::Button* button = Button(c.button);
    ASSERT_NE(button, nullptr) << c.button;
    c.pressTwice(*this, *button);
    // The first frame handles the mouse events; the second gives a late extra callback the chance
    // to show up in calls.
    Frame();
    Frame();
    EXPECT_EQ(Open(), 0) << c.button;
    std::string expected = c.button;
    // "Positive" becomes "positive", the name its callback notes. The cast is needed because
    // tolower is undefined for negative char values.
    expected[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(expected[0])));
    EXPECT_EQ(calls, std::vector<std::string>{expected}) << c.button;
  }
}

TEST_F(DialogSceneTest, AButtonNeedsBothItsTextAndItsCallback) {
  struct Case {
    const char* text;
    bool callback;
    bool shown;
  };
  const Case cases[] = {{"Later", true, true}, {"", true, false}, {"Later", false, false}};
  for (const Case& c : cases) {
    NativeDialogClickListener later;
    if (c.callback) later = [this] { calls.push_back("neutral"); };
    ASSERT_TRUE(NativeDialog::Show(
        scene, "Title", "Message", "Yes", [] {}, "No", [] {}, c.text, later));
    EXPECT_EQ(Button("Neutral") != nullptr, c.shown) << '"' << c.text << "\" " << c.callback;
    EXPECT_NE(Button("Positive"), nullptr);
    EXPECT_NE(Button("Negative"), nullptr);
    // Closes the dialog so that the next row's lookups find only their own buttons. As calls must
    // stay empty to the end, Escape must not count as an answer either.
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(Open(), 0);
  }
  EXPECT_TRUE(calls.empty());
}

TEST_F(DialogSceneTest, KeyboardSelectsAndPresses) {
  struct Case {
    std::vector<SDL_Scancode> keys;
    std::vector<std::string> calls;
    int openAfter;
  };
  // From left to right the buttons are Neutral, Negative, Positive. Down and Tab step right and
  // wrap: three Downs select Positive, then Neutral, then Negative, so Return answers "negative".
  const Case cases[] = {
      // The first arrow selects the main button, wherever it points.
      {{SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN}, {"positive"}, 0},
      {{SDL_SCANCODE_LEFT, SDL_SCANCODE_SPACE}, {"positive"}, 0},
      {{SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_ENTER}, {"negative"}, 0},
      // Round from the right end to the left one.
      {{SDL_SCANCODE_TAB, SDL_SCANCODE_TAB, SDL_SCANCODE_RETURN}, {"neutral"}, 0},
      {{SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN},
       {"negative"},
       0},
      // Enter before anything is selected answers nothing.
      {{SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE}, {}, 1},
      // Escape dismisses without an answer.
      {{SDL_SCANCODE_RIGHT, SDL_SCANCODE_ESCAPE}, {}, 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    calls.clear();
    ASSERT_TRUE(ShowThree());
    for (SDL_Scancode k : c.keys) {
      // Key() would release the key at once; here it has to be still down when GetKeyDown is asked
      // after the frame.
      input.KeyDown(k);
      Frame();
      // The dialog takes the keys it uses: nothing behind it sees them in this frame.
      EXPECT_FALSE(input.GetKeyDown(k)) << "case " << i;
      input.KeyUp(k);
    }
    Frame();
    EXPECT_EQ(calls, c.calls) << "case " << i;
    // Only the case with nothing selected leaves its dialog up; the loop below closes it, so the
    // next case starts with a single dialog.
    EXPECT_EQ(Open(), c.openAfter) << "case " << i;
    while (Open() > 0) Key(SDL_SCANCODE_ESCAPE);
  }
}

// Had the Right key reached the first dialog too, its main button would be selected, and the last
// Return would add "positive" to calls.
TEST_F(DialogSceneTest, OnlyTheTopDialogAnswersTheKeys) {
  ASSERT_TRUE(ShowThree());
  ASSERT_TRUE(NativeDialog::Show(scene, "Second", "", "OK", [this] { calls.push_back("second"); }));
  Key(SDL_SCANCODE_RIGHT);
  Key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(calls, std::vector<std::string>{"second"});
  EXPECT_EQ(Open(), 1);
  Key(SDL_SCANCODE_RETURN);  // the first one has nothing selected yet
  EXPECT_EQ(Open(), 1);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(DialogSceneTest, UnansweredDialogStaysAndRunsNothing) {
  ASSERT_TRUE(ShowThree());
  // 300 frames of 0.02 s are 6 seconds of scene time, with no answer given by timeout.
  for (int i = 0; i < 300; ++i) Frame();
  EXPECT_EQ(Open(), 1);
  EXPECT_TRUE(calls.empty());
}

TEST_F(DialogSceneTest, NoPlatformNoCanvasNoDialog) {
  eng::Services bare;
  eng::Time t;
  eng::Scene noPlatform("MainMenu", t, bare);
  eng::LogCapture log;
  EXPECT_FALSE(NativeDialog::Show(noPlatform, "Rate us", "", "Rate", [] {}));
  EXPECT_EQ(log.ErrorCount(), 1);
  // The refused call must not leave a canvas behind in the scene either.
  EXPECT_EQ(noPlatform.System<eng::ui::Canvas>(), nullptr);

  platform.SetCanvasProvider(nullptr);
  EXPECT_FALSE(ShowThree());
  // One LogCapture spans both refusals, so the count goes from 1 to 2.
  EXPECT_EQ(log.ErrorCount(), 2);
  EXPECT_EQ(Open(), 0);
}

}  // namespace
}  // namespace game
