/*
 * Checks a smoothing step that moves a value towards a target frame by frame, for floats, angles
 * in degrees and vectors. The caller keeps the velocity, and a call both reads and updates it, so
 * one movement has to pass the same variable at each step.
 */
#include "engine/math/smoothing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace eng {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The pairs include frames ten times longer than the smoothing time, 0.5 against 0.05. Even the
// shortest frame adds up to 2000 / 240, about 8.3 seconds, well over the longest time of 1.
TEST(DampedSmooth, StepConvergesWithoutOvershoot) {
  const float smoothTimes[] = {0.05f, 0.1f, 0.5f, 1.0f};
  const float frames[] = {1.0f / 240, kFrame, 0.1f, 0.5f};
  for (float st : smoothTimes) {
    for (float dt : frames) {
      float x = 0, v = 0, previous = 0;
      for (int i = 0; i < 2000; ++i) {
        x = DampedSmooth(x, 10.0f, v, st, dt);
        ASSERT_LE(x, 10.0f) << st << " " << dt;
        ASSERT_GE(x, previous) << st << " " << dt;  // moves one way only
        previous = x;
      }
      EXPECT_NEAR(x, 10.0f, 1e-3f) << st << " " << dt;
    }
  }
}

TEST(DampedSmooth, SmallerTimeMovesFaster) {
  float vFast = 0, vSlow = 0;
  float fast = DampedSmooth(0, 1, vFast, 0.1f, kFrame);
  float slow = DampedSmooth(0, 1, vSlow, 0.5f, kFrame);
  EXPECT_GT(fast, slow);
  EXPECT_GT(slow, 0.0f);
}

// At 100 a second a frame covers about 1.67, far beyond the 0.1 left. The velocity is zeroed too,
// or the next step would carry on past the target.
TEST(DampedSmooth, OvershootIsClampedToTarget) {
  // Moving fast towards a target just ahead: the spring would pass it.
  float v = 100;
  float x = DampedSmooth(0, 0.1f, v, 0.3f, kFrame);
  EXPECT_FLOAT_EQ(x, 0.1f);
  EXPECT_FLOAT_EQ(v, 0.0f);
}

// A velocity worked out by dividing by the frame time would be 0 / 0 here. With no time passed,
// value and velocity stay as they were.
TEST(DampedSmooth, ZeroFrameTimeIsHarmless) {
  float v = 0;
  EXPECT_FLOAT_EQ(DampedSmooth(3, 3, v, 0.1f, 0), 3.0f);
  EXPECT_FALSE(std::isnan(v));
  v = 2;
  EXPECT_FLOAT_EQ(DampedSmooth(1, 5, v, 0.1f, 0), 1.0f);
  EXPECT_FLOAT_EQ(v, 2.0f);
}

// The result is not wrapped: from 350 to 10 it climbs to 370, and in the next test from 10 to 350
// it falls to -10.
TEST(DampedSmoothAngle, GoesTheShorterWayAcrossZero) {
  float a = 350, v = 0;
  for (int i = 0; i < 600; ++i) {
    float next = DampedSmoothAngle(a, 10, v, 0.1f, kFrame);
    ASSERT_GE(next, a);  // up through 360, never down through 180
    a = next;
  }
  EXPECT_NEAR(a, 370.0f, 1e-2f);
}

TEST(DampedSmoothAngle, GoesDownWhenThatIsShorter) {
  float a = 10, v = 0;
  for (int i = 0; i < 600; ++i) {
    float next = DampedSmoothAngle(a, 350, v, 0.1f, kFrame);
    ASSERT_LE(next, a);
    a = next;
  }
  EXPECT_NEAR(a, -10.0f, 1e-2f);
}

// The target (3, -4) lies 5 from the start, so a greater distance means it was passed.
TEST(DampedSmoothVec2, ConvergesAlongTheLineWithoutPassing) {
  Vec2 p{0, 0}, v{}, target{3, -4};
  for (int i = 0; i < 1000; ++i) {
    p = DampedSmooth(p, target, v, 0.1f, kFrame);
    ASSERT_LE(Distance(Vec2{}, p), 5.0f + 1e-4f);
    ASSERT_NEAR(Cross(p, target), 0.0f, 1e-3f);  // stays on the segment's line
  }
  EXPECT_NEAR(p.x, 3.0f, 1e-3f);
  EXPECT_NEAR(p.y, -4.0f, 1e-3f);
}

TEST(DampedSmoothVec2, OvershootIsClampedToTarget) {
  Vec2 v{50, 0};
  Vec2 p = DampedSmooth({0, 0}, {0.1f, 0}, v, 0.3f, kFrame);
  EXPECT_EQ(p, (Vec2{0.1f, 0}));
  EXPECT_EQ(v, (Vec2{}));
}

}  // namespace
}  // namespace eng
