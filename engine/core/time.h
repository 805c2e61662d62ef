#pragma once
// Frame time of the running game. Scaled values follow `timeScale`; unscaled ones are real time.
#include <cstdint>

namespace eng {

struct Time {
  float deltaTime = 0;           // scaled seconds of this frame
  float unscaledDeltaTime = 0;   // real seconds of this frame
  float timeScale = 1;           // 0 freezes physics and scaled waits
  float fixedDeltaTime = 0.02f;  // one physics step (50 Hz)
  float maxDeltaTime = 0.1f;     // a stalled frame never counts for more than this
  int maxStepsPerFrame = 8;      // physics steps per frame at most
  double time = 0;               // scaled seconds since start
  double unscaledTime = 0;       // real seconds since start
  double fixedTime = 0;          // scaled seconds simulated by physics
  float fixedAlpha = 0;          // how far the frame is past the last physics step, 0..1
  std::uint64_t frameCount = 0;
};

}  // namespace eng
