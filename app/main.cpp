// The `tanks` executable: reads the options, makes the engine services, registers the scenes and
// runs the frame loop in a window or headless.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/headless_loop.h"
#include "app/options.h"
#include "app/scaled_clock.h"
#include "app/soak_report.h"
#include "app/window_loop.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_runner.h"
#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/resources/resources.h"
#include "engine/store/settings_store.h"
#include "game/base/application.h"
#include "game/support/game_art.h"
#include "game/support/sound_recipes.h"

int main(int argc, char** argv) {
  AppOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "tanks: %s\n%s", error.c_str(), UsageText());
    return 2;
  }
  if (options.help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }

  // A paced headless run: its clock sets the pace of the frames and is the game's network
  // clock, so that processes of one match agree on how fast time passes.
  std::optional<ScaledClock> pace;
  if (options.headless && HeadlessSpeed(options) > 0) {
    pace.emplace(HeadlessSpeed(options));
    options.launch.netClock = [clock = &*pace] { return clock->Now(); };
  }
  // Made first so that it counts every error line of the run.
  std::optional<SoakReport> report;
  if (!options.report.empty()) report.emplace();

  // The game's pictures and sounds, before the window and the audio service are made.
  game::RegisterGameArt();
  game::RegisterGameSounds();
  eng::Services services;
  eng::Random random(options.seedGiven ? options.seed : std::random_device{}());
  services.Set(&random);
  eng::Resources resources(eng::Resources::FindAssetsFolder(options.assets, argv[0]));
  services.Set(&resources);
  eng::SettingsStore store(options.dataDir, game::kApplicationFolder);
  services.Set(&store);
  eng::Input input;
  input.SetMobile(options.launch.mobile);
  services.Set(&input);
  eng::Audio audio(/*enabled=*/!options.headless);
  services.Set(&audio);

  eng::SceneRunner runner(services);
  eng::Platform platform(services.Get<eng::Input>());
  platform.UseCurrentSceneCanvas(runner);
  if (!options.headless) eng::Platform::KeepScreenOn(true);
  services.Set(&platform);
  std::string first = "Empty";
  runner.RegisterScene("Empty", [](eng::Scene&) {});
  game::RegisterScenes(runner, options.launch);
  first = game::FirstScene(options.launch);
  if (!runner.LoadScene(first)) return 1;

  int status = 0;
  if (!options.headless) {
    WindowOptions w;
    w.screenshot = options.screenshot;
    w.after = options.after;
    w.software = options.softwareRenderer;
    w.frames = options.frames;
    w.seconds = options.seconds;
    status = RunWindowed(runner, services, w);
  } else {
    if (!options.headless) eng::log::Info("no window support built in; running headless");
    HeadlessOptions h;
    h.frames = options.frames;
    h.seconds = options.seconds;
    if (pace) h.pace = &*pace;
    if (report) h.afterFrame = [&report](eng::SceneRunner& r) { report->AfterFrame(r); };
    h.done = [&options] { return game::ScriptedRunOver(options.launch); };
    RunHeadless(runner, h);
    // Scripts that play levels one after another read how long each took from this line.
    if (game::ScriptedRunOver(options.launch)) {
      char line[96];
      std::snprintf(line, sizeof line, "Level %s after %.1f s of game time",
                    game::ExitStatus() == 10 ? "won" : "lost", runner.GetTime().time);
      eng::log::Info(line);
    }
  }
  runner.OnQuit.Raise();
  store.Save();
  if (status == 0) status = game::ExitStatus();
  // A report asked for and not written is a failed run, whatever the game's outcome.
  if (report && !report->Write(options.report, runner)) status = 1;
  return status;
}
