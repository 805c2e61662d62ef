// The in-game modal dialog: which buttons it has, which callback a press runs, what it blocks.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene_runner.h"
#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/platform/modal_dialog.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace eng {
namespace {

// Below the dialogs lies one button stretched over the whole canvas, so a press that a dialog lets
// through shows up in belowClicks. The dialog's own callbacks leave their word in calls.
class ModalDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services.Set<Input>(&input);
    canvas = std::make_unique<ui::Canvas>(services, nullptr);
    canvas->SetScreenSize(1920, 1080);
    below = &canvas->Root().Add<ui::Button>("below");
    below->rect = ui::RectTransform::Stretch();
    below->OnClick.Subscribe([this] { ++belowClicks; });
  }
  // Tests feed their events first and then call this. BeginFrame has to come before the canvas's
  // turn, so that the canvas handles those events in this same frame.
  void Frame() {
    input.BeginFrame();
    canvas->OnFrameBegin();
  }
  // Press and release reach the input together, at the centre of the element, and one frame is
  // enough to make them a click. A click on a dialog's button closes the dialog, so treat `e` as
  // gone afterwards.
  void ClickOn(ui::Element& e) {
    Vec2 p = e.ScreenRect().Center();
    input.MouseButtonEvent(MouseButton::Left, true, p);
    input.MouseButtonEvent(MouseButton::Left, false, p);
    Frame();
  }
  // Each callback adds a different word, so calls tells which ones ran and how often. They capture
  // the fixture, so the request must not outlive the test.
  DialogRequest RateUs() {
    DialogRequest r;
    r.title = "Rate us";
    r.message = "Do you like the game? Оцените игру!";
    r.positive = {"Rate", [this] { calls.push_back("rate"); }};
    r.negative = {"Never", [this] { calls.push_back("never"); }};
    r.neutral = {"Later", [this] { calls.push_back("later"); }};
    return r;
  }
  Services services;
  Input input;
  // Declared after services and input, so it is destroyed before them.
  std::unique_ptr<ui::Canvas> canvas;
  ui::Button* below = nullptr;
  int belowClicks = 0;
  std::vector<std::string> calls;
};

// Every turn opens a fresh dialog, since the press of the turn before closed the last one. The
// final check covers all three clicks: none of them also reached the button below.
TEST_F(ModalDialogTest, EachButtonRunsOnlyItsOwnCallbackAndCloses) {
  for (const char* which : {"Positive", "Negative", "Neutral"}) {
    calls.clear();
    ui::Element& d = ShowModalDialog(*canvas, RateUs());
    EXPECT_EQ(OpenModalDialogCount(*canvas), 1);
    // Buttons are found by their fixed names, not by their captions: "Positive" is the one that
    // reads "Rate".
    auto* button = d.Find<ui::Button>(which);
    ASSERT_NE(button, nullptr) << which;
    ClickOn(*button);
    EXPECT_EQ(OpenModalDialogCount(*canvas), 0) << which;
    ASSERT_EQ(calls.size(), 1u) << which;
  }
  EXPECT_EQ(belowClicks, 0);
}

// Compares left edges on the screen, so the order holds from left to right whatever the captions
// are.
TEST_F(ModalDialogTest, ButtonsOrderedNeutralNegativePositive) {
  ui::Element& d = ShowModalDialog(*canvas, RateUs());
  float n = d.Find<ui::Button>("Neutral")->ScreenRect().x;
  float g = d.Find<ui::Button>("Negative")->ScreenRect().x;
  float p = d.Find<ui::Button>("Positive")->ScreenRect().x;
  EXPECT_LT(n, g);
  EXPECT_LT(g, p);
  EXPECT_EQ(d.Find<ui::Button>("Positive")->Label().text, "Rate");
}

// Each half of the rule is broken on a different button. Positive, left whole, shows that the
// dialog still opens with a single button.
TEST_F(ModalDialogTest, ButtonNeedsBothTextAndCallback) {
  DialogRequest r = RateUs();
  r.neutral.onClick = nullptr;  // an empty callback: no neutral button
  r.negative.text = "";
  ui::Element& d = ShowModalDialog(*canvas, r);
  EXPECT_EQ(d.Find<ui::Button>("Neutral"), nullptr);
  EXPECT_EQ(d.Find<ui::Button>("Negative"), nullptr);
  EXPECT_NE(d.Find<ui::Button>("Positive"), nullptr);
}

TEST_F(ModalDialogTest, BlocksEverythingBelowIt) {
  ShowModalDialog(*canvas, RateUs());
  Vec2 corner{20, 20};  // outside the dialog's box, on the button below
  // The button below covers this point too, so a single hit means the dialog removes it from the
  // result rather than just coming before it.
  std::vector<ui::Element*> hits = canvas->HitTest(corner);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]->Name(), "Dialog");
  input.MouseButtonEvent(MouseButton::Left, true, corner);
  input.MouseButtonEvent(MouseButton::Left, false, corner);
  Frame();
  EXPECT_EQ(belowClicks, 0);
  EXPECT_EQ(OpenModalDialogCount(*canvas), 1);  // a press outside the box closes nothing
}

