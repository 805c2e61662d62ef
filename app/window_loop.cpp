#include "app/window_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"

namespace {

// A frame never counts for more than this, so a stall (a dragged window) does not leap ahead.
constexpr double kLongestFrame = 0.1;

void AddRenderer(eng::Scene& scene, eng::Window& window, bool early = false) {
  if (!scene.System<eng::RenderSystem>()) scene.AddSystem<eng::RenderSystem>(scene, window, early);
}

}  // namespace

int RunWindowed(eng::SceneRunner& runner, eng::Services& services, const WindowOptions& o) {
  // Kept until the process ends: scenes built here hold it until the runner goes.
  static eng::Window window;
  eng::Input::ConfigureSdlHints();
  if (!window.Open(o.title, o.width, o.height, o.software)) return 1;
  services.Set<eng::Window>(&window);
  eng::Input* input = services.Get<eng::Input>();
  if (input) {
    input->AttachWindow(window.Sdl());
    window.OnSdlEvent.Subscribe([input](const SDL_Event& e) { input->HandleEvent(e); });
  }
  runner.AddSceneSetup([](eng::Scene& scene) { AddRenderer(scene, window); });
  // A scene loaded before the window existed gets its world renderer now; it draws early so that
  // it stays under the systems the scene already has (the interface canvas).
  if (eng::Scene* current = runner.Current()) AddRenderer(*current, window, /*early=*/true);

  const Uint64 freq = SDL_GetPerformanceFrequency();
  auto now = [freq] { return static_cast<double>(SDL_GetPerformanceCounter()) / freq; };
  const int cap = o.frameCap > 0 ? o.frameCap : std::max(30, window.RefreshRate());
  // One physics step per drawn frame at the usual refresh rates: motion is then smooth without
  // drawing between steps. Slower displays keep the default step.
  if (cap >= 50 && cap <= 144) runner.GetTime().fixedDeltaTime = 1.0f / static_cast<float>(cap);
  double last = now();
  double played = 0;  // frame time handed to the scenes
  long frames = 0;
  int status = 0;
  while (true) {
    if (!window.PumpEvents()) {
      runner.Quit();
      break;
    }
    if (runner.QuitRequested()) break;
    if (input) input->BeginFrame();
    double t = now();
    double dt = frames == 0 ? 1.0 / cap : std::min(t - last, kLongestFrame);
    // A frame that took about one refresh counts as exactly one, so the jitter of the clock
    // never makes a frame with no physics step followed by one with two.
    if (std::abs(dt * cap - 1.0) < 0.1) dt = 1.0 / cap;
    last = t;
    window.BeginDraw();
    runner.Frame(static_cast<float>(dt), true);
    ++frames;
    played += dt;
    if (!o.screenshot.empty() && played >= o.after) {
      bool ok = window.SaveScreenshot(o.screenshot);
      if (ok) eng::log::Info("screenshot written to " + o.screenshot);
      window.Present();
      status = ok ? 0 : 1;
      break;
    }
    window.Present();
    if (o.frames >= 0 && frames >= o.frames) break;
    if (o.seconds >= 0 && played >= o.seconds) break;
    // Without vsync (software renderer, Xvfb) or when minimised, wait out the rest of the frame
    // so that menus do not spin the fans.
    double target = 1.0 / (window.IsMinimized() ? 15 : cap);
    double spent = now() - t;
    if (spent < target) SDL_Delay(static_cast<Uint32>((target - spent) * 1000.0));
  }
  return status;
}
