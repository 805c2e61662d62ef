// The canvas scale from the reference resolution, and element geometry at that scale.
#include <gtest/gtest.h>

#include "engine/core/services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace eng::ui {
namespace {

// Checks how a window size turns into a canvas scale, and how that scale reaches element
// rectangles. The parameter rows pair a window size and a match value with the scale they must
// give. The plain tests build their own canvas, set its screen size first, then compare rectangles
// that come out of anchors, parents and a layout group.
struct ScaleCase {
  int w, h;
  float match;
  float expected;
};

class CanvasScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScale, ScaleFactor) {
  const ScaleCase& c = GetParam();
  Services services;
  Canvas canvas(services, nullptr, CanvasOptions{{1920, 1080}, c.match});
  canvas.SetScreenSize(c.w, c.h);
  EXPECT_NEAR(canvas.ScaleFactor(), c.expected, 1e-4);
  // Canvas units times the scale must give the window back: 1920 units at scale 1.25 are 2400
  // pixels.
  EXPECT_NEAR(canvas.CanvasRect().width * canvas.ScaleFactor(), static_cast<float>(c.w), 1e-2);
}

// At match 0.5 the width and height ratios blend as a geometric mean: 1920x2160 has ratios 1 and
// 2, so sqrt(1 * 2) and not 1.5.
INSTANTIATE_TEST_SUITE_P(Cases, CanvasScale,
                         ::testing::Values(ScaleCase{1920, 1080, 0.5f, 1},
                                           ScaleCase{960, 540, 0.5f, 0.5f},
                                           ScaleCase{3840, 2160, 1, 2},
                                           ScaleCase{2400, 1080, 1, 1},  // a wide phone by height
                                           ScaleCase{2400, 1080, 0, 1.25f},  // ... by width
                                           ScaleCase{1920, 2160, 0.5f, std::sqrt(2.0f)}));

TEST(CanvasScale, ElementRectAndPositionInPixels) {
  Services services;
  Canvas canvas(services, nullptr);
  canvas.SetScreenSize(960, 540);  // scale 0.5
  auto& img = canvas.Root().Add<Image>("stick");
  img.rect = RectTransform::At({0, 0}, {300, 300}, {100, 100});
  img.rect.pivot = {0.5f, 0.5f};
  Rect r = img.ScreenRect();
  // The pivot sits at 100 * 0.5 = 50 pixels and half of the 150 pixel width lies left of it: 50 -
  // 75 = -25.
  EXPECT_FLOAT_EQ(r.x, -25);
  EXPECT_FLOAT_EQ(r.width, 150);
  EXPECT_EQ(img.Position(), Vec2(50, 50));
  img.SetPosition({80, 60});
  EXPECT_EQ(img.Position(), Vec2(80, 60));
  // Position is in pixels, anchoredPosition in canvas units: 80 / 0.5 = 160.
  EXPECT_EQ(img.rect.anchoredPosition, Vec2(160, 120));
}

TEST(CanvasScale, ChildrenFollowTheirParent) {
  Services services;
  Canvas canvas(services, nullptr);
  canvas.SetScreenSize(1920, 1080);
  auto& panel = canvas.Root().Add<Image>("panel");
  panel.rect = RectTransform::At({1, 0}, {400, 200});  // bottom-right corner
  auto& child = panel.Add<Image>("child");
  child.rect = RectTransform::Stretch(10);
  // The panel starts at 1920 - 400 = 1520; an inset of 10 on both sides leaves x 1530 and width
  // 380.
  EXPECT_EQ(child.ScreenRect(), (Rect{1530, 10, 380, 180}));
}

TEST(CanvasScale, VerticalLayoutGroupStacksActiveChildrenFromTheTop) {
  Services services;
  Canvas canvas(services, nullptr);
  canvas.SetScreenSize(1920, 1080);
  auto& list = canvas.Root().Add<Image>("list");
  list.rect = RectTransform::At({0, 0}, {500, 1000}, {0, 0});
  list.SetLayoutGroup(LayoutGroup{LayoutGroup::Axis::Vertical, 10, 5, true});
  auto& a = list.Add<Image>("a");
  a.rect.sizeDelta = {100, 50};
  auto& hidden = list.Add<Image>("hidden");
  hidden.rect.sizeDelta = {100, 70};
  hidden.SetActive(false);
  auto& b = list.Add<Image>("b");
  b.rect.sizeDelta = {100, 30};
  // Padding 5 puts the top of a at 995, so its y is 945; spacing 10 then gives b 945 - 10 - 30 =
  // 905. The hidden child takes neither height nor spacing.
  EXPECT_EQ(a.ScreenRect(), (Rect{5, 945, 490, 50}));
  EXPECT_EQ(b.ScreenRect(), (Rect{5, 905, 490, 30}));
}

}  // namespace
}  // namespace eng::ui
