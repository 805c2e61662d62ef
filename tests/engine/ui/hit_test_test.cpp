// The hit test: front-most first, hidden elements never hit, blockers end the list.
#include <gtest/gtest.h>

#include "engine/core/services.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace eng::ui {
namespace {

// Checks which elements lie under a point and in what order, front-most first. Box places images
// by a plain rectangle and HitNames turns the hit list into names, so each test reads as a picture
// and the expected stack. The screen is set to 1920x1080 before each test, where one canvas unit
// is one pixel. The last test goes on from the list to the element that would receive a press.
class HitTestFixture : public ::testing::Test {
 protected:
  void SetUp() override { canvas.SetScreenSize(1920, 1080); }
  // The rectangle counts from the parent's bottom-left corner; it equals screen pixels here
  // because the parents used all start at the origin.
  Image& Box(Element& parent, const char* name, Rect r) {
    auto& img = parent.Add<Image>(name);
    img.rect = RectTransform::At({0, 0}, {r.width, r.height}, {r.x, r.y});
    img.rect.pivot = {0, 0};
    return img;
  }
  std::vector<std::string> HitNames(Vec2 p) {
    std::vector<std::string> out;
    for (Element* e : canvas.HitTest(p)) out.push_back(e->Name());
    return out;
  }
  Services services;
  Canvas canvas{services, nullptr};
};

using Names = std::vector<std::string>;

TEST_F(HitTestFixture, LaterSiblingsAndChildrenAreInFront) {
  auto& back = Box(canvas.Root(), "back", {0, 0, 500, 500});
  Box(back, "backChild", {100, 100, 100, 100});
  Box(canvas.Root(), "front", {150, 150, 300, 300});
  // front covers 150 to 450, backChild 100 to 200 and back 0 to 500, so this point is in all
  // three. A child comes before its parent, and a later sibling before the whole branch of an
  // earlier one.
  EXPECT_EQ(HitNames({160, 160}), (Names{"front", "backChild", "back"}));
  EXPECT_EQ(HitNames({120, 120}), (Names{"backChild", "back"}));
  EXPECT_EQ(HitNames({400, 50}), (Names{"back"}));
  EXPECT_EQ(HitNames({600, 600}), Names{});
}

TEST_F(HitTestFixture, HiddenElementsAndTheirChildrenAreNeverHit) {
  auto& panel = Box(canvas.Root(), "panel", {0, 0, 500, 500});
  Box(panel, "inner", {0, 0, 100, 100});
  auto& other = Box(canvas.Root(), "other", {0, 0, 100, 100});
  // other lies over the same point, so it has to be hidden as well for the list to be empty.
  other.SetActive(false);
  panel.SetActive(false);
  EXPECT_EQ(HitNames({50, 50}), Names{});
  panel.SetActive(true);
  EXPECT_EQ(HitNames({50, 50}), (Names{"inner", "panel"}));
}

TEST_F(HitTestFixture, DestroyedElementsAreNeverHit) {
  auto& a = Box(canvas.Root(), "a", {0, 0, 100, 100});
  a.Destroy();
  // Checked before the sweep: a destroyed element stops taking hits at once, even while it may
  // still be in the tree.
  EXPECT_EQ(HitNames({50, 50}), Names{});
  canvas.Sweep();
  EXPECT_EQ(canvas.Root().ChildCount(), 0u);
}

TEST_F(HitTestFixture, RaycastFlagSkipsOnlyThatElement) {
  auto& panel = Box(canvas.Root(), "panel", {0, 0, 500, 500});
  panel.SetRaycastTarget(false);
  Box(panel, "inner", {0, 0, 100, 100});
  EXPECT_EQ(HitNames({50, 50}), (Names{"inner"}));
  // This point is inside the panel but outside inner, so nothing is left once the panel itself is
  // skipped.
  EXPECT_EQ(HitNames({300, 300}), Names{});
}

TEST_F(HitTestFixture, TextsAndPanelsAreNotHitUnlessAsked) {
  auto& t = canvas.Root().Add<Text>("label", "Hello");
  t.rect = RectTransform::Stretch();
  canvas.Root().Add<Panel>("group").rect = RectTransform::Stretch();
  EXPECT_EQ(HitNames({10, 10}), Names{});
  t.SetRaycastTarget(true);
  EXPECT_EQ(HitNames({10, 10}), (Names{"label"}));
}

TEST_F(HitTestFixture, BlockerHidesEverythingBehindIt) {
  Box(canvas.Root(), "control", {0, 0, 200, 200});
  auto& blocker = Box(canvas.ModalLayer(), "blocker", {0, 0, 1920, 1080});
  blocker.SetBlocksHitsBelow(true);
  Box(blocker, "dialogButton", {0, 0, 50, 50});
  // The blocker is still listed, after its own children; only what lies behind it is dropped.
  EXPECT_EQ(HitNames({10, 10}), (Names{"dialogButton", "blocker"}));
  EXPECT_EQ(HitNames({100, 100}), (Names{"blocker"}));
  blocker.SetActive(false);
  // A hidden blocker blocks nothing, so the control can be reached again.
  EXPECT_EQ(HitNames({100, 100}), (Names{"control"}));
}

TEST_F(HitTestFixture, LayersAreInFrontOfTheRoot) {
  Box(canvas.PopupLayer(), "popup", {0, 0, 100, 100});
  Box(canvas.Root(), "late root child", {0, 0, 100, 100});
  Box(canvas.ModalLayer(), "modal", {0, 0, 100, 100});
  // The popup was added before the root child and still comes first: the layer decides, and the
  // order of adding counts only within one.
  EXPECT_EQ(HitNames({10, 10}), (Names{"modal", "popup", "late root child"}));
}

TEST_F(HitTestFixture, PointerTargetBubblesToTheButtonAndStopsAtPlainImages) {
  auto& button = canvas.Root().Add<Button>("button");
  button.rect = RectTransform::At({0, 0}, {200, 100}, {0, 0});
  button.rect.pivot = {0, 0};
  Text& label = button.Label();
  label.SetRaycastTarget(true);
  // The label is hit first, as it is made a raycast target above, but it does not take presses, so
  // the search climbs to its parent button.
  EXPECT_EQ(canvas.PointerTarget({50, 50}), &button);
  auto& cover = Box(canvas.Root(), "cover", {0, 0, 100, 100});
  EXPECT_EQ(canvas.PointerTarget({50, 50}), nullptr);  // a plain image swallows the press
  cover.SetActive(false);
  EXPECT_EQ(canvas.PointerTarget({50, 50}), &button);
}

}  // namespace
}  // namespace eng::ui
