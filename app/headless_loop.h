#pragma once
#include "engine/core/scene_runner.h"

struct HeadlessOptions {
  long frames = -1;
  double seconds = -1;
  float frameTime = 1.0f / 60.0f;
};

// Runs frames of fixed length without a window until a limit is reached or the game quits.
void RunHeadless(eng::SceneRunner& runner, const HeadlessOptions& options);
