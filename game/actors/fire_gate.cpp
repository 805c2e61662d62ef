#include "game/actors/fire_gate.h"

#include <algorithm>
#include <cmath>

namespace game {

void FireGate::Advance(float dt, float shootDelay) {
  if (!(dt > 0)) return;
  fanAge_ += dt;
  // A tank without a delay still fires no faster than one shot a frame.
  const float refill = shootDelay > 0 ? dt / shootDelay : kBurstShots;
  shots_ = std::min(kBurstShots, shots_ + refill);
}

FireGate::Verdict FireGate::Request(bool fanPowerUp, int fanCount, int alive) {
  if (alive >= kMaxBulletsAlive) return Verdict::Refused;
  if (fanLeft_ > 0 && fanAge_ <= kFanWindow) {
    --fanLeft_;
    return fanBomb_ ? Verdict::Bomb : Verdict::Bullet;
  }
  if (shots_ < 1) return Verdict::Refused;
  shots_ -= 1;
  fanAge_ = 0;
  fanLeft_ = 0;
  if (fanPowerUp && bullets_ > 0) {
    --bullets_;
    fanLeft_ = std::max(0, fanCount - 1);
  }
  // Every bullet of a shot fired while bombs are left is a bomb, as in a game on one machine.
  fanBomb_ = bombs_ > 0;
  if (bombs_ > 0) --bombs_;
  return fanBomb_ ? Verdict::Bomb : Verdict::Bullet;
}

void FireGate::Clear() {
  bullets_ = 0;
  bombs_ = 0;
  fanLeft_ = 0;
  fanBomb_ = false;
}

}  // namespace game
