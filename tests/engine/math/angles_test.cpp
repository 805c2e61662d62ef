#include "engine/math/angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <random>

namespace eng {
namespace {

TEST(Angles, HeadingOfDirections) {
  struct Case {
    Vec2 dir;
    float heading;
  };
  const Case cases[] = {
      {{0, 1}, 0}, {{-1, 0}, 90}, {{1, 0}, -90}, {{0, -1}, 90 + 90}, {{1, 1}, -45},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(WrapAngle(HeadingOf(c.dir)), WrapAngle(c.heading), 1e-3f)
        << c.dir.x << "," << c.dir.y;
  }
}

TEST(Angles, HeadingDirectionInvertsHeadingOf) {
  for (float deg = -720; deg <= 720; deg += 17.5f) {
    Vec2 d = HeadingDirection(deg);
    EXPECT_NEAR(d.Length(), 1.0f, 1e-5f);
    EXPECT_NEAR(AngleDelta(HeadingOf(d), deg), 0.0f, 1e-3f) << deg;
  }
}

TEST(Angles, AngleDeltaTakesTheShortestWay) {
  struct Case {
    float from, to, delta;
  };
  const Case cases[] = {
      {350, 10, 20},  {10, 350, -20}, {0, 180, 180}, {0, 181, -179},
      {-90, 90, 180}, {720, 5, 5},    {45, 45, 0},   {0, -540, 180},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(AngleDelta(c.from, c.to), c.delta, 1e-3f) << c.from << " -> " << c.to;
  }
}

TEST(Angles, WrapAngleStaysInOneTurn) {
  const float inputs[] = {-720, -361, -1, 0, 359.9f, 360, 725, 1e6f};
  for (float a : inputs) {
    float w = WrapAngle(a);
    EXPECT_GE(w, 0.0f) << a;
    EXPECT_LT(w, 360.0f) << a;
  }
  EXPECT_FLOAT_EQ(WrapAngle(-90), 270);
  EXPECT_FLOAT_EQ(WrapAngle(370), 10);
}

TEST(Angles, AngleBetweenCases) {
  struct Case {
    Vec2 a, b;
    float angle;
  };
  const Case cases[] = {
      {{1, 0}, {1, 0}, 0},          {{1, 0}, {0, 1}, 90},
      {{1, 0}, {0, -1}, 90},  // unsigned
      {{1, 0}, {-1, 0}, 180},       {{2, 2}, {0, 5}, 45},
      {{0, 0}, {1, 0}, 0},           // a zero vector has no angle
      {{1e-8f, 0}, {0, 1e-8f}, 0},   // lengths' product below 1e-15
      {{1e-7f, 0}, {0, 1e-7f}, 90},  // just above it still compares directions
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(AngleBetween(c.a, c.b), c.angle, 1e-3f)
        << "(" << c.a.x << "," << c.a.y << ") (" << c.b.x << "," << c.b.y << ")";
  }
}

TEST(Angles, AngleBetweenParallelVectorsIsNotNaN) {
  // Rounding can push the normalised dot product just past 1.
  Vec2 v{0.1f, 0.7f};
  EXPECT_EQ(AngleBetween(v, v * 3.0f), AngleBetween(v, v * 3.0f));
  EXPECT_NEAR(AngleBetween(v, v * 3.0f), 0.0f, 0.05f);
  EXPECT_NEAR(AngleBetween(v, v * -3.0f), 180.0f, 0.05f);
}

TEST(Angles, RotateTurnsCounterClockwise) {
  Vec2 r = Rotate({1, 0}, 90);
  EXPECT_NEAR(r.x, 0.0f, 1e-6f);
  EXPECT_NEAR(r.y, 1.0f, 1e-6f);
}

}  // namespace
}  // namespace eng

// The quick reject agrees with the arc cosine on random pairs, on pairs turned to just about the
// limit, and on zero and tiny vectors, for limits across the whole range.
TEST(AngleBelow, AgreesWithAngleBetweenEverywhere) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-50.0f, 50.0f), unit(-1.0f, 1.0f);
  std::size_t rejected = 0, total = 0;
  for (const float limit :
       {-5.0f, 0.0f, 1e-3f, 1.0f, 15.0f, 45.0f, 89.99f, 90.0f, 135.0f, 179.9f, 180.0f, 200.0f}) {
    SCOPED_TRACE(limit);
    const eng::AngleBelow below(limit);
    auto check = [&](eng::Vec2 a, eng::Vec2 b) {
      ++total;
      const bool literal = eng::AngleBetween(a, b) < limit;
      ASSERT_EQ(below(a, b), literal) << a.x << "," << a.y << " " << b.x << "," << b.y;
      rejected += literal ? 0 : 1;
    };
    for (int i = 0; i < 20000; ++i) {
      const eng::Vec2 a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
      check(a, b);
      // Turned to the limit, give or take a little: the rounding of the angle decides.
      const float turn = limit + unit(rng) * (i % 2 ? 1e-3f : 1e-5f);
      check(a, eng::Rotate(a, turn) * (0.01f + std::abs(coord(rng))));
      check(a, eng::Rotate(a, -turn));
    }
    check({0, 0}, {1, 0});
    check({1e-8f, 0}, {-1e-8f, 0});
    check({1e-7f, 1e-7f}, {-1, 0});
    check({3, 4}, {-3, -4});
  }
  EXPECT_GT(rejected, total / 3);
}
