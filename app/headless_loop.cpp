#include "app/headless_loop.h"

#include <thread>

void RunHeadless(eng::SceneRunner& runner, const HeadlessOptions& o) {
  double gameTime = 0;  // summed frame times: what the game has lived through
  for (long frame = 0;; ++frame) {
    if (o.frames >= 0 && frame >= o.frames) break;
    if (o.seconds >= 0 && runner.GetTime().unscaledTime >= o.seconds) break;
    if (runner.QuitRequested()) break;
    if (o.pace) {
      // Ahead of the clock: wait for it. Behind: no wait, so the game catches up.
      const double ahead = gameTime - o.pace->Now();
      if (ahead > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(ahead / o.pace->Speed()));
    }
    runner.Frame(o.frameTime, false);
    gameTime += o.frameTime;
    if (o.afterFrame) o.afterFrame(runner);
    if (o.done && o.done()) break;
  }
}