TEST_F(ModalDialogTest, EscapeClosesTheTopDialogWithoutCallbacks) {
  ShowModalDialog(*canvas, RateUs());
  // A Ref turns false once its element is destroyed, which a plain reference could not show after
  // the frame.
  Ref<ui::Element> top = ShowModalDialog(*canvas, RateUs()).GetRef();
  input.KeyDown(SDL_SCANCODE_ESCAPE);
  Frame();
  EXPECT_FALSE(top);
  EXPECT_EQ(OpenModalDialogCount(*canvas), 1);
  EXPECT_FALSE(input.GetButtonDown("Pause"));  // the key closed the dialog and nothing else
  EXPECT_TRUE(calls.empty());
  // The key is released first so that the second KeyDown counts as a new press, which closes the
  // remaining dialog.
  input.KeyUp(SDL_SCANCODE_ESCAPE);
  input.KeyDown(SDL_SCANCODE_ESCAPE);
  Frame();
  EXPECT_EQ(OpenModalDialogCount(*canvas), 0);
  EXPECT_TRUE(calls.empty());
}

// The callback runs while its own dialog is being closed. A count of 1 means that the first dialog
// went and the one opened from inside the callback stayed.
TEST_F(ModalDialogTest, ACallbackMayOpenTheNextDialog) {
  DialogRequest r = RateUs();
  r.positive.onClick = [&] { ShowModalDialog(*canvas, RateUs()); };
  ui::Element& d = ShowModalDialog(*canvas, r);
  ClickOn(*d.Find<ui::Button>("Positive"));
  EXPECT_EQ(OpenModalDialogCount(*canvas), 1);
}

TEST_F(ModalDialogTest, CloseByCodeRunsNoCallback) {
  ui::Element& d = ShowModalDialog(*canvas, RateUs());
  CloseModalDialog(d);
  // The frame gives the canvas a turn after the close, so a callback run late would be caught as
  // well.
  Frame();
  EXPECT_EQ(OpenModalDialogCount(*canvas), 0);
  EXPECT_TRUE(calls.empty());
}

// Without a canvas provider ShowDialog returns false and logs one error. The same platform works
// as soon as a provider is set.
TEST_F(ModalDialogTest, PlatformShowsOnTheCanvasItIsGiven) {
  Platform platform(&input);
  LogCapture log;
  EXPECT_FALSE(platform.ShowDialog(RateUs()));
  EXPECT_EQ(log.ErrorCount(), 1);
  platform.SetCanvasProvider([this] { return canvas.get(); });
  EXPECT_TRUE(platform.ShowDialog(RateUs()));
  EXPECT_EQ(OpenModalDialogCount(*canvas), 1);
}

TEST_F(ModalDialogTest, CurrentSceneCanvasIsUsedAndMadeWhenMissing) {
  SceneRunner runner(services);
  // The scene's builder adds no canvas, so the one found below was not made by it.
  runner.RegisterScene("MainMenu", [](Scene&) {});
  Platform platform(&input);
  platform.UseCurrentSceneCanvas(runner);
  LogCapture log;
  EXPECT_FALSE(platform.ShowDialog(RateUs()));  // no scene yet
  ASSERT_TRUE(runner.LoadScene("MainMenu"));
  EXPECT_TRUE(platform.ShowDialog(RateUs()));
  auto* sceneCanvas = runner.Current()->System<ui::Canvas>();
  ASSERT_NE(sceneCanvas, nullptr);
  EXPECT_EQ(OpenModalDialogCount(*sceneCanvas), 1);
}

TEST_F(ModalDialogTest, LongMessageGrowsTheBox) {
  DialogRequest shortOne = RateUs();
  DialogRequest longOne = RateUs();
  // The 400 letters in a row hold no space to break the line at. With the 30 words added the
  // message has 40 + 1 + 400 + 150 = 591 characters.
  longOne.message = std::string(40, 'x') + " " + std::string(400, 'y');
  for (int i = 0; i < 30; ++i) longOne.message += " word";
  ui::Element& a = ShowModalDialog(*canvas, shortOne);
  ui::Element& b = ShowModalDialog(*canvas, longOne);
  // The height of the box follows from measured text, so without a font there is nothing to
  // compare.
  if (canvas->Fonts().FontPath(false).empty()) GTEST_SKIP() << "DejaVu fonts are not installed";
  EXPECT_GT(b.Find("Box")->ScreenRect().height, a.Find("Box")->ScreenRect().height);
}

}  // namespace
}  // namespace eng
