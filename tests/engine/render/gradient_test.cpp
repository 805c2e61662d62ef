#include "engine/render/gradient.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using eng::Color;
using eng::Gradient;
using eng::GradientAlphaKey;
using eng::GradientColorKey;

void ExpectColor(Color got, Color want) {
  EXPECT_NEAR(got.r, want.r, 1e-5f);
  EXPECT_NEAR(got.g, want.g, 1e-5f);
  EXPECT_NEAR(got.b, want.b, 1e-5f);
  EXPECT_NEAR(got.a, want.a, 1e-5f);
}

TEST(Gradient, BlendsBetweenKeys) {
  // Keys given out of order are sorted.
  Gradient g({{{0, 0, 1, 1}, 1}, {{1, 0, 0, 1}, 0}, {{0, 1, 0, 1}, 0.5f}}, {{0, 1}, {1, 0}});
  struct Case {
    float t;
    Color want;
  };
  const Case cases[] = {
      {-1, {1, 0, 0, 1}},  // clamped below
      {0, {1, 0, 0, 1}},   //
      {0.25f, {0.5f, 0.5f, 0, 0.75f}},
      {0.5f, {0, 1, 0, 0.5f}},
      {0.75f, {0, 0.5f, 0.5f, 0.25f}},
      {1, {0, 0, 1, 0}},
      {2, {0, 0, 1, 0}},  // clamped above
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    ExpectColor(g.Evaluate(c.t), c.want);
  }
}

// Keys already in order are kept as given; out of order they are sorted, keys at the same time
// keeping their given order (the later one wins from that time on).
TEST(Gradient, KeysAtTheSameTimeKeepTheirOrder) {
  const Gradient inOrder({{{1, 0, 0, 1}, 0}, {{0, 1, 0, 1}, 0.5f}, {{0, 0, 1, 1}, 0.5f}},
                         {{1, 0}, {0, 1}});
  const Gradient shuffled({{{0, 1, 0, 1}, 0.5f}, {{1, 0, 0, 1}, 0}, {{0, 0, 1, 1}, 0.5f}},
                          {{0, 1}, {1, 0}});
  for (const Gradient* g : {&inOrder, &shuffled}) {
    ASSERT_EQ(g->ColorKeys().size(), 3u);
    EXPECT_EQ(g->ColorKeys()[1].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(g->ColorKeys()[2].color, (Color{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(g->AlphaKeys().front().time, 0);
    ExpectColor(g->Evaluate(0.25f), {0.5f, 0.5f, 0, 0.75f});
    ExpectColor(g->Evaluate(0.75f), {0, 0, 1, 0.25f});
  }
  EXPECT_TRUE(inOrder == shuffled);
}

TEST(Gradient, KeysHoldOutsideTheirSpan) {
  Gradient g({{{0.2f, 0.4f, 0.6f, 1}, 0.3f}}, {{0.5f, 0.7f}});
  ExpectColor(g.Evaluate(0), {0.2f, 0.4f, 0.6f, 0.5f});
  ExpectColor(g.Evaluate(1), {0.2f, 0.4f, 0.6f, 0.5f});
}

TEST(Gradient, WithoutKeysIsOpaqueWhite) {
  ExpectColor(Gradient().Evaluate(0.4f), Color::White());
}

TEST(Gradient, SolidAndBlend) {
  ExpectColor(Gradient::Solid({0.1f, 0.2f, 0.3f, 0.4f}).Evaluate(0.9f), {0.1f, 0.2f, 0.3f, 0.4f});
  ExpectColor(Gradient::Blend({0, 0, 0, 1}, {1, 1, 1, 0}).Evaluate(0.5f), {0.5f, 0.5f, 0.5f, 0.5f});
}

// Many keys (beyond the few kept inline) blend, sort and copy like a few.
TEST(Gradient, ManyKeysBlendAndCopyLikeAFew) {
  std::vector<GradientColorKey> colors;
  std::vector<GradientAlphaKey> alphas;
  for (int i = 6; i >= 0; --i) {
    const float t = static_cast<float>(i) / 6;
    colors.push_back({{t, 1 - t, 0, 1}, t});
    alphas.push_back({1 - t, t});
  }
  const Gradient g(colors, alphas);
  ASSERT_EQ(g.ColorKeys().size(), 7u);
  EXPECT_FLOAT_EQ(g.ColorKeys().front().time, 0);
  const Gradient copy = g;
  EXPECT_TRUE(copy == g);
  for (float t : {0.0f, 0.1f, 0.5f, 0.93f, 1.0f}) {
    SCOPED_TRACE(t);
    ExpectColor(copy.Evaluate(t), {t, 1 - t, 0, 1 - t});
  }
  EXPECT_FALSE(copy == Gradient::Blend({0, 1, 0, 1}, {1, 0, 0, 0}));
}

}  // namespace
