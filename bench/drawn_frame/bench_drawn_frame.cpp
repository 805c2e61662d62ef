// A drawn frame of the most crowded story level with the software renderer at 1280x720, off
// screen (no display needed): the whole frame as the game runs it (simulation, world drawing
// and the interface), with the share of the drawing and of the simulation. The enemies drive
// and shoot; the player's tank stands where the level starts it, its camera riding along.
// Goal: at most 8 ms a frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/floor_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/resources/resources.h"
#include "engine/store/settings_store.h"
#include "game/actors/tank_controller.h"
#include "game/base/game_data.h"
#include "game/scenes/level_scene.h"
#include "game/support/pool_manager.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kDt = 1 / 60.f;
constexpr int kWarmUpFrames = 120;  // the camera's ride to the player's tank, the pools warm
constexpr double kGoalMs = 8;
const char* const kLevel = "level_29.json";

class DrawnScene {
 public:
  DrawnScene() : resources(TANKS_SOURCE_DIR "/assets") {
    std::string pattern = (std::filesystem::temp_directory_path() / "tanks_bench_XXXXXX").string();
    root = mkdtemp(pattern.data());
    store = std::make_unique<eng::SettingsStore>(root.string());
    game::GameData::Reset();
    game::GameData::Bind(store.get(), &resources);
    ok = window.OpenOffscreen(kWidth, kHeight);
    input.SetScreenSize(kWidth, kHeight);
    services.Set(&resources);
    services.Set(store.get());
    services.Set(&input);
    services.Set(&random);
    services.Set(&audio);
    services.Set(&window);
    scene = std::make_unique<eng::Scene>("LevelLoader", time, services);
    render = &scene->AddSystem<eng::RenderSystem>(*scene, window);
    game::LevelSceneOptions options;
    options.levelFile = std::string(TANKS_SOURCE_DIR "/assets/Levels/") + kLevel;
    game::BuildLevelScene(*scene, options);
    for (int i = 0; i < kWarmUpFrames; ++i) Frame();
    tanks = scene->FindAll<game::TankController>().size();
  }
  ~DrawnScene() {
    scene.reset();
    game::PoolManager::Clear();
    game::GameData::Reset();
    window.Close();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  void Frame() {
    input.BeginFrame();
    scene->Frame(kDt, true);
  }

  std::filesystem::path root;
  eng::Time time;
  eng::Services services;
  eng::Resources resources;
  std::unique_ptr<eng::SettingsStore> store;
  eng::Input input;
  eng::Random random{29};
  eng::Audio audio{false};
  eng::Window window;
  std::unique_ptr<eng::Scene> scene;
  eng::RenderSystem* render = nullptr;
  std::size_t tanks = 0;
  bool ok = false;
};

void BM_DrawnFrame(benchmark::State& state) {
  eng::log::SetQuiet(true);
  DrawnScene s;
  if (!s.ok) {
    state.SkipWithError("no off-screen renderer");
    return;
  }
  double total = 0, drawing = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    s.Frame();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    total += seconds;
    drawing += s.render->DrawMilliseconds() / 1000;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_ms"] = total / n * 1000;
  state.counters["world_drawing_ms"] = drawing / n * 1000;
  state.counters["rest_ms"] = (total - drawing) / n * 1000;
  state.counters["world_drawing_share"] = total > 0 ? drawing / total : 0;
  state.counters["tanks"] = static_cast<double>(s.tanks);
  state.counters["goal_ms"] = kGoalMs;
}

// With --picture PIECES.png CELLS.png: after the warm-up, draws one frame twice, the floor from
// its kept pieces and then cell by cell as it was drawn before, and writes both as PNGs.
int Picture(const char* pieces, const char* cells) {
  DrawnScene s;
  if (!s.ok) return 1;
  s.scene->Frame(kDt, true);
  const auto floors = s.scene->FindAll<eng::FloorRenderer>();
  bool ok = true;
  for (const bool literal : {false, true}) {
    for (auto* floor : floors) floor->literal = literal;
    s.render->Draw();
    ok = s.window.SaveScreenshot(literal ? cells : pieces) && ok;
  }
  return ok ? 0 : 1;
}

}  // namespace

BENCHMARK(BM_DrawnFrame)
    ->Name("drawn_frame_level_29_software_1280x720")
    ->Iterations(300)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  eng::log::SetQuiet(true);
  if (argc == 4 && std::string(argv[1]) == "--picture") return Picture(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
