/*
 * Checks turns about z held as quaternions: built from degrees, read back as an angle, and
 * normalised, where all zeros become the identity.
 */
#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace eng {
namespace {

TEST(Quat, ZTurnHasTheDocumentForm) {
  Quat q = Quat::FromZDegrees(90);
  EXPECT_FLOAT_EQ(q.x, 0);
  EXPECT_FLOAT_EQ(q.y, 0);
  EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
}

TEST(Quat, DegreesRoundTrip) {
  const float inputs[] = {0, 45, 90, 179, 180, 270, 359, -90, 450};
  for (float deg : inputs) {
    float back = Quat::FromZDegrees(deg).ZDegrees();
    // Brings the input into 0 to 360, so -90 becomes 270. The difference is then taken around the
    // circle: 359.9995 against 0 is 0.0005 apart.
    float expected = std::fmod(std::fmod(deg, 360.0f) + 360.0f, 360.0f);
    float diff = std::fabs(back - expected);
    EXPECT_LT(std::fmin(diff, 360.0f - diff), 1e-3f) << deg;
  }
  EXPECT_FLOAT_EQ(Quat::Identity().ZDegrees(), 0);
}

TEST(Quat, NormalizedKeepsTheTurn) {
  Quat q{0, 0, 2, 2};
  Quat n = q.Normalized();
  EXPECT_NEAR(n.ZDegrees(), 90.0f, 1e-3f);
  EXPECT_EQ((Quat{0, 0, 0, 0}).Normalized(), Quat::Identity());
}

}  // namespace
}  // namespace eng
