#include "engine/math/smoothing.h"

#include <algorithm>

#include "engine/math/angles.h"

// The step solves a critically damped spring, x'' = -omega^2 (x - target) - 2 omega x', with
// omega = 2 / smoothTime, over one frame. exp(-omega dt) is replaced by the cheap rational
// approximation 1 / (1 + x + 0.48 x^2 + 0.235 x^3), which is close for the x of normal frames.
// The spring can still overshoot a moving or nearby target by a little; the clamp at the end
// stops on the target instead and clears the velocity.

namespace eng {
namespace {
struct Spring {
  float omega, exp;
};

Spring SpringFor(float smoothTime, float deltaTime) {
  float omega = 2.0f / std::max(0.0001f, smoothTime);
  float x = omega * deltaTime;
  return {omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}
}  // namespace

float DampedSmooth(float current, float target, float& velocity, float smoothTime,
                   float deltaTime) {
  Spring s = SpringFor(smoothTime, deltaTime);
  float change = current - target;
  float temp = (velocity + s.omega * change) * deltaTime;
  velocity = (velocity - s.omega * temp) * s.exp;
  float output = target + (change + temp) * s.exp;
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    // Zero directly: (output - target) / deltaTime would be 0/0 on a zero-length frame.
    velocity = 0.0f;
  }
  return output;
}

float DampedSmoothAngle(float current, float target, float& velocity, float smoothTime,
                        float deltaTime) {
  return DampedSmooth(current, current + AngleDelta(current, target), velocity, smoothTime,
                      deltaTime);
}

Vec2 DampedSmooth(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float deltaTime) {
  Spring s = SpringFor(smoothTime, deltaTime);
  Vec2 change = current - target;
  Vec2 temp = (velocity + change * s.omega) * deltaTime;
  velocity = (velocity - temp * s.omega) * s.exp;
  Vec2 output = target + (change + temp) * s.exp;
  if (Dot(target - current, output - target) > 0.0f) {
    output = target;
    velocity = {};
  }
  return output;
}

}  // namespace eng
