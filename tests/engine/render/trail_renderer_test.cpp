#include "engine/render/trail_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/render/render_fixture.h"

namespace {

using eng::TrailRenderer;
using eng::Vec3;

struct TrailTest : RenderFixture, ::testing::Test {
  TrailRenderer& Make() {
    eng::SceneObject& o = scene.CreateObject("Trail");
    auto& t = o.Add<TrailRenderer>();
    t.time = 1;
    t.minVertexDistance = 0.1f;
    return t;
  }
  // Moves the object `steps` times by `dx`, one simulation step of `dt` each.
  static void Drive(TrailRenderer& t, int steps, float dx, float dt = 0.05f) {
    for (int i = 0; i < steps; ++i) {
      Vec3 p = t.Object().Position();
      t.Object().SetPosition(Vec3{p.x + dx, p.y, p.z});
      t.Simulate(dt);
    }
  }
};

TEST_F(TrailTest, RecordsAPointEachTimeTheObjectMovesFarEnough) {
  TrailRenderer& t = Make();
  Drive(t, 5, 0.2f);
  EXPECT_EQ(t.PointCount(), 5);
  Drive(t, 5, 0.03f);  // 0.15 in total: one more point, not five
  EXPECT_EQ(t.PointCount(), 6);
  EXPECT_NEAR(t.Points().front().x, 1.12f, 1e-4f);  // newest first
}

TEST_F(TrailTest, ClearDropsEveryPoint) {
  TrailRenderer& t = Make();
  Drive(t, 10, 0.2f);
  t.Clear();
  EXPECT_EQ(t.PointCount(), 0);
  Drive(t, 1, 5.0f);  // a jump after clearing starts a fresh trail
  EXPECT_EQ(t.PointCount(), 1);
}

TEST_F(TrailTest, PointsFallOffAfterTheirTime) {
  TrailRenderer& t = Make();
  Drive(t, 10, 0.2f);  // 0.5 s of points
  Drive(t, 12, 0.0f);  // standing still for 0.6 s: the first points are over a second old
  EXPECT_LT(t.PointCount(), 10);
  EXPECT_GT(t.PointCount(), 0);
  Drive(t, 20, 0.0f);
  EXPECT_EQ(t.PointCount(), 0);  // standing still adds nothing: the trail fades away
}

TEST_F(TrailTest, FullBufferDropsTheOldest) {
  TrailRenderer& t = Make();
  t.capacity = 8;
  t.time = 100;
  Drive(t, 20, 0.5f);
  EXPECT_EQ(t.PointCount(), 8);
  EXPECT_FLOAT_EQ(t.Points().back().x, 13 * 0.5f);
}

// The ring is made at the first step, so a capacity set after creation is the one used; a
// cleared trail before any step is simply empty.
TEST_F(TrailTest, CapacitySetAfterCreationHoldsFromTheFirstStep) {
  for (int capacity : {1, 3, 300}) {
    SCOPED_TRACE(capacity);
    TrailRenderer& t = Make();
    t.Clear();
    EXPECT_EQ(t.PointCount(), 0);
    EXPECT_TRUE(t.Points().empty());
    t.capacity = capacity;
    t.time = 100;
    Drive(t, 310, 0.5f);
    EXPECT_EQ(t.PointCount(), std::max(capacity, 2));
  }
}

TEST_F(TrailTest, NotEmittingRecordsNothing) {
  TrailRenderer& t = Make();
  t.emitting = false;
  Drive(t, 5, 0.5f);
  EXPECT_EQ(t.PointCount(), 0);
}

TEST_F(TrailTest, DeactivationClearsAPooledTail) {
  TrailRenderer& t = Make();
  for (int i = 0; i < 5; ++i) {
    t.Object().SetPosition(Vec3{static_cast<float>(i), 0, 0});
    Frames(1);
  }
  EXPECT_GT(t.PointCount(), 0);
  t.Object().SetActive(false);
  t.Object().SetActive(true);
  EXPECT_EQ(t.PointCount(), 0);
}

TEST_F(TrailTest, GradientRunsFromTheObjectToTheEnd) {
  TrailRenderer& t = Make();
  t.SetColorGradient(eng::Gradient({{{1, 1, 1, 1}, 0}}, {{1, 0}, {0, 1}}));
  EXPECT_FLOAT_EQ(t.ColorAt(0).a, 1);
  EXPECT_FLOAT_EQ(t.ColorAt(1).a, 0);
}

}  // namespace
