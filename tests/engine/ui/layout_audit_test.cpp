// The layout audit on small hand-made screens: each kind of fault is found, and what a card or
// a button is meant to hold is not taken for one.
#include <gtest/gtest.h>

#include "engine/core/services.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_audit.h"
#include "engine/ui/text.h"

namespace eng::ui {
namespace {

class LayoutAudit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (canvas.Fonts().FontPath(false).empty()) GTEST_SKIP() << "DejaVu fonts are not installed";
    canvas.SetScreenSize(1920, 1080);
    card.rect = RectTransform::At({0.5f, 0.5f}, {800, 600});
    button.rect = RectTransform::At({0.5f, 0.5f}, {400, 100}, {0, -150});
    button.Label().SetText("Play");
    title.rect = RectTransform::At({0.5f, 1}, {700, 100}, {0, -40});
    title.align = HAlign::Center;
  }
  std::vector<std::string> Problems() {
    std::vector<std::string> out;
    for (const LayoutProblem& p : AuditLayout(canvas, {&canvas.Root()})) out.push_back(p.what);
    return out;
  }
  Services services;
  Canvas canvas{services, nullptr};
  Image& card = canvas.Root().Add<Image>("Card", Color{0.2f, 0.2f, 0.2f, 1});
  Button& button = card.Add<Button>("Button");
  Text& title = card.Add<Text>("Title", "Level complete!", 60);
};

TEST_F(LayoutAudit, ACardWithItsTitleAndButtonIsClean) {
  EXPECT_TRUE(Problems().empty());
}

TEST_F(LayoutAudit, FindsCutTextsOverlapsAndWhatLeavesTheWindow) {
  using V = std::vector<std::string>;
  title.rect.sizeDelta = {60, 30};  // even at its smallest the title cannot fit
  EXPECT_EQ(Problems(), (V{"cut"}));
  title.rect.sizeDelta = {700, 100};

  auto& note = card.Add<Text>("Note", "New record!", 44);
  note.rect = title.rect;  // on the title's letters
  note.align = HAlign::Center;
  EXPECT_EQ(Problems(), (V{"overlap"}));
  note.rect.anchoredPosition = {0, -140};
  EXPECT_TRUE(Problems().empty());

  // A text on a button that is not the button's own label is drawn over it and its label.
  note.rect = button.rect;
  EXPECT_EQ(Problems(), (V{"overlap", "overlap"}));
  note.SetActive(false);
  EXPECT_TRUE(Problems().empty()) << "hidden things are not on the screen";

  card.rect.anchoredPosition = {0, 300};  // the card's top goes off the window
  const V moved = Problems();
  EXPECT_NE(std::find(moved.begin(), moved.end(), "outside"), moved.end());
}

TEST_F(LayoutAudit, TwoCardsThatCrossAreAnOverlapButLayersOfOnePictureAreNot) {
  auto& other = canvas.Root().Add<Image>("Other", Color{0.3f, 0.3f, 0.3f, 1});
  other.rect = RectTransform::At({0.5f, 0.5f}, {400, 400}, {500, 0});
  EXPECT_EQ(Problems(), (std::vector<std::string>{"overlap"}));
  other.SetActive(false);
  auto& icon = card.Add<Panel>("Icon");  // a clear group: a shackle over a body
  icon.rect = RectTransform::At({0.5f, 0.5f}, {60, 60});
  icon.Add<Image>("Shackle").rect = RectTransform::At({0.5f, 1}, {40, 40});
  icon.Add<Image>("Body").rect = RectTransform::At({0.5f, 0}, {60, 36});
  EXPECT_TRUE(Problems().empty());
}

}  // namespace
}  // namespace eng::ui
