#pragma once
#include <functional>

#include "app/scaled_clock.h"
#include "engine/core/scene_runner.h"

struct HeadlessOptions {
  long frames = -1;
  double seconds = -1;
  float frameTime = 1.0f / 60.0f;
  // With a clock, game time keeps pace with it: the loop sleeps while the game is ahead and
  // runs flat out while it is behind. Without one, frames run as fast as they can.
  const ScaledClock* pace = nullptr;
  // Called after every frame (the soak report samples here).
  std::function<void(eng::SceneRunner&)> afterFrame;
  // Asked after every frame; true ends the run (a scripted level that was won or lost).
  std::function<bool()> done;
};

// Runs frames of fixed length without a window until a limit is reached or the game quits.
void RunHeadless(eng::SceneRunner& runner, const HeadlessOptions& options);
