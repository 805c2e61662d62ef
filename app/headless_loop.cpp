#include "app/headless_loop.h"

void RunHeadless(eng::SceneRunner& runner, const HeadlessOptions& o) {
  for (long frame = 0;; ++frame) {
    if (o.frames >= 0 && frame >= o.frames) break;
    if (o.seconds >= 0 && runner.GetTime().unscaledTime >= o.seconds) break;
    if (runner.QuitRequested()) break;
    runner.Frame(o.frameTime, false);
  }
}
