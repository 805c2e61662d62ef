#include "engine/math/reflect.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(Reflect, Table) {
  const float h = 0.70710678f;
  struct Case {
    Vec2 v, n, out;
  };
  const Case cases[] = {
      {{1, -1}, {0, 1}, {1, 1}},   // off a floor
      {{3, 0}, {-1, 0}, {-3, 0}},  // straight back off a wall
      {{0, 2}, {1, 0}, {0, 2}},    // grazing along the surface: unchanged
      {{1, 0}, {-h, h}, {0, 1}},   // off a 45 degree corner
      {{0, 0}, {0, 1}, {0, 0}},
  };
  for (const Case& c : cases) {
    Vec2 r = Reflect(c.v, c.n);
    EXPECT_NEAR(r.x, c.out.x, 1e-5f);
    EXPECT_NEAR(r.y, c.out.y, 1e-5f);
  }
}

TEST(Reflect, KeepsSpeed) {
  Vec2 v{2.5f, -1.25f};
  Vec2 n = Vec2{0.3f, 0.9f}.Normalized();
  EXPECT_NEAR(Reflect(v, n).Length(), v.Length(), 1e-5f);
}

}  // namespace
}  // namespace eng
