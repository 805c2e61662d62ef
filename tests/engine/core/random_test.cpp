/*
 * Samples a seeded generator in bulk, asserting the bounds on the draws and reading coverage from
 * the collected values. Fixed seeds make a failure repeat on the next run. The two Range overloads
 * differ: integers leave out the upper bound, floats may return it.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace eng {
namespace {

TEST(Random, IntegerDrawExcludesTheUpperBound) {
  struct Case {
    int lo, hi;
  };
  const Case cases[] = {{0, 2}, {0, 3}, {-5, 5}, {20000, 40000}, {0, 9999}, {7, 8}};
  Random rng(1);
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
      int v = rng.Range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LT(v, c.hi);
      seen.insert(v);
    }
    // Coverage is checked for narrow ranges only: 20000 draws over at most 10 values miss none in
    // practice, while {20000, 40000} has as many values as draws.
    if (c.hi - c.lo <= 10) {
      // Every value comes up, the lower bound included.
      EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo) << c.lo << ".." << c.hi;
    }
  }
}

TEST(Random, EmptyIntegerRangeGivesTheLowerBound) {
  Random rng(2);
  EXPECT_EQ(rng.Range(4, 4), 4);
  // Reversed integer bounds count as empty and give the first argument; the float overload takes
  // them in either order.
  EXPECT_EQ(rng.Range(4, 1), 4);
  EXPECT_EQ(rng.Range(0, 0), 0);
}

TEST(Random, FloatDrawStaysInTheClosedRange) {
  Random rng(3);
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 100000; ++i) {
    float v = rng.Range(-2.0f, 3.0f);
    ASSERT_GE(v, -2.0f);
    ASSERT_LE(v, 3.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, -1.99f);
  EXPECT_GT(hi, 2.99f);
  EXPECT_FLOAT_EQ(rng.Range(5.0f, 5.0f), 5.0f);
  float swapped = rng.Range(3.0f, 1.0f);
  EXPECT_GE(swapped, 1.0f);
  EXPECT_LE(swapped, 3.0f);
}

TEST(Random, FloatDrawReachesBothEndsOfATinyRange) {
  // Between two neighbouring floats only the two ends exist, so both must come up.
  Random rng(4);
  const float a = 1.0f, b = std::nextafter(1.0f, 2.0f);
  std::set<float> seen;
  for (int i = 0; i < 1000; ++i) seen.insert(rng.Range(a, b));
  EXPECT_EQ(seen, (std::set<float>{a, b}));
}

TEST(Random, SeedingRepeatsTheSequence) {
  auto draw = [](Random& r) {
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(static_cast<float>(r.Range(0, 1000)));
      out.push_back(r.Value());
    }
    return out;
  };
  Random a(42), b(42), c(43);
  std::vector<float> first = draw(a);
  EXPECT_EQ(first, draw(b));
  EXPECT_NE(first, draw(c));
  // By now a has made 100 draws, so Seed must reset the state they left behind.
  a.Seed(42);
  EXPECT_EQ(first, draw(a));
}

}  // namespace
}  // namespace eng
