#include "engine/math/angles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

float Wrap(float t, float length) {
  return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float WrapAngle(float degrees) {
  float w = Wrap(degrees, 360.0f);
  // Rounding in Wrap can land exactly on the length; keep the half-open range.
  return w >= 360.0f ? 0.0f : w;
}

float AngleDelta(float from, float to) {
  float delta = Wrap(to - from, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float HeadingOf(Vec2 direction) {
  return std::atan2(direction.y, direction.x) * kRadToDeg - 90.0f;
}

Vec2 HeadingDirection(float degrees) {
  float r = degrees * kDegToRad;
  return {-std::sin(r), std::cos(r)};
}

Vec2 Rotate(Vec2 v, float degrees) {
  float r = degrees * kDegToRad;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float AngleBetween(Vec2 a, Vec2 b) {
  double denominator = std::sqrt(static_cast<double>(a.SqrLength()) * b.SqrLength());
  if (denominator < 1e-15) return 0.0f;
  double cosine = std::clamp(static_cast<double>(Dot(a, b)) / denominator, -1.0, 1.0);
  return static_cast<float>(std::acos(cosine)) * kRadToDeg;
}

// The margin in the cosine is at least as much in radians (the arc cosine's slope is at least
// 1), far above the rounding of the angle to float degrees, so the reject never flips a result.
AngleBelow::AngleBelow(float limit)
    : limit_(limit),
      rejectBelow_(std::cos(static_cast<double>(limit) * (std::numbers::pi / 180.0)) - 1e-5) {}

bool AngleBelow::operator()(Vec2 a, Vec2 b) const {
  const double denominator = std::sqrt(static_cast<double>(a.SqrLength()) * b.SqrLength());
  if (denominator >= 1e-15 && limit_ <= 180.0f &&
      static_cast<double>(Dot(a, b)) / denominator < rejectBelow_)
    return false;
  return AngleBetween(a, b) < limit_;
}

}  // namespace eng
