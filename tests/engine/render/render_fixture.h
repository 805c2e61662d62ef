#pragma once
// A bare headless scene for renderer tests: behaviours run, nothing is drawn.
#include "engine/core/scene.h"

struct RenderFixture {
  eng::Time time;
  eng::Services services;
  eng::Scene scene{"Test", time, services};
  // Headless frames: the after-frame calls simulate particles and trails.
  void Frames(int n, float dt = 0.05f) {
    for (int i = 0; i < n; ++i) scene.Frame(dt, false);
  }
};
