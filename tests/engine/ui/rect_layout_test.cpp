// Rectangles from anchors, pivot, anchored position and size delta; mirroring for either hand.
#include <gtest/gtest.h>

#include "engine/ui/rect.h"

namespace eng::ui {
namespace {

// Checks the rectangle arithmetic alone, with no canvas or scale. Make fills in a transform, the
// case tables pair transforms with a fixed parent, and Compute turns the two into a rectangle. The
// mirror cases then compare a transform with its MirrorX copy inside the same parent, and mirror
// once more to get back to the start.
struct LayoutCase {
  const char* name;
  RectTransform t;
  Rect expected;
};

RectTransform Make(Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 size) {
  RectTransform t;
  t.anchorMin = aMin;
  t.anchorMax = aMax;
  t.pivot = pivot;
  t.anchoredPosition = pos;
  t.sizeDelta = size;
  return t;
}

// The parent is off the origin and not square, so a forgotten offset or swapped axes would show in
// the results. Its right edge is at 900 and its top at 650.
const Rect kParent{100, 50, 800, 600};

class RectLayout : public ::testing::TestWithParam<LayoutCase> {};

// Size is the anchor span times the parent size plus sizeDelta. The pivot point lies between the
// anchors at the pivot's fraction, moved by anchoredPosition, and the corner is that point minus
// pivot times size. For the strip at the top: height 80, pivot point at 650 - 5 = 645, so y is 645
// - 80 = 565.
TEST_P(RectLayout, ComputesScreenRect) {
  const LayoutCase& c = GetParam();
  Rect r = c.t.Compute(kParent);
  EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.name;
  EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.name;
  EXPECT_FLOAT_EQ(r.width, c.expected.width) << c.name;
  EXPECT_FLOAT_EQ(r.height, c.expected.height) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayout,
    ::testing::Values(
        LayoutCase{"centre point, centre pivot",
                   Make({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {}, {100, 40}),
                   {450, 330, 100, 40}},
        LayoutCase{"centre point, offset",
                   Make({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, -20}, {100, 40}),
                   {460, 310, 100, 40}},
        LayoutCase{"bottom-left point, bottom-left pivot",
                   Make({0, 0}, {0, 0}, {0, 0}, {20, 30}, {50, 60}),
                   {120, 80, 50, 60}},
        LayoutCase{"top-right point, top-right pivot",
                   Make({1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 60}),
                   {840, 580, 50, 60}},
        LayoutCase{"bottom-left point, centre pivot",
                   Make({0, 0}, {0, 0}, {.5f, .5f}, {0, 0}, {50, 60}),
                   {75, 20, 50, 60}},
        LayoutCase{"stretch all", Make({0, 0}, {1, 1}, {.5f, .5f}, {}, {}), {100, 50, 800, 600}},
        LayoutCase{"stretch with inset",
                   Make({0, 0}, {1, 1}, {.5f, .5f}, {}, {-20, -40}),
                   {110, 70, 780, 560}},
        LayoutCase{"stretch horizontally at the top",
                   Make({0, 1}, {1, 1}, {.5f, 1}, {0, -5}, {0, 80}),
                   {100, 565, 800, 80}},
        LayoutCase{"left half", Make({0, 0}, {.5f, 1}, {0, 0}, {}, {}), {100, 50, 400, 600}},
        LayoutCase{"stretch, pivot off centre moves with position",
                   Make({0, 0}, {1, 1}, {0, 0}, {7, 3}, {}),
                   {107, 53, 800, 600}}));

TEST(RectLayout, PivotPointIsThePosition) {
  RectTransform t = Make({0, 0}, {0, 0}, {0.25f, 0.75f}, {200, 100}, {80, 40});
  Vec2 p = t.PivotPoint(kParent);
  // 100 + 200 = 300: the pivot point depends on the parent, anchors and position; the size of
  // 80x40 plays no part with both anchors on one point.
  EXPECT_FLOAT_EQ(p.x, 300);
  EXPECT_FLOAT_EQ(p.y, 150);
}

// The right-handed layout mirrors point-anchored controls within their parent.
struct MirrorCase {
  const char* name;
  RectTransform t;
};

class Mirror : public ::testing::TestWithParam<MirrorCase> {};

// Only X values may change. A button 40 from the right edge with pivot 1 ends up 40 from the left
// edge with pivot 0.
TEST_P(Mirror, MirrorsValuesAndRectangle) {
  RectTransform t = GetParam().t;
  RectTransform m = t;
  m.MirrorX();
  EXPECT_FLOAT_EQ(m.pivot.x, 1 - t.pivot.x);
  EXPECT_FLOAT_EQ(m.anchoredPosition.x, -t.anchoredPosition.x);
  EXPECT_FLOAT_EQ(m.pivot.y, t.pivot.y);
  EXPECT_FLOAT_EQ(m.anchoredPosition.y, t.anchoredPosition.y);
  EXPECT_FLOAT_EQ(m.anchorMin.y, t.anchorMin.y);
  EXPECT_FLOAT_EQ(m.anchorMax.y, t.anchorMax.y);
  // With a stretched element the two anchors also trade places, .1 to .4 becoming .6 to .9, so
  // this simple comparison holds only for point anchors.
  if (t.IsPointAnchored()) {
    EXPECT_FLOAT_EQ(m.anchorMin.x, 1 - t.anchorMin.x);
    EXPECT_FLOAT_EQ(m.anchorMax.x, 1 - t.anchorMax.x);
  }
  // The rectangle is the mirror image: its left edge is where the right edge was.
  Rect a = t.Compute(kParent), b = m.Compute(kParent);
  float parentLeft = kParent.x, parentRight = kParent.x + kParent.width;
  // The stretched band is 230 wide at x 195, so its right edge is 900 - 425 = 475 from the
  // parent's right; the mirrored band starts 475 from the left, at 575.
  EXPECT_NEAR(b.x - parentLeft, parentRight - (a.x + a.width), 1e-3) << GetParam().name;
  EXPECT_FLOAT_EQ(b.width, a.width);
  EXPECT_FLOAT_EQ(b.y, a.y);
  EXPECT_FLOAT_EQ(b.height, a.height);
  // Twice is the original.
  m.MirrorX();
  // The rectangle is compared within a tolerance, since 1 - (1 - x) need not be exact in floats.
  Rect back = m.Compute(kParent);
  EXPECT_NEAR(back.x, a.x, 1e-3);
  EXPECT_NEAR(back.width, a.width, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Mirror,
    ::testing::Values(
        MirrorCase{"fire button bottom-right", Make({1, 0}, {1, 0}, {1, 0}, {-40, 40}, {200, 200})},
        MirrorCase{"stick bottom-left, centre pivot",
                   Make({0, 0}, {0, 0}, {.5f, .5f}, {250, 250}, {300, 300})},
        MirrorCase{"odd pivot", Make({.2f, .3f}, {.2f, .3f}, {.1f, .9f}, {15, 5}, {60, 30})},
        MirrorCase{"stretched band", Make({.1f, 0}, {.4f, 1}, {.3f, .5f}, {12, 0}, {-10, 0})}));

// Both edges count on each axis, here 10 and 10 + 20 = 30, so two rectangles that touch both
// contain a point on their shared edge.
TEST(RectLayout, ContainsCountsEdges) {
  Rect r{10, 10, 20, 20};
  EXPECT_TRUE(r.Contains({10, 10}));
  EXPECT_TRUE(r.Contains({30, 30}));
  EXPECT_FALSE(r.Contains({30.01f, 20}));
  EXPECT_FALSE(r.Contains({20, 9.99f}));
}

}  // namespace
}  // namespace eng::ui
