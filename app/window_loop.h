#pragma once
// The windowed frame loop of the `tanks` executable.
#include <string>

#include "engine/core/scene_runner.h"
#include "engine/core/services.h"

struct WindowOptions {
  std::string title = "Tanks";
  int width = 1280, height = 720;  // window points; the drawable may have more pixels (HiDPI)
  bool software = false;           // the software renderer, for repeatable pixels under Xvfb
  std::string screenshot;          // write a PNG of the window after `after` seconds, then stop
  double after = 1.0;
  long frames = -1;     // stop after this many frames (-1: no limit)
  double seconds = -1;  // stop after this much real frame time (-1: no limit)
  int frameCap = 0;     // most frames per second; 0: the display's rate
};

// Opens the window, registers it as a service and adds the world renderer to every scene (the
// current one included), then runs frames until the window closes, the
// runner is asked to quit, a limit is reached or the screenshot is written. Returns 0, or 1 when
// the window cannot be opened or the screenshot cannot be written.
//
// The window outlives this call (it lives until the process ends): the scenes that draw through
// it go away only with the runner.
int RunWindowed(eng::SceneRunner& runner, eng::Services& services, const WindowOptions& o);
