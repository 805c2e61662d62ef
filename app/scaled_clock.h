#pragma once
// A steady clock that runs `speed` times faster than wall time, from zero at construction.
// A paced headless run steps its game time along it, and hands it to the game as the network
// clock, so every process of a scripted match at the same speed sees time pass at one rate.
#include <chrono>

class ScaledClock {
 public:
  explicit ScaledClock(double speed) : speed_(speed), start_(std::chrono::steady_clock::now()) {}
  double Speed() const { return speed_; }
  // Scaled seconds since construction.
  double Now() const {
    return speed_ *
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  double speed_;
  std::chrono::steady_clock::time_point start_;
};
